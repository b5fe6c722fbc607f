/*
 * Helpers for plug-in tests. The install functions copy a built shared library from the build tree
 * under PV_BINARY_DIR into a test's program folder under a new name. MessageReceiver records user
 * events with the thread that handled them. RecorderProbe finds the recorder fixture the host
 * already loaded and reads its recorded calls through exported getters, giving -1, null or nullopt
 * when a getter is absent.
 */
#include "PluginTestSupport.h"

#include "TempProgramFolder.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <dlfcn.h>

namespace {

void installPlugin(const TempProgramFolder &folder, const QString &builtPath, const QString &targetName)
{
    QFile built(builtPath);
    // QVERIFY2 returns from this function on failure, so nothing is written when the built file
    // cannot be read.
    QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("cannot read ") + builtPath));
    folder.writeFile(targetName, built.readAll());
}

template<typename Function>
Function resolve(void *handle, const char *name)
{
    // A null handle, meaning the library is not loaded, gives a null function, which each getter
    // turns into its fallback value.
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

} // namespace

void installFixturePlugin(const TempProgramFolder &folder, const QString &fixture, const QString &targetName)
{
    // For example, fixture "recorder" is read from $PV_BINARY_DIR/tests/plugins/recorder.so.
    installPlugin(folder, qEnvironmentVariable("PV_BINARY_DIR") + QStringLiteral("/tests/plugins/") + fixture
                              + QStringLiteral(".so"),
                  targetName);
}

void installShippedPlugin(const TempProgramFolder &folder, const QString &plugin, const QString &targetName)
{
    installPlugin(folder, qEnvironmentVariable("PV_BINARY_DIR") + QStringLiteral("/bin/") + plugin + QStringLiteral(".so"),
                  targetName);
}

int MessageReceiver::count(QEvent::Type type) const
{
    return static_cast<int>(std::count_if(received.cbegin(), received.cend(),
                                          [type](const Received &r) { return r.type == type; }));
}

bool MessageReceiver::event(QEvent *event)
{
    // Only events in the user range, QEvent::User to MaxUser, are recorded and accepted; all
    // others go to the base handling.
    if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
        received.append({event->type(), QThread::currentThread()});
        return true;
    }
    return QObject::event(event);
}

RecorderProbe::RecorderProbe(const QString &libraryPath)
{
    // RTLD_NOLOAD: the copy the host loaded, never a new one.
    void *handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_NOLOAD);
    // isValid looks only at this symbol, so the other getters may still be null on a valid probe.
    m_callCount = resolve<decltype(m_callCount)>(handle, "PvTestCallCount");
    m_host = resolve<decltype(m_host)>(handle, "PvTestHost");
    m_integer = resolve<decltype(m_integer)>(handle, "PvTestIntegerArgument");
    m_text = resolve<decltype(m_text)>(handle, "PvTestTextArgument");
}

int RecorderProbe::callCount() const
{
    // -1 stands for a missing getter.
    return m_callCount ? m_callCount() : -1;
}

const void *RecorderProbe::host(int call) const
{
    return m_host ? m_host(call) : nullptr;
}

int RecorderProbe::integer(int call, int argument) const
{
    return m_integer ? m_integer(call, argument) : -1;
}

std::optional<QString> RecorderProbe::text(int call, int argument) const
{
    // fromUtf16 reads the text up to its terminating zero.
    const char16_t *value = m_text ? m_text(call, argument) : nullptr;
    if (!value)
        return std::nullopt;
    return QString::fromUtf16(value);
}
