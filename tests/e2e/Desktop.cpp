#include "Desktop.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

constexpr int TypeDelayMs = 25;

} // namespace

Desktop::Desktop(QProcessEnvironment environment, int pollMs)
    : m_environment(std::move(environment))
    , m_pollMs(pollMs)
{
}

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
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

QString Desktop::waitForWindow(const QString &nameRegex, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QStringList found = windows(nameRegex);
        if (!found.isEmpty())
            return found.first();
        QTest::qWait(m_pollMs);
    } while (!deadline.hasExpired());
    return {};
}

bool Desktop::waitUntilGone(const QString &nameRegex, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (windows(nameRegex).isEmpty())
            return true;
        QTest::qWait(m_pollMs);
    } while (!deadline.hasExpired());
    return false;
}

QString Desktop::windowName(const QString &id) const
{
    return QString::fromUtf8(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id})).trimmed();
}

qint64 Desktop::windowPid(const QString &id) const
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), id}).trimmed().toLongLong();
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
        const QString keysym = u'U' + QString::number(quint32(character), 16).toUpper().rightJustified(4, u'0');
        if (character < 0x80 || boundKeysyms.contains(keysym))
            continue;
        // One spare keycode is left for xdotool's own use.
        QVERIFY2(spareKeycodes.size() > 1, "no spare keycode left to bind a character to");
        bindings << QStringLiteral("-e") << QStringLiteral("keycode %1 = %2 %2").arg(spareKeycodes.takeLast(), keysym);
        boundKeysyms.insert(keysym);
    }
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
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

void Desktop::click(const QPoint &screenPosition) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screenPosition.x()),
                                    QString::number(screenPosition.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QImage Desktop::screenshot() const
{
    QImage image = QImage::fromData(run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}), "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

QRect Desktop::boundingBox(const QImage &image, QRgb colour, const QRect &area)
{
    const QRect scan = area.isEmpty() ? image.rect() : (area & image.rect());
    QRect box;
    for (int y = scan.top(); y <= scan.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = scan.left(); x <= scan.right(); ++x) {
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}
