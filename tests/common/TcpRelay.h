#pragma once

#include <QString>
#include <QThread>

class QObject;
class QTcpServer;

// A TCP relay on 127.0.0.1 between the test's clients and a server, on a thread of its own
// (the test's thread blocks in the database calls it relays). cut() resets every relayed
// connection at once, as a firewall that forgets them; later connections are relayed again.
//
//     TcpRelay relay(QStringLiteral("127.0.0.1"), serverPort);
//     ... connect to 127.0.0.1:relay.port() ...
//     relay.cut();
class TcpRelay
{
public:
    TcpRelay(const QString &targetHost, quint16 targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    quint16 port() const { return m_port; }
    void cut();

private:
    QThread m_thread;
    QObject *m_context = nullptr;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
};
