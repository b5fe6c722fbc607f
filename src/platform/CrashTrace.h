#pragma once

#include <QString>

#include <optional>

// What a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) leaves behind: one line in
// palvenor.log naming the plug-in call in progress, and, when there was one, a marker file
// that the next start reads once (takeLastCrash). The process then ends as the signal's
// default action ends it.
//
//     CrashTrace::install(ProgramFolder::path());     // at start
//     {
//         const PluginCallTrace trace(formFile, formId, formName);
//         getDllForm(...);                            // a crash in here is named
//     }
namespace CrashTrace {

inline constexpr char MarkerFileName[] = "palvenor.crashed";

struct LastCrash
{
    QString library;
    int formId = 0;
    QString formName;
};

// Installs the signal handlers; the log line and the marker go into folder.
void install(const QString &folder);
// The plug-in call that ended the last run, read from the marker in folder, which is
// removed; nothing when the last run did not end in a plug-in.
std::optional<LastCrash> takeLastCrash(const QString &folder);

} // namespace CrashTrace

// Names the plug-in call in progress for the signal handlers while it lives. The texts are
// prepared here, because a signal handler may not allocate or format.
class PluginCallTrace
{
public:
    PluginCallTrace(const QString &library, int formId, const QString &formName);
    ~PluginCallTrace();
    PluginCallTrace(const PluginCallTrace &) = delete;
    PluginCallTrace &operator=(const PluginCallTrace &) = delete;

    struct Texts;

private:
    Texts *m_texts;
    const Texts *m_previous;
};
