#include "LinkServer.h"

#include "LinkLog.h"
#include "LinkSession.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimerEvent>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long accepting rests when a failed accept is not followed by one of our own clients
// going away (descriptors short for the whole system, or an unexpected error).
constexpr int resumeAcceptingDelayMs = 500;
// Accepts per wake-up: a flood of connections must not hold up the clients being served.
constexpr int acceptBatch = 64;

// Errors of the one connection being accepted, not of the listening socket (accept(2)):
// the next connection may be accepted.
bool isConnectionError(int error)
{
    switch (error) {
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
    case EPERM:
        return true;
    default:
        return false;
    }
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

LinkServer::LinkServer(LinkConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::make_shared<const LinkConfig>(std::move(config)))
{
}

LinkServer::~LinkServer()
{
    // The sessions are deleted after this object's own members are gone.
    for (LinkSession *session : findChildren<LinkSession *>(Qt::FindDirectChildrenOnly))
        session->disconnect(this);
    closeListener();
}

bool LinkServer::listen()
{
    // QTcpServer binds as it does for any Qt program (address family, address reuse); its
    // socket is then taken over because it gives no hook to back off when an accept fails
    // for want of descriptors, and would only retry it at once, over and over.
    QTcpServer server;
    // Many workstations start at once in the morning; a short queue would drop their SYNs.
    server.setListenBacklogSize(SOMAXCONN);
    if (!server.listen(m_config->address, m_config->port)) {
        m_errorString = server.errorString();
        return false;
    }
    m_listenFd = ::fcntl(static_cast<int>(server.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (m_listenFd < 0) {
        m_errorString = systemError(errno);
        return false;
    }
    ::fcntl(m_listenFd, F_SETFL, ::fcntl(m_listenFd, F_GETFL) | O_NONBLOCK);
    m_address = server.serverAddress();
    m_port = server.serverPort();
    // The duplicate keeps the socket listening.
    server.close();
    m_notifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LinkServer::acceptClients);
    return true;
}

void LinkServer::setConfig(LinkConfig config)
{
    m_config = std::make_shared<const LinkConfig>(std::move(config));
}

void LinkServer::stop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_resumeTimer.stop();
    // Connections in the listen queue have been told they got in: they are answered too.
    if (m_notifier) {
        while (acceptOne()) {
        }
    }
    closeListener();
    if (m_clientCount == 0)
        QMetaObject::invokeMethod(this, &LinkServer::stopped, Qt::QueuedConnection);
}

void LinkServer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_resumeTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    resumeAccepting();
}

void LinkServer::acceptClients()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < acceptBatch; ++i) {
        if (!acceptOne())
            return;
    }
}

// False when no more can be accepted for now.
bool LinkServer::acceptOne()
{
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            // Every client that waited is in: the shortage is over.
            if (m_acceptFailing) {
                m_acceptFailing = false;
                linkLog(QStringLiteral("accepting clients again"));
            }
            return false;
        }
        if (error == EINTR || isConnectionError(error))
            return true;
        pauseAccepting(error);
        return false;
    }
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(fd)) {
        linkLog(QStringLiteral("cannot take over a client's connection: %1").arg(socket->errorString()));
        delete socket;
        ::close(fd);
        return true;
    }
    ++m_clientCount;
    auto *session = new LinkSession(socket, m_config, this);
    connect(session, &QObject::destroyed, this, &LinkServer::clientGone);
    return true;
}

void LinkServer::pauseAccepting(int error)
{
    // The pending connection stays in the listen queue: retrying at once would only fail
    // again and keep the loop from the clients being served.
    m_notifier->setEnabled(false);
    if (!m_acceptFailing) {
        m_acceptFailing = true;
        linkLog(QStringLiteral("cannot accept clients: %1; serving the %2 clients accepted, accepting again when "
                               "a descriptor is free")
                    .arg(systemError(error))
                    .arg(m_clientCount));
    }
    if (!m_stopping)
        m_resumeTimer.start(resumeAcceptingDelayMs, this);
}

void LinkServer::resumeAccepting()
{
    m_resumeTimer.stop();
    if (!m_notifier || m_notifier->isEnabled())
        return;
    m_notifier->setEnabled(true);
    // The notifier only tells of a waiting connection; an empty queue must end the shortage too.
    QMetaObject::invokeMethod(this, &LinkServer::acceptClients, Qt::QueuedConnection);
}

void LinkServer::clientGone()
{
    --m_clientCount;
    // Its descriptor is free now.
    if (m_acceptFailing && !m_stopping)
        resumeAccepting();
    if (m_stopping && m_clientCount == 0)
        emit stopped();
}

void LinkServer::closeListener()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
}
