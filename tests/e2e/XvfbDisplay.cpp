/*
 * Runs an Xvfb server with the screen size given to the constructor and learns its display number
 * from standard output. It then hands out an environment that points Qt programs at that display.
 * start() must succeed before name() and environment() hold a display. The destructor stops the
 * server through stopProcess.
 */
#include "XvfbDisplay.h"

#include "StopProcess.h"

#include <QDeadlineTimer>

XvfbDisplay::XvfbDisplay(QSize screen)
    : m_screen(screen)
{
}

XvfbDisplay::~XvfbDisplay()
{
    stopProcess(m_process);
}

bool XvfbDisplay::start()
{
    // -displayfd 1: the chosen display number arrives on standard output.
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height()), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     QStringLiteral("-noreset")});
    QByteArray output;
    const QDeadlineTimer deadline(10000);
    while (!output.contains('\n') && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        output += m_process.readAllStandardOutput();
    }
    // An output of "99\n" becomes the name ":99". If nothing arrived, start() fails.
    const QByteArray number = output.trimmed();
    if (number.isEmpty())
        return false;
    m_name = u':' + QString::fromLatin1(number);
    return true;
}

QProcessEnvironment XvfbDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // Forcing xcb and removing WAYLAND_DISPLAY makes the programs use this X display even inside a
    // Wayland session.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

QString XvfbDisplay::errorText()
{
    // Reading takes the buffered standard error, so a second call returns only what Xvfb wrote
    // since.
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}
