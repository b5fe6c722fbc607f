/*
 * Tests the linkd server, a program run through LinkdProcess. A client sends one 260-byte record
 * whose first four bytes hold a little-endian request code, and gets one 260-byte record back: the
 * same code, a length byte at offset 4, the configured connection string from offset 5, and zero
 * padding; then the server closes. The tests cover lookup of codes and the default reply, messages
 * of the --check mode for bad configurations, thousands of codes, many clients at once, and
 * clients that are slow, short or over-long. They also check that the log never shows a connection
 * string, how the server stops on SIGTERM and SIGINT, reloads on SIGHUP, and copes with running
 * out of descriptors. initTestCase starts two shared servers; tests that need their own settings
 * start a LinkdProcess of their own.
 */
#include "LinkdProcess.h"

#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// 4 bytes of code plus 1 length byte plus up to 255 bytes of text; verifyReply checks this layout.
constexpr int recordSize = 260;
// Short, so that the tests of slow clients run fast; the default is 10 s.
constexpr int testRequestTimeoutMs = 400;

const QByteArray chineseText = QByteArrayLiteral("Password=\xD6\xD0\xCE\xC4"); // "中文" in CP936
// Connection strings start with this text in the --check rows, and check asserts it never appears
// in the output, even when a row's message names that string's key.
const QByteArray secretText = QByteArrayLiteral("Password=VerySecret-");

// An all-zero record with the code in its first four bytes, so the length byte is 0; refusedClient
// shows that a non-zero length byte gets the request refused. Example: request(16) gives 10 00 00
// 00 followed by 256 zero bytes.
QByteArray request(qint32 code)
{
    QByteArray record(recordSize, '\0');
    qToLittleEndian(code, record.data());
    return record;
}

// What one client got: every byte received, and whether the server had closed the connection by
// the end.
struct Exchange
{
    QByteArray received;
    bool closed = false;
};

// One client, written in pieces with pauses, reading until the server closes.
Exchange exchange(quint16 port, const QList<QByteArray> &pieces, int pauseMs = 0)
{
    // If the connection fails within 5 s, the result stays empty with closed false.
    Exchange result;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return result;
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        socket.waitForBytesWritten(5000);
        if (pauseMs > 0)
            QTest::qWait(pauseMs);
    }
    // Reads until the server closes or nothing arrives for 5 s; the readAll after the loop takes
    // bytes that came in together with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        result.received += socket.readAll();
    result.received += socket.readAll();
    result.closed = socket.state() != QAbstractSocket::ConnectedState;
    return result;
}

Exchange exchange(quint16 port, qint32 code)
{
    // Sends a single whole request record for the code.
    return exchange(port, {request(code)});
}

// Checks the whole reply layout. Example: for "letters" byte 4 must be 7, bytes 5 to 11 the text,
// and the last 248 bytes zero, 260 in all. A failure returns only from this helper, but it is
// still recorded.
void verifyReply(const QByteArray &reply, qint32 code, const QByteArray &text)
{
    QCOMPARE(reply.size(), recordSize);
    QCOMPARE(qFromLittleEndian<qint32>(reply.constData()), code);
    QCOMPARE(int(quint8(reply[4])), int(text.size()));
    QCOMPARE(reply.mid(5, text.size()), text);
    QCOMPARE(reply.mid(5 + text.size()), QByteArray(255 - text.size(), '\0'));
}

} // namespace

class TestLinkd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reply_data();
    void reply();
    void replyWithoutDefault();
    void check_data();
    void check();
    void badConfigurationIsNotServed();
    void manyCodes();
    void concurrentClients();
    void slowClient();
    void refusedClient_data();
    void refusedClient();
    void shortClientDoesNotBlockOthers();
    void logHoldsNoConnectionString();
    void stopsOnSignal_data();
    void stopsOnSignal();
    void reloadsOnHangUp_data();
    void reloadsOnHangUp();
    void outOfDescriptors();

private:
    // Shared by most tests. Its [codes] hold several codes and a default, and its request time-out
    // is 400 ms, so its log grows over the whole run.
    LinkdProcess m_server;
    // Knows only code 0 and has no default reply.
    LinkdProcess m_serverWithoutDefault;
};

void TestLinkd::initTestCase()
{
    // The first argument ends up in [codes] and the second holds server settings. The keys test a
    // negative code, a hexadecimal code (0x10 is 16), a quoted value whose blanks must be kept,
    // and a default.
    m_server.writeConfig("0=Provider=SQLite;Data Source=/srv/site.db\n"
                         "1=Provider=PostgreSQL;Host=db;" + chineseText + "\n"
                         "-1=letters\n"
                         "0x10=sixteen\n"
                         "2=\"  padded  \"\n"
                         "default=fallback\n",
                         "request_timeout_ms=" + QByteArray::number(testRequestTimeoutMs) + "\n");
    // On failure the server's log is printed with the message.
    QVERIFY2(m_server.start(), m_server.log().constData());
    m_serverWithoutDefault.writeConfig("0=only zero\n");
    QVERIFY2(m_serverWithoutDefault.start(), m_serverWithoutDefault.log().constData());
}

void TestLinkd::reply_data()
{
    QTest::addColumn<qint32>("code");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("code 0") << 0 << QByteArray("Provider=SQLite;Data Source=/srv/site.db");
    QTest::newRow("code-page text") << 1 << ("Provider=PostgreSQL;Host=db;" + chineseText);
    QTest::newRow("code -1") << -1 << QByteArray("letters");
    QTest::newRow("hexadecimal key") << 16 << QByteArray("sixteen");
    QTest::newRow("quoted blanks kept") << 2 << QByteArray("  padded  ");
    QTest::newRow("unknown code gets the default") << 77 << QByteArray("fallback");
    // Even the lowest 32-bit code gets the default like any unknown code.
    QTest::newRow("lowest code gets the default") << std::numeric_limits<qint32>::min() << QByteArray("fallback");
}

void TestLinkd::reply()
{
    QFETCH(qint32, code);
    QFETCH(QByteArray, text);
    const Exchange result = exchange(m_server.port(), code);
    verifyReply(result.received, code, text);
    // The server must close after its single reply.
    QVERIFY(result.closed);
}

void TestLinkd::replyWithoutDefault()
{
    verifyReply(exchange(m_serverWithoutDefault.port(), 0).received, 0, "only zero");
    // Without a default, an unknown code still gets a reply record that echoes the code, with
    // length 0 and no text.
    verifyReply(exchange(m_serverWithoutDefault.port(), 5).received, 5, {});
}

void TestLinkd::check_data()
{
    // expected only has to occur somewhere in the output, so some rows give just the start of the
    // message.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("expected");

    // 20 + 250 = 270 bytes, over the 255 that fit in a reply.
    const QByteArray longString = secretText + QByteArray(250, 'x');
    QTest::newRow("usable") << QByteArray("[server]\naddress=::1\nport=0x1F00\n[codes]\n0=a\n-1=b\ndefault=c\n") << 0
                            << QByteArray("usable (2 request codes, a default reply)");
    // Exactly 255 bytes, the largest string a reply can carry.
    QTest::newRow("255 bytes fit") << ("[codes]\n0=" + QByteArray(255, 'y') + "\n") << 0 << QByteArray("usable");
    QTest::newRow("over-long string names the code")
        << ("[codes]\n0=short\n7=" + longString + "\n") << 2 << QByteArray("[codes] 7: the connection string is 270 bytes");
    // 130 copies of one CJK character are 390 bytes in UTF-8 but 2 bytes each in the code page,
    // 260 in all; the message must give the code-page length.
    QTest::newRow("over-long in code-page bytes")
        << ("[codes]\n4=" + QString(130, QChar(0x4E2D)).toUtf8() + "\n") << 2
        << QByteArray("[codes] 4: the connection string is 260 bytes");
    QTest::newRow("over-long default") << ("[codes]\ndefault=" + longString + "\n") << 2 << QByteArray("[codes] default:");
    // A character the code page cannot hold must be rejected.
    QTest::newRow("character outside the code page")
        << QByteArray("[codes]\n5=Password=\xF0\x9F\x98\x80\n") << 2 << QByteArray("[codes] 5: the connection string has characters");
    QTest::newRow("key not a code") << QByteArray("[codes]\nabc=x\n") << 2 << QByteArray("key \"abc\" is not a request code");
    // 16 and 0x10 both read as code 16.
    QTest::newRow("two keys, one code") << QByteArray("[codes]\n16=x\n0x10=y\n") << 2
                                       << QByteArray("keys \"16\" and \"0x10\" name the same request code 16");
    // 70000 is above 65535, the highest port.
    QTest::newRow("port out of range") << QByteArray("[server]\nport=70000\n[codes]\n0=x\n") << 2
                                      << QByteArray("port: \"70000\" is not a port number");
    QTest::newRow("port not a number") << QByteArray("[server]\nport=http\n[codes]\n0=x\n") << 2
                                      << QByteArray("port: \"http\" is not a port number");
    QTest::newRow("bad address") << QByteArray("[server]\naddress=somewhere\n[codes]\n0=x\n") << 2
                                << QByteArray("address: \"somewhere\" is not an IP address");
    QTest::newRow("bad timeout") << QByteArray("[server]\nrequest_timeout_ms=0\n[codes]\n0=x\n") << 2
                                << QByteArray("request_timeout_ms: \"0\" is not a positive number");
    QTest::newRow("misspelt key") << QByteArray("[server]\nprot=1\n[codes]\n0=x\n") << 2
                                 << QByteArray("unknown key \"prot\"");
    QTest::newRow("no codes") << QByteArray("[server]\nport=1\n") << 2 << QByteArray("[codes] holds no connection string");
    QTest::newRow("code given twice") << QByteArray("[codes]\n0=a\n1=b\n0=c\n") << 2
                                      << QByteArray("[codes] key \"0\" is given twice");
    QTest::newRow("code given in two sections")
        << QByteArray("[codes]\n0=a\n[server]\nport=1\n[codes]\n0=b\n") << 2 << QByteArray("[codes] key \"0\" is given twice");
    // Repeated sections, whatever their letter case, are merged; different codes in them are fine,
    // while a repeated code (previous rows) is an error.
    QTest::newRow("two sections, other codes") << QByteArray("[codes]\n0=a\n[CODES]\n1=b\n") << 0
                                               << QByteArray("usable (2 request codes, no default reply)");
    // Keys also compare without letter case, so "default" and "Default" clash.
    QTest::newRow("default given twice") << QByteArray("[codes]\n0=a\ndefault=b\nDefault=c\n") << 2
                                         << QByteArray("[codes] key \"Default\" is given twice");
    QTest::newRow("server key given twice") << QByteArray("[server]\nport=1\nPort=2\n[codes]\n0=x\n") << 2
                                            << QByteArray("[server] key \"Port\" is given twice");
    QTest::newRow("empty string") << QByteArray("[codes]\n0=a\n3=\n") << 2
                                  << QByteArray("[codes] 3: the connection string is empty");
    QTest::newRow("quoted blanks only") << QByteArray("[codes]\n4=\"  \"\n") << 2
                                        << QByteArray("[codes] 4: the connection string is empty");
    QTest::newRow("empty default") << QByteArray("[codes]\n0=a\ndefault=\n") << 2
                                   << QByteArray("[codes] default: the connection string is empty");
    // The explicit size keeps the NUL byte, which a constructor reading a C string would stop at.
    QTest::newRow("NUL inside a string") << QByteArray("[codes]\n6=Data Source=a\0b\n", 24) << 2
                                         << QByteArray("[codes] 6: the connection string holds a NUL character");
}

void TestLinkd::check()
{
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString configPath = dir.filePath(QStringLiteral("linkd.ini"));
    QFile file(configPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QProcess process;
    // --check only validates the file; output from both channels is merged, since the message may
    // go to either.
    process.start(LinkdProcess::program(), {QStringLiteral("--config"), configPath, QStringLiteral("--check")});
    QVERIFY(process.waitForFinished(10000));
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(output.contains(expected), output.constData());
    QCOMPARE(process.exitCode(), exitCode);
    // No row may leak a connection string into the output, not even those whose message names the
    // offending key.
    QVERIFY2(!output.contains(secretText), output.constData());
}

// A configuration that cannot be read must end the server with exit 2 before it starts listening.
void TestLinkd::badConfigurationIsNotServed()
{
    QProcess process;
    process.start(LinkdProcess::program(), {QStringLiteral("--config"), QStringLiteral("/nonexistent/linkd.ini")});
    QVERIFY(process.waitForFinished(10000));
    const QByteArray output = process.readAllStandardError();
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(output.contains("the file does not exist or cannot be read"), output.constData());
    QVERIFY(!output.contains("listening"));

    // --check without --config is refused with exit 2 as well.
    process.start(LinkdProcess::program(), {QStringLiteral("--check")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("missing --config FILE"));
}

void TestLinkd::manyCodes()
{
    // Codes 0 to 9999, each with its own string, plus a default.
    constexpr int codeCount = 10000;
    QByteArray codes;
    for (int code = 0; code < codeCount; ++code)
        codes += QByteArray::number(code) + "=Data Source=/srv/site" + QByteArray::number(code) + ".db\n";
    LinkdProcess server;
    const QString configPath = server.writeConfig(codes + "default=none\n");

    QProcess check;
    check.start(LinkdProcess::program(), {QStringLiteral("--config"), configPath, QStringLiteral("--check")});
    QVERIFY(check.waitForFinished(60000));
    const QByteArray output = check.readAllStandardOutput() + check.readAllStandardError();
    QVERIFY2(output.contains("usable (10000 request codes, a default reply)"), output.constData());
    QCOMPARE(check.exitCode(), 0);

    QVERIFY2(server.start(), server.log().constData());
    for (const int code : {0, 4711, codeCount - 1})
        verifyReply(exchange(server.port(), code).received, code, "Data Source=/srv/site" + QByteArray::number(code) + ".db");
    // 10000 is one past the last configured code, so it gets the default "none".
    verifyReply(exchange(server.port(), codeCount).received, codeCount, "none");
}

void TestLinkd::concurrentClients()
{
    // The default request time-out: every client stays connected until all are.
    LinkdProcess server;
    server.writeConfig("0=zero\n-1=letters\n16=sixteen\ndefault=fallback\n");
    QVERIFY(server.start());
    // Client i sends code i % 4, e.g. client 6 sends code 16 and expects "sixteen"; 99 is not
    // configured and gets the default.
    constexpr int clientCount = 200;
    const QList<QPair<qint32, QByteArray>> codes = {{0, "zero"},
                                                    {-1, "letters"},
                                                    {16, "sixteen"},
                                                    {99, "fallback"}};
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    QList<QByteArray> replies(clientCount);
    int finished = 0;
    // All connect first; the requests go out once every client is connected.
    for (int i = 0; i < clientCount; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = socket.get();
        // The lambdas capture replies and finished by reference; they stay valid because the test
        // waits for all clientCount disconnects before it returns.
        connect(raw, &QTcpSocket::readyRead, this, [raw, &replies, i] { replies[i] += raw->readAll(); });
        connect(raw, &QTcpSocket::disconnected, this, [&finished] { ++finished; });
        raw->connectToHost(QStringLiteral("127.0.0.1"), server.port());
        sockets.push_back(std::move(socket));
    }
    // With every client connected before any request, the server must hold all 200 connections
    // open at once.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(sockets.begin(), sockets.end(),
                                         [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }),
                             20000);
    for (int i = 0; i < clientCount; ++i)
        sockets[i]->write(request(codes[i % codes.size()].first));
    // Each server close counts once; the test waits until all 200 have closed.
    QTRY_COMPARE_WITH_TIMEOUT(finished, clientCount, 30000);
    for (int i = 0; i < clientCount; ++i)
        verifyReply(replies[i], codes[i % codes.size()].first, codes[i % codes.size()].second);
}

void TestLinkd::slowClient()
{
    const QByteArray whole = request(-1);
    // Pieces of 1, 3, 100 and 156 bytes; the code itself is split over the first two. With 60 ms
    // pauses the record is complete after 180 ms, inside the 400 ms time-out.
    const QList<QByteArray> pieces = {whole.first(1), whole.mid(1, 3), whole.mid(4, 100), whole.mid(104)};
    const Exchange result = exchange(m_server.port(), pieces, 60);
    verifyReply(result.received, -1, "letters");
}

void TestLinkd::refusedClient_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("closeAfterSending");
    QTest::addColumn<QByteArray>("logLine");

    QByteArray textField = request(0);
    // A non-zero length byte in an otherwise valid request.
    textField[4] = 3;
    QTest::newRow("text field not empty") << textField << false
                                          << QByteArray("sent a request whose text field is not empty");
    // 261 bytes: a whole request plus one extra byte.
    QTest::newRow("one byte too many") << (request(0) + 'x') << false << QByteArray("sent more than 260 bytes");
    QTest::newRow("four megabytes") << QByteArray(4 * 1024 * 1024, 'z') << false << QByteArray("sent more than 260 bytes");
    // 100 bytes and then silence; the server's 400 ms time-out drops the client and logs how far
    // it got.
    QTest::newRow("short, then nothing") << request(0).first(100) << false
                                         << QByteArray("sent 100 of 260 bytes within 400 ms");
    // An 18-byte HTTP request line, after which the client itself closes.
    QTest::newRow("short, then closed") << QByteArray("GET / HTTP/1.0\r\n\r\n") << true
                                        << QByteArray("closed the connection after 18 of 260 bytes");
    QTest::newRow("nothing at all") << QByteArray() << false << QByteArray("sent 0 of 260 bytes within 400 ms");
}

void TestLinkd::refusedClient()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, closeAfterSending);
    QFETCH(QByteArray, logLine);

    // Only log lines written after this point belong to this client.
    const qsizetype logBefore = m_server.log().size();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
    QVERIFY(socket.waitForConnected(5000));
    // The client's own port, as it appears in the server's log line for this connection.
    const QByteArray clientPort = ":" + QByteArray::number(socket.localPort()) + ": ";
    socket.write(sent);
    if (closeAfterSending) {
        QVERIFY(socket.waitForBytesWritten(5000));
        socket.disconnectFromHost();
        // The disconnect may already be complete when disconnectFromHost returns.
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
    } else {
        // The server closes; nothing may be received before.
        QByteArray received;
        // The server must close without sending anything to a refused client.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
            received += socket.readAll();
        QCOMPARE(received, QByteArray());
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }
    // Waits for the start of the line first, since the server may write its log after the socket
    // has closed.
    QVERIFY2(m_server.waitForLog(clientPort + logLine.left(20)), m_server.log().constData());
    const QByteArray newLines = m_server.log().mid(logBefore);
    QVERIFY2(newLines.contains(QByteArray("dropped 127.0.0.1" + clientPort + logLine)), newLines.constData());
    // One dropped client gives exactly one log line.
    QCOMPARE(newLines.count('\n'), 1);

    // The server lives on and serves.
    verifyReply(exchange(m_server.port(), 0).received, 0, "Provider=SQLite;Data Source=/srv/site.db");
}

void TestLinkd::shortClientDoesNotBlockOthers()
{
    QTcpSocket stalled;
    stalled.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
    QVERIFY(stalled.waitForConnected(5000));
    // Ten bytes of a request, then nothing, so this client holds its connection until it times
    // out.
    stalled.write(request(1).first(10));
    QVERIFY(stalled.waitForBytesWritten(5000));

    verifyReply(exchange(m_server.port(), 1).received, 1, "Provider=PostgreSQL;Host=db;" + chineseText);
    // The other client is served while the stalled one is still connected; the stalled one is
    // dropped later at the 400 ms time-out.
    QCOMPARE(stalled.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE_WITH_TIMEOUT(stalled.state(), QAbstractSocket::UnconnectedState, 10000);
}

void TestLinkd::logHoldsNoConnectionString()
{
    // A full request and a short one that times out, so both the answer path and the drop path
    // write to the log.
    exchange(m_server.port(), 1);
    exchange(m_server.port(), {request(1).first(50)});
    const QByteArray log = m_server.log();
    // The log is checked for neither connection strings nor the default reply; it holds the shared
    // server's lines from all earlier tests too.
    QVERIFY(log.contains("listening on 127.0.0.1:"));
    for (const QByteArray &text : {QByteArray("Provider="), chineseText, QByteArray("letters"), QByteArray("fallback")})
        QVERIFY2(!log.contains(text), log.constData());
}

void TestLinkd::stopsOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << QByteArray("SIGTERM");
    QTest::newRow("SIGINT") << int(SIGINT) << QByteArray("SIGINT");
}

void TestLinkd::stopsOnSignal()
{
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, name);

    // Long enough for the finishing client to send the rest after the signal.
    LinkdProcess server;
    // 3000 ms is enough for the finishing client to send its rest after the signal.
    server.writeConfig("0=x\n", "request_timeout_ms=3000\n");
    QVERIFY(server.start());
    // Two clients in the middle of their requests: one finishes after the signal and is
    // answered, the other never does and is dropped at its time-out.
    QTcpSocket finishing;
    QTcpSocket stalled;
    for (QTcpSocket *client : {&finishing, &stalled}) {
        client->connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(client->waitForConnected(5000));
        // Each sends 30 of the 260 bytes.
        client->write(request(0).first(30));
        QVERIFY(client->waitForBytesWritten(5000));
    }
    const QByteArray stalledPort = QByteArray::number(stalled.localPort());

    QCOMPARE(::kill(static_cast<pid_t>(server.process().processId()), signalNumber), 0);
    // After the signal the server still answers the two clients it has already accepted.
    QVERIFY2(server.waitForLog("stopping on " + name + ": answering the 2 clients already accepted"),
             server.log().constData());
    // No new client gets in.
    QTcpSocket late;
    late.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    // New connections must fail within 5 s while the server is stopping.
    QVERIFY(!late.waitForConnected(5000));

    // The remaining 230 bytes complete the finishing client's request.
    finishing.write(request(0).mid(30));
    QVERIFY(finishing.waitForBytesWritten(5000));
    QByteArray reply;
    while (finishing.state() == QAbstractSocket::ConnectedState && finishing.waitForReadyRead(10000))
        reply += finishing.readAll();
    // The final readAll takes bytes that arrived together with the close.
    verifyReply(reply + finishing.readAll(), 0, "x");

    // The server exits with 0 only after the stalled client's 3000 ms time-out.
    QVERIFY(server.process().waitForFinished(10000));
    QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.process().exitCode(), 0);
    // Exactly four log lines: the third is the drop of the stalled client, the fourth the stop
    // message.
    const QList<QByteArray> lines = server.log().trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[2].contains(QByteArray(":" + stalledPort + ": sent 30 of 260 bytes within 3000 ms")), lines[2].constData());
    QCOMPARE(lines[3], "palvenor-linkd: stopped on " + name);
    // The stalled client must receive nothing.
    QVERIFY(!stalled.waitForReadyRead(1000) || stalled.readAll().isEmpty());
}

void TestLinkd::reloadsOnHangUp_data()
{
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QByteArray>("logLine");
    QTest::addColumn<bool>("taken");

    QTest::newRow("changed string taken")
        << QByteArray("0=second\n7=seven\n") << QByteArray("SIGHUP: configuration reloaded (2 request codes") << true;
    QTest::newRow("failing the check, kept")
        << QByteArray("0=second\n7=\n") << QByteArray("[codes] 7: the connection string is empty") << false;
    QTest::newRow("code given twice, kept")
        << QByteArray("0=second\n0=third\n") << QByteArray("[codes] key \"0\" is given twice") << false;
    // An empty codes value makes the test delete the file instead of rewriting it.
    QTest::newRow("file gone, kept") << QByteArray() << QByteArray("the file does not exist") << false;
}

void TestLinkd::reloadsOnHangUp()
{
    QFETCH(QByteArray, codes);
    QFETCH(QByteArray, logLine);
    QFETCH(bool, taken);

    LinkdProcess server;
    const QString configPath = server.writeConfig("0=first\n");
    QVERIFY(server.start());
    verifyReply(exchange(server.port(), 0).received, 0, "first");

    if (codes.isEmpty())
        QVERIFY(QFile::remove(configPath));
    else
        server.writeConfig(codes);
    // SIGHUP asks the server to read its configuration again.
    QCOMPARE(::kill(static_cast<pid_t>(server.process().processId()), SIGHUP), 0);
    QVERIFY2(server.waitForLog(logLine), server.log().constData());
    // A rejected file must give both its reason and a line saying the old configuration with its
    // one code stays in use.
    if (!taken)
        QVERIFY2(server.waitForLog("SIGHUP: the configuration is not taken; the one in use stays (1 request codes"),
                 server.log().constData());

    // A taken file changes the reply; a rejected one leaves the old reply, and the server keeps
    // running either way.
    verifyReply(exchange(server.port(), 0).received, 0, taken ? "second" : "first");
    QCOMPARE(server.process().state(), QProcess::Running);
    // Even a reloaded connection string must never appear in the log.
    QVERIFY(!server.log().contains("second"));
}

void TestLinkd::outOfDescriptors()
{
    // Far more clients than the server may hold descriptors for.
    constexpr int descriptorLimit = 64;
    constexpr int clientCount = 120;
    LinkdProcess server;
    // No client may time out while it waits.
    server.writeConfig("0=zero\n", "request_timeout_ms=120000\n");
    // The server starts under a limit of descriptorLimit descriptors, far fewer than clientCount.
    QVERIFY2(server.start(descriptorLimit), server.log().constData());

    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // One more slot for the client added after the limit is reached, at index clientCount.
    QList<QByteArray> replies(clientCount + 1);
    int finished = 0;
    const auto addClient = [&](int index) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = socket.get();
        connect(raw, &QTcpSocket::readyRead, this, [raw, &replies, index] { replies[index] += raw->readAll(); });
        connect(raw, &QTcpSocket::disconnected, this, [&finished] { ++finished; });
        raw->connectToHost(QStringLiteral("127.0.0.1"), server.port());
        clients.push_back(std::move(socket));
    };
    for (int i = 0; i < clientCount; ++i)
        addClient(i);
    // The server logs once that it cannot accept more clients.
    QVERIFY2(server.waitForLog("cannot accept clients:"), server.log().constData());

    // The paused accept is retried several times meanwhile; none of the retries is logged.
    QTest::qWait(1500);
    // A client that comes now waits in the listen queue and is served once descriptors are free.
    addClient(clientCount);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(clients.begin(), clients.end(),
                                         [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }),
                             20000);
    // The late client sends first; it can be served only once earlier clients have been answered
    // and their descriptors freed.
    clients.back()->write(request(0));
    // The clients held all the while are served, which frees descriptors for the waiting ones.
    for (int i = 0; i < clientCount; ++i)
        clients[i]->write(request(0));
    // All 121 clients must be answered and closed.
    QTRY_COMPARE_WITH_TIMEOUT(finished, clientCount + 1, 30000);
    for (const QByteArray &reply : std::as_const(replies))
        verifyReply(reply, 0, "zero");

    QVERIFY2(server.waitForLog("accepting clients again"), server.log().constData());
    const QByteArray log = server.log();
    // The pause and the recovery are each logged exactly once, and no client may be dropped.
    QCOMPARE(log.count("cannot accept clients"), 1);
    QCOMPARE(log.count("accepting clients again"), 1);
    QVERIFY2(!log.contains("dropped"), log.constData());
    QCOMPARE(server.process().state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestLinkd)
#include "tst_linkd.moc"
