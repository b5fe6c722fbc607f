#pragma once

#include "LinkConfig.h"

#include <QBasicTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// Accepts link clients on the configured address; each gets a LinkSession. All clients
// are served by the event loop of the calling thread.
//
// Out of file descriptors, it stops accepting (logged once) and goes on serving the
// clients it has; it accepts again when one of them is gone, or after a short pause when
// descriptors are short for the whole system. Clients that connect meanwhile wait in the
// listen queue.
class LinkServer : public QObject
{
    Q_OBJECT

public:
    explicit LinkServer(LinkConfig config, QObject *parent = nullptr);
    ~LinkServer() override;

    // False with errorString() set when the address cannot be bound.
    bool listen();
    QString errorString() const { return m_errorString; }
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }

    // Clients accepted from now on are answered from config; clients being served keep
    // the configuration they were accepted with. The address and port stay as they are.
    void setConfig(LinkConfig config);
    const LinkConfig &config() const { return *m_config; }

    // Accepts the clients already waiting in the listen queue, closes the listening
    // socket and emits stopped() once every client is answered or dropped (each client
    // is bounded by the request time-out).
    void stop();
    int clientCount() const { return m_clientCount; }

signals:
    void stopped();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void acceptClients();
    bool acceptOne();
    void pauseAccepting(int error);
    void resumeAccepting();
    void clientGone();
    void closeListener();

    std::shared_ptr<const LinkConfig> m_config;
    int m_listenFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHostAddress m_address;
    quint16 m_port = 0;
    QString m_errorString;
    QBasicTimer m_resumeTimer;
    int m_clientCount = 0;
    bool m_acceptFailing = false;
    bool m_stopping = false;
};
