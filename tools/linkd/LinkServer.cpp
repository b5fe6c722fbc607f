#include "LinkServer.h"

#include "LinkLog.h"
#include "LinkSession.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {

// QTcpServer stops accepting after a failed accept; clients that end free descriptors.
constexpr int resumeAcceptingDelayMs = 1000;

} // namespace

LinkServer::LinkServer(LinkConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    connect(&m_server, &QTcpServer::newConnection, this, &LinkServer::acceptClients);
    connect(&m_server, &QTcpServer::acceptError, this, &LinkServer::acceptFailed);
}

bool LinkServer::listen()
{
    // Many workstations start at once in the morning; a short queue would drop their SYNs.
    m_server.setListenBacklogSize(SOMAXCONN);
    return m_server.listen(m_config.address, m_config.port);
}

void LinkServer::acceptClients()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        new LinkSession(socket, m_config, this);
}

void LinkServer::acceptFailed(QAbstractSocket::SocketError)
{
    // Out of file descriptors, typically: the clients already accepted go on being served.
    linkLog(QStringLiteral("cannot accept a client: %1").arg(m_server.errorString()));
    QTimer::singleShot(resumeAcceptingDelayMs, this, [this] { m_server.resumeAccepting(); });
}
