#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder that ProgramFolder points at while the object lives.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // relativePath uses '/' and exact case; no resolution takes place.
    QString filePath(const QString &relativePath) const;
    // Creates missing folders; fails the calling test when the file cannot be written.
    void writeFile(const QString &relativePath, const QByteArray &content) const;
    // Empty when the file does not exist.
    QByteArray readFile(const QString &relativePath) const;

private:
    QTemporaryDir m_dir;
    QString m_previousPath;
};
