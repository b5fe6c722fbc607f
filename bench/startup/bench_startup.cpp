// Start-up of the shell on the demo site as a user feels it, against a bare Qt main window
// showing one label of Chinese text in the shell's font, started and measured the same way
// on the same Xvfb display: the time from the start of the process to a login dialog that
// takes input (mapped, painted, with the keyboard focus), and the time from the Enter that
// ends the login to the main window painted with its home page. Each figure ends when the
// screen shows it: the bare window when its text is painted, the login dialog when its
// login button is, the main window when the module tree of the home page is. The password
// is typed after a pause of a second, as a person does, so work that the shell does while
// the login dialog waits is not counted. Resident memory after the login too.
#include "Desktop.h"
#include "E2eSite.h"
#include "ScreenProbe.h"
#include "XvfbDisplay.h"
#include "platform/ProfileFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 5;
constexpr int PollMs = 5;
constexpr int SettleMs = 500;
constexpr int ReadingPauseMs = 1000;
constexpr double LoginTarget = 1.5;
constexpr double MainWindowTarget = 1.0;
constexpr int MoreLibrariesTarget = 20;
constexpr int PaintTimeoutMs = 30000;

// The bare window's label sits at the left of the screen's middle row.
const QRect BareTextArea(0, 380, 400, 40);
// The middle of the login button, in the dialog's client area.
const QPoint LoginButtonCentre(533 + 96 + 112, 61 + 288 + 24);
// Inside the home page's module tree, right of its item texts, where the module area shows
// its background picture (never pure white) until the home page is painted.
const QRect HomePageTreeArea(1280 - 80, 600, 16, 16);

struct Sample
{
    qint64 startupMs = -1; // the bare window: start to shown; the shell: Enter to the main window
    qint64 residentKiB = -1;
    qint64 toLoginMs = -1; // the shell: start to the login dialog
    QStringList libraries; // the bare window when shown; the shell at its login dialog
};

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The shared libraries the process has mapped, by file name.
QStringList mappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0 || !line.contains(".so"))
            continue;
        const QString name = QFileInfo(QString::fromLocal8Bit(line.mid(slash))).fileName();
        if (!libraries.contains(name))
            libraries.append(name);
    }
    return libraries;
}

// Libraries that only the operator desk's charts, the notification's sound or a SQL Server
// site need: none of them belongs at the login dialog of an SQLite site.
QStringList notNeededAtLogin(const QStringList &libraries)
{
    static const QStringList stems{QStringLiteral("libQt6Charts"), QStringLiteral("libQt6Multimedia"),
                                   QStringLiteral("libpulse"), QStringLiteral("libsndfile"),
                                   QStringLiteral("libFLAC"), QStringLiteral("libvorbis"), QStringLiteral("libopus"),
                                   QStringLiteral("libmp3lame"), QStringLiteral("libmpg123"), QStringLiteral("libodbc")};
    QStringList found;
    for (const QString &library : libraries) {
        for (const QString &stem : stems) {
            if (library.startsWith(stem))
                found.append(library);
        }
    }
    return found;
}

void report(const char *what, const Desktop &desktop)
{
    QStringList shown;
    for (const QString &id : desktop.windows(QStringLiteral(".")))
        shown.append(desktop.windowName(id));
    std::fprintf(stderr, "bench_startup: %s; windows shown: %s\n", what, qPrintable(shown.join(QStringLiteral(", "))));
}

bool hasTextPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 96)
                return true;
        }
    }
    return false;
}

bool isBlue(const QImage &pixel)
{
    return !pixel.isNull() && qBlue(pixel.pixel(0, 0)) > qRed(pixel.pixel(0, 0)) + 80;
}

bool isWhite(const QImage &image)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xffffffu) != 0xffffffu)
                return false;
        }
    }
    return true;
}

// Polls until the screen shows what `painted` looks for; false after the time-out.
template<typename Check>
bool waitUntil(Check painted)
{
    const QDeadlineTimer deadline(PaintTimeoutMs);
    while (!painted()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(PollMs);
    }
    return true;
}

void stop(QProcess &process)
{
    process.kill();
    process.waitForFinished(5000);
}

Sample bareWindow(const Desktop &desktop, const ScreenProbe &screen, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(PV_BINARY_DIR "/bench/bench_bare_window"), {});
    Sample sample;
    if (desktop.waitForWindow(QStringLiteral("^PvBareWindow$"), 30000).isEmpty()
        || !waitUntil([&] { return hasTextPixel(screen.grab(BareTextArea)); })) {
        report("no bare window with its text", desktop);
    } else {
        sample.startupMs = clock.elapsed();
        QTest::qWait(SettleMs);
        sample.residentKiB = residentKiB(process.processId());
        sample.libraries = mappedLibraries(process.processId());
    }
    stop(process);
    return sample;
}

Sample shell(const Desktop &desktop, const ScreenProbe &screen, const QProcessEnvironment &environment,
             const E2eSite &site)
{
    // Every run logs in as a workstation's first login does: no last user in TiShi.INI, so
    // the account box is empty and has the focus.
    QFile::remove(site.path() + QStringLiteral("/TiShi.INI"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(site.path());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(site.program(), {});
    Sample sample;
    const QString login = desktop.waitForWindow(QStringLiteral("^登录$"), 30000);
    const auto takesInput = [&] {
        return screen.focusWindow() == login
               && isBlue(screen.grab(QRect(screen.toScreen(login, LoginButtonCentre), QSize(1, 1))));
    };
    if (login.isEmpty() || !waitUntil(takesInput)) {
        report("no login dialog that takes input", desktop);
    } else {
        const qint64 toLogin = clock.elapsed();
        sample.libraries = mappedLibraries(process.processId());
        QTest::qWait(ReadingPauseMs);
        desktop.type(QStringLiteral("LIXM"));
        desktop.key(QStringLiteral("Return"));
        desktop.type(QStringLiteral("Li@123"));
        clock.restart();
        desktop.key(QStringLiteral("Return"));
        if (!desktop.waitForWindow(QStringLiteral("^企业管理软件 - \\[我的首页\\]$"), 30000).isEmpty()
            && waitUntil([&] { return isWhite(screen.grab(HomePageTreeArea)); })) {
            sample.startupMs = clock.elapsed();
            sample.toLoginMs = toLogin;
            QTest::qWait(SettleMs);
            sample.residentKiB = residentKiB(process.processId());
        } else {
            report("no logged-in main window painted with its home page", desktop);
        }
    }
    stop(process);
    return sample;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

bool collect(const QList<Sample> &samples, QList<qint64> &times, QList<qint64> &memory)
{
    for (const Sample &sample : samples) {
        if (sample.startupMs < 0 || sample.residentKiB < 0)
            return false;
        times.append(sample.startupMs);
        memory.append(sample.residentKiB);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qputenv("PV_SOURCE_DIR", PV_SOURCE_DIR);
    qputenv("PV_BINARY_DIR", PV_BINARY_DIR);

    E2eSite site(DbBackend::Sqlite);
    if (!site.make()) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(site.errorText()));
        return 1;
    }
    // Without the module-file update, whose dialog waits a second on purpose before it starts.
    ProfileFile(site.path() + QStringLiteral("/SYSTEMSET.INI"))
        .writeString(QStringLiteral("SERVER"), QStringLiteral("是否自动更新"), QStringLiteral("0"));
    XvfbDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    const QProcessEnvironment environment = display.environment();
    const Desktop desktop(environment, PollMs);
    const ScreenProbe screen(environment.value(QStringLiteral("DISPLAY")));
    if (!screen.isOpen()) {
        std::fprintf(stderr, "bench_startup: cannot open the display\n");
        return 1;
    }

    QList<Sample> bare;
    QList<Sample> palvenor;
    for (int run = 0; run < Runs; ++run) {
        bare.append(bareWindow(desktop, screen, environment));
        palvenor.append(shell(desktop, screen, environment, site));
    }
    QList<qint64> bareTimes, bareMemory, shellTimes, shellMemory;
    if (!collect(bare, bareTimes, bareMemory) || !collect(palvenor, shellTimes, shellMemory)) {
        std::fprintf(stderr, "bench_startup: a window did not appear\n");
        return 1;
    }

    QList<qint64> toLogin;
    for (const Sample &sample : palvenor)
        toLogin.append(sample.toLoginMs);
    const double bareMs = static_cast<double>(std::max<qint64>(median(bareTimes), 1));
    const qint64 loginMs = median(toLogin);
    const qint64 mainMs = median(shellTimes);
    const qint64 bareKiB = median(bareMemory);
    const qint64 shellKiB = median(shellMemory);
    std::printf("startup: bare window painted with Chinese text %.0f ms, median of %d\n", bareMs, Runs);
    std::printf("startup: start to a login dialog that takes input %lld ms, ratio %.2f (target <= %.1f)\n",
                static_cast<long long>(loginMs), static_cast<double>(loginMs) / bareMs, LoginTarget);
    std::printf("startup: Enter to the main window painted with its home page %lld ms, ratio %.2f (target <= %.1f)\n",
                static_cast<long long>(mainMs), static_cast<double>(mainMs) / bareMs, MainWindowTarget);
    std::printf("startup: resident memory after login %.1f MiB, bare window %.1f MiB, ratio %.2f\n",
                static_cast<double>(shellKiB) / 1024.0, static_cast<double>(bareKiB) / 1024.0,
                static_cast<double>(shellKiB) / static_cast<double>(std::max<qint64>(bareKiB, 1)));
    const qsizetype bareLibraries = bare.constLast().libraries.size();
    const QStringList loginLibraries = palvenor.constLast().libraries;
    std::printf("startup: shared libraries at the login dialog %lld, bare window %lld: %lld more (target <= %d)\n",
                static_cast<long long>(loginLibraries.size()), static_cast<long long>(bareLibraries),
                static_cast<long long>(loginLibraries.size() - bareLibraries), MoreLibrariesTarget);
    QStringList beyondBare;
    for (const QString &library : loginLibraries) {
        if (!bare.constLast().libraries.contains(library))
            beyondBare << library;
    }
    // Named, so that the next library to cut is plain to see.
    std::printf("startup: the libraries beyond the bare window's: %s\n", qPrintable(beyondBare.join(QStringLiteral(", "))));
    const QStringList notNeeded = notNeededAtLogin(loginLibraries);
    std::printf("startup: libraries at the login dialog that only charts, sound or SQL Server need: %s\n",
                notNeeded.isEmpty() ? "none" : qPrintable(notNeeded.join(QStringLiteral(", "))));
    return 0;
}
