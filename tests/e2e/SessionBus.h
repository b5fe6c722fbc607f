#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of one test's own, as a desktop session has one: programs started
// with environment() find it, and on it the accessibility bus of AT-SPI, which the bus
// starts on the first request. Its runtime folder is private, so that tests running at
// once do not share an accessibility bus. When the session bus stops, the accessibility
// bus and its registry stop with it.
class SessionBus
{
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    // Starts the bus for the programs of `display` (its environment) and the accessibility
    // bus on it; false with errorText() on failure.
    bool start(const QProcessEnvironment &display);
    const QString &errorText() const { return m_error; }

    // `display` with this bus, and with Qt's accessibility on whether or not a screen
    // reader asked for it.
    QProcessEnvironment environment(const QProcessEnvironment &display) const;
    const QString &accessibilityAddress() const { return m_accessibilityAddress; }

private:
    QTemporaryDir m_runtimeFolder;
    QProcess m_daemon;
    QString m_address;
    QString m_accessibilityAddress;
    QString m_error;
};
