/*
 * Normalises typed file names, checks them against DistributedFile's rules and builds the
 * FileToPublish row that ModuleSettingsQueries::publishFile stores. prepare calls refusalOf, which
 * turns each DistributedFile::Refusal into a message naming the field concerned. The time helpers
 * trim times to whole seconds and choose an edit date that the workstations will treat as newer
 * than their copy.
 */
#include "ModuleFilePublishing.h"

#include "platform/DistributedFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A chosen library ending in .so is suggested under the same name ending in .dll.
const QLatin1String LibrarySuffix(".so");
const QLatin1String CatalogueSuffix(".dll");

// The administrator's reading of the workstations' rule for a name; `what` says which
// field it is.
QString refusalText(DistributedFile::Refusal refusal, const QString &what, const QString &name)
{
    using Refusal = DistributedFile::Refusal;
    switch (refusal) {
    // None reaches the empty string at the end, which callers read as accepted.
    case Refusal::None: break;
    case Refusal::LeavesFolder:
        return QStringLiteral("%1“%2”不能是绝对路径或带盘符，也不能用“..”跳出程序文件夹。").arg(what, name);
    case Refusal::ControlCharacter:
        return QStringLiteral("%1不能含制表符、换行符或其他控制字符。").arg(what);
    case Refusal::TooLong:
        return QStringLiteral("%1太长：最多%2个字符。").arg(what).arg(DistributedFile::MaxNameLength);
    case Refusal::SiteFile:
        return QStringLiteral("“%1”是工作站自己的设置或数据文件（%2），不能发布。").arg(name, DistributedFile::siteFiles());
    }
    return {};
}

} // namespace

namespace ModuleFilePublishing {

QDateTime wholeSeconds(const QDateTime &time)
{
    QDateTime result = time;
    result.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return result;
}

QDateTime editDateAfter(const QDateTime &fileDate, const QDateTime &previous)
{
    const auto minuteOf = [](const QDateTime &time) { return time.toSecsSinceEpoch() / 60; };
    // Example: with previous at 10:07:20, a put-back build dated 10:05:30 falls in an earlier
    // minute, so the result is the later of now and 10:08:20. A build dated 10:08:05 is in a later
    // minute and keeps its own date.
    if (!previous.isValid() || minuteOf(fileDate) > minuteOf(previous))
        return fileDate;
    return std::max(wholeSeconds(QDateTime::currentDateTime()), previous.addSecs(60));
}

QString storedName(const QString &typed)
{
    QString name = typed.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Every trailing separator is removed: " image/chart// " becomes image\chart.
    while (name.endsWith(QLatin1Char('\\')))
        name.chop(1);
    return name;
}

QString suggestedName(const QString &localPath)
{
    const QString name = QFileInfo(localPath.trimmed()).fileName();
    // The suffix matches in any letter case, so libX.SO also becomes libX.dll.
    if (name.endsWith(LibrarySuffix, Qt::CaseInsensitive))
        return name.chopped(LibrarySuffix.size()) + CatalogueSuffix;
    return name;
}

QString refusalOf(const QString &fileName, const QString &filePath)
{
    const QString name = storedName(fileName);
    const QString folder = storedName(filePath);
    // A name whose last part is ".", such as image\., names no file and counts as empty.
    if (name.isEmpty() || name.section(QLatin1Char('\\'), -1) == QLatin1String("."))
        return QStringLiteral("请填写要发布的文件名。");
    QString refusal = refusalText(DistributedFile::refusalOf(name), QStringLiteral("文件名"), name);
    if (refusal.isEmpty() && !folder.isEmpty()) {
        refusal = refusalText(DistributedFile::refusalOf(folder), QStringLiteral("子文件夹"), folder);
        if (refusal.isEmpty()) {
            // The joined path is checked as well, since each part can pass alone while together
            // they exceed the length limit.
            const QString whole = folder + QLatin1Char('\\') + name;
            refusal = refusalText(DistributedFile::refusalOf(whole), QStringLiteral("子文件夹和文件名"), whole);
        }
    }
    return refusal;
}

FileToPublish prepare(const QString &localPath, const QString &fileName, const QString &filePath,
                      const QString &fileType, const QList<FormRow> &owners)
{
    const QString refusal = refusalOf(fileName, filePath);
    if (!refusal.isEmpty())
        throw SettingsRefusal(refusal);
    if (fileType != CommonType && owners.isEmpty())
        throw SettingsRefusal(QStringLiteral("模块文件至少要属于一个模块：只有拥有这些模块的用户登录时才会收到它。"));
    QFile file(localPath.trimmed());
    // isFile rejects directories and missing paths before anything is read.
    if (localPath.trimmed().isEmpty() || !QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        throw SettingsRefusal(QStringLiteral("读取文件“%1”失败，请选择一个存在的文件。").arg(localPath.trimmed()));

    const QFileInfo info(file);
    FileToPublish row;
    row.fileName = storedName(fileName);
    row.filePath = storedName(filePath);
    row.fileType = fileType;
    row.editDate = wholeSeconds(info.lastModified());
    const QDateTime born = info.birthTime();
    // The birth time is used only when it is known and earlier than the edit date, so the creation
    // date never comes after it.
    row.createDate = born.isValid() && born < row.editDate ? wholeSeconds(born) : row.editDate;
    row.content = file.readAll();
    // readAll reports a failure only through error(), so the error is checked after reading.
    if (file.error() != QFileDevice::NoError)
        throw SettingsRefusal(QStringLiteral("读取文件“%1”失败：%2").arg(localPath.trimmed(), file.errorString()));
    row.owners = owners;
    return row;
}

} // namespace ModuleFilePublishing
