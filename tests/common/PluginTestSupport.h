#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QThread;
class TempProgramFolder;

// Copies a built plug-in into a test's program folder under another name: a fixture of
// tests/fixtures/plugins (build/tests/plugins) or a shipped plug-in (build/bin).
void installFixturePlugin(const TempProgramFolder &folder, const QString &fixture, const QString &targetName);
void installShippedPlugin(const TempProgramFolder &folder, const QString &plugin, const QString &targetName);

// The window messages that reach the main window, with the thread that handled each.
class MessageReceiver : public QObject
{
public:
    struct Received
    {
        QEvent::Type type;
        QThread *thread;
    };

    QList<Received> received;
    int count(QEvent::Type type) const;

protected:
    bool event(QEvent *event) override;
};

// The getters of the recorder fixture, in the copy of it that the host loaded.
class RecorderProbe
{
public:
    explicit RecorderProbe(const QString &libraryPath);

    bool isValid() const { return m_callCount != nullptr; }
    int callCount() const;
    const void *host(int call) const;
    // Arguments 2 .. 5.
    int integer(int call, int argument) const;
    // Arguments 6 .. 20; no value when the host passed a null pointer.
    std::optional<QString> text(int call, int argument) const;

private:
    int32_t (*m_callCount)() = nullptr;
    const void *(*m_host)(int32_t) = nullptr;
    int32_t (*m_integer)(int32_t, int32_t) = nullptr;
    const char16_t *(*m_text)(int32_t, int32_t) = nullptr;
};
