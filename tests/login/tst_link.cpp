/*
 * Tests for the link dialog TfrmLink, which reads the server address, port and a request code from
 * SYSTEMSET.INI, sends a 260-byte request record over TCP and takes a connection string from the
 * 260-byte reply. TestServer plays the server inside the dialog's own modal event loop, so
 * `exec()` serves both sides in one thread, and each Behaviour produces one way a reply can arrive
 * or fail. `runDialog` runs the dialog under a MessageRecorder and collects the result, the
 * connection string, the program-end state and the message boxes into an Outcome. `verifySuccess`
 * and `verifyLinkFailure` check that Outcome. Other cases cover request-code parsing, a missing
 * settings file, a real linkd process, a refused connection and an out-of-range port.
 */
#include "login/U_Link.h"

#include "LinkdProcess.h"
#include "MessageRecorder.h"
#include "TempProgramFolder.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QtEndian>

namespace {

// Size of both the request and the reply record: a 4-byte field, a length byte and room for up to
// 255 text bytes.
constexpr int recordSize = 260;
// Short reply timeout, so that the cases with no full reply end quickly. Every ReplyInPieces piece
// is sent at 120 ms or earlier, well inside it.
constexpr int testReplyTimeoutMs = 500;

// Builds a reply with the layout the dialog reads. Bytes 0–3 hold a fixed value in little-endian
// order, byte 4 holds the text length, and the text starts at byte 5. The rest stays zero. For
// example, "x" gives byte 4 = 1 and byte 5 = 'x'. A 255-byte text fills bytes 5–259 exactly, and
// its length byte is 0xFF.
QByteArray replyRecord(const QByteArray &text)
{
    QByteArray record(recordSize, '\0');
    // The dialog's result in these tests depends only on the length byte and the text, not on this
    // value.
    qToLittleEndian<qint32>(0x11223344, record.data());
    // The length is cast to char, so only texts of up to 255 bytes round-trip. The tests stay
    // within that limit.
    record[4] = static_cast<char>(text.size());
    record.replace(5, text.size(), text);
    return record;
}

QByteArray settings(quint16 port, const QByteArray &addressTypeLine = "服务器地址类型=7\n")
{
    return "[SERVER]\n服务器地址=127.0.0.1\n服务器端口=" + QByteArray::number(port) + "\n" + addressTypeLine;
}

// A link server that behaves as told, in the test's own event loop.
class TestServer : public QObject
{
public:
    // Each value is one server reaction: a full reply, the reply in four timed pieces, the reply
    // with extra bytes after it, silence, 100 bytes while the socket stays open, 100 bytes and
    // then a close, or a close before reading anything.
    enum Behaviour { Reply, ReplyInPieces, ReplyPlusExtra, NoAnswer, ShortReply, ShortReplyThenClose, CloseAtOnce };

    TestServer(Behaviour behaviour, QByteArray replyText)
        : m_behaviour(behaviour)
        , m_reply(replyRecord(replyText))
    {
        connect(&m_server, &QTcpServer::newConnection, this, &TestServer::accept);
    }

    bool listen(quint16 port = 0) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }
    const QByteArray &request() const { return m_request; }

private:
    // Handles each incoming connection. The socket is parented to the server object, so it is
    // destroyed with the TestServer at the end of the case.
    void accept()
    {
        QTcpSocket *socket = m_server.nextPendingConnection();
        socket->setParent(this);
        // CloseAtOnce never reads the request, which is why `exchange` skips the request check for
        // it.
        if (m_behaviour == CloseAtOnce) {
            socket->close();
            return;
        }
        // Request bytes can arrive in several chunks, so they are collected across readyRead
        // calls.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_request += socket->readAll();
            // The server answers once, as soon as a whole record is in. `m_answered` stops further
            // data from triggering a second answer.
            if (m_request.size() >= recordSize && !m_answered) {
                m_answered = true;
                answer(socket);
            }
        });
    }

    void answer(QTcpSocket *socket)
    {
        switch (m_behaviour) {
        case Reply:
            socket->write(m_reply);
            // The only behaviour that both sends the full record and closes, so the dialog can
            // finish on either the data or the disconnect.
            socket->disconnectFromHost();
            break;
        case ReplyPlusExtra:
            // The socket stays open and 40 extra bytes follow, so the dialog must stop after the
            // first 260 bytes and ignore the rest.
            socket->write(m_reply + QByteArray(40, 'E'));
            break;
        case ReplyInPieces:
            // Four 65-byte slices cover all 260 bytes, sent at 0, 40, 80 and 120 ms. This forces
            // the dialog to assemble the record over several reads.
            for (int i = 0; i < 4; ++i) {
                const QByteArray piece = m_reply.mid(i * 65, 65);
                // The socket is the timer's context object, so a piece is dropped rather than
                // written after the socket is gone.
                QTimer::singleShot(40 * i, socket, [socket, piece] { socket->write(piece); });
            }
            break;
        // Leaves the connection open with an incomplete record, so the failure can only come from
        // the reply timeout.
        case ShortReply:
            socket->write(m_reply.first(100));
            break;
        // The incomplete record is followed by a close, so the failure comes from the disconnect
        // before the timeout.
        case ShortReplyThenClose:
            socket->write(m_reply.first(100));
            socket->disconnectFromHost();
            break;
        case NoAnswer:
        case CloseAtOnce:
            break;
        }
    }

    QTcpServer m_server;
    Behaviour m_behaviour;
    QByteArray m_reply;
    QByteArray m_request;
    bool m_answered = false;
};

// Everything observable after one run of the dialog. `result` starts at -1, so a case that never
// reaches `exec` cannot pass as Rejected (0) or Accepted (1).
struct Outcome
{
    int result = -1;
    QString connectionString;
    bool programEndRequested = false;
    int programEndSignals = 0;
    QList<MessageRequest> messages;
};

// Runs one modal link dialog against whatever SYSTEMSET.INI the caller has written, and gathers
// its Outcome.
Outcome runDialog()
{
    // Created before the dialog so that every message box the dialog shows is recorded instead of
    // displayed.
    MessageRecorder recorder;
    TfrmLink dialog;
    // Must be set before `exec()`, because the exchange starts inside the modal loop.
    dialog.setReplyTimeout(testReplyTimeoutMs);
    QSignalSpy programEnd(&dialog, &TfrmLink::programEndRequested);
    Outcome outcome;
    outcome.result = dialog.exec();
    outcome.connectionString = dialog.fADOConnString;
    outcome.programEndRequested = dialog.isProgramEndRequested();
    outcome.programEndSignals = int(programEnd.count());
    // Only the request part of each record is kept, since the checks look at text, caption and
    // icon.
    for (const MessageRecorder::Record &record : recorder.records())
        outcome.messages.append(record.request);
    return outcome;
}

// Checks the one error box a failed link must show, and that the program-end request is raised and
// its signal emitted exactly once.
void verifyLinkFailure(const Outcome &outcome)
{
    QCOMPARE(outcome.result, int(QDialog::Rejected));
    QCOMPARE(outcome.messages.size(), 1);
    // The Part's text, then what failed and what to do.
    const QStringList lines = outcome.messages.first().text.split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), QStringLiteral("连接通讯服务器失败！"));
    // The second line names the failure. These three openings are the forms the dialog uses for
    // the different failures (a timeout, a close or a refusal), and the failing line is printed if
    // none matches.
    QVERIFY2(lines.last().startsWith(QStringLiteral("通讯服务器 ")) || lines.last().startsWith(QStringLiteral("与通讯服务器 "))
                 || lines.last().startsWith(QStringLiteral("找不到通讯服务器 ")),
             qPrintable(lines.last()));
    QCOMPARE(outcome.messages.first().caption, QStringLiteral("错误信息"));
    QCOMPARE(outcome.messages.first().icon, MessageIcon::Error);
    QVERIFY(outcome.programEndRequested);
    QCOMPARE(outcome.programEndSignals, 1);
}

// A successful link shows no box, leaves the program running and stores exactly the expected
// connection string.
void verifySuccess(const Outcome &outcome, const QString &connectionString)
{
    QCOMPARE(outcome.result, int(QDialog::Accepted));
    QCOMPARE(outcome.connectionString, connectionString);
    QCOMPARE(outcome.messages.size(), 0);
    QVERIFY(!outcome.programEndRequested);
}

} // namespace

class TestLink : public QObject
{
    Q_OBJECT

private slots:
    void windowLook();
    void exchange_data();
    void exchange();
    void requestCode_data();
    void requestCode();
    void noSettingsFile();
    void realLinkd_data();
    void realLinkd();
    void connectionRefused();
    void portOutOfRange();
};

// Checks the dialog's state right after construction, before any exchange: a 1×1 frameless
// minimized window, one hidden status label and no connection string yet.
void TestLink::windowLook()
{
    // Gives the dialog a temporary program folder for its construction.
    TempProgramFolder folder;
    TfrmLink dialog;
    QCOMPARE(dialog.size(), QSize(1, 1));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.windowState().testFlag(Qt::WindowMinimized));
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), QStringLiteral("正在连接服务器..."));
    QVERIFY(labels.first()->isHidden());
    QVERIFY(dialog.fADOConnString.isEmpty());
}

void TestLink::exchange_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QByteArray>("replyText");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("connectionString");

    const QByteArray text = "Provider=SQLite;Data Source=site.db";
    QTest::newRow("reply") << int(TestServer::Reply) << text << true << QString::fromLatin1(text);
    QTest::newRow("reply in pieces") << int(TestServer::ReplyInPieces) << text << true << QString::fromLatin1(text);
    QTest::newRow("bytes after the record") << int(TestServer::ReplyPlusExtra) << text << true << QString::fromLatin1(text);
    QTest::newRow("blanks at both ends") << int(TestServer::Reply) << QByteArray("  \tProvider=x; \t ") << true
                                        << QStringLiteral("Provider=x;");
    QTest::newRow("code-page text") << int(TestServer::Reply) << QByteArray("Password=\xD6\xD0\xCE\xC4") << true
                                    << QStringLiteral("Password=中文");
    // Longest text the length byte can describe. It ends exactly at the last byte of the record.
    QTest::newRow("255 bytes") << int(TestServer::Reply) << QByteArray(255, 'k') << true << QString(255, QLatin1Char('k'));
    // A zero length still counts as a successful link, with an empty connection string.
    QTest::newRow("length byte 0") << int(TestServer::Reply) << QByteArray() << true << QString();
    // NoAnswer, ShortReply, ShortReplyThenClose and CloseAtOnce must all end in the same failure
    // box.
    QTest::newRow("no answer") << int(TestServer::NoAnswer) << text << false << QString();
    QTest::newRow("short reply") << int(TestServer::ShortReply) << text << false << QString();
    QTest::newRow("short reply, then closed") << int(TestServer::ShortReplyThenClose) << text << false << QString();
    QTest::newRow("closed without reply") << int(TestServer::CloseAtOnce) << text << false << QString();
}

void TestLink::exchange()
{
    QFETCH(int, behaviour);
    QFETCH(QByteArray, replyText);
    QFETCH(bool, succeeds);
    QFETCH(QString, connectionString);

    TestServer server(TestServer::Behaviour(behaviour), replyText);
    // Port 0 lets the system pick a free port, which is then written into the settings.
    QVERIFY(server.listen());
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), settings(server.port()));

    const Outcome outcome = runDialog();
    if (succeeds)
        verifySuccess(outcome, connectionString);
    else
        verifyLinkFailure(outcome);
    // Apart from CloseAtOnce, every behaviour reads the request, and the request must be exactly
    // 260 bytes.
    if (behaviour != TestServer::CloseAtOnce) {
        QByteArray expectedRequest(recordSize, '\0');
        // Code 7 from the default settings line, stored little-endian, makes byte 0 equal 7 and
        // bytes 1–3 zero.
        expectedRequest[0] = 7;
        QCOMPARE(server.request(), expectedRequest);
    }
}

void TestLink::requestCode_data()
{
    QTest::addColumn<QByteArray>("addressTypeLine");
    QTest::addColumn<QString>("linkFlag");
    QTest::addColumn<qint32>("code");

    // A missing key gives the text "0" and sends code 0.
    QTest::newRow("absent") << QByteArray() << QStringLiteral("0") << 0;
    QTest::newRow("decimal") << QByteArray("服务器地址类型=12\n") << QStringLiteral("12") << 12;
    QTest::newRow("negative") << QByteArray("服务器地址类型=-3\n") << QStringLiteral("-3") << -3;
    QTest::newRow("0x hexadecimal") << QByteArray("服务器地址类型=0x10\n") << QStringLiteral("0x10") << 16;
    QTest::newRow("$ hexadecimal") << QByteArray("服务器地址类型=$1F\n") << QStringLiteral("$1F") << 31;
    // Text that does not parse whole as a decimal, 0x or $ hexadecimal 32-bit number sends -1.
    // This covers trailing letters, an empty value and 4294967296, which is beyond 32 bits.
    QTest::newRow("letters") << QByteArray("服务器地址类型=abc\n") << QStringLiteral("abc") << -1;
    QTest::newRow("digits then letters") << QByteArray("服务器地址类型=12abc\n") << QStringLiteral("12abc") << -1;
    QTest::newRow("empty") << QByteArray("服务器地址类型=\n") << QString() << -1;
    QTest::newRow("beyond 32 bits") << QByteArray("服务器地址类型=4294967296\n") << QStringLiteral("4294967296") << -1;
}

void TestLink::requestCode()
{
    QFETCH(QByteArray, addressTypeLine);
    QFETCH(QString, linkFlag);
    QFETCH(qint32, code);

    TestServer server(TestServer::Reply, "x");
    QVERIFY(server.listen());
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), settings(server.port(), addressTypeLine));

    MessageRecorder recorder;
    TfrmLink dialog;
    // LinkFlag is already filled in by construction, before `exec`, and it keeps the raw settings
    // text rather than the parsed number.
    QCOMPARE(dialog.LinkFlag, linkFlag);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(server.request().size(), recordSize);
    // The code takes the first four request bytes, little-endian, and the remaining 256 bytes stay
    // zero.
    QCOMPARE(qFromLittleEndian<qint32>(server.request().constData()), code);
    QCOMPARE(server.request().mid(4), QByteArray(256, '\0'));
}

void TestLink::noSettingsFile()
{
    TestServer server(TestServer::Reply, "Provider=SQLite;Data Source=default.db");
    // With no SYSTEMSET.INI the dialog must still reach this server, so the server has to own this
    // fixed local port. The case is skipped when the port is taken.
    if (!server.listen(47936))
        QSKIP("127.0.0.1:47936 is in use");
    TempProgramFolder folder;
    verifySuccess(runDialog(), QStringLiteral("Provider=SQLite;Data Source=default.db"));
    // All-zero request, meaning code 0, the same as an absent address-type key.
    QCOMPARE(server.request(), QByteArray(recordSize, '\0'));
}

void TestLink::realLinkd_data()
{
    QTest::addColumn<QByteArray>("addressTypeLine");
    QTest::addColumn<QString>("connectionString");

    QTest::newRow("code 1") << QByteArray("服务器地址类型=1\n") << QStringLiteral("Provider=PostgreSQL;Password=中文");
    // Letters in the setting give code -1, which linkd maps through its "-1=" entry.
    QTest::newRow("letters ask for -1") << QByteArray("服务器地址类型=abc\n") << QStringLiteral("Provider=SQLite;Data Source=minus.db");
    QTest::newRow("blanks removed") << QByteArray("服务器地址类型=2\n") << QStringLiteral("padded");
    // Code 9 has no entry in the linkd config, yet the dialog still reports success, with an empty
    // string.
    QTest::newRow("unknown code, no default") << QByteArray("服务器地址类型=9\n") << QString();
}

void TestLink::realLinkd()
{
    QFETCH(QByteArray, addressTypeLine);
    QFETCH(QString, connectionString);

    LinkdProcess linkd;
    // Maps codes 1, -1 and 2 to connection strings. The quoted value padded with blanks must reach
    // the dialog as just "padded".
    linkd.writeConfig(QStringLiteral("1=Provider=PostgreSQL;Password=中文\n"
                                     "-1=Provider=SQLite;Data Source=minus.db\n"
                                     "2=\"  padded  \"\n")
                          .toUtf8());
    // On a failed start, the process log is printed as the failure message.
    QVERIFY2(linkd.start(), linkd.log().constData());
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), settings(linkd.port(), addressTypeLine));
    verifySuccess(runDialog(), connectionString);
}

void TestLink::connectionRefused()
{
    quint16 closedPort = 0;
    {
        // The probe takes a free port and releases it when it leaves scope, so the dialog's
        // connect attempt meets a closed port.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), settings(closedPort));
    verifyLinkFailure(runDialog());
}

void TestLink::portOutOfRange()
{
    TempProgramFolder folder;
    // Builds normal settings, then swaps in port 70000, which does not fit 16 bits.
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), settings(0).replace("服务器端口=0", "服务器端口=70000"));
    const Outcome outcome = runDialog();
    QCOMPARE(outcome.result, int(QDialog::Rejected));
    // An unusable port rejects the dialog silently, without the link-failure box or a program-end
    // request, unlike a failed connection.
    QCOMPARE(outcome.messages.size(), 0);
    QVERIFY(!outcome.programEndRequested);
}

QTEST_MAIN(TestLink)
#include "tst_link.moc"
