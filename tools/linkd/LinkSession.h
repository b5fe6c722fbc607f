#pragma once

#include <QAbstractSocket>
#include <QBasicTimer>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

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
    // The session keeps the configuration it was accepted with, whatever is reloaded meanwhile.
    LinkSession(QTcpSocket *socket, std::shared_ptr<const LinkConfig> config, QObject *parent);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void readRequest();
    void answer();
    void timeOut();
    QString peer() const;
    void connectionClosed();
    void connectionFailed(QAbstractSocket::SocketError error);
    void drop(const QString &reason);

    QTcpSocket *m_socket;
    std::shared_ptr<const LinkConfig> m_config;
    // Kept for the log line: the socket forgets its peer once closed.
    QHostAddress m_peerAddress;
    quint16 m_peerPort;
    QByteArray m_request;
    QBasicTimer m_deadline;
    bool m_done = false;
};
