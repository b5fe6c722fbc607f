/*
 * Tests ProfileFile, an INI reader and writer, against exact bytes written into a temporary
 * folder. The read tests pin down the parsing rules: names match regardless of case, blanks and
 * one outer pair of quotes are stripped, the first section and the first key win, and integers may
 * be hex. The write tests check that lines are edited in place, that line-break style and encoding
 * are kept, and that bad names, bad values and untranslatable text are refused. Every failure must
 * throw an AppError naming the path and leave the file byte-for-byte unchanged. Expected encodings
 * come from the iconv program. File-system failures come from permissions, a symlink and a
 * file-size limit.
 */
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Truncate makes the file hold exactly these bytes even when a longer one was there.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, so a later comparison fails instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes with the iconv program, so that the expectations do not come from the code under test.
QByteArray encodeWith(const QString &encoding, const QString &text)
{
    // "UTF-8-BOM" is not an iconv encoding name, so the byte-order mark is prepended by hand to
    // plain UTF-8.
    if (encoding == QLatin1String("UTF-8-BOM"))
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), encoding});
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    // A missing or failing iconv yields a marker text that will not equal the file bytes, so the
    // comparing test fails.
    if (!iconv.waitForFinished() || iconv.exitCode() != 0)
        return QByteArrayLiteral("iconv failed");
    const QByteArray bytes = iconv.readAllStandardOutput();
    // iconv writes UTF-16LE and UTF-16BE without a byte-order mark, so the mark is added to match
    // how such files are stored.
    if (encoding == QLatin1String("UTF-16LE"))
        return QByteArrayLiteral("\xFF\xFE") + bytes;
    if (encoding == QLatin1String("UTF-16BE"))
        return QByteArrayLiteral("\xFE\xFF") + bytes;
    return bytes;
}

mode_t modeOf(const QString &path)
{
    struct stat info = {};
    // The 07777 mask keeps the permission, set-id and sticky bits and drops the file-type bits. A
    // failed stat gives -1, which equals no tested mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

QStringList temporaryEntries(const QString &folder)
{
    // Hidden is included so that a dot-named temporary file left beside the profile would also
    // show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readString_data();
    void readString();
    void missingFileGivesDefaults();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void keys();
    void entries();
    void write_data();
    void write();
    void batchWriteAppliesInOrder();
    void integerAndBoolWrites();
    void refusedNames_data();
    void refusedNames();
    void encodingKeptOnWrite_data();
    void encodingKeptOnWrite();
    void newFileIsUtf8();
    void asciiFileBecomesUtf8();
    void gbkWrittenElsewhere();
    void textOutsideTheEncodingIsRefused_data();
    void textOutsideTheEncodingIsRefused();
    void undecodableFileIsNotRewritten_data();
    void undecodableFileIsNotRewritten();
    void replacedFileKeepsItsMode_data();
    void replacedFileKeepsItsMode();
    void readOnlyFileIsRefused();
    void linkedFileIsWrittenThroughTheLink();
    void workstationCodePageIsUsed();
    void readOnlyFolderRefusesWrite();
    void failedWriteLeavesOldFileWhole();
    void missingFolderRefusesWrite();

private:
    QString iniPath() const { return m_dir.filePath(QStringLiteral("test.ini")); }

    // One directory serves all tests; init clears test.ini inside it.
    QTemporaryDir m_dir;
};

void TestProfileFile::init()
{
    // init runs before every test function and every data row, so each one starts with no
    // test.ini.
    QFile::remove(iniPath());
}

void TestProfileFile::readString_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // A row expecting this marker means the key counts as absent.
    const QString d = QStringLiteral("<default>");
    QTest::newRow("plain") << "[SERVER]\r\nport=47936\r\n" << "SERVER" << "port" << "47936";
    QTest::newRow("names ignore case") << "[Server]\r\nPort=1\r\n" << "SERVER" << "pORT" << "1";
    // Spaces and tabs around the brackets, the key and the value are trimmed, while the blank
    // inside "a b" stays.
    QTest::newRow("blanks removed") << "  [  SERVER\t]  \r\n  port \t=  a b  \r\n" << "SERVER" << "port" << "a b";
    QTest::newRow("double quotes removed") << "[S]\r\nk=\"a b\"\r\n" << "S" << "k" << "a b";
    QTest::newRow("single quotes removed") << "[S]\r\nk='a b'\r\n" << "S" << "k" << "a b";
    // Trimming happens before unquoting, so the blanks inside the quotes survive: "  \" padded \"
    // " gives " padded ".
    QTest::newRow("quotes after blanks") << "[S]\r\nk=  \" padded \"  \r\n" << "S" << "k" << " padded ";
    // Only one outer pair is removed: ""a"" keeps its inner quotes and gives "a" in quotes.
    QTest::newRow("only the outermost pair") << "[S]\r\nk=\"\"a\"\"\r\n" << "S" << "k" << "\"a\"";
    // Quotes are removed only when both ends hold the same quote character.
    QTest::newRow("unmatched quotes kept") << "[S]\r\nk=\"abc'\r\n" << "S" << "k" << "\"abc'";
    QTest::newRow("lone quote kept") << "[S]\r\nk=\"\r\n" << "S" << "k" << "\"";
    QTest::newRow("empty quotes") << "[S]\r\nk=\"\"\r\n" << "S" << "k" << "";
    // A present key with an empty value returns "", not the default.
    QTest::newRow("empty value is not absent") << "[S]\r\nk=\r\n" << "S" << "k" << "";
    QTest::newRow("value holds '='") << "[S]\r\nurl=a=b\r\n" << "S" << "url" << "a=b";
    QTest::newRow("comment line") << "[S]\r\n;k=1\r\n" << "S" << "k" << d;
    // A line is a comment only when ';' is its first non-blank character; a ';' later in a value
    // is kept, as the next row shows.
    QTest::newRow("indented comment line") << "[S]\r\n  ;k=1\r\nk=2\r\n" << "S" << "k" << "2";
    QTest::newRow("no comment inside a line") << "[S]\r\nk=value ;note\r\n" << "S" << "k" << "value ;note";
    QTest::newRow("first of two keys wins") << "[S]\r\nKey=1\r\nKEY=2\r\n" << "S" << "key" << "1";
    // "[A]" and "[a]" are the same section by name, but only the first one in the file is
    // searched, so y is not found.
    QTest::newRow("only first section searched") << "[A]\r\nx=1\r\n[a]\r\ny=2\r\n" << "A" << "y" << d;
    QTest::newRow("first section wins") << "[A]\r\nx=1\r\n[a]\r\nx=2\r\n" << "a" << "x" << "1";
    // The section name ends at the first ']', so "[SER]VER]" names section "SER".
    QTest::newRow("section name ends at first ]") << "[SER]VER]\r\nk=1\r\n" << "SER" << "k" << "1";
    QTest::newRow("text after ] ignored") << "[SERVER] ; main\r\nk=1\r\n" << "SERVER" << "k" << "1";
    QTest::newRow("key of the next section") << "[A]\r\n[B]\r\nk=1\r\n" << "A" << "k" << d;
    QTest::newRow("key before any section") << "k=1\r\n[A]\r\n" << "A" << "k" << d;
    QTest::newRow("absent key") << "[A]\r\nk=1\r\n" << "A" << "j" << d;
    QTest::newRow("absent section") << "[A]\r\nk=1\r\n" << "B" << "k" << d;
    QTest::newRow("line without '='") << "[A]\r\nk\r\n" << "A" << "k" << d;
    // "[B" without ']' is not a header, so k still belongs to section A.
    QTest::newRow("'[' without ']' is no section") << "[A]\r\n[B\r\nk=1\r\n" << "A" << "k" << "1";
    QTest::newRow("LF line breaks") << "[A]\nk=1\n" << "A" << "k" << "1";
    QTest::newRow("no final line break") << "[A]\r\nk=1" << "A" << "k" << "1";
    QTest::newRow("Chinese names") << "[窗口设置]\r\n字体大小=12\r\n" << "窗口设置" << "字体大小" << "12";
    // Trimming removes ASCII blanks only; U+3000 on both sides of the value is kept.
    QTest::newRow("ideographic space kept") << "[A]\r\nk=\u3000值\u3000\r\n" << "A" << "k" << "\u3000值\u3000";
}

void TestProfileFile::readString()
{
    QFETCH(QString, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    writeBytes(iniPath(), content.toUtf8());
    // Each row builds a fresh ProfileFile over a UTF-8 file and passes "<default>" as the
    // fallback.
    QCOMPARE(ProfileFile(iniPath()).readString(section, key, QStringLiteral("<default>")), expected);
}

void TestProfileFile::missingFileGivesDefaults()
{
    const ProfileFile file(m_dir.filePath(QStringLiteral("missing.ini")));
    QVERIFY(!file.exists());
    QCOMPARE(file.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(file.readInteger(QStringLiteral("S"), QStringLiteral("k"), 47936), 47936);
    QCOMPARE(file.readBool(QStringLiteral("S"), QStringLiteral("k"), true), true);
    QVERIFY(file.keys(QStringLiteral("S")).isEmpty());
    // Reading a missing file must not create it.
    QVERIFY(!QFile::exists(file.filePath()));
}

void TestProfileFile::readInteger_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    // -777 is the fallback, so rows expecting d are values the parser rejects.
    const int d = -777;
    QTest::newRow("decimal") << "12" << 12;
    QTest::newRow("negative") << "-12" << -12;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("blanks around") << "  42 " << 42;
    QTest::newRow("quoted") << "\"5\"" << 5;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("0x") << "0x1F" << 31;
    QTest::newRow("0X, lower digits") << "0X1f" << 31;
    // '$' is a second hex prefix beside 0x/0X. A sign may come before either prefix but not after
    // it, as "0x-5" shows below.
    QTest::newRow("dollar") << "$FF" << 255;
    QTest::newRow("negative 0x") << "-0x10" << -16;
    QTest::newRow("negative dollar") << "-$10" << -16;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // The accepted range is exactly that of a 32-bit int, from -2147483648 to 2147483647.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
    QTest::newRow("largest hex") << "0x7FFFFFFF" << 2147483647;
    // Out-of-range values fall back to the default rather than wrapping or clamping.
    QTest::newRow("overflow") << "2147483648" << d;
    QTest::newRow("underflow") << "-2147483649" << d;
    QTest::newRow("hex overflow") << "0x80000000" << d;
    QTest::newRow("far overflow") << "99999999999999999999999" << d;
    QTest::newRow("empty") << "" << d;
    QTest::newRow("trailing letters") << "12abc" << d;
    QTest::newRow("letters") << "abc" << d;
    QTest::newRow("bare 0x") << "0x" << d;
    QTest::newRow("bare dollar") << "$" << d;
    QTest::newRow("bare sign") << "-" << d;
    QTest::newRow("inner blank") << "1 2" << d;
    QTest::newRow("decimal point") << "1.5" << d;
    QTest::newRow("two signs") << "+-5" << d;
    QTest::newRow("sign after prefix") << "0x-5" << d;
    QTest::newRow("hex digit in decimal") << "1F" << d;
    // Only ASCII digits count; Arabic-Indic and full-width digits are rejected.
    QTest::newRow("non-ASCII digits") << "\u0663" << d;
    QTest::newRow("full-width digits") << "\uFF11\uFF12" << d;
}

void TestProfileFile::readInteger()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);

    writeBytes(iniPath(), (QStringLiteral("[S]\r\nk=") + stored + QStringLiteral("\r\n")).toUtf8());
    QCOMPARE(ProfileFile(iniPath()).readInteger(QStringLiteral("S"), QStringLiteral("k"), -777), expected);
}

void TestProfileFile::readBool_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("0") << "0" << true << false;
    // Any integer other than zero reads as true, hex included. Words like "true" or "yes" are not
    // numbers, so the default is returned.
    QTest::newRow("other number") << "2" << false << true;
    QTest::newRow("negative") << "-1" << false << true;
    QTest::newRow("hex zero") << "0x0" << true << false;
    QTest::newRow("word, default true") << "true" << true << true;
    QTest::newRow("word, default false") << "yes" << false << false;
    QTest::newRow("empty, default true") << "" << true << true;
    QTest::newRow("empty, default false") << "" << false << false;
}

void TestProfileFile::readBool()
{
    QFETCH(QString, stored);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    writeBytes(iniPath(), (QStringLiteral("[S]\r\nk=") + stored + QStringLiteral("\r\n")).toUtf8());
    QCOMPARE(ProfileFile(iniPath()).readBool(QStringLiteral("S"), QStringLiteral("k"), defaultValue), expected);
}

void TestProfileFile::keys()
{
    // Section A holds b, A and B; B repeats b when case is ignored, so keys keeps only the first
    // spelling of each name. Comments, lines without '=' and the later "[a]" section are skipped.
    writeBytes(iniPath(), QStringLiteral("[A]\r\nb=1\r\n;c=1\r\nA=2\r\nB=3\r\nnokey\r\n[B]\r\nx=1\r\n[a]\r\nz=1\r\n").toUtf8());
    QCOMPARE(ProfileFile(iniPath()).keys(QStringLiteral("a")), QStringList({QStringLiteral("b"), QStringLiteral("A")}));
}

void TestProfileFile::entries()
{
    // Unlike keys, entries lists every key line of every section in file order, duplicates
    // included. Keys before any header get an empty section. Section names are trimmed ("[ B ]"
    // gives "B"), values are unquoted, and "[a]" stays separate from "[A]".
    writeBytes(iniPath(), QStringLiteral("top=0\r\n[A]\r\nb = \"1\"\r\n;c=1\r\nB=2\r\nnokey\r\n[ B ]\r\nx=\r\n[a]\r\nb=3\r\n").toUtf8());
    QStringList lines;
    for (const ProfileValue &entry : ProfileFile(iniPath()).entries())
        lines << entry.section + QLatin1Char('|') + entry.key + QLatin1Char('|') + entry.value;
    QCOMPARE(lines, QStringList({QStringLiteral("|top|0"), QStringLiteral("A|b|1"), QStringLiteral("A|B|2"),
                                 QStringLiteral("B|x|"), QStringLiteral("a|b|3")}));
    // A missing file has no entries.
    QVERIFY(ProfileFile(m_dir.filePath(QStringLiteral("missing.ini"))).entries().isEmpty());
}

void TestProfileFile::write_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");

    // Names match regardless of case, and the existing line keeps its spelling: writing "a"/"K"
    // rewrites "k=1" as "k=5".
    QTest::newRow("replace in place, spelling of the file kept")
        << "[A]\r\nk=1\r\nj=2\r\n" << "a" << "K" << "5" << "[A]\r\nk=5\r\nj=2\r\n";
    QTest::newRow("replace only the first of two keys")
        << "[A]\r\nk=1\r\nk=2\r\n" << "A" << "k" << "5" << "[A]\r\nk=5\r\nk=2\r\n";
    // A new key goes right after the last key line of its section, so the blank line before [B]
    // stays a separator.
    QTest::newRow("new key at the end of its section")
        << "[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n" << "A" << "n" << "2" << "[A]\r\nk=1\r\nn=2\r\n\r\n[B]\r\nx=1\r\n";
    QTest::newRow("new key into the first of two sections")
        << "[A]\r\nk=1\r\n[a]\r\nj=1\r\n" << "A" << "j" << "2" << "[A]\r\nk=1\r\nj=2\r\n[a]\r\nj=1\r\n";
    // In an empty section the key goes directly below the header.
    QTest::newRow("new key after the header of an empty section")
        << "[A]\r\n\r\n[B]\r\n" << "A" << "k" << "1" << "[A]\r\nk=1\r\n\r\n[B]\r\n";
    // An unknown section is appended, with its header, at the end of the file.
    QTest::newRow("new section at the end of the file")
        << "[A]\r\nk=1\r\n" << "C" << "z" << "3" << "[A]\r\nk=1\r\n[C]\r\nz=3\r\n";
    // The value is written as given, without quoting or trimming; reading it back would strip the
    // blanks and quotes.
    QTest::newRow("value written as given")
        << "[A]\r\n" << "A" << "k" << " \"a\" " << "[A]\r\nk= \"a\" \r\n";
    QTest::newRow("comments kept")
        << "; head\r\n[A]\r\n;k=0\r\nk=1\r\n" << "A" << "k" << "2" << "; head\r\n[A]\r\n;k=0\r\nk=2\r\n";
    // An LF-only file gets an LF-only new line.
    QTest::newRow("LF file stays LF")
        << "[A]\nk=1\n" << "A" << "j" << "2" << "[A]\nk=1\nj=2\n";
    // A missing final line break is added, using CRLF here.
    QTest::newRow("no final line break")
        << "[A]\r\nk=1" << "A" << "k" << "2" << "[A]\r\nk=2\r\n";
    // A file without lines to copy from gets CRLF.
    QTest::newRow("empty file")
        << "" << "A" << "k" << "1" << "[A]\r\nk=1\r\n";
}

void TestProfileFile::write()
{
    QFETCH(QString, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, after);

    writeBytes(iniPath(), before.toUtf8());
    ProfileFile(iniPath()).writeString(section, key, value);
    QCOMPARE(QString::fromUtf8(readBytes(iniPath())), after);
}

void TestProfileFile::batchWriteAppliesInOrder()
{
    ProfileFile file(iniPath());
    // writeValues applies its items in order. The later "登陆用户" item replaces the earlier one,
    // sections appear in order of first mention, and an empty QString writes "dllName=".
    file.writeValues({{QStringLiteral("系统配置"), QStringLiteral("dllName"), QString()},
                      {QStringLiteral("配置参数"), QStringLiteral("登陆用户"), QStringLiteral("张三")},
                      {QStringLiteral("系统配置"), QStringLiteral("dllId"), QStringLiteral("0")},
                      {QStringLiteral("配置参数"), QStringLiteral("登陆用户"), QStringLiteral("李四")}});
    QCOMPARE(QString::fromUtf8(readBytes(iniPath())),
             QStringLiteral("[系统配置]\r\ndllName=\r\ndllId=0\r\n[配置参数]\r\n登陆用户=李四\r\n"));
}

void TestProfileFile::integerAndBoolWrites()
{
    ProfileFile file(iniPath());
    // INT_MIN is written as -2147483648, and bools are written as 1 and 0.
    file.writeInteger(QStringLiteral("S"), QStringLiteral("n"), -2147483647 - 1);
    file.writeBool(QStringLiteral("S"), QStringLiteral("yes"), true);
    file.writeBool(QStringLiteral("S"), QStringLiteral("no"), false);
    QCOMPARE(QString::fromUtf8(readBytes(iniPath())), QStringLiteral("[S]\r\nn=-2147483648\r\nyes=1\r\nno=0\r\n"));
    // The same object reads its own earlier writes back.
    QCOMPARE(file.readInteger(QStringLiteral("S"), QStringLiteral("n"), 0), -2147483647 - 1);
    QCOMPARE(file.readBool(QStringLiteral("S"), QStringLiteral("yes"), false), true);
    QCOMPARE(file.readBool(QStringLiteral("S"), QStringLiteral("no"), true), false);
}

void TestProfileFile::refusedNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("empty section") << "" << "k" << "v";
    QTest::newRow("] in section") << "a]b" << "k" << "v";
    QTest::newRow("line break in section") << "a\nb" << "k" << "v";
    // A key of only blanks becomes empty after trimming.
    QTest::newRow("empty key") << "S" << " " << "v";
    QTest::newRow("= in key") << "S" << "a=b" << "v";
    QTest::newRow("key looks like a comment") << "S" << ";k" << "v";
    QTest::newRow("key looks like a section") << "S" << "[k" << "v";
    QTest::newRow("line break in key") << "S" << "k\r" << "v";
    // A line break in the value would add lines of its own; here it would add an [X] section.
    QTest::newRow("line break in value") << "S" << "k" << "v\n[X]\nk=injected";
}

void TestProfileFile::refusedNames()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QByteArray before = QByteArrayLiteral("[S]\r\nk=1\r\n");
    writeBytes(iniPath(), before);
    try {
        ProfileFile(iniPath()).writeString(section, key, value);
        QFAIL("no error");
    } catch (const AppError &error) {
        // Every refusal must name the file path in its message.
        QVERIFY2(error.message().contains(iniPath()), qPrintable(error.message()));
    }
    // Nothing may be written, not even a partial line.
    QCOMPARE(readBytes(iniPath()), before);
}

void TestProfileFile::encodingKeptOnWrite_data()
{
    QTest::addColumn<QString>("encoding");

    QTest::newRow("UTF-8") << "UTF-8";
    QTest::newRow("UTF-8 with BOM") << "UTF-8-BOM";
    QTest::newRow("UTF-16 LE") << "UTF-16LE";
    QTest::newRow("UTF-16 BE") << "UTF-16BE";
    QTest::newRow("GBK") << "GBK";
}

void TestProfileFile::encodingKeptOnWrite()
{
    QFETCH(QString, encoding);

    const QString before = QStringLiteral("[配置参数]\r\n登陆用户=张三\r\n[测试乚匽]\r\n键俔=值乗嘯\r\n");
    writeBytes(iniPath(), encodeWith(encoding, before));

    ProfileFile file(iniPath());
    // Each of the five encodings, BOM or not, must decode without a reported problem.
    QCOMPARE(file.decodingProblem(), std::nullopt);
    QCOMPARE(file.readString(QStringLiteral("配置参数"), QStringLiteral("登陆用户")), QStringLiteral("张三"));
    QCOMPARE(file.readString(QStringLiteral("测试乚匽"), QStringLiteral("键俔")), QStringLiteral("值乗嘯"));

    file.writeString(QStringLiteral("配置参数"), QStringLiteral("登陆用户"), QStringLiteral("李四"));
    file.writeString(QStringLiteral("新节"), QStringLiteral("新键"), QStringLiteral("新值"));

    const QString after = QStringLiteral("[配置参数]\r\n登陆用户=李四\r\n[测试乚匽]\r\n键俔=值乗嘯\r\n[新节]\r\n新键=新值\r\n");
    // After an in-place edit and an appended section, the bytes must equal iconv's encoding of the
    // expected text, BOM included, so the original encoding is kept.
    QCOMPARE(readBytes(iniPath()), encodeWith(encoding, after));
    QCOMPARE(file.readString(QStringLiteral("新节"), QStringLiteral("新键")), QStringLiteral("新值"));
}

void TestProfileFile::newFileIsUtf8()
{
    ProfileFile(iniPath()).writeString(QStringLiteral("窗口设置"), QStringLiteral("字体大小"), QStringLiteral("12"));
    // A file created by a write is UTF-8 without a BOM, with CRLF line breaks.
    QCOMPARE(readBytes(iniPath()), QStringLiteral("[窗口设置]\r\n字体大小=12\r\n").toUtf8());
}

void TestProfileFile::asciiFileBecomesUtf8()
{
    writeBytes(iniPath(), QByteArrayLiteral("[SERVER]\r\nport=1\r\n"));
    ProfileFile(iniPath()).writeString(QStringLiteral("SERVER"), QStringLiteral("软件名称"), QStringLiteral("企业管理软件"));
    // An all-ASCII file is also valid UTF-8, so the old lines keep their bytes and the new line is
    // UTF-8.
    QCOMPARE(readBytes(iniPath()), QStringLiteral("[SERVER]\r\nport=1\r\n软件名称=企业管理软件\r\n").toUtf8());
}

void TestProfileFile::gbkWrittenElsewhere()
{
    // The fixture path comes from PV_SOURCE_DIR; if that variable is unset the file is not found
    // and the test fails.
    const QString fixture = qEnvironmentVariable("PV_SOURCE_DIR") + QStringLiteral("/tests/fixtures/profiles/gbk_written_elsewhere.ini");
    QVERIFY(QFile::exists(fixture));
    const ProfileFile file(fixture);
    QCOMPARE(file.readString(QStringLiteral("SERVER"), QStringLiteral("服务器地址")), QStringLiteral("192.168.1.5"));
    // "server" finds the file's "SERVER" section, so case folding also applies to text decoded
    // from the code page.
    QCOMPARE(file.readString(QStringLiteral("server"), QStringLiteral("软件名称")), QStringLiteral("企业管理软件"));
    QCOMPARE(file.readString(QStringLiteral("测试乚匽"), QStringLiteral("键俔")), QStringLiteral("值乗嘯"));
    QCOMPARE(file.keys(QStringLiteral("测试乚匽")), QStringList{QStringLiteral("键俔")});
}

void TestProfileFile::textOutsideTheEncodingIsRefused_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QByteArray gbk = encodeWith(QStringLiteral("GBK"), QStringLiteral("[配置参数]\r\n登陆用户=张三\r\n"));
    // GBK has no encoding for the emoji or for Hangul, whether it sits in a value, a key or a
    // section.
    QTest::newRow("emoji value, GBK file") << gbk << "配置参数" << "窗口模式" << "a\U0001F600b";
    QTest::newRow("Hangul value, GBK file") << gbk << "配置参数" << "登陆用户" << "김";
    QTest::newRow("Hangul key, GBK file") << gbk << "配置参数" << "김" << "1";
    QTest::newRow("emoji section, GBK file") << gbk << "\U0001F600" << "k" << "1";
    // A lone surrogate has no encoding in UTF-8 or UTF-16 either.
    QTest::newRow("lone surrogate, UTF-8 file") << QByteArray("[S]\r\nk=1\r\n") << "S" << "k" << QString(QChar(0xD800));
    QTest::newRow("lone surrogate, UTF-16 file")
        << encodeWith(QStringLiteral("UTF-16LE"), QStringLiteral("[S]\r\nk=1\r\n")) << "S" << "k" << QString(QChar(0xDC00));
}

void TestProfileFile::textOutsideTheEncodingIsRefused()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    writeBytes(iniPath(), before);
    try {
        // The first item alone would succeed. The whole batch must still be refused, and the
        // message must name the offending key.
        ProfileFile(iniPath()).writeValues({{QStringLiteral("S"), QStringLiteral("first"), QStringLiteral("1")}, {section, key, value}});
        QFAIL("no error");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(iniPath()) && error.message().contains(key), qPrintable(error.message()));
    }
    QCOMPARE(readBytes(iniPath()), before);
    // No temporary file may be left beside test.ini.
    QCOMPARE(temporaryEntries(m_dir.path()), QStringList{QStringLiteral("test.ini")});
}

void TestProfileFile::undecodableFileIsNotRewritten_data()
{
    QTest::addColumn<QByteArray>("before");

    const QString text = QStringLiteral("[SERVER]\r\n服务器地址=10.0.0.1\r\n");
    QByteArray utf16WithoutBom = encodeWith(QStringLiteral("UTF-16LE"), text);
    // Removing the first two bytes drops the byte-order mark that encodeWith added.
    utf16WithoutBom.remove(0, 2);
    QTest::newRow("binary") << QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001");
    QTest::newRow("UTF-16 without byte-order mark") << utf16WithoutBom;
    QTest::newRow("byte invalid in UTF-8 and the code page") << QByteArray("[SERVER]\r\nHost=a\xFF" "b\r\nPort=1\r\n");
    QTest::newRow("code-page character cut at the end") << QByteArray("[SERVER]\r\nName=\xD5\xC5\xD5");
    QTest::newRow("stray byte after a UTF-8 BOM") << QByteArray("\xEF\xBB\xBF[SERVER]\r\nHost=\xC0\r\n");
    QTest::newRow("UTF-16 with an odd byte at the end") << encodeWith(QStringLiteral("UTF-16LE"), text) + QByteArray("A");
    // The explicit length 20 keeps the embedded NUL and the bytes after it, which a plain C string
    // would cut off.
    QTest::newRow("NUL inside UTF-8 text") << QByteArray("[SERVER]\r\nHost=a\0b\r\n", 20);
}

void TestProfileFile::undecodableFileIsNotRewritten()
{
    QFETCH(QByteArray, before);

    writeBytes(iniPath(), before);
    ProfileFile file(iniPath());
    // The problem is found when the file is constructed, before any write is tried.
    QVERIFY(file.decodingProblem().has_value());
    try {
        file.writeString(QStringLiteral("SERVER"), QStringLiteral("Port"), QStringLiteral("2"));
        QFAIL("no error");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(iniPath()), qPrintable(error.message()));
    }
    // A file the reader cannot decode must not be rewritten from a lossy reading.
    QCOMPARE(readBytes(iniPath()), before);
}

void TestProfileFile::replacedFileKeepsItsMode_data()
{
    QTest::addColumn<uint>("mode");

    QTest::newRow("0600") << 0600u;
    QTest::newRow("0640") << 0640u;
    QTest::newRow("0664") << 0664u;
    QTest::newRow("0755") << 0755u;
    // Only root may write a file without the write bit (readOnlyFileIsRefused for others).
    if (geteuid() == 0)
        QTest::newRow("0444, as root") << 0444u;
}

void TestProfileFile::replacedFileKeepsItsMode()
{
    QFETCH(uint, mode);

    writeBytes(iniPath(), QByteArrayLiteral("[S]\r\nk=1\r\n"));
    // The mode is set after writing, so the umask plays no part in it.
    QCOMPARE(::chmod(QFile::encodeName(iniPath()).constData(), mode), 0);
    ProfileFile(iniPath()).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    QCOMPARE(readBytes(iniPath()), QByteArrayLiteral("[S]\r\nk=2\r\n"));
    // The replaced file must end with exactly the mode it had before.
    QCOMPARE(modeOf(iniPath()), mode_t(mode));
}

void TestProfileFile::readOnlyFileIsRefused()
{
    if (geteuid() == 0)
        QSKIP("root may write any file; replacedFileKeepsItsMode covers it");
    const QByteArray before = QByteArrayLiteral("[S]\r\nk=1\r\n");
    writeBytes(iniPath(), before);
    QCOMPARE(::chmod(QFile::encodeName(iniPath()).constData(), 0444), 0);
    bool refused = false;
    try {
        ProfileFile(iniPath()).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    } catch (const AppError &error) {
        refused = error.message().contains(iniPath());
    }
    // Write permission is restored before the checks, so it happens even when a check fails.
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(refused);
    QCOMPARE(readBytes(iniPath()), before);
}

// A site may keep one SYSTEMSET.INI for several program folders through a link.
void TestProfileFile::linkedFileIsWrittenThroughTheLink()
{
    const QString target = m_dir.filePath(QStringLiteral("shared.ini"));
    const QString link = m_dir.filePath(QStringLiteral("linked.ini"));
    writeBytes(target, QByteArrayLiteral("[S]\r\nk=1\r\n"));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    QVERIFY(QFile::link(target, link));

    ProfileFile(link).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    // The link must remain a symlink, with the new text and the 0640 mode landing on its target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArrayLiteral("[S]\r\nk=2\r\n"));
    QCOMPARE(modeOf(target), mode_t(0640));
    QFile::remove(link);
    QFile::remove(target);
}

void TestProfileFile::workstationCodePageIsUsed()
{
    // 0xE9 is not valid UTF-8, so the text is decoded through the set code page, where CP1252 maps
    // it to é.
    CodePage::setName("CP1252");
    writeBytes(iniPath(), QByteArrayLiteral("[A]\r\nk=caf\xE9\r\n"));
    const QString value = ProfileFile(iniPath()).readString(QStringLiteral("A"), QStringLiteral("k"));
    // The name is set back to CP936 before the comparison, so a failure does not leave CP1252 for
    // later tests.
    CodePage::setName("CP936");
    QCOMPARE(value, QStringLiteral("café"));
}

void TestProfileFile::readOnlyFolderRefusesWrite()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders; failedWriteLeavesOldFileWhole covers the refusal");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("SYSTEMSET.INI"));
    const QByteArray before = QByteArrayLiteral("[SERVER]\r\nport=1\r\n");
    writeBytes(path, before);
    // The file keeps its write bit; only creating entries in the folder is forbidden. The write
    // must still be refused with the path named.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));

    bool refused = false;
    try {
        ProfileFile(path).writeString(QStringLiteral("SERVER"), QStringLiteral("port"), QStringLiteral("2"));
    } catch (const AppError &error) {
        refused = error.message().contains(path);
    }
    // The write bit is restored so the QTemporaryDir can delete its contents.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(refused);
    QCOMPARE(readBytes(path), before);
}

// A file-size limit makes the write fail half-way, as a full disk or a crash would:
// the file in place must still be the old one, and no temporary file may be left.
void TestProfileFile::failedWriteLeavesOldFileWhole()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("TiShi.INI"));
    // The file is 229 bytes (10 + 17 + 200 + 2), well over the 64-byte limit, so rewriting it must
    // fail.
    const QByteArray before = QByteArrayLiteral("[Image1]\r\n左边距离=10\r\n").append(200, ';').append("\r\n");
    writeBytes(path, before);

    rlimit original{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
    // With SIGXFSZ ignored, going past the limit makes the write call fail instead of ending the
    // process.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    // Only the soft limit is lowered, so the later setrlimit can restore the original.
    limited.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);

    QString message;
    try {
        ProfileFile(path).writeString(QStringLiteral("Image1"), QStringLiteral("左边距离"), QStringLiteral("20"));
    } catch (const AppError &error) {
        message = error.message();
    }
    // The limit and the handler are restored before any check, since a failing check returns at
    // once.
    setrlimit(RLIMIT_FSIZE, &original);
    signal(SIGXFSZ, previousHandler);

    QVERIFY2(message.contains(path), qPrintable(message));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(temporaryEntries(folder.path()), QStringList{QStringLiteral("TiShi.INI")});
}

void TestProfileFile::missingFolderRefusesWrite()
{
    // The parent folder does not exist, so the write must fail with the path in its message.
    const QString path = m_dir.filePath(QStringLiteral("no-such-folder/a.ini"));
    try {
        ProfileFile(path).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        QFAIL("no error");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
