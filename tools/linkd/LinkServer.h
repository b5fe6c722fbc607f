#pragma once

#include "LinkConfig.h"

#include <QObject>
#include <QTcpServer>

// Accepts link clients on the configured address; each gets a LinkSession. All clients
// are served by the event loop of the calling thread.
class LinkServer : public QObject
{
    Q_OBJECT

public:
    explicit LinkServer(LinkConfig config, QObject *parent = nullptr);

    // False with errorString() set when the address cannot be bound.
    bool listen();
    QString errorString() const { return m_server.errorString(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void acceptClients();
    void acceptFailed(QAbstractSocket::SocketError error);

    LinkConfig m_config;
    QTcpServer m_server;
};
