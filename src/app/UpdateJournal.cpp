/*
 * Turns an UpdateJournal into its line format and back, and keeps it as a file in the program
 * folder. toText writes the header, the state, the optional version pair, the made folders and the
 * items in list order. parse rebuilds those fields and rejects anything it does not know, naming
 * the line. read takes at most one byte more than the size limit, so parse can tell a file that is
 * too large. write replaces the file through writeFileAtomically.
 */
#include "UpdateJournal.h"

#include "platform/AppError.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SiteFiles.h"

#include <QFile>

namespace {

const QByteArray Header("palvenor-update-journal 1");
const QByteArray StatePrefix("state ");
const QByteArray VersionPrefix("version ");
const QByteArray PreviousVersionPrefix("previous-version ");
const QByteArray FolderPrefix("folder ");
const QByteArray KeptPrefix("replace kept ");
const QByteArray NewPrefix("replace new ");
// Far above the journal of any program set, and small enough to read at every start.
constexpr qint64 MaxJournalSize = 4 * 1024 * 1024;

[[noreturn]] void malformed(int lineNumber)
{
    throw AppError(QStringLiteral("更新记录 %1 第 %2 行无法识别").arg(QLatin1String(SiteFiles::UpdateJournalName)).arg(lineNumber));
}

QString checkedPath(const QByteArray &text, int lineNumber)
{
    // Decoded as UTF-8, the encoding toText writes paths in.
    const QString path = QString::fromUtf8(text);
    // No replacement touches a site file, so a journal naming one was not written by one.
    if (path.isEmpty() || SiteFiles::hasControlCharacter(path) || !ProgramFolder::staysInside(path)
        || SiteFiles::isSiteFile(path))
        malformed(lineNumber);
    return path;
}

} // namespace

QByteArray UpdateJournal::toText() const
{
    // Every line, the last one included, ends in '\n'; parse depends on this.
    QByteArray text = Header + '\n';
    text += StatePrefix + (state == State::Complete ? "complete" : "replacing") + '\n';
    if (!version.isEmpty())
        text += VersionPrefix + version.toUtf8() + '\n' + PreviousVersionPrefix + previousVersion.toUtf8() + '\n';
    for (const QString &folder : madeFolders)
        text += FolderPrefix + folder.toUtf8() + '\n';
    for (const Item &item : items)
        text += (item.keptOld ? KeptPrefix : NewPrefix) + item.path.toUtf8() + '\n';
    return text;
}

UpdateJournal UpdateJournal::parse(const QByteArray &text)
{
    if (text.size() > MaxJournalSize)
        throw AppError(QStringLiteral("更新记录 %1 过大").arg(QLatin1String(SiteFiles::UpdateJournalName)));
    const QList<QByteArray> lines = text.split('\n');
    // The text must end in '\n', so its split ends in an empty piece: "palvenor-update-journal
    // 1\nstate complete\n" splits into the header, "state complete" and "".
    if (lines.constFirst() != Header || !lines.constLast().isEmpty())
        malformed(1);
    UpdateJournal journal;
    bool hasState = false;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const int lineNumber = int(i) + 1;
        // State lines must match exactly; when a line repeats, as with version lines, the last one
        // wins.
        if (line == StatePrefix + "replacing" || line == StatePrefix + "complete") {
            journal.state = line.endsWith("complete") ? State::Complete : State::Replacing;
            hasState = true;
        } else if (line.startsWith(VersionPrefix)) {
            journal.version = QString::fromUtf8(line.mid(VersionPrefix.size()));
        } else if (line.startsWith(PreviousVersionPrefix)) {
            journal.previousVersion = QString::fromUtf8(line.mid(PreviousVersionPrefix.size()));
        } else if (line.startsWith(FolderPrefix)) {
            journal.madeFolders.append(checkedPath(line.mid(FolderPrefix.size()), lineNumber));
        } else if (line.startsWith(KeptPrefix)) {
            journal.items.append({checkedPath(line.mid(KeptPrefix.size()), lineNumber), true});
        } else if (line.startsWith(NewPrefix)) {
            journal.items.append({checkedPath(line.mid(NewPrefix.size()), lineNumber), false});
        } else {
            malformed(lineNumber);
        }
    }
    if (!hasState)
        malformed(int(lines.size()));
    return journal;
}

QString UpdateJournal::filePath()
{
    return ProgramFolder::resolve(QLatin1String(SiteFiles::UpdateJournalName));
}

std::optional<UpdateJournal> UpdateJournal::read()
{
    QFile file(filePath());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取更新记录 %1：%2").arg(file.fileName(), file.errorString()));
    // Reading one byte past the limit lets parse see that the file is larger than allowed.
    return parse(file.read(MaxJournalSize + 1));
}

void UpdateJournal::write() const
{
    writeFileAtomically(filePath(), toText());
}

void UpdateJournal::remove()
{
    QFile file(filePath());
    // A journal that is already missing is not an error.
    if (file.exists() && !file.remove())
        throw AppError(QStringLiteral("无法删除更新记录 %1：%2").arg(file.fileName(), file.errorString()));
}
