// How the time palvenor-linkd takes to read its configuration grows with the number of
// request codes: --check of 10,000 codes against --check of 1,000, each less the time of
// --check of one code (the start of the process), in the same run. A linear load makes
// the ratio about 10, a quadratic one about 100.
#include "BenchTiming.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int runs = 7;
constexpr int smallCount = 1000;
constexpr int largeCount = 10000;
constexpr double target = 20;

QString writeConfig(const QTemporaryDir &dir, int codeCount)
{
    const QString path = dir.filePath(QStringLiteral("linkd%1.ini").arg(codeCount));
    QByteArray content("[server]\naddress=127.0.0.1\nport=0\n[codes]\n");
    for (int code = 0; code < codeCount; ++code)
        content += QByteArray::number(code) + "=Provider=SQLite;Data Source=/srv/palvenor/site" + QByteArray::number(code)
                   + ".db\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        std::fprintf(stderr, "bench_linkd_load: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

// Median milliseconds of --check on configPath.
double checkMs(const QString &configPath)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        times << BenchTiming::timeMs([&] {
            process.start(QStringLiteral(PV_LINKD_PROGRAM), {QStringLiteral("--config"), configPath, QStringLiteral("--check")});
            process.waitForFinished(-1);
        });
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "bench_linkd_load: --check failed on %s: %s\n", qPrintable(configPath),
                         process.readAllStandardError().constData());
            std::exit(1);
        }
    }
    return BenchTiming::median(times);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString one = writeConfig(dir, 1);
    const QString small = writeConfig(dir, smallCount);
    const QString large = writeConfig(dir, largeCount);

    const double start = checkMs(one);
    const double smallLoad = checkMs(small) - start;
    const double largeLoad = checkMs(large) - start;
    // A load too short to tell from the start counts as one millisecond.
    const double ratio = largeLoad / std::max(smallLoad, 1.0);
    std::printf("linkd load: %d request codes take %.0f ms, %d take %.0f ms (beyond a start of %.0f ms): ratio %.1f "
                "(linear 10, quadratic 100; target %.0f or less%s)\n",
                largeCount, largeLoad, smallCount, smallLoad, start, ratio, target, ratio <= target ? "" : ", MISSED");
    return 0;
}
