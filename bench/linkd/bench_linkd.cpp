// Exchanges per second on loopback with 100 concurrent clients, each exchange one
// connection: the 260-byte request, the 260-byte reply, the server's close. Measured
// against palvenor-linkd and against the echo server, alternating, in the same run: each
// round pairs one run of each, and the figure is the median of the rounds' ratios, so that
// other work on the machine during one run moves the spread rather than the figure.
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Each of the clientCount sockets starts a new exchange as soon as its last one ends, so this is
// also the number of exchanges in flight at any moment.
constexpr int clientCount = 100;
// An odd count of rounds gives the list of ratios a single middle element.
constexpr int rounds = 11;
// The warm-up lets all clients reach their connect-and-reply cycle before counting starts;
// anything completed during it is discarded when m_completed is reset.
constexpr int warmUpMs = 300;
constexpr int measureMs = 1000;
// This is the length of the zero-filled request and also the exact number of reply bytes an
// exchange must receive to count as completed.
constexpr qsizetype recordSize = 260;
constexpr double target = 0.9;

// A server process of the benchmark; the port comes from its "listening on" line.
class ServerProcess
{
public:
    // The server's "listening on" line is read from standard error, so that is the channel start()
    // waits on.
    ServerProcess(const QString &program, const QStringList &arguments)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setReadChannel(QProcess::StandardError);
    }

    // The server is terminated when the object goes out of scope, so each measure() call ends its
    // own server before the next one starts.
    ~ServerProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    // The log is accumulated and matched again after each read because the line can arrive in
    // pieces; a return of 0 means no match before the process ended or stayed silent for 5 s.
    quint16 start()
    {
        m_process.start();
        static const QRegularExpression pattern(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray log;
        while (m_process.waitForReadyRead(5000)) {
            log += m_process.readAllStandardError();
            const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(log));
            if (match.hasMatch())
                return match.captured(1).toUShort();
        }
        return 0;
    }

private:
    QProcess m_process;
};

// Keeps clientCount exchanges in flight; counts the completed ones while counting is on.
class Load : public QObject
{
public:
    // Each socket's signals form a loop: connected writes the request, readyRead counts bytes, and
    // disconnected or a closing error calls finish, which calls begin again.
    explicit Load(quint16 port)
        : m_port(port)
        , m_request(recordSize, '\0')
    {
        for (int i = 0; i < clientCount; ++i) {
            auto client = std::make_unique<Client>();
            QTcpSocket *socket = &client->socket;
            Client *raw = client.get();
            connect(socket, &QTcpSocket::connected, this, [this, socket] { socket->write(m_request); });
            connect(socket, &QTcpSocket::readyRead, this, [raw] { raw->received += raw->socket.readAll().size(); });
            connect(socket, &QTcpSocket::disconnected, this, [this, raw] { finish(raw); });
            // The server closes after its reply, so RemoteHostClosedError is expected and not a
            // failure; finish runs here only once the socket is unconnected, and its active flag
            // absorbs a second call from disconnected.
            connect(socket, &QTcpSocket::errorOccurred, this, [this, raw](QAbstractSocket::SocketError error) {
                if (error != QAbstractSocket::RemoteHostClosedError)
                    ++m_failures;
                if (raw->socket.state() == QAbstractSocket::UnconnectedState)
                    finish(raw);
            });
            m_clients.push_back(std::move(client));
        }
    }

    // The rate divides completions by the measured time, not by measureMs, because runFor can
    // overrun by up to one 50 ms event pass; 30,600 completions in 1.02 s give 30,000 exchanges/s.
    double exchangesPerSecond()
    {
        for (auto &client : m_clients)
            begin(client.get());
        runFor(warmUpMs);
        m_completed = 0;
        const double seconds = BenchTiming::timeMs([] { runFor(measureMs); }) / 1000;
        const double rate = m_completed / seconds;
        // The stopping flag is set before the aborts so the resulting disconnections neither count
        // as failures nor start new exchanges.
        m_stopping = true;
        for (auto &client : m_clients)
            client->socket.abort();
        return rate;
    }

    int failures() const { return m_failures; }

private:
    // Clients are kept behind unique_ptr so the raw pointers captured by the signal lambdas stay
    // valid while the vector grows.
    struct Client
    {
        QTcpSocket socket;
        qint64 received = 0;
        bool active = false;
    };

    // The byte count is reset so bytes from the previous exchange on this socket never count
    // toward the new one.
    void begin(Client *client)
    {
        client->received = 0;
        client->active = true;
        client->socket.connectToHost(QHostAddress::LocalHost, m_port);
    }

    // A reply counts only at exactly recordSize bytes; more or fewer is a failure unless stopping.
    // The restart goes through the event loop instead of reconnecting from inside the socket's own
    // signal.
    void finish(Client *client)
    {
        if (!client->active)
            return;
        client->active = false;
        if (client->received == recordSize)
            ++m_completed;
        else if (!m_stopping)
            ++m_failures;
        if (!m_stopping)
            QTimer::singleShot(0, this, [this, client] { begin(client); });
    }

    static void runFor(int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    quint16 m_port;
    QByteArray m_request;
    std::vector<std::unique_ptr<Client>> m_clients;
    qint64 m_completed = 0;
    int m_failures = 0;
    bool m_stopping = false;
};

// Each call uses a fresh server process and fresh clients; failures add up across calls through
// the reference.
double measure(const QString &program, const QStringList &arguments, int &failures)
{
    ServerProcess server(program, arguments);
    const quint16 port = server.start();
    if (port == 0) {
        std::fprintf(stderr, "bench_linkd: %s did not start\n", qPrintable(program));
        std::exit(1);
    }
    Load load(port);
    const double rate = load.exchangesPerSecond();
    failures += load.failures();
    return rate;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("linkd.ini"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // With port 0 in the configuration, the port is read back from the server's listening line
    // rather than fixed.
    file.write("[server]\naddress=127.0.0.1\nport=0\n[codes]\n0=Provider=SQLite;Data Source=/srv/palvenor/site.db\n");
    file.close();

    QList<double> linkd;
    QList<double> echo;
    QList<double> ratios;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        // Which server runs first alternates too, so that neither always follows the other.
        const bool echoFirst = round % 2 == 0;
        if (echoFirst)
            echo << measure(QStringLiteral(PV_ECHO_PROGRAM), {}, failures);
        linkd << measure(QStringLiteral(PV_LINKD_PROGRAM), {QStringLiteral("--config"), config}, failures);
        if (!echoFirst)
            echo << measure(QStringLiteral(PV_ECHO_PROGRAM), {}, failures);
        // Each ratio pairs the two runs of the same round, so 27,000 against 30,000 gives 0.90,
        // which meets the target.
        ratios << linkd.last() / echo.last();
    }
    // The figure is the median of per-round ratios, not the ratio of the two printed medians.
    const double ratio = BenchTiming::median(ratios);
    const auto [lowest, highest] = BenchTiming::range(ratios);
    std::printf("linkd: %d concurrent clients, median of %d rounds %.0f exchanges/s against %.0f of the echo server:"
                " ratio %.2f, rounds %.2f to %.2f, load average %.1f (target %.2f or better: %s)%s\n",
                clientCount, rounds, BenchTiming::median(linkd), BenchTiming::median(echo), ratio, lowest, highest,
                BenchTiming::loadAverage(), target, ratio >= target ? "met" : "MISSED",
                failures > 0 ? qPrintable(QStringLiteral(", %1 failed exchanges").arg(failures)) : "");
    return 0;
}
