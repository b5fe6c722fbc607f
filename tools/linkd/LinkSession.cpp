/*
 * Serves one link client from accept to close. The constructor wires the socket's signals and
 * starts the deadline; readRequest gathers bytes until exactly LinkRecord::Size have come, and
 * answer writes the reply and starts the close. m_done marks that the session has answered or
 * given up, so later events only clean up without logging. The session always ends through
 * deleteLater, after the disconnect, a drop or the deadline.
 */
#include "LinkSession.h"

#include "LinkConfig.h"
#include "LinkLog.h"

#include "data/LinkRecord.h"

#include <QTcpSocket>
#include <QTimerEvent>

LinkSession::LinkSession(QTcpSocket *socket, std::shared_ptr<const LinkConfig> config, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_config(std::move(config))
    , m_peerAddress(socket->peerAddress())
    , m_peerPort(socket->peerPort())
{
    // Parenting the socket makes it go with the session when deleteLater runs.
    m_socket->setParent(this);
    // Qt reads no more from the kernel than one byte past a request, whatever a client sends.
    m_socket->setReadBufferSize(LinkRecord::Size + 1);
    m_request.reserve(LinkRecord::Size + 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &LinkSession::readRequest);
    connect(m_socket, &QTcpSocket::disconnected, this, &LinkSession::connectionClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &LinkSession::connectionFailed);

    // The deadline is never restarted: it bounds the whole session, from accept to close, not each
    // read.
    m_deadline.start(m_config->requestTimeoutMs, Qt::CoarseTimer, this);

    // Bytes may have arrived before the signals were connected.
    if (m_socket->bytesAvailable() > 0)
        readRequest();
}

void LinkSession::readRequest()
{
    if (m_done)
        return;
    // Reads at most one byte past a request: with 250 bytes held and 20 waiting, read asks for 11,
    // the size becomes 261 and the client is dropped; with 10 waiting it gets 10 and answers at
    // 260.
    while (m_socket->bytesAvailable() > 0 && m_request.size() <= LinkRecord::Size)
        m_request += m_socket->read(LinkRecord::Size + 1 - m_request.size());
    if (m_request.size() > LinkRecord::Size)
        drop(QStringLiteral("sent more than %1 bytes").arg(LinkRecord::Size));
    else if (m_request.size() == LinkRecord::Size)
        answer();
}

void LinkSession::answer()
{
    if (LinkRecord::textLength(m_request) != 0) {
        drop(QStringLiteral("sent a request whose text field is not empty"));
        return;
    }
    // Set before writing, so the disconnect or an error that follows only deletes the session and
    // logs no drop.
    m_done = true;
    const qint32 code = LinkRecord::code(m_request);
    m_socket->write(LinkRecord::reply(code, m_config->textFor(code)));
    // Closes once the reply is written; the deadline still bounds a peer that never reads.
    m_socket->disconnectFromHost();
}

void LinkSession::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_deadline.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_deadline.stop();
    timeOut();
}

void LinkSession::timeOut()
{
    if (m_done) {
        // Reached only after a reply whose peer has not closed in time: abort without a log line.
        m_socket->abort();
        deleteLater();
        return;
    }
    drop(QStringLiteral("sent %1 of %2 bytes within %3 ms")
             .arg(m_request.size())
             .arg(LinkRecord::Size)
             .arg(m_config->requestTimeoutMs));
}

void LinkSession::connectionClosed()
{
    if (!m_done) {
        m_done = true;
        linkLog(QStringLiteral("dropped %1: closed the connection after %2 of %3 bytes")
                    .arg(peer())
                    .arg(m_request.size())
                    .arg(LinkRecord::Size));
    }
    deleteLater();
}

void LinkSession::connectionFailed(QAbstractSocket::SocketError error)
{
    // A peer closing its end is reported by connectionClosed().
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    // After an answer an error is not worth a log line; before it, it is a drop.
    if (m_done) {
        deleteLater();
        return;
    }
    drop(QStringLiteral("connection error: %1").arg(m_socket->errorString()));
}

QString LinkSession::peer() const
{
    return QStringLiteral("%1:%2").arg(m_peerAddress.toString()).arg(m_peerPort);
}

void LinkSession::drop(const QString &reason)
{
    m_done = true;
    linkLog(QStringLiteral("dropped %1: %2").arg(peer(), reason));
    // Stopping the deadline keeps timeOut from firing before deleteLater takes effect.
    m_deadline.stop();
    m_socket->abort();
    deleteLater();
}
