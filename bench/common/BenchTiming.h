#pragma once

#include <QList>

#include <functional>

// The timing the benchmarks share: each figure is taken over repeated runs, in
// milliseconds, so that one run disturbed by other work on the machine does not decide it.
namespace BenchTiming {

// Milliseconds that one run of `work` took.
double timeMs(const std::function<void()> &work);

// The middle of the values (the upper middle of an even count); values must not be empty.
double median(QList<double> values);

} // namespace BenchTiming
