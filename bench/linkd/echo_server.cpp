// The baseline of bench_linkd: what palvenor-linkd does with no protocol at all. One
// thread, QTcpServer, each client's 260 bytes echoed back, then the connection closed.
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <cstdio>

namespace {

constexpr qsizetype recordSize = 260;

void serve(QTcpSocket *socket)
{
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        if (socket->bytesAvailable() < recordSize)
            return;
        socket->write(socket->read(recordSize));
        socket->disconnectFromHost();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTcpServer server;
    server.setListenBacklogSize(SOMAXCONN);
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection())
            serve(socket);
    });
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::fprintf(stderr, "listening on 127.0.0.1:%u\n", server.serverPort());
    std::fflush(stderr);
    return QCoreApplication::exec();
}
