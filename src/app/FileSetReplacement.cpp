/*
 * Carries out the journaled replacement with POSIX calls on the canonical program folder.
 * prepare() checks each target and adds it to the journal. begin() settles leftovers, notes which
 * targets exist and which folders are missing, writes the journal, then makes the folders.
 * replace() hard-links each old file aside and renames the new one over it, and commit() removes
 * the kept files and the journal. rollBack() and recover() decide per item from what is on the
 * disk, not from progress held in memory, so they can take over after an interruption at any step.
 */
#include "FileSetReplacement.h"

#include "SystemSettings.h"

#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"
#include "platform/SiteFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both suffixes are added to the full target name, so "lib/a.so" uses "lib/a.so.pvupdate-new" and
// "lib/a.so.pvupdate-old" in its own folder, keeping every link and rename within one folder.
const QString FreshSuffix = QStringLiteral(".pvupdate-new");
const QString OldSuffix = QStringLiteral(".pvupdate-old");

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError()
{
    return qt_error_string(errno);
}

// Whether anything, a dangling link included, has that name.
bool present(const QString &path)
{
    // lstat, not stat: a link is looked at itself, so a dangling link still counts as present.
    struct stat info {};
    return ::lstat(native(path).constData(), &info) == 0;
}

bool sameFile(const QString &first, const QString &second)
{
    struct stat a {};
    struct stat b {};
    // Equal device and inode mean the two names are hard links to one file, as they are after
    // replace() has linked the old file aside but before the rename.
    return ::lstat(native(first).constData(), &a) == 0 && ::lstat(native(second).constData(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool removeFile(const QString &path)
{
    // ENOENT counts as success, so removing a name that is already gone, as in a second rollback,
    // passes.
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return true;
    qCCritical(lcUpdate).noquote() << "Cannot remove" << path << ":" << systemError();
    return false;
}

bool isInside(const QString &path, const QString &folder)
{
    // The added slash keeps "/opt/app2" from counting as inside "/opt/app".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The deepest part of path that exists.
QString existingAncestor(QString path)
{
    // Climbs one level at a time until a name exists; with "/opt/app" existing but not "new",
    // "/opt/app/new/sub" gives "/opt/app".
    while (!QFileInfo::exists(path) && path.contains(QLatin1Char('/')))
        path = QFileInfo(path).absolutePath();
    return path;
}

} // namespace

// m_folder is canonical, links resolved, which is the form absolute() compares canonical ancestors
// against.
FileSetReplacement::FileSetReplacement(StepHook afterStep)
    : m_folder(QFileInfo(ProgramFolder::path()).canonicalFilePath())
    , m_afterStep(std::move(afterStep))
{
}

FileSetReplacement::~FileSetReplacement()
{
    // An uncommitted replacement, also one left by an exception, is rolled back here; when that
    // cannot put everything back it keeps the journal for recover().
    if (!m_finished)
        rollBack();
}

void FileSetReplacement::step(const QString &what) const
{
    if (m_afterStep)
        m_afterStep(what);
}

QString FileSetReplacement::absolute(const QString &relativePath) const
{
    // The target itself may not exist yet, so the check is made on the canonical form of its
    // deepest existing folder.
    const QString target = ProgramFolder::resolveIn(m_folder, relativePath);
    // A folder of the program folder that is a link could carry the file elsewhere.
    const QString ancestor = QFileInfo(existingAncestor(QFileInfo(target).absolutePath())).canonicalFilePath();
    if (!isInside(ancestor, m_folder))
        throw AppError(QStringLiteral("%1 所在的文件夹指向程序文件夹之外，不能替换").arg(relativePath));
    return target;
}

QString FileSetReplacement::checkedTarget(const QString &relativePath) const
{
    // The name checks come before any lookup on the disk.
    if (SiteFiles::hasControlCharacter(relativePath))
        throw AppError(QStringLiteral("文件名 %1 含有控制字符，不能替换").arg(relativePath));
    if (SiteFiles::isSiteFile(relativePath))
        throw AppError(QStringLiteral("%1 是本站点自己的设置或数据文件，不能替换").arg(relativePath));
    const QString target = absolute(relativePath);
    const QFileInfo info(target);
    if (info.isSymLink())
        throw AppError(QStringLiteral("程序文件夹中的 %1 是链接，不能替换").arg(relativePath));
    // As on the original platform, a read-only file is not replaced; the mode bits
    // count, not access(), which says yes to root.
    if (info.isFile() && !(info.permissions() & QFileDevice::WriteOwner))
        throw AppError(QStringLiteral("程序文件夹中的 %1 是只读文件，不能替换").arg(relativePath));
    return target;
}

QString FileSetReplacement::prepare(const QString &relativePath)
{
    const QString target = checkedTarget(relativePath);
    // The journal keeps the path relative to m_folder: mid(size + 1) drops the folder and its
    // slash, so "/opt/app/lib/x.so" becomes "lib/x.so". keptOld is settled later by begin().
    m_journal.items.append({target.mid(m_folder.size() + 1), false});
    return target + FreshSuffix;
}

void FileSetReplacement::setVersion(const QString &version)
{
    m_journal.version = version;
    // The previous version is read now, before anything changes, so that rollBack() can write it
    // back.
    m_journal.previousVersion = SystemSettings::installedVersion();
}

// An updater without journal kept the old file aside before renaming the new one over it:
// when the two differ the new one is in place, and the kept one is the one to go on from.
void FileSetReplacement::putBackUnjournaledLeftovers(const QString &target) const
{
    removeFile(target + FreshSuffix);
    const QString old = target + OldSuffix;
    if (!present(old))
        return;
    // Same inode: the earlier run linked the old file aside but never renamed, so the target still
    // is the old file and only the link goes.
    if (present(target) && sameFile(old, target))
        removeFile(old);
    else if (::rename(native(old).constData(), native(target).constData()) != 0)
        throw AppError(QStringLiteral("无法恢复 %1：%2").arg(target, systemError()));
}

void FileSetReplacement::begin()
{
    QStringList missingFolders;
    for (UpdateJournal::Item &item : m_journal.items) {
        const QString target = absolute(item.path);
        putBackUnjournaledLeftovers(target);
        // Only a target that exists now gets an old link in replace(); rollBack() removes a target
        // that had none.
        item.keptOld = present(target);
        QStringList chain;
        // Walks up from the target's folder to the first existing one, prepending, so the chain
        // runs outermost first: target "a/b/c/f" with only "a" existing gives "a/b", then "a/b/c".
        for (QString folder = QFileInfo(target).absolutePath(); !present(folder);
             folder = QFileInfo(folder).absolutePath())
            chain.prepend(folder.mid(m_folder.size() + 1));
        for (const QString &folder : std::as_const(chain)) {
            if (!missingFolders.contains(folder))
                missingFolders.append(folder);
        }
    }
    m_journal.madeFolders = missingFolders;
    m_journal.state = UpdateJournal::State::Replacing;
    // The journal, with the folders still to be made, is written before any folder or file
    // appears, so a process killed from here on leaves something recover() can undo; m_begun is
    // set only after the write succeeds.
    m_journal.write();
    m_begun = true;
    step(QStringLiteral("journal written"));
    for (const QString &folder : std::as_const(missingFolders)) {
        // mkdir, not mkpath: each folder is made alone, and the list puts parents before their
        // children.
        if (!QDir().mkdir(absolute(folder)))
            throw AppError(QStringLiteral("无法建立文件夹 %1").arg(absolute(folder)));
    }
}

void FileSetReplacement::replace()
{
    for (const UpdateJournal::Item &item : std::as_const(m_journal.items)) {
        const QString target = absolute(item.path);
        if (item.keptOld) {
            // The link makes the old file reachable under a second name, so after the rename its
            // content is still there without a copy.
            if (::link(native(target).constData(), native(target + OldSuffix).constData()) != 0)
                failReplacing(target);
            step(QStringLiteral("kept the old ") + item.path);
        }
        // The rename replaces the target in one step: a reader sees the old file or the new one.
        if (::rename(native(target + FreshSuffix).constData(), native(target).constData()) != 0)
            failReplacing(target);
        step(QStringLiteral("renamed the new ") + item.path);
    }
    // Without setVersion() the installed version is left as it is.
    if (m_journal.version.isEmpty())
        return;
    try {
        SystemSettings::setInstalledVersion(m_journal.version);
    } catch (const AppError &error) {
        // A failed version write undoes the file set too, so files and version go back together.
        abandon(error.message());
    }
    step(QStringLiteral("version written"));
}

void FileSetReplacement::failReplacing(const QString &target)
{
    abandon(QStringLiteral("无法替换 %1：%2").arg(target, systemError()));
}

void FileSetReplacement::abandon(const QString &reason)
{
    // The rollback runs first; the type thrown then says whether the old set is whole.
    if (!rollBack())
        throw RollBackIncomplete(reason + QStringLiteral("；原来的文件未能全部恢复"));
    throw AppError(reason);
}

void FileSetReplacement::commit()
{
    m_journal.state = UpdateJournal::State::Complete;
    // Complete is written before any old file is removed: a process killed inside finish() leaves
    // a journal that recover() finishes rather than rolling back to old files already partly gone.
    m_journal.write();
    step(QStringLiteral("journal complete"));
    finish();
}

// Only once the journal says the new set is complete do its old files go.
void FileSetReplacement::finish()
{
    // Set first, so that the destructor does not roll back even if a later step throws.
    m_finished = true;
    for (const UpdateJournal::Item &item : std::as_const(m_journal.items)) {
        if (!item.keptOld)
            continue;
        // The result of removeFile is not used: a failure is logged and the loop goes on.
        removeFile(absolute(item.path) + OldSuffix);
        step(QStringLiteral("removed the old ") + item.path);
    }
    UpdateJournal::remove();
    step(QStringLiteral("journal removed"));
}

// What each file needs is read from the disk, so that a rollback cut off in its turn is
// taken up again: a new file still waiting was not renamed into place.
bool FileSetReplacement::rollBack()
{
    // Set first, so that the destructor does not run the rollback a second time.
    m_finished = true;
    // Before begin() nothing in the folder has changed, so there is nothing to undo.
    if (!m_begun)
        return true;
    bool whole = true;
    // Items are undone in the reverse of the order replace() handled them.
    for (auto it = m_journal.items.crbegin(); it != m_journal.items.crend(); ++it) {
        // resolveIn rather than absolute(), so that the rollback does not throw on a path check.
        const QString target = ProgramFolder::resolveIn(m_folder, it->path);
        const QString old = target + OldSuffix;
        // A new file still waiting means this item was never renamed: the target is still old or
        // absent, so the new file and any link beside it go.
        if (present(target + FreshSuffix)) {
            whole = removeFile(target + FreshSuffix) && whole;
            if (it->keptOld)
                whole = removeFile(old) && whole;
        } else if (it->keptOld) {
            // The rename took place: the kept file is renamed back over the target; when it is
            // already gone, an earlier rollback has done this.
            if (present(old) && ::rename(native(old).constData(), native(target).constData()) != 0) {
                qCCritical(lcUpdate).noquote() << "Cannot put back" << target << ":" << systemError();
                whole = false;
            }
        } else {
            // There was no old file, so the new one is removed.
            whole = removeFile(target) && whole;
        }
    }
    try {
        // The version is put back only while it still equals this journal's version and differs
        // from the previous one; a version that has changed since is left alone.
        if (!m_journal.version.isEmpty() && SystemSettings::installedVersion() == m_journal.version
            && m_journal.previousVersion != m_journal.version)
            SystemSettings::setInstalledVersion(m_journal.previousVersion);
    } catch (const AppError &error) {
        qCCritical(lcUpdate).noquote() << "Cannot put back the version" << m_journal.previousVersion << ":"
                                       << error.message();
        whole = false;
    }
    for (auto it = m_journal.madeFolders.crbegin(); it != m_journal.madeFolders.crend(); ++it)
        QDir().rmdir(ProgramFolder::resolveIn(m_folder, *it));
    // Returning before the journal is removed keeps it for the next start.
    if (!whole)
        return false;
    try {
        UpdateJournal::remove();
    } catch (const AppError &error) {
        qCCritical(lcUpdate).noquote() << error.message();
        return false;
    }
    return true;
}

FileSetReplacement::Recovery FileSetReplacement::recover(const StepHook &afterStep)
{
    std::optional<UpdateJournal> journal = UpdateJournal::read();
    if (!journal)
        return Recovery::NothingFound;
    FileSetReplacement replacement(afterStep);
    replacement.m_journal = std::move(*journal);
    // The result is thrown away: each call only checks the path, so a journal path leading out of
    // the folder throws before anything changes on the disk.
    for (const UpdateJournal::Item &item : std::as_const(replacement.m_journal.items))
        replacement.absolute(item.path);
    // The journal comes from a process that got past begin(), so rollBack() must act on it.
    replacement.m_begun = true;
    if (replacement.m_journal.state == UpdateJournal::State::Complete) {
        // The new set is complete; finish() removes the old files that remain, and ones already
        // gone pass.
        replacement.finish();
        return Recovery::Finished;
    }
    if (!replacement.rollBack())
        throw RollBackIncomplete(QStringLiteral("上次中断的更新未能撤回，原来的文件未能全部恢复"));
    return Recovery::RolledBack;
}
