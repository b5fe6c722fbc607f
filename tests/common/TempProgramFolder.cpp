/*
 * Points ProgramFolder at a fresh temporary folder for the object's lifetime and lets tests write
 * and read files in it by relative path. The constructor captures the previous path before
 * switching, and the destructor puts it back.
 */
#include "TempProgramFolder.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

TempProgramFolder::TempProgramFolder()
    : m_previousPath(ProgramFolder::path())
{
    // m_dir is a member, so the temporary folder already exists here; its path is used even if
    // creating it failed, which isValid() reports.
    ProgramFolder::setPath(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    ProgramFolder::setPath(m_previousPath);
}

QString TempProgramFolder::filePath(const QString &relativePath) const
{
    return m_dir.filePath(relativePath);
}

void TempProgramFolder::writeFile(const QString &relativePath, const QByteArray &content) const
{
    const QString target = filePath(relativePath);
    // mkpath creates the whole parent chain, so "a/b/c.txt" gets both a and a/b.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    // A short write fails the test just like a failed open. QFAIL returns only from this helper,
    // so the calling test keeps running unless it checks for the failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        QFAIL(qPrintable(QStringLiteral("cannot write test file %1").arg(target)));
}

QByteArray TempProgramFolder::readFile(const QString &relativePath) const
{
    QFile file(filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
