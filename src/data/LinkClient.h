#pragma once

#include "LinkRecord.h"

#include <QString>

// Where a workstation asks for a connection string: the link server and a request code.
struct LinkAddress
{
    QString host;
    int port = LinkRecord::DefaultPort;
    qint32 code = 0;
};

// One link exchange that waits for its answer, for a worker thread (the login's exchange is
// the link dialog's, which never blocks the window).
namespace LinkClient {

// The connection string the link server gives for the address's request code, trimmed;
// at most timeoutMs for the whole exchange. Throws AppError naming the server and the cause.
QString fetch(const LinkAddress &address, int timeoutMs);

} // namespace LinkClient
