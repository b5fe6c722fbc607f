#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One key of a batch write.
struct ProfileValue
{
    QString section;
    QString key;
    QString value;
};

// A Windows-style profile (INI) file, read and written as the Windows profile API does:
// section and key names compare without regard to case, absent keys give the default,
// integers are decimal or hexadecimal after "0x" or "$". Every call opens the file,
// reads or writes, and closes it again. A write replaces the file atomically and keeps
// its encoding (a new file is UTF-8); a refused write throws AppError naming the file.
//
// Reading rules: blanks around section names, keys and values are removed, then one
// outermost pair of matching double or single quotes around a value; a line whose first
// non-blank character is ';' is a comment (there are no comments inside a line); a
// section name ends at its first ']'; the first of two equal keys wins and only the
// first of two equal sections is searched; a line without '=' holds no key. A file that
// is missing or cannot be read gives the defaults.
//
// Encodings: UTF-8 with or without BOM, UTF-16 with BOM (either byte order), otherwise
// the workstation code page (CodePage). A file of plain ASCII counts as UTF-8. A file that
// does not decode cleanly in its encoding (invalid or cut sequences, NUL characters of a
// binary file or of UTF-16 without BOM) is read with U+FFFD for what it cannot decode,
// and a write to it is refused: rewriting it would garble its other keys. A name or value
// that the file's encoding cannot hold is refused too, never stored as '?'.
class ProfileFile
{
public:
    explicit ProfileFile(QString filePath);

    const QString &filePath() const { return m_filePath; }
    bool exists() const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    qint32 readInteger(const QString &section, const QString &key, qint32 defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // Key names of a section in file order (first occurrence of each).
    QStringList keys(const QString &section) const;
    // Every key line of the file in file order with the name of the section it stands in
    // (empty before the first section), equal keys and sections included; values as the
    // readers give them. One read of the file, for callers that take a whole file in.
    QList<ProfileValue> entries() const;
    // Why the file does not decode cleanly in its encoding; none when it does, or when
    // it is missing or cannot be read.
    std::optional<QString> decodingProblem() const;

    // An existing key is replaced in place, a new key goes to the end of its section and
    // a new section to the end of the file. Values are written as given. Names or values
    // that the format cannot hold (line breaks, '=' in a key, ']' in a section name) or
    // the file's encoding cannot hold, and files that do not decode cleanly, are refused
    // with AppError; the file is then left as it was.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint32 value);
    // Written as "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);
    // Several keys in one atomic replacement, applied in order: all are written or none.
    void writeValues(const QList<ProfileValue> &values);

    // The integer syntax of the readers: optional sign, then decimal digits, or hexadecimal
    // digits after "0x" or "$". Anything else, and values outside 32 bits, give nullopt.
    static std::optional<qint32> parseInteger(QStringView text);

private:
    QString m_filePath;
};
