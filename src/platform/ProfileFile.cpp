/*
 * Reads and writes INI-style profile files while keeping their encoding, their line breaks, their
 * comments and the spelling of existing keys. Each call loads and decodes the whole file afresh
 * into a ProfileText. That object holds the lines and answers lookups by parsing each line when it
 * is asked, and nothing is kept between calls. A write first checks every name and value for text
 * that would not read back. It then loads the existing file, refusing one that cannot be read
 * cleanly or is read-only, and checks that everything fits the file's encoding. Only then does it
 * apply the values and hand the bytes to writeFileAtomically. Any refusal throws AppError before
 * the file is touched.
 */
#include "ProfileFile.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <limits>

namespace {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, CodePage };

const QByteArray utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray utf16LEBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray utf16BEBom = QByteArrayLiteral("\xFE\xFF");

bool isBlank(QChar c)
{
    // Line feed is not in the list, because lines have already been split on it.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

// Only the blanks the profile API removes; QString::trimmed would also eat
// ideographic spaces that belong to a Chinese value.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView unquote(QStringView value)
{
    // Quotes are removed only in matching pairs. A value like "a' stays as it is, and so does a
    // lone quote, since at least two characters are needed.
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.sliced(1, value.size() - 2);
    return value;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct ParsedLine
{
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QStringView name;
    QStringView value;
};

// Blank lines and lines starting with ';' are Other. A line starting with '[' is a section only if
// a ']' follows; text after that bracket is ignored. Otherwise the line falls through and is read
// as a key when it holds '='. For example, "  Port = '8080' " gives key Port and value 8080.
ParsedLine parseLine(const QString &line)
{
    const QStringView text = trimBlanks(line);
    if (text.isEmpty() || text.front() == QLatin1Char(';'))
        return {};
    if (text.front() == QLatin1Char('[')) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0)
            return {ParsedLine::Section, trimBlanks(text.sliced(1, close - 1)), {}};
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    return {ParsedLine::Key, trimBlanks(text.first(equals)), unquote(trimBlanks(text.sliced(equals + 1)))};
}

// Returns -1 for any other character. parseInteger also rejects digits at or above its base, so
// 'a' fails in base 10.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString nameOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom:
        return QStringLiteral("UTF-8 with byte-order mark");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::CodePage:
        break;
    }
    return QStringLiteral("the code page ") + QString::fromLatin1(CodePage::name());
}

// The decoded lines of a profile file and what is needed to write it back alike.
class ProfileText
{
public:
    // Always gives usable lines, even from bytes that are not clean text. Any trouble is recorded
    // in decodingProblem instead of stopping the read.
    static ProfileText decode(const QByteArray &bytes);
    // None when a character cannot be held in the file's encoding.
    std::optional<QByteArray> encode() const;
    // Why the bytes did not decode cleanly in their encoding, or none.
    const std::optional<QString> &decodingProblem() const { return m_decodingProblem; }
    bool canHold(QStringView text) const;
    QString encodingName() const { return nameOf(m_encoding); }

    std::optional<QString> value(QStringView section, QStringView key) const;
    QStringList keys(QStringView section) const;
    QList<ProfileValue> entries() const;
    void setValue(const ProfileValue &entry);

private:
    qsizetype findSection(QStringView section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, QStringView key) const;

    TextEncoding m_encoding = TextEncoding::Utf8;
    std::optional<QString> m_decodingProblem;
    // Used for new files and for text without any line feed. decode switches to "\n" only when the
    // text has line feeds but no "\r\n".
    QString m_lineBreak = QStringLiteral("\r\n");
    QStringList m_lines;
};

// The byte-order marks are checked before UTF-8 validity. Text without a mark that is valid UTF-8,
// including an empty file, is treated as UTF-8; anything else is treated as the code page.
TextEncoding detectEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith(utf8Bom))
        return TextEncoding::Utf8Bom;
    if (bytes.startsWith(utf16LEBom))
        return TextEncoding::Utf16LE;
    if (bytes.startsWith(utf16BEBom))
        return TextEncoding::Utf16BE;
    return bytes.isValidUtf8() ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

struct DecodedText
{
    QString text; // what cannot be decoded is U+FFFD
    bool clean = true;
};

DecodedText decodeWith(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    // Stateless: a sequence cut at the end of the file counts as an error. The UTF-16
    // decoder lets a lone surrogate and a last odd byte pass, so those are checked here.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    const bool utf16 = encoding == QStringDecoder::Utf16LE || encoding == QStringDecoder::Utf16BE;
    // For example, a UTF-16LE body of 5 bytes decodes without a decoder error, but the odd byte
    // still marks it unclean.
    const bool clean = !decoder.hasError() && text.isValidUtf16() && !(utf16 && bytes.size() % 2 != 0);
    return {text, clean};
}

DecodedText decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return decodeWith(QStringDecoder::Utf8, bytes);
    case TextEncoding::Utf8Bom:
        return decodeWith(QStringDecoder::Utf8, bytes.sliced(utf8Bom.size()));
    case TextEncoding::Utf16LE:
        return decodeWith(QStringDecoder::Utf16LE, bytes.sliced(utf16LEBom.size()));
    case TextEncoding::Utf16BE:
        return decodeWith(QStringDecoder::Utf16BE, bytes.sliced(utf16BEBom.size()));
    case TextEncoding::CodePage:
        break;
    }
    // Clean only when CodePage::decode returns text. Otherwise the lenient toUnicode text is kept
    // for reading and marked unclean, which makes loadForWrite refuse the file.
    if (std::optional<QString> text = CodePage::decode(bytes))
        return {*text, true};
    return {CodePage::toUnicode(bytes), false};
}

std::optional<QByteArray> encodeWith(QStringEncoder::Encoding encoding, const QByteArray &bom, QStringView text)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    // With a stateless encoder, a character the encoding cannot represent shows up as an error.
    // The caller then gets nothing rather than replacement bytes.
    if (encoder.hasError())
        return std::nullopt;
    // The mark is written again so that the next read detects the same encoding.
    return QByteArray(bom + bytes);
}

std::optional<QByteArray> encodeText(QStringView text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return encodeWith(QStringEncoder::Utf8, {}, text);
    case TextEncoding::Utf8Bom:
        return encodeWith(QStringEncoder::Utf8, utf8Bom, text);
    case TextEncoding::Utf16LE:
        return encodeWith(QStringEncoder::Utf16LE, utf16LEBom, text);
    case TextEncoding::Utf16BE:
        return encodeWith(QStringEncoder::Utf16BE, utf16BEBom, text);
    case TextEncoding::CodePage:
        break;
    }
    return CodePage::encode(text);
}

ProfileText ProfileText::decode(const QByteArray &bytes)
{
    ProfileText result;
    result.m_encoding = detectEncoding(bytes);
    const DecodedText decoded = decodeText(bytes, result.m_encoding);
    const QString &text = decoded.text;
    // A decoding failure is reported in preference to NUL characters, since only one problem is
    // kept.
    if (!decoded.clean) {
        result.m_decodingProblem = QStringLiteral("its text does not decode cleanly as %1").arg(nameOf(result.m_encoding));
    } else if (text.contains(QChar(u'\0'))) {
        // No profile file holds NUL: this is a binary file, or UTF-16 without a byte-order mark.
        result.m_decodingProblem = QStringLiteral("it holds NUL characters (binary, or UTF-16 without byte-order mark)");
    }
    // A file with even one "\r\n" keeps "\r\n" for every line when it is written back.
    if (!text.contains(QStringLiteral("\r\n")) && text.contains(QLatin1Char('\n')))
        result.m_lineBreak = QStringLiteral("\n");
    result.m_lines = text.split(QLatin1Char('\n'));
    // For example, "a\r\nb\r\n" splits into "a\r", "b\r" and "". The empty last part is dropped
    // and the carriage returns are chopped, leaving "a" and "b". encode then restores the single
    // final break.
    if (result.m_lines.constLast().isEmpty())
        result.m_lines.removeLast();
    for (QString &line : result.m_lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return result;
}

std::optional<QByteArray> ProfileText::encode() const
{
    // Every line, the last one included, is followed by the break, so a file that lacked a final
    // break gains one.
    const QString text = m_lines.join(m_lineBreak) + m_lineBreak;
    return encodeText(text, m_encoding);
}

bool ProfileText::canHold(QStringView text) const
{
    // A lone surrogate would pass a UTF-16 encoder but never decode again.
    return text.isValidUtf16() && encodeText(text, m_encoding).has_value();
}

// Matches the first section with this name, ignoring case. A later section with the same name is
// never searched.
qsizetype ProfileText::findSection(QStringView section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const ParsedLine line = parseLine(m_lines[i]);
        if (line.kind == ParsedLine::Section && sameName(line.name, section))
            return i;
    }
    return -1;
}

// A section runs up to the next section header or to the end of the file.
qsizetype ProfileText::sectionEnd(qsizetype header) const
{
    for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
        if (parseLine(m_lines[i]).kind == ParsedLine::Section)
            return i;
    }
    return m_lines.size();
}

// Returns the first matching key inside the section only, ignoring case.
qsizetype ProfileText::findKey(qsizetype header, QStringView key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const ParsedLine line = parseLine(m_lines[i]);
        if (line.kind == ParsedLine::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

std::optional<QString> ProfileText::value(QStringView section, QStringView key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype index = findKey(header, key);
    if (index < 0)
        return std::nullopt;
    // Parsing again gives the value trimmed and without its matching quotes.
    return parseLine(m_lines[index]).value.toString();
}

QStringList ProfileText::keys(QStringView section) const
{
    QStringList result;
    const qsizetype header = findSection(section);
    if (header < 0)
        return result;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const ParsedLine line = parseLine(m_lines[i]);
        // Keys that repeat, ignoring case, are listed once, in the spelling and position of their
        // first occurrence.
        if (line.kind == ParsedLine::Key && !result.contains(line.name, Qt::CaseInsensitive))
            result.append(line.name.toString());
    }
    return result;
}

// Keys before any section header get an empty section name. Duplicate sections and keys are all
// listed, in file order.
QList<ProfileValue> ProfileText::entries() const
{
    QList<ProfileValue> result;
    QString section;
    for (const QString &text : m_lines) {
        const ParsedLine line = parseLine(text);
        if (line.kind == ParsedLine::Section)
            section = line.name.toString();
        else if (line.kind == ParsedLine::Key)
            result.append({section, line.name.toString(), line.value.toString()});
    }
    return result;
}

void ProfileText::setValue(const ProfileValue &entry)
{
    const QString newLine = entry.key + QLatin1Char('=') + entry.value;
    const qsizetype header = findSection(entry.section);
    if (header < 0) {
        // A new section goes at the end of the file, with its key right after the header and no
        // blank line before it.
        m_lines.append(QLatin1Char('[') + entry.section + QLatin1Char(']'));
        m_lines.append(newLine);
        return;
    }
    const qsizetype existing = findKey(header, entry.key);
    if (existing >= 0) {
        // The key keeps its spelling in the file, as the profile API leaves it.
        m_lines[existing] = parseLine(m_lines[existing]).name + QLatin1Char('=') + entry.value;
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next
    // section stays where it is.
    qsizetype insertAt = header + 1;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (!trimBlanks(m_lines[i]).isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, newLine);
}

// A missing or unreadable file reads as empty text with no decoding problem, so every lookup falls
// back to its default.
ProfileText loadText(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ProfileText::decode(file.readAll());
}

[[noreturn]] void refuse(const QString &filePath, const QString &reason)
{
    throw AppError(QStringLiteral("Cannot write the file %1: %2").arg(filePath, reason));
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Names and values that would read back as something else, or split the line.
void checkStorable(const QString &filePath, const ProfileValue &entry)
{
    const QStringView section = trimBlanks(entry.section);
    const QStringView key = trimBlanks(entry.key);
    // A section holding ']' would read back cut short at it. A key holding '=' would split into
    // another key and value. A key starting with ';' or '[' would read as a comment or a section.
    if (section.isEmpty() || hasLineBreak(entry.section) || section.contains(QLatin1Char(']')))
        refuse(filePath, QStringLiteral("invalid section name \"%1\"").arg(entry.section));
    if (key.isEmpty() || hasLineBreak(entry.key) || key.contains(QLatin1Char('='))
        || key.front() == QLatin1Char(';') || key.front() == QLatin1Char('['))
        refuse(filePath, QStringLiteral("invalid key name \"%1\"").arg(entry.key));
    if (hasLineBreak(entry.value))
        refuse(filePath, QStringLiteral("the value of \"%1\" holds a line break").arg(entry.key));
}

// An existing file must be read completely and cleanly before it is replaced, or its
// other keys would be lost or rewritten with replacement characters.
ProfileText loadForWrite(const QString &filePath)
{
    QFile file(filePath);
    // A file that does not exist yet is written from empty text, in UTF-8 without a mark and with
    // "\r\n" breaks.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        refuse(filePath, file.errorString());
    // The replacing rename needs only the folder; a read-only file is refused all the
    // same, as the profile API refuses it.
    if (!QFileInfo(filePath).isWritable())
        refuse(filePath, QStringLiteral("the file is read-only"));
    ProfileText text = ProfileText::decode(file.readAll());
    if (const std::optional<QString> &problem = text.decodingProblem())
        refuse(filePath, *problem);
    return text;
}

// The file keeps its encoding, so everything written must be expressible in it.
void checkEncodable(const QString &filePath, const ProfileText &text, const ProfileValue &entry)
{
    if (!text.canHold(entry.section) || !text.canHold(entry.key) || !text.canHold(entry.value)) {
        refuse(filePath, QStringLiteral("[%1] %2 holds characters that the file's encoding, %3, cannot hold")
                             .arg(entry.section, entry.key, text.encodingName()));
    }
}

void saveText(const QString &filePath, const ProfileText &text)
{
    const std::optional<QByteArray> bytes = text.encode();
    if (!bytes)
        refuse(filePath, QStringLiteral("its text cannot be written in %1").arg(text.encodingName()));
    writeFileAtomically(filePath, *bytes);
}

} // namespace

ProfileFile::ProfileFile(QString filePath)
    : m_filePath(std::move(filePath))
{
}

bool ProfileFile::exists() const
{
    return QFile::exists(m_filePath);
}

QString ProfileFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    // The whole file is loaded and decoded for each read.
    return loadText(m_filePath).value(section, key).value_or(defaultValue);
}

qint32 ProfileFile::readInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const std::optional<QString> text = loadText(m_filePath).value(section, key);
    if (!text)
        return defaultValue;
    // A value that is not a valid integer gives the default, just as a missing key does.
    return parseInteger(*text).value_or(defaultValue);
}

bool ProfileFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any nonzero integer reads as true. Text that does not parse, such as "yes", gives the
    // default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList ProfileFile::keys(const QString &section) const
{
    return loadText(m_filePath).keys(section);
}

QList<ProfileValue> ProfileFile::entries() const
{
    return loadText(m_filePath).entries();
}

std::optional<QString> ProfileFile::decodingProblem() const
{
    return loadText(m_filePath).decodingProblem();
}

void ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeValues({{section, key, value}});
}

void ProfileFile::writeInteger(const QString &section, const QString &key, qint32 value)
{
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::writeValues(const QList<ProfileValue> &values)
{
    // Every entry is checked before the file is loaded, and encodability is checked before any
    // change. One bad entry therefore leaves the file as it was.
    for (const ProfileValue &entry : values)
        checkStorable(m_filePath, entry);
    ProfileText text = loadForWrite(m_filePath);
    for (const ProfileValue &entry : values)
        checkEncodable(m_filePath, text, entry);
    // Applied in order, so a later entry for the same section and key wins.
    for (const ProfileValue &entry : values)
        text.setValue(entry);
    saveText(m_filePath, text);
}

// Accepts an optional sign, then "0x" (any case) or '$' for hexadecimal, then digits only. Blanks
// and trailing text are not allowed. For example, "-0x10" gives -16 and "$FF" gives 255, while
// "12a", "-" and "" give nothing.
std::optional<qint32> ProfileFile::parseInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (text.sliced(i).startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    if (i == text.size())
        return std::nullopt;

    // The negative limit is one larger, so "-2147483648" is accepted while "2147483648" is
    // refused. Checking after every digit keeps the qint64 magnitude from overflowing.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min())
                                  : qint64(std::numeric_limits<qint32>::max());
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}
