// palvenor-linkd: hands each link client the connection string configured for its
// request code. Exit codes: 0 stopped by SIGTERM/SIGINT or --check passed, 1 cannot
// listen or install the signal handlers, 2 bad command line or configuration.
#include "LinkConfig.h"
#include "LinkLog.h"
#include "LinkServer.h"
#include "SignalWatcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

constexpr int exitRuntimeFailure = 1;
constexpr int exitBadInput = 2;

QString signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QString::number(signalNumber);
    }
}

QString describe(const LinkConfig &config)
{
    return QStringLiteral("%1 request codes, %2")
        .arg(config.texts.size())
        .arg(config.defaultText ? QStringLiteral("a default reply") : QStringLiteral("no default reply"));
}

int serve(const LinkConfig &config)
{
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
    QObject::connect(&signalWatcher, &SignalWatcher::received, qApp, [](int signalNumber) {
        linkLog(QStringLiteral("stopped on %1").arg(signalName(signalNumber)));
        QCoreApplication::quit();
    });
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
                                                    "connection string configured for its request code."));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("The configuration file."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Check the configuration file and exit (0 when usable, 2 when not)."));
    parser.addOption(configOption);
    parser.addOption(checkOption);
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        linkLog(parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText());
        return exitBadInput;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.isSet(configOption)) {
        linkLog(QStringLiteral("missing --config FILE (see --help)"));
        return exitBadInput;
    }

    const QString configFile = parser.value(configOption);
    QStringList problems;
    const LinkConfig config = LinkConfig::load(configFile, problems);
    for (const QString &problem : std::as_const(problems))
        linkLog(QStringLiteral("%1: %2").arg(configFile, problem));
    if (!problems.isEmpty())
        return exitBadInput;
    if (parser.isSet(checkOption)) {
        std::printf("%s: usable (%s)\n", qPrintable(configFile), qPrintable(describe(config)));
        return 0;
    }
    return serve(config);
}
