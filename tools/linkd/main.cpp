// palvenor-linkd: hands each link client the connection string configured for its
// request code. SIGTERM and SIGINT stop it once the clients already accepted are answered
// (each within the request time-out); SIGHUP reads the configuration file again and takes
// it only when it passes the check, else the one in use stays. Exit codes: 0 stopped by
// SIGTERM/SIGINT or --check passed, 1 cannot listen or install the signal handlers, 2 bad
// command line or configuration.
#include "LinkConfig.h"
#include "LinkLog.h"
#include "LinkServer.h"
#include "SignalWatcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

// The exit codes that main and serve return besides 0.
constexpr int exitRuntimeFailure = 1;
constexpr int exitBadInput = 2;

QString signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    // Only the three watched signals are expected; any other shows as its number.
    default: return QString::number(signalNumber);
    }
}

QString describe(const LinkConfig &config)
{
    // Counts only the listed codes, e.g. "3 request codes, a default reply".
    return QStringLiteral("%1 request codes, %2")
        .arg(config.texts.size())
        .arg(config.defaultText ? QStringLiteral("a default reply") : QStringLiteral("no default reply"));
}

// Loads configFile; logs each problem and returns nothing when there is one.
std::optional<LinkConfig> loadChecked(const QString &configFile)
{
    QStringList problems;
    // The config is built even when there are problems; it is returned only when the list stays
    // empty.
    LinkConfig config = LinkConfig::load(configFile, problems);
    for (const QString &problem : std::as_const(problems))
        linkLog(QStringLiteral("%1: %2").arg(configFile, problem));
    if (!problems.isEmpty())
        return std::nullopt;
    return config;
}

// The server keeps the address and port it listens on until it is started again.
class Reloader
{
public:
    // Keeps the address and port of the first configuration only, so every reload compares with
    // what is bound, not with the previous reload.
    Reloader(QString configFile, const LinkConfig &started)
        : m_configFile(std::move(configFile))
        , m_address(started.address)
        , m_port(started.port)
    {
    }

    void reload(LinkServer &server) const
    {
        // A faulty file leaves the server as it is; each problem has already been logged by
        // loadChecked.
        std::optional<LinkConfig> config = loadChecked(m_configFile);
        if (!config) {
            linkLog(QStringLiteral("SIGHUP: the configuration is not taken; the one in use stays (%1)")
                        .arg(describe(server.config())));
            return;
        }
        // A changed address or port is still stored in the server's configuration but only logged;
        // listen() is not called again.
        const bool listenerChanged = config->address != m_address || config->port != m_port;
        server.setConfig(std::move(*config));
        linkLog(QStringLiteral("SIGHUP: configuration reloaded (%1)%2")
                    .arg(describe(server.config()),
                         listenerChanged ? QStringLiteral("; a new address or port takes effect at the next start")
                                         : QString()));
    }

private:
    QString m_configFile;
    QHostAddress m_address;
    quint16 m_port;
};

int serve(const QString &configFile, const LinkConfig &config)
{
    // Handlers go in before listening; a signal that arrives before exec runs waits as a byte in
    // the socket pair.
    SignalWatcher signalWatcher;
    if (!signalWatcher.install()) {
        linkLog(QStringLiteral("cannot install the signal handlers: %1").arg(signalWatcher.errorString()));
        return exitRuntimeFailure;
    }
    LinkServer server(config);
    if (!server.listen()) {
        linkLog(QStringLiteral("cannot listen on %1:%2: %3")
                    .arg(config.address.toString())
                    .arg(config.port)
                    .arg(server.errorString()));
        return exitRuntimeFailure;
    }
    const Reloader reloader(configFile, config);
    int stopSignal = 0;
    // The lambda runs in the event loop through the watcher's signal, never inside the signal
    // handler itself.
    QObject::connect(&signalWatcher, &SignalWatcher::received, &server, [&](int signalNumber) {
        if (signalNumber == SIGHUP) {
            reloader.reload(server);
            return;
        }
        // A second SIGTERM or SIGINT while stopping is ignored, while SIGHUP still reloads.
        if (stopSignal != 0)
            return;
        stopSignal = signalNumber;
        // stop() first accepts the clients waiting in the listen queue, so clientCount is read
        // after it and includes them.
        server.stop();
        if (server.clientCount() > 0)
            linkLog(QStringLiteral("stopping on %1: answering the %2 clients already accepted")
                        .arg(signalName(signalNumber))
                        .arg(server.clientCount()));
    });
    // With no client left stopped is emitted queued, so this runs once exec is under way and quit
    // takes effect.
    QObject::connect(&server, &LinkServer::stopped, qApp, [&stopSignal] {
        linkLog(QStringLiteral("stopped on %1").arg(signalName(stopSignal)));
        QCoreApplication::quit();
    });
    // The server's own port is printed, which differs from the configured one when port 0 picked a
    // free port.
    linkLog(QStringLiteral("listening on %1:%2 (%3)").arg(server.address().toString()).arg(server.port()).arg(describe(config)));
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("palvenor-linkd"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Link server: answers each 260-byte link request with the "
                                                    "connection string configured for its request code. "
                                                    "SIGHUP reads the configuration file again."));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("The configuration file."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Check the configuration file and exit (0 when usable, 2 when not)."));
    parser.addOption(configOption);
    parser.addOption(checkOption);
    // Any positional argument is an error; parse puts unknown options into errorText.
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        linkLog(parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText());
        return exitBadInput;
    }
    // showHelp prints the help and exits the process with code 0.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.isSet(configOption)) {
        linkLog(QStringLiteral("missing --config FILE (see --help)"));
        return exitBadInput;
    }

    const QString configFile = parser.value(configOption);
    // A faulty file exits with 2 before any socket is opened, with or without --check.
    const std::optional<LinkConfig> config = loadChecked(configFile);
    if (!config)
        return exitBadInput;
    if (parser.isSet(checkOption)) {
        // This goes to stdout, unlike every other message, which goes to stderr through linkLog.
        std::printf("%s: usable (%s)\n", qPrintable(configFile), qPrintable(describe(*config)));
        return 0;
    }
    return serve(configFile, *config);
}
