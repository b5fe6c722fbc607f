/*
 * prepare() records one Item per target with its target, fresh and old paths, clearing what an
 * earlier run left. replace() walks the items in order and marks each with keptOld and swapped as
 * it goes. rollBack() uses those flags, item by item in reverse, to rename the old file back,
 * remove the new one, or just delete the unused side files. m_finished, set by commit() or
 * rollBack(), keeps the destructor from undoing a finished set.
 */
#include "FileSetReplacement.h"

#include "UpdateError.h"

#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const QString FreshSuffix = QStringLiteral(".pvupdate-new");
const QString OldSuffix = QStringLiteral(".pvupdate-old");

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The added '/' keeps a sibling such as /opt/pv2 from counting as inside /opt/pv.
bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The deepest part of path that exists.
QString existingAncestor(QString path)
{
    // Climbs until something exists, because canonicalFilePath() of a missing path is empty; for
    // a/b/c with only a present this gives a.
    while (!QFileInfo::exists(path) && path.contains(QLatin1Char('/')))
        path = QFileInfo(path).absolutePath();
    return path;
}

} // namespace

FileSetReplacement::FileSetReplacement(QString folder)
    : m_folder(QFileInfo(folder).canonicalFilePath())
{
}

FileSetReplacement::~FileSetReplacement()
{
    if (!m_finished)
        rollBack();
}

QString FileSetReplacement::checkedTarget(const QString &relativePath) const
{
    const QString target = ProgramFolder::resolveIn(m_folder, relativePath);
    // A folder of the program folder that is a link could carry the file elsewhere.
    const QString ancestor = QFileInfo(existingAncestor(QFileInfo(target).absolutePath())).canonicalFilePath();
    if (!isInside(ancestor, m_folder))
        throw UpdateError(QStringLiteral("%1 所在的文件夹指向程序文件夹之外，不能替换").arg(relativePath));
    const QFileInfo info(target);
    if (info.isSymLink())
        throw UpdateError(QStringLiteral("程序文件夹中的 %1 是链接，不能替换").arg(relativePath));
    // As on the original platform, a read-only file is not replaced; the mode bits
    // count, not access(), which says yes to root.
    if (info.isFile() && !(info.permissions() & QFileDevice::WriteOwner))
        throw UpdateError(QStringLiteral("程序文件夹中的 %1 是只读文件，不能替换").arg(relativePath));
    return target;
}

void FileSetReplacement::makeFolders(const QString &folder)
{
    QStringList missing;
    // Climbs to the first existing folder, prepending as it goes. With missing a/b and a/b/c, they
    // are made outermost first and recorded so rollBack() removes them innermost first.
    for (QString path = folder; !QFileInfo::exists(path); path = QFileInfo(path).absolutePath())
        missing.prepend(path);
    for (const QString &path : std::as_const(missing)) {
        if (!QDir().mkdir(path))
            throw UpdateError(QStringLiteral("无法建立文件夹 %1").arg(path));
        m_madeFolders.append(path);
    }
}

QString FileSetReplacement::prepare(const QString &relativePath)
{
    Item item;
    item.target = checkedTarget(relativePath);
    item.fresh = item.target + FreshSuffix;
    item.old = item.target + OldSuffix;
    if (QFileInfo::exists(item.old)) {
        // Left by an update that was cut off: the kept file is the one to go on from.
        if (!QFileInfo::exists(item.target))
            QFile::rename(item.old, item.target);
        else
            QFile::remove(item.old);
    }
    QFile::remove(item.fresh);
    makeFolders(QFileInfo(item.target).absolutePath());
    m_items.append(item);
    return item.fresh;
}

void FileSetReplacement::replace()
{
    for (Item &item : m_items) {
        if (QFileInfo::exists(item.target)) {
            // The hard link keeps the target in place while its old content gets a second name, so
            // the rename below is the only moment the name changes, and it is atomic. link() fails
            // if old already exists, which prepare() has cleared.
            if (::link(native(item.target).constData(), native(item.old).constData()) != 0)
                failReplacing(item.target);
            item.keptOld = true;
        }
        if (::rename(native(item.fresh).constData(), native(item.target).constData()) != 0)
            failReplacing(item.target);
        item.swapped = true;
    }
}

// target is a copy: rollBack() drops the items, the one that failed too.
void FileSetReplacement::failReplacing(QString target)
{
    // errno is read before rollBack(), whose calls could overwrite it.
    const QString reason = systemError();
    rollBack();
    throw UpdateError(QStringLiteral("无法替换 %1：%2").arg(target, reason));
}

void FileSetReplacement::commit()
{
    for (const Item &item : std::as_const(m_items)) {
        // A failed removal leaves only a stray old file and a warning; the new set is already in
        // place.
        if (item.keptOld && !QFile::remove(item.old))
            qCWarning(lcUpdate) << "cannot remove the replaced file" << item.old;
    }
    m_finished = true;
}

void FileSetReplacement::rollBack()
{
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        const Item &item = *it;
        // Swapped with a kept old file: renaming old back restores the previous content
        // atomically. Swapped without one: the file is new, so it goes. Not swapped: the target is
        // untouched and only the side files are removed.
        if (item.swapped && item.keptOld) {
            if (::rename(native(item.old).constData(), native(item.target).constData()) != 0)
                qCCritical(lcUpdate) << "cannot put back" << item.target << systemError();
        } else if (item.swapped) {
            QFile::remove(item.target);
        } else {
            if (item.keptOld)
                QFile::remove(item.old);
            QFile::remove(item.fresh);
        }
    }
    for (auto it = m_madeFolders.crbegin(); it != m_madeFolders.crend(); ++it)
        QDir().rmdir(*it);
    // Emptied so that a second rollBack() or the destructor finds nothing left to undo.
    m_items.clear();
    m_madeFolders.clear();
    m_finished = true;
}
