#pragma once

#include <QString>
#include <QStringList>

// A Windows-style profile (INI) file, read and written as the Windows profile API does:
// section and key names compare without regard to case, absent keys give the default,
// integers are decimal or hexadecimal after "0x" or "$". Every call opens the file,
// reads or writes, and closes it again. A write replaces the file atomically and keeps
// its encoding (a new file is UTF-8); a refused write throws AppError naming the file.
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

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint32 value);
    void writeBool(const QString &section, const QString &key, bool value);

private:
    QString m_filePath;
};
