/*
 * Drives an X display by running xdotool, xmodmap and import as short-lived child processes in the
 * environment given at construction, then reads their standard output as window ids, names, pids
 * or geometry. Every wait is built on poll, which asks a query again until it holds or the
 * deadline passes. Typing first binds any non-ASCII character the keymap lacks to a spare keycode,
 * so xdotool never has to bind it briefly itself.
 */
#include "Desktop.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

// Milliseconds between keystrokes, passed to xdotool type --delay.
constexpr int TypeDelayMs = 25;

} // namespace

Desktop::Desktop(QProcessEnvironment environment, int pollMs)
    : m_environment(std::move(environment))
    , m_pollMs(pollMs)
{
}

// Each call starts a fresh process and waits up to 30 s; a process still running then is killed,
// and whatever it printed is still returned. exitCode gets -1 unless the process exited normally.
QByteArray Desktop::run(const QString &program, const QStringList &arguments, int *exitCode) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

QStringList Desktop::windows(const QString &nameRegex) const
{
    const QByteArray output
        = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), nameRegex});
    // Empty parts are skipped, so no match gives an empty list rather than one empty id.
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

bool Desktop::poll(const std::function<bool()> &condition, int timeoutMs) const
{
    // The do-while asks the condition at least once, even with a timeout of zero; qWait processes
    // events while it sleeps between tries.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (condition())
            return true;
        QTest::qWait(m_pollMs);
    } while (!deadline.hasExpired());
    return false;
}

QString Desktop::waitForWindow(const QString &nameRegex, int timeoutMs) const
{
    QString found;
    // Each try overwrites found with the first id, and value(0) gives an empty string when none
    // matched, so found is empty after a timeout.
    poll([&] { return !(found = windows(nameRegex).value(0)).isEmpty(); }, timeoutMs);
    return found;
}

bool Desktop::waitUntilGone(const QString &nameRegex, int timeoutMs) const
{
    return poll([&] { return windows(nameRegex).isEmpty(); }, timeoutMs);
}

bool Desktop::waitUntilClosed(const QString &id, int timeoutMs) const
{
    // An id is not a name, so every visible window is listed with ".*" and the id is looked for
    // among them.
    return poll([&] { return !windows(QStringLiteral(".*")).contains(id); }, timeoutMs);
}

QString Desktop::windowName(const QString &id) const
{
    return QString::fromUtf8(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id})).trimmed();
}

qint64 Desktop::windowPid(const QString &id) const
{
    // Gives 0 when xdotool prints no number.
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), id}).trimmed().toLongLong();
}

QRect Desktop::windowGeometry(const QString &id) const
{
    const QList<QByteArray> lines
        = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}).split('\n');
    QRect geometry;
    for (const QByteArray &line : lines) {
        // A line without '=' gives -1 here, so the whole line becomes the key and matches none.
        // Moving keeps the size and setting a size keeps the corner, so the order of the lines
        // does not matter.
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const int value = line.mid(equals + 1).toInt();
        if (key == "X")
            geometry.moveLeft(value);
        else if (key == "Y")
            geometry.moveTop(value);
        else if (key == "WIDTH")
            geometry.setWidth(value);
        else if (key == "HEIGHT")
            geometry.setHeight(value);
    }
    return geometry;
}

void Desktop::focus(const QString &id) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
}

// xdotool types a character the keymap lacks by binding it to a spare keycode for one
// key press and unbinding it right after; on a loaded machine the shell reads the key
// after the unbinding and the character is lost. Such characters are bound for good
// first (the display runs with -noreset, so the keymap lasts).
void Desktop::bindMissingCharacters(const QString &text) const
{
    // Each "keycode N = keysyms" line with nothing after '=' is a spare keycode; the number is the
    // second word on the left.
    const QStringList keymap = QString::fromUtf8(run(QStringLiteral("xmodmap"), {QStringLiteral("-pke")})).split(u'\n');
    QStringList spareKeycodes;
    QSet<QString> boundKeysyms;
    for (const QString &line : keymap) {
        const QStringList sides = line.split(u'=');
        if (sides.size() != 2)
            continue;
        const QStringList keysyms = sides.at(1).split(u' ', Qt::SkipEmptyParts);
        if (keysyms.isEmpty())
            spareKeycodes.append(sides.at(0).section(u' ', 1, -1, QString::SectionSkipEmpty).trimmed());
        for (const QString &keysym : keysyms)
            boundKeysyms.insert(keysym);
    }
    QStringList bindings;
    for (const char32_t character : text.toUcs4()) {
        // The keysym name is U plus at least four uppercase hex digits, e.g. é (0xE9) gives
        // "U00E9".
        const QString keysym = u'U' + QString::number(quint32(character), 16).toUpper().rightJustified(4, u'0');
        if (character < 0x80 || boundKeysyms.contains(keysym))
            continue;
        // One spare keycode is left for xdotool's own use.
        QVERIFY2(spareKeycodes.size() > 1, "no spare keycode left to bind a character to");
        // The keysym fills both the plain and the shifted column. Recording it stops a character
        // that recurs in the text from taking a second keycode.
        bindings << QStringLiteral("-e") << QStringLiteral("keycode %1 = %2 %2").arg(spareKeycodes.takeLast(), keysym);
        boundKeysyms.insert(keysym);
    }
    // All bindings go to one xmodmap call as -e expressions.
    if (!bindings.isEmpty())
        run(QStringLiteral("xmodmap"), bindings);
}

void Desktop::type(const QString &text) const
{
    bindMissingCharacters(text);
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QString::number(TypeDelayMs), text});
}

void Desktop::key(const QString &keys) const
{
    // --clearmodifiers lifts any held modifier while the keys are sent.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

bool Desktop::screenshot(const QString &path) const
{
    int exitCode = -1;
    // -window root takes the whole screen, and the file type follows the path's extension.
    // exitCode stays -1 when no exit code is reported.
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}, &exitCode);
    return exitCode == 0;
}

void Desktop::click(const QPoint &screenPosition) const
{
    // One xdotool call chains the move, which --sync waits for, and the left click.
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screenPosition.x()),
                                    QString::number(screenPosition.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void Desktop::drag(const QPoint &from, const QPoint &to) const
{
    const auto moveTo = [this](const QPoint &at) {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
    };
    moveTo(from);
    run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    // Ten intermediate moves let the window see motion while the button is down. The last step
    // lands exactly on `to`; e.g. from (0,0) to (100,50), step 3 gives (30,15).
    constexpr int Steps = 10;
    for (int step = 1; step <= Steps; ++step)
        moveTo(from + (to - from) * step / Steps);
    run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}
