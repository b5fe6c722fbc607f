/*
 * Timing helpers the benchmarks share: a wall-clock time of one call in fractional milliseconds,
 * the median and extremes of a sample, the prefixes a user types and erases in a search box, a
 * per-keystroke median over them, and the one-minute load average read from /proc.
 */
#include "BenchTiming.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

namespace BenchTiming {

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    // Nanoseconds divided by 1e6 keep the sub-millisecond part that a whole-millisecond reading
    // would drop.
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // Four values [1, 2, 3, 4] give index 2, so the result is 3, the upper middle.
    return values.at(values.size() / 2);
}

std::pair<double, double> range(const QList<double> &values)
{
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    return {*smallest, *largest};
}

QStringList typedAndErased(const QStringList &words, int shortest)
{
    QStringList texts;
    for (const QString &word : words) {
        for (int n = 1; n <= word.size(); ++n)
            texts << word.left(n);
        // For "abc" with shortest 1 the texts are a, ab, abc, ab, a.
        for (int n = word.size() - 1; n >= shortest; --n)
            texts << word.left(n);
    }
    return texts;
}

double medianPerKeystroke(const QStringList &texts, int rounds, const std::function<void(const QString &)> &keystroke)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &text : texts)
            times << timeMs([&] { keystroke(text); });
    }
    return median(times);
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    // The first space-separated field of the file is the one-minute figure.
    const double load = file.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

} // namespace BenchTiming
