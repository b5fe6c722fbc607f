#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// The timing the benchmarks share: each figure is taken over repeated runs, in
// milliseconds, so that one run disturbed by other work on the machine does not decide it.
namespace BenchTiming {

// Milliseconds that one run of `work` took.
double timeMs(const std::function<void()> &work);

// The middle of the values (the upper middle of an even count); values must not be empty.
double median(QList<double> values);
// The smallest and the largest of the values, the spread a median is reported with;
// values must not be empty.
std::pair<double, double> range(const QList<double> &values);

// What a user types and erases in a search box, word by word: each word typed a character
// at a time, then erased down to `shortest` characters.
QStringList typedAndErased(const QStringList &words, int shortest);
// The median time of one keystroke's work over `rounds` passes through the texts.
double medianPerKeystroke(const QStringList &texts, int rounds, const std::function<void(const QString &)> &keystroke);

// The machine's load average over the last minute (/proc/loadavg), printed beside a figure
// taken while other work may have run; -1 when it cannot be read.
double loadAverage();

} // namespace BenchTiming
