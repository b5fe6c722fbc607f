#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;
struct LinkConfig;

// One client: collects the 260-byte request (in as many pieces as it comes), answers
// once and closes. A client that sends more, sends a request with a non-empty text
// field, or has not sent the whole request within the configured time is dropped
// without a reply. Deletes itself when the connection is gone.
class LinkSession : public QObject
{
    Q_OBJECT

public:
    LinkSession(QTcpSocket *socket, const LinkConfig &config, QObject *parent);

private:
    void readRequest();
    void answer();
    void timeOut();
    void connectionClosed();
    void connectionFailed(QAbstractSocket::SocketError error);
    void drop(const QString &reason);

    QTcpSocket *m_socket;
    const LinkConfig &m_config;
    QString m_peer;
    QByteArray m_request;
    QTimer m_deadline;
    bool m_done = false;
};
