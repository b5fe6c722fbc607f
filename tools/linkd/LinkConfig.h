#pragma once

#include "data/LinkRecord.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>

#include <optional>

// The link server's configuration file, a profile file:
//   [server]  address (default 0.0.0.0), port (default 47936; 0 picks a free port),
//             request_timeout_ms (default 10000: how long a client may take to send
//             its whole request)
//   [codes]   <request code>=<connection string> (codes in the integer syntax of profile
//             files: decimal, "0x" or "$" hexadecimal), and an optional default=<string>
//             for codes not listed (without it those get an empty reply). The codes of
//             every [codes] section count.
// Every key is given once; a connection string may not be empty or hold a NUL character.
// Connection strings are held in the workstation code page, as they go on the wire.
struct LinkConfig
{
    static constexpr int DefaultRequestTimeoutMs = 10000;

    QHostAddress address{QHostAddress::AnyIPv4};
    quint16 port = LinkRecord::DefaultPort;
    int requestTimeoutMs = DefaultRequestTimeoutMs;
    QHash<qint32, QByteArray> texts;
    std::optional<QByteArray> defaultText;

    // Code-page text of the reply to a request code.
    QByteArray textFor(qint32 code) const;

    // Reads filePath; problems receives one line per fault (empty when the file is usable).
    // No problem line quotes a connection string.
    static LinkConfig load(const QString &filePath, QStringList &problems);
};
