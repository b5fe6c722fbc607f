#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the download tests, over TLS with the test
// certificate of tests/fixtures/tls or in plain text. It answers each request from a
// table of targets (path with query), 404 for anything else, and closes the connection.
// It stops when destroyed.
class TestHttpServer : public QObject
{
public:
    enum class Security { Tls, Plain };

    explicit TestHttpServer(Security security = Security::Tls, QObject *parent = nullptr);
    ~TestHttpServer() override;

    // Listens on port of 127.0.0.1, a free one when 0; false when it cannot.
    bool listen(quint16 port = 0);
    // "https://127.0.0.1:<port>" or "http://...", without a trailing slash.
    QString origin() const;

    void addFile(const QString &target, const QByteArray &body);
    void addRedirect(const QString &target, const QString &location);
    // Declares more bytes than it sends, then closes the connection.
    void addTruncated(const QString &target, const QByteArray &sentPart, qsizetype declaredLength);
    // Accepts connections but never answers.
    void setSilent(bool silent) { m_silent = silent; }

    // Request targets in the order received.
    const QStringList &requests() const { return m_requests; }

    // The test certificate authority, to be trusted by a client configuration.
    static QSslConfiguration trustingTestCa();

private:
    struct Response
    {
        QByteArray head;
        QByteArray body;
    };

    void serve(QTcpSocket *socket);
    void readRequest(QTcpSocket *socket);
    Response responseFor(const QString &target) const;

    Security m_security;
    QTcpServer *m_server = nullptr;
    QHash<QString, Response> m_responses;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QStringList m_requests;
    bool m_silent = false;
};
