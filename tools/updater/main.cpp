// PalvenMainUpdate: applies the update package that the shell downloaded into
// "updateFile" to the program folder, then starts the shell again (after a failure too,
// with the old set, so that the workstation reaches its login). Started by the shell
// without arguments; --wait-seconds N sets how long it waits for the shell to end
// (default 60). Without a display (or on the offscreen platform) it works without its
// window. What it did is also in PalvenMainUpdate.log in the program folder.
#include "UpdateLog.h"
#include "UpdateRun.h"
#include "UpdaterWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

constexpr int DefaultWaitSeconds = 60;

// Test hook: PALVENMAINUPDATE_TEST_KILL_AFTER_STEP=N ends the updater with SIGKILL right
// after the N-th step that changes the program folder, as kill -9 or a power cut would, so
// that the tests can show that the next start leaves a whole set. Unset, it does nothing.
FileSetReplacement::StepHook killAfterStepForTests(UpdateLog &log)
{
    bool isSet = false;
    const int killAfter = qEnvironmentVariableIntValue("PALVENMAINUPDATE_TEST_KILL_AFTER_STEP", &isSet);
    if (!isSet || killAfter < 1)
        return {};
    // Shared by the copies of the hook that the run and its file sets keep.
    auto steps = std::make_shared<int>(0);
    return [killAfter, steps, &log](const QString &step) {
        if (++*steps < killAfter)
            return;
        log.write(QStringLiteral("test hook: killed after step %1, %2").arg(*steps).arg(step));
        std::raise(SIGKILL);
    };
}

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
    return (outcome.updated || outcome.current) && outcome.restarted ? 0 : 1;
}

int runWithoutWindow(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    UpdateLog log;
    UpdateRun run(waitSeconds(app), killAfterStepForTests(log));
    const UpdateRun::Outcome outcome = run.run([&](int, const QString &text) { log.write(text); });
    log.write(outcome.message);
    return exitCode(outcome);
}

int runWithWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    UpdateLog log;
    UpdaterWindow window;
    UpdateRun run(waitSeconds(app), killAfterStepForTests(log));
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
