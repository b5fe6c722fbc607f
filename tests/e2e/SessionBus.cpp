/*
 * Starts a private dbus-daemon for one test, reads the bus address it prints, then asks that bus
 * for the accessibility bus address so AT-SPI is running before any program under test starts.
 * start() must succeed before environment() gives a usable address. The destructor stops the
 * daemon through stopProcess.
 */
#include "SessionBus.h"

#include "StopProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>

#include <csignal>
#include <sys/prctl.h>

namespace {

const QString ConnectionName = QStringLiteral("e2e-session");

} // namespace

SessionBus::SessionBus() = default;

SessionBus::~SessionBus()
{
    stopProcess(m_daemon);
}

bool SessionBus::start(const QProcessEnvironment &display)
{
    QProcessEnvironment environment = display;
    // The runtime folder is this object's own temporary directory, so each SessionBus has a fresh
    // XDG_RUNTIME_DIR and tests running at once do not share an accessibility bus.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder.path());
    m_daemon.setProcessEnvironment(environment);
    // A test that is killed leaves no bus behind.
    m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // --print-address=1: the bus's address arrives on standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QByteArray output;
    const QDeadlineTimer deadline(10000);
    // The loop ends at the first newline (the address line is whole), after 10 seconds, or when
    // the daemon exits. Each round waits at most 100 ms for more output.
    while (!output.contains('\n') && !deadline.hasExpired() && m_daemon.state() != QProcess::NotRunning) {
        m_daemon.waitForReadyRead(100);
        output += m_daemon.readAllStandardOutput();
    }
    // If the daemon died or timed out, the output is empty, so the address is empty and its
    // standard error becomes the error text.
    m_address = QString::fromUtf8(output).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return false;
    }

    // Asking for the address starts the accessibility bus.
    {
        // A named connection can be dropped by name afterwards. The 30-second blocking call gives
        // the bus time to launch the accessibility bus before it answers.
        QDBusConnection session = QDBusConnection::connectToBus(m_address, ConnectionName);
        const QDBusMessage reply = session.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, 30000);
        m_accessibilityAddress = reply.arguments().value(0).toString();
        if (m_accessibilityAddress.isEmpty())
            m_error = QStringLiteral("no accessibility bus (at-spi2-core): ") + reply.errorMessage();
    }
    // The braces have already destroyed the local connection object, so no handle to the named
    // connection is left when it is dropped.
    QDBusConnection::disconnectFromBus(ConnectionName);
    return !m_accessibilityAddress.isEmpty();
}

QProcessEnvironment SessionBus::environment(const QProcessEnvironment &display) const
{
    QProcessEnvironment environment = display;
    // The programs under test join this bus, and accessibility stays on even though no screen
    // reader asks for it.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}
