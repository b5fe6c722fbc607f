/*
 * Carries out one blocking link exchange: connect, send the request record for the code, then read
 * exactly one reply record, all within a single deadline.
 */
#include "LinkClient.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace LinkClient {

QString fetch(const LinkAddress &address, int timeoutMs)
{
    const QString server = QStringLiteral("%1 port %2 (request code %3)").arg(address.host).arg(address.port).arg(address.code);
    // The port is checked before the quint16 cast, which would otherwise wrap a port of 70000 to
    // 4464.
    if (address.port < 1 || address.port > 65535)
        throw AppError(QStringLiteral("The link server %1 has no valid port.").arg(server));
    // All three waits draw on one deadline, so together they take no more than timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(address.host, static_cast<quint16>(address.port));
    const QByteArray request = LinkRecord::request(address.code);
    if (!socket.waitForConnected(int(deadline.remainingTime())) || socket.write(request) != request.size()
        || !socket.waitForBytesWritten(int(deadline.remainingTime()))) {
        throw AppError(QStringLiteral("The link server %1 cannot be reached: %2").arg(server, socket.errorString()));
    }
    QByteArray reply;
    while (reply.size() < LinkRecord::Size) {
        // A reply may come in pieces; the server may close right after the last one.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            throw AppError(QStringLiteral("The link server %1 did not answer: %2").arg(server, socket.errorString()));
        // Only the bytes still missing are read, so the reply never holds more than one record of
        // LinkRecord::Size bytes.
        reply += socket.read(LinkRecord::Size - reply.size());
    }
    // Only the text field is decoded, using its length byte; the zero fill after it is ignored.
    return CodePage::toUnicode(LinkRecord::text(reply)).trimmed();
}

} // namespace LinkClient
