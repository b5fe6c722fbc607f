// CPU time of the notification window's fade-in (100 steps of 20 ms, the picture drawn at
// every step) against an idle window of the same size shown for the same wall time, both
// measured in the same run; and, for scale, what decoding the picture at every step would
// add. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchTiming.h"
#include "FakeLauncher.h"
#include "TempProgramFolder.h"
#include "messages/U_FromXf10.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

constexpr int rounds = 3;

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// CPU milliseconds the event loop spends until `done` says so.
double cpuWhile(const std::function<bool()> &done)
{
    const double start = cpuMs();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return cpuMs() - start;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempProgramFolder folder;
    const QString picture = QStringLiteral(PV_RESOURCES_DIR "/Image/fxct1.PNG");
    FakeLauncher launcher;

    QList<double> fade;
    QList<double> idle;
    QList<double> wall;
    QSize size;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        auto *window = new TfrmFromXf10(launcher, picture);
        window->show();
        fade << cpuWhile([window] { return !window->isFading(); });
        const qint64 fadeWallMs = clock.elapsed();
        wall << double(fadeWallMs);
        size = window->size();
        delete window;

        QWidget plain(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        plain.resize(size);
        plain.show();
        QElapsedTimer idleClock;
        idleClock.start();
        idle << cpuWhile([&] { return idleClock.elapsed() >= fadeWallMs; });
    }
    const double decodeEveryStep = BenchTiming::timeMs([&] {
        for (int step = 0; step < TfrmFromXf10::FadeSteps; ++step)
            QImageReader(picture).read();
    });

    const double fadeMs = BenchTiming::median(fade);
    const double idleMs = BenchTiming::median(idle);
    std::printf("notification fade: %d steps of %d ms on a %dx%d picture, wall %.0f ms\n",
                TfrmFromXf10::FadeSteps, TfrmFromXf10::FadeIntervalMs, size.width(), size.height(),
                BenchTiming::median(wall));
    std::printf("  fade CPU %.1f ms, idle window CPU %.1f ms over the same time: ratio %.2f\n", fadeMs, idleMs,
                fadeMs / qMax(idleMs, 0.1));
    std::printf("  decoding the picture at every step would add %.1f ms (%.2f x the fade)\n", decodeEveryStep,
                decodeEveryStep / qMax(fadeMs, 0.1));
    return 0;
}
