#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTimer>

class QTcpSocket;

// The link client: fetches the database connection string from the site's link server.
// Created by the main window and shown modally; an invisible 1x1 window whose modal
// loop carries the socket's events. Result Accepted with fADOConnString set, or
// Rejected.
//
// On a socket error or a server that does not answer in time it shows the error box and
// tells the program to end: it sets isProgramEndRequested() and emits
// programEndRequested(). It does not call QCoreApplication::quit() itself: the dialog
// runs while the main window is being created, before the application's event loop
// exists, where quit() would be lost. The main window acts on the rejected result by
// posting its own close; the flag and the signal are there for other observers.
class TfrmLink : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DefaultReplyTimeoutMs = 10000;

    // Reads the SERVER settings of SYSTEMSET.INI and starts connecting once the modal
    // loop runs.
    explicit TfrmLink(QWidget *owner = nullptr);
    ~TfrmLink() override;

    // The address type text of SYSTEMSET.INI.
    QString LinkFlag;
    // The connection string received, trimmed; empty until a reply arrives.
    QString fADOConnString;
    // The opener closes it after taking the connection string.
    QTcpSocket *CSocket;

    // Sends the 260-byte link request; false (after the error box) when sending failed.
    bool LinkTxServer();

    // How long the whole exchange may take, from the start of the connection to the last
    // byte of the reply (default 10 s). Takes effect for a connection not yet started.
    int replyTimeout() const { return m_replyTimeoutMs; }
    void setReplyTimeout(int milliseconds) { m_replyTimeoutMs = milliseconds; }

    bool isProgramEndRequested() const { return m_programEndRequested; }
    // After a rejected result: whether the user has been told already (the dialog's own
    // box), and the line that says what went wrong and what to do, for the opener's box.
    bool isFailureReported() const { return m_failureReported; }
    const QString &failureCause() const { return m_failureCause; }

    void done(int result) override;

signals:
    void programEndRequested();

private:
    void openConnection();
    void CSocketConnect();
    void CSocketRead();
    void CSocketError(QAbstractSocket::SocketError error);
    void replyTimedOut();
    void failConnection(const QString &cause);
    void showLinkFailure(const QString &cause);
    // Address, port and request code, for the log.
    QString linkTarget() const;
    // Address and port, for the user.
    QString serverText() const;
    template<typename Handler>
    void handleEvent(Handler &&handler);

    QString m_host;
    qint32 m_port = 0;
    QByteArray m_reply;
    QTimer m_replyTimer;
    int m_replyTimeoutMs = DefaultReplyTimeoutMs;
    bool m_finished = false;
    bool m_programEndRequested = false;
    bool m_failureReported = false;
    QString m_failureCause;
};
