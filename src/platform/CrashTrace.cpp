/*
 * Records which plug-in module was at work when the process dies of a fatal signal. Callers
 * publish prepared texts through two atomic pointers: one for the plug-in call in progress and one
 * for the active tab's module. The handler installed by install() picks one of them and writes its
 * marker file. It then writes a timestamped line to the log and to standard error, using only
 * open, write and close on fixed buffers, and raises the signal again. The next start reads the
 * marker once through takeLastCrash. install() has to run first, because it builds the paths the
 * handler writes to.
 */
#include "CrashTrace.h"

#include "ShellLog.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

struct CrashTraceTexts
{
    QByteArray description; // Quillet.dll, form 2 "密码修改"
    QByteArray marker;      // library, form id, form name and where, one a line
    // Taken when the texts are prepared, so that the handler never has to call localtime.
    long utcOffsetSeconds = 0;
};

namespace {

constexpr std::array FatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Enough for any name a catalogue holds; longer ones are cut.
constexpr qsizetype MaxNameLength = 200;

// Set by PluginCallTrace. A nested trace saves the outer one and restores it when destroyed, so
// traces have to end in the reverse order of their start.
std::atomic<const CrashTraceTexts *> g_currentCall{nullptr};
std::atomic<const CrashTraceTexts *> g_activeModule{nullptr};
// The handler only loads these pointers. An atomic that needed a lock could deadlock inside a
// signal handler.
static_assert(std::atomic<const CrashTraceTexts *>::is_always_lock_free);

// The last line of the marker: where the module was at work.
constexpr char InPluginCall[] = "call";
constexpr char WhileTabActive[] = "tab";

// Prepared by install(): a signal handler cannot build paths.
QByteArray g_logPath;
QByteArray g_markerPath;
long g_utcOffsetSeconds = 0;
// A crash from a stack overflow has no stack left to run the handler on.
alignas(16) std::array<char, 64 * 1024> g_alternateStack;

// ---- async-signal-safe pieces: no allocation, no locks, only write(2) and friends ----

struct LineBuffer
{
    // Fixed size: add drops whatever goes past 1024 bytes without a word. A long description
    // therefore shortens the line but never overflows it.
    std::array<char, 1024> bytes;
    size_t length = 0;

    void add(const char *text, size_t size)
    {
        for (size_t i = 0; i < size && length < bytes.size(); ++i)
            bytes[length++] = text[i];
    }
    void add(const char *text)
    {
        size_t size = 0;
        while (text[size])
            ++size;
        add(text, size);
    }
    // Collects the digits least significant first, pads them with zeros up to width, then emits
    // the sign and the digits in reverse. For example, (7, 2) gives "07" and (-5, 2) gives "-05",
    // with the sign outside the padding.
    void addNumber(long value, int width = 0)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // Negating in unsigned arithmetic also covers LONG_MIN, whose negation does not fit in a
        // long.
        unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest > 0 && count < 20);
        while (count < width)
            digits[count++] = '0';
        if (negative)
            add("-");
        while (count > 0)
            add(&digits[--count], 1);
    }
};

// Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
void civilFromDays(long days, long &year, long &month, long &day)
{
    // Trace for day 0: the shift gives 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear
    // 306 and monthIndex 10. That makes day 1, month 1 and year 369 + 1600 + 1 = 1970.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // Index 0 is March, so the year ends with February and a leap day falls at its end. Indexes 10
    // and 11 are January and February of the next civil year, which is why the year gains one for
    // months up to 2.
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The time as ShellLog writes it, in local time by the offset known when the call began.
void addTimestamp(LineBuffer &line, long utcOffsetSeconds)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long seconds = static_cast<long>(now.tv_sec) + utcOffsetSeconds;
    long days = seconds / 86400;
    long secondOfDay = seconds % 86400;
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder. For
    // example, seconds -1 gives days 0 and remainder -1, which becomes second 86399 of day -1:
    // 1969-12-31 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    long year = 0, month = 0, day = 0;
    civilFromDays(days, year, month, day);
    line.addNumber(year, 4);
    line.add("-");
    line.addNumber(month, 2);
    line.add("-");
    line.addNumber(day, 2);
    line.add(" ");
    line.addNumber(secondOfDay / 3600, 2);
    line.add(":");
    line.addNumber(secondOfDay / 60 % 60, 2);
    line.add(":");
    line.addNumber(secondOfDay % 60, 2);
    line.add(".");
    line.addNumber(now.tv_nsec / 1000000, 3);
}

const char *signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    }
    return "fatal signal";
}

// Retries after EINTR and stops at the first other error or at a zero-byte write, because the
// handler has no way to report a failure.
void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void writeFile(const QByteArray &path, int flags, const char *data, size_t size)
{
    // O_CLOEXEC keeps the descriptor out of any program started while it is open.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return;
    writeAll(fd, data, size);
    ::close(fd);
}

extern "C" void onFatalSignal(int signalNumber)
{
    // open and write may change errno, so it is put back before the signal is raised again.
    const int savedErrno = errno;
    const CrashTraceTexts *call = g_currentCall.load();
    // A plug-in call in progress wins over the active tab's module. With neither, no marker is
    // written and the log line names no module.
    const CrashTraceTexts *module = call ? call : g_activeModule.load();
    // The marker first: it is what the next start names the module by.
    if (module)
        writeFile(g_markerPath, O_TRUNC, module->marker.constData(), static_cast<size_t>(module->marker.size()));
    LineBuffer line;
    // With no module, the offset falls back to the one taken by install().
    addTimestamp(line, module ? module->utcOffsetSeconds : g_utcOffsetSeconds);
    line.add(" fatal palvenor.plugins: ");
    line.add(signalName(signalNumber));
    line.add(" (signal ");
    line.addNumber(signalNumber);
    line.add(") ");
    if (call) {
        line.add("in the plug-in call ");
    } else {
        line.add("outside any plug-in call");
        if (module)
            line.add(", with the module tab active: ");
    }
    if (module)
        line.add(module->description.constData(), static_cast<size_t>(module->description.size()));
    line.add("\n");
    writeFile(g_logPath, O_APPEND, line.bytes.data(), line.length);
    writeAll(STDERR_FILENO, line.bytes.data(), line.length);
    errno = savedErrno;
    // SA_RESETHAND has put the default action back; it ends the process once this returns.
    raise(signalNumber);
}

// Seconds east of UTC, taken from tm_gmtoff, or 0 when localtime_r fails.
long currentUtcOffset()
{
    const time_t now = time(nullptr);
    tm local{};
    return localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

// Cuts the name to MaxNameLength characters. simplified() then turns line breaks and runs of
// whitespace into single spaces, so that each name stays on its own marker line.
QString cut(const QString &text)
{
    return text.left(MaxNameLength).simplified();
}

std::unique_ptr<CrashTraceTexts> prepareTexts(const QString &library, int formId, const QString &formName,
                                              const char *where)
{
    auto texts = std::make_unique<CrashTraceTexts>();
    const QString name = cut(library);
    const QString title = cut(formName);
    texts->description = (name + QStringLiteral(", form ") + QString::number(formId) + QStringLiteral(" \"") + title
                          + u'"')
                             .toUtf8();
    // Four lines, each ended by '\n': the library, the form id, the form name and where the module
    // was at work. takeLastCrash splits them back in this order.
    texts->marker = (name + u'\n' + QString::number(formId) + u'\n' + title + u'\n').toUtf8() + where + '\n';
    texts->utcOffsetSeconds = currentUtcOffset();
    return texts;
}

} // namespace

namespace CrashTrace {

void install(const QString &folder)
{
    // The paths are encoded once here, so the handler only passes stored bytes to open.
    g_logPath = QFile::encodeName(folder + u'/' + QLatin1String(ShellLog::FileName));
    g_markerPath = QFile::encodeName(folder + u'/' + QLatin1String(MarkerFileName));
    g_utcOffsetSeconds = currentUtcOffset();

    stack_t stack{};
    stack.ss_sp = g_alternateStack.data();
    stack.ss_size = g_alternateStack.size();
    // The alternate stack serves the thread that calls install(). With SA_ONSTACK the handler runs
    // on that stack, even when the thread's own stack has overflowed.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // SA_RESETHAND restores the default action as the handler is entered. The raise at the end of
    // the handler then ends the process instead of entering the handler again.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : FatalSignals)
        sigaction(signalNumber, &action, nullptr);
}

std::optional<LastCrash> takeLastCrash(const QString &folder)
{
    QFile marker(folder + u'/' + QLatin1String(MarkerFileName));
    if (!marker.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The marker is removed right after reading and before it is checked, so even a malformed one
    // is consumed. For example, "lib\n7\ntitle\ncall\n" splits into five parts, the last one
    // empty.
    const QList<QByteArray> lines = marker.readAll().split('\n');
    marker.close();
    marker.remove();
    if (lines.size() < 3 || lines.at(0).isEmpty())
        return std::nullopt;
    // Markers of older shells end after the form name: they named plug-in calls only.
    const bool inPluginCall = lines.size() < 4 || lines.at(3) != WhileTabActive;
    // toInt gives 0 for a form id that is not a number.
    return LastCrash{QString::fromUtf8(lines.at(0)), lines.at(1).toInt(), QString::fromUtf8(lines.at(2)), inPluginCall};
}

} // namespace CrashTrace

// The texts are fully built before the constructor body publishes them, so the handler never sees
// them half made.
PluginCallTrace::PluginCallTrace(const QString &library, int formId, const QString &formName)
    : m_texts(prepareTexts(library, formId, formName, InPluginCall).release())
    , m_previous(g_currentCall.load())
{
    g_currentCall.store(m_texts);
}

PluginCallTrace::~PluginCallTrace()
{
    // Unpublished before the delete, so the handler cannot load this call's texts once they are
    // freed.
    g_currentCall.store(m_previous);
    delete m_texts;
}

ActiveModuleTrace::ActiveModuleTrace() = default;

ActiveModuleTrace::~ActiveModuleTrace()
{
    clear();
}

void ActiveModuleTrace::set(const QString &library, int formId, const QString &formName)
{
    replace(prepareTexts(library, formId, formName, WhileTabActive));
}

void ActiveModuleTrace::clear()
{
    replace(nullptr);
}

// Publishes the new texts, which are null for clear(), before anything is released. The texts
// replaced now move to m_retired, and the ones retired by the previous change are freed only then,
// one change after they stopped being published.
void ActiveModuleTrace::replace(std::unique_ptr<CrashTraceTexts> texts)
{
    g_activeModule.store(texts.get());
    m_retired = std::move(m_current);
    m_current = std::move(texts);
}
