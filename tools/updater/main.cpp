// PalvenMainUpdate: applies the update package that the shell downloaded into
// "updateFile" to the program folder, then starts the shell again. Started by the shell
// without arguments; --wait-seconds N sets how long it waits for the shell to end
// (default 60). Without a display (or on the offscreen platform) it works without its
// window. What it did is also in PalvenMainUpdate.log in the program folder.
#include "UpdateLog.h"
#include "UpdateRun.h"
#include "UpdaterWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QThread>

namespace {

constexpr int DefaultWaitSeconds = 60;

// A window nobody can see would wait for ever on a failure: without a screen, or on Qt's
// platforms without one, the updater works without its window.
bool hasDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

int waitSeconds(const QCoreApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption wait(QStringLiteral("wait-seconds"), QStringLiteral("How long to wait for the shell to end."),
                                  QStringLiteral("seconds"), QString::number(DefaultWaitSeconds));
    parser.addOption(wait);
    parser.process(app);
    bool ok = false;
    const int seconds = parser.value(wait).toInt(&ok);
    return ok && seconds >= 0 ? seconds : DefaultWaitSeconds;
}

int exitCode(const UpdateRun::Outcome &outcome)
{
    return outcome.updated && outcome.restarted ? 0 : 1;
}

int runWithoutWindow(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    UpdateLog log;
    UpdateRun run(waitSeconds(app));
    const UpdateRun::Outcome outcome = run.run([&](int, const QString &text) { log.write(text); });
    log.write(outcome.message);
    return exitCode(outcome);
}

int runWithWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    UpdateLog log;
    UpdaterWindow window;
    UpdateRun run(waitSeconds(app));
    UpdateRun::Outcome outcome;
    QThread *worker = QThread::create([&] {
        outcome = run.run([&](int percent, const QString &text) {
            log.write(text);
            QMetaObject::invokeMethod(&window, [&window, percent, text] { window.showProgress(percent, text); },
                                      Qt::QueuedConnection);
        });
        log.write(outcome.message);
    });
    QObject::connect(worker, &QThread::finished, &window, [&] { window.showOutcome(outcome); });
    window.show();
    worker->start();
    const int result = QApplication::exec();
    worker->wait();
    delete worker;
    return result == 0 ? exitCode(outcome) : result;
}

} // namespace

int main(int argc, char *argv[])
{
    return hasDisplay() ? runWithWindow(argc, argv) : runWithoutWindow(argc, argv);
}
