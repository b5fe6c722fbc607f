// The profile-file reader on any bytes, in every encoding it detects, and the writer's
// round trip: after a write the key reads back as written, every other key is unchanged,
// the file keeps its encoding, and a refused write leaves the file as it was.
//
// Input: "section<TAB>key<TAB>value" on the first line (UTF-8), the file's bytes after it.
#include "FuzzSupport.h"

#include "platform/AppError.h"
#include "platform/ProfileFile.h"

#include <QFile>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzzFail("the scratch file can be written", path);
}

QByteArray byteOrderMark(const QByteArray &bytes)
{
    for (const QByteArray mark : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        if (bytes.startsWith(mark))
            return mark;
    }
    return {};
}

// The reader trims names, so a name written with blanks around it reads as its trimmed self.
bool sameKey(const ProfileValue &entry, const QString &section, const QString &key)
{
    return entry.section.compare(section.trimmed(), Qt::CaseInsensitive) == 0
        && entry.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0;
}

QList<ProfileValue> othersThan(const QList<ProfileValue> &entries, const QString &section, const QString &key)
{
    QList<ProfileValue> result;
    for (const ProfileValue &entry : entries) {
        if (!sameKey(entry, section, key))
            result << entry;
    }
    return result;
}

QString describe(const QList<ProfileValue> &entries)
{
    QString text;
    for (const ProfileValue &entry : entries)
        text += u'[' + entry.section + u"] " + entry.key + u'=' + entry.value + u'\n';
    return text;
}

bool sameEntries(const QList<ProfileValue> &a, const QList<ProfileValue> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].section != b[i].section || a[i].key != b[i].key || a[i].value != b[i].value)
            return false;
    }
    return true;
}

// Names and values that read back as written: the reader trims blanks and one pair of
// quotes, takes ';' at the start of a line as a comment and '[' as a section.
bool readsBackAsWritten(const QString &section, const QString &key, const QString &value)
{
    const auto quoted = [](const QString &text) {
        return text.size() >= 2 && text.front() == text.back() && (text.front() == u'"' || text.front() == u'\'');
    };
    return !section.isEmpty() && section == section.trimmed() && !key.isEmpty() && key == key.trimmed()
        && !key.startsWith(u';') && !key.startsWith(u'[') && value == value.trimmed() && !quoted(value);
}

// Every listed key of a few sections reads as a value; integers read as parseInteger says.
void checkReaders(const ProfileFile &profile)
{
    QStringList sections;
    for (const ProfileValue &entry : profile.entries()) {
        if (!sections.contains(entry.section, Qt::CaseInsensitive))
            sections << entry.section;
    }
    const QString sentinel = QStringLiteral("\n(absent)\n");
    for (const QString &section : sections.first(std::min<qsizetype>(sections.size(), 8))) {
        const QStringList keys = profile.keys(section);
        for (const QString &key : keys.first(std::min<qsizetype>(keys.size(), 8))) {
            const QString value = profile.readString(section, key, sentinel);
            FUZZ_CHECK(value != sentinel, section + u'/' + key);
            const std::optional<qint32> number = ProfileFile::parseInteger(value);
            FUZZ_CHECK(profile.readInteger(section, key, 7) == number.value_or(7), value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [parameters, content] = splitFirstLine(fuzzBytes(data, size));
    const QStringList fields = parameters.split(u'\t');
    const QString section = fields.value(0), key = fields.value(1), value = fields.value(2);

    const QString path = scratchFolder().filePath(QStringLiteral("fuzz.ini"));
    writeAll(path, content);
    ProfileFile profile(path);
    checkReaders(profile);

    const QList<ProfileValue> before = profile.entries();
    const bool clean = !profile.decodingProblem().has_value();
    try {
        profile.writeString(section, key, value);
    } catch (const AppError &) {
        FUZZ_CHECK(readAll(path) == content, QStringLiteral("a refused write changed the file"));
        return 0;
    }
    FUZZ_CHECK(clean, QStringLiteral("a file that does not decode cleanly was written"));
    const QByteArray written = readAll(path);
    if (!content.isEmpty())
        FUZZ_CHECK(byteOrderMark(written) == byteOrderMark(content), QStringLiteral("the encoding changed"));
    checkReaders(profile);
    if (readsBackAsWritten(section, key, value))
        FUZZ_CHECK(profile.readString(section, key) == value, section + u'/' + key + u'=' + value);
    const QList<ProfileValue> others = othersThan(before, section, key);
    const QList<ProfileValue> after = othersThan(profile.entries(), section, key);
    FUZZ_CHECK(sameEntries(others, after), describe(others) + QStringLiteral("--- became\n") + describe(after));
    return 0;
}
