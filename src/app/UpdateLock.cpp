#include "UpdateLock.h"

#include "FileSetReplacement.h"

#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"
#include "platform/SiteFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int PollMs = 50;

} // namespace

UpdateLock::UpdateLock()
    : m_path(ProgramFolder::resolve(QLatin1String(SiteFiles::UpdateLockName)))
{
}

UpdateLock::~UpdateLock()
{
    release();
}

bool UpdateLock::tryOnce()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno;
        ::close(fd);
        return false;
    }
    // The holder before removes the file as it lets go: a lock on the removed file counts
    // for nothing, and the next attempt opens the file anew.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::stat(name.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino) {
        m_error = EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool UpdateLock::acquire(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (!tryOnce()) {
        if (!heldByAnother() || deadline.hasExpired())
            return false;
        QThread::msleep(PollMs);
    }
    return true;
}

void UpdateLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while it is still held, so that nobody locks a file that is about to go.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

bool UpdateLock::heldByAnother() const
{
    return m_error == EWOULDBLOCK;
}

QString UpdateLock::failure() const
{
    if (heldByAnother())
        return QStringLiteral("另一个更新程序正在更新这个程序文件夹");
    return QStringLiteral("无法建立 %1：%2").arg(m_path, qt_error_string(m_error));
}

InterruptedUpdate settleInterruptedUpdate()
{
    UpdateLock lock;
    if (!lock.acquire(0)) {
        if (lock.heldByAnother()) {
            qCWarning(lcUpdate).noquote() << "The program files are being updated:" << lock.failure();
            return InterruptedUpdate::UpdaterAtWork;
        }
        // No updater could have run here either; the check of the folder that follows says more.
        qCWarning(lcUpdate).noquote() << lock.failure();
    }
    switch (FileSetReplacement::recover()) {
    case FileSetReplacement::Recovery::NothingFound:
        return InterruptedUpdate::NoneFound;
    case FileSetReplacement::Recovery::RolledBack:
        qCWarning(lcUpdate) << "An update was cut off before its new files were all in place; the old set is back";
        return InterruptedUpdate::RolledBack;
    case FileSetReplacement::Recovery::Finished:
        qCInfo(lcUpdate) << "An update cut off after its new files were all in place is finished";
        return InterruptedUpdate::Finished;
    }
    return InterruptedUpdate::NoneFound;
}
