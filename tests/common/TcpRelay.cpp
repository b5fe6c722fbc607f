/*
 * Runs a localhost TCP relay on its own thread. A QObject context is moved to m_thread, and all
 * work on the server and sockets happens in lambdas invoked on that context with
 * BlockingQueuedConnection, so the caller waits for each. Each accepted client gets an upstream
 * socket to the target, and bytes are copied both ways. cut resets every live connection, and the
 * destructor deletes the context on the relay thread before stopping that thread.
 */
#include "TcpRelay.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

namespace {

// Closing with a zero linger time sends a reset instead of an orderly end.
void reset(QTcpSocket *socket)
{
    // Linger is on with a time of zero seconds.
    const linger immediately{1, 0};
    // An unconnected socket has no descriptor, so only abort is done for it.
    if (socket->socketDescriptor() >= 0)
        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
    socket->abort();
}

void relay(QTcpSocket *client, const QString &host, quint16 port)
{
    // Owned by the client socket; data the client sends while it connects is buffered.
    auto *upstream = new QTcpSocket(client);
    upstream->setObjectName(QStringLiteral("upstream"));
    upstream->connectToHost(host, port);
    // Each direction forwards everything available whenever new data arrives.
    QObject::connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
    QObject::connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    // An end on either side is passed on as an orderly close of the other.
    QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    // Deleting the client also deletes its upstream socket, which is its child.
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
}

} // namespace

TcpRelay::TcpRelay(const QString &targetHost, quint16 targetPort)
{
    m_thread.setObjectName(QStringLiteral("tcprelay"));
    // The thread runs before the context moves to it, so the blocking invoke below has an event
    // loop to run on.
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_context,
        [this, targetHost, targetPort] {
            m_server = new QTcpServer(m_context);
            // If listening fails, the port is never set and no connection is ever accepted.
            if (!m_server->listen(QHostAddress::LocalHost))
                return;
            m_port = m_server->serverPort();
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, targetHost, targetPort] {
                // All pending connections are taken in a loop, since one signal may stand for
                // several.
                while (QTcpSocket *client = m_server->nextPendingConnection())
                    relay(client, targetHost, targetPort);
            });
        },
        Qt::BlockingQueuedConnection);
}

TcpRelay::~TcpRelay()
{
    // The context, and with it the server and every socket, is deleted on its own thread before
    // the thread is stopped.
    QMetaObject::invokeMethod(m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void TcpRelay::cut()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // findChildren searches recursively, so it reaches both the accepted clients and their
            // upstream sockets.
            const QList<QTcpSocket *> sockets = m_server->findChildren<QTcpSocket *>();
            for (QTcpSocket *socket : sockets)
                reset(socket);
        },
        Qt::BlockingQueuedConnection);
}
