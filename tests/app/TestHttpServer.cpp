/*
 * Serves canned HTTP responses to the download tests, either through a QSslServer set up with the
 * fixture certificate or through a plain QTcpServer. The constructor hands every accepted socket
 * to serve, which keeps a receive buffer for it in m_pending until the socket disconnects.
 * readRequest waits for the blank line that ends the request head, then records the target, writes
 * the stored response (or a 404) and closes the connection; in silent mode it stops before
 * answering. The add methods fill m_responses before the client connects, and QHash::insert makes
 * a later entry for the same target replace the earlier one.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

QByteArray fixture(const QString &name)
{
    // PV_SOURCE_DIR must name the source tree; a missing fixture stops the whole test program
    // through qFatal instead of failing one test.
    QFile file(qEnvironmentVariable("PV_SOURCE_DIR") + QStringLiteral("/tests/fixtures/tls/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing TLS fixture %s", qPrintable(file.fileName()));
    }
    return file.readAll();
}

QSslConfiguration serverConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(fixture(QStringLiteral("server-cert.pem"))));
    configuration.setPrivateKey(QSslKey(fixture(QStringLiteral("server-key.pem")), QSsl::Rsa));
    // The server asks for no client certificate; only the client has to verify the server.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

QByteArray head(const QByteArray &statusLine, qsizetype contentLength, const QByteArray &extra = {})
{
    // extra must end with its own CRLF. Example: head("200 OK", 4) gives "HTTP/1.1 200
    // OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n".
    return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + QByteArray::number(contentLength)
           + "\r\nConnection: close\r\n" + extra + "\r\n";
}

} // namespace

TestHttpServer::TestHttpServer(Security security, QObject *parent)
    : QObject(parent), m_security(security)
{
    if (security == Security::Tls) {
        auto *server = new QSslServer(this);
        server->setSslConfiguration(serverConfiguration());
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal can stand for several queued connections, so the loop takes them until none
        // is left.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            serve(socket);
        }
    });
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

QString TestHttpServer::origin() const
{
    const QString scheme = m_security == Security::Tls ? QStringLiteral("https") : QStringLiteral("http");
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(m_server->serverPort());
}

void TestHttpServer::addFile(const QString &target, const QByteArray &body)
{
    m_responses.insert(target, {head("200 OK", body.size(), "Content-Type: application/octet-stream\r\n"), body});
}

void TestHttpServer::addRedirect(const QString &target, const QString &location)
{
    m_responses.insert(target, {head("302 Found", 0, "Location: " + location.toUtf8() + "\r\n"), {}});
}

void TestHttpServer::addTruncated(const QString &target, const QByteArray &sentPart, qsizetype declaredLength)
{
    // The head announces declaredLength bytes but only sentPart follows before the close, so the
    // client receives less than it was told to expect.
    m_responses.insert(target, {head("200 OK", declaredLength), sentPart});
}

QSslConfiguration TestHttpServer::trustingTestCa()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromData(fixture(QStringLiteral("test-ca.pem"))));
    return configuration;
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    // The buffer exists before the first read. On disconnect the socket is released with
    // deleteLater because it is still emitting its signal.
    m_pending.insert(socket, {});
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_pending.remove(socket);
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    // Data can arrive before readyRead is connected, so the socket is read once right away.
    readRequest(socket);
}

void TestHttpServer::readRequest(QTcpSocket *socket)
{
    QByteArray &received = m_pending[socket];
    received += socket->readAll();
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    // Request bodies are never waited for. In silent mode the bytes stay buffered and the
    // connection stays open until the client gives up.
    if (headEnd < 0 || m_silent) {
        return;
    }
    // "GET <target> HTTP/1.1"
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    received.clear();
    // A request line that does not have three parts is recorded as an empty target and usually
    // gets the 404.
    const QString target = requestLine.size() == 3 ? QString::fromUtf8(requestLine.at(1)) : QString();
    m_requests.append(target);
    const Response response = responseFor(target);
    socket->write(response.head + response.body);
    // disconnectFromHost closes only after the written bytes have been sent.
    socket->disconnectFromHost();
}

TestHttpServer::Response TestHttpServer::responseFor(const QString &target) const
{
    const auto found = m_responses.constFind(target);
    if (found != m_responses.constEnd()) {
        return *found;
    }
    const QByteArray body = "not found";
    return {head("404 Not Found", body.size()), body};
}
