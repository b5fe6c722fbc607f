#pragma once

#include <QString>

#include <memory>
#include <optional>

// What a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) leaves behind: a marker
// file naming the module that was at work, which the next start reads once
// (takeLastCrash), and one line in palvenor.log. The module is the plug-in call in progress,
// or else the module of the active tab, whose window runs the plug-in's code after its
// GetDllForm returned. The process then ends as the signal's default action ends it.
//
//     CrashTrace::install(ProgramFolder::path());     // at start
//     {
//         const PluginCallTrace trace(formFile, formId, formName);
//         getDllForm(...);                            // a crash in here is named
//     }
//     m_activeModule.set(formFile, formId, formName); // the active tab changed
namespace CrashTrace {

inline constexpr char MarkerFileName[] = "palvenor.crashed";

struct LastCrash
{
    QString library;
    int formId = 0;
    QString formName;
    bool inPluginCall = true; // otherwise while the module's tab was active
};

// Installs the signal handlers; the log line and the marker go into folder.
void install(const QString &folder);
// The plug-in call that ended the last run, read from the marker in folder, which is
// removed; nothing when the last run did not end in a plug-in.
std::optional<LastCrash> takeLastCrash(const QString &folder);

} // namespace CrashTrace

// A module as the signal handlers write it, prepared beforehand: a signal handler may not
// allocate or format.
struct CrashTraceTexts;

// Names the plug-in call in progress for the signal handlers while it lives.
class PluginCallTrace
{
public:
    PluginCallTrace(const QString &library, int formId, const QString &formName);
    ~PluginCallTrace();
    PluginCallTrace(const PluginCallTrace &) = delete;
    PluginCallTrace &operator=(const PluginCallTrace &) = delete;

private:
    CrashTraceTexts *m_texts;
    const CrashTraceTexts *m_previous;
};

// Names the module of the active tab for the signal handlers, for a crash outside any
// plug-in call. One lives with the main window, on the user-interface thread.
class ActiveModuleTrace
{
public:
    ActiveModuleTrace();
    ~ActiveModuleTrace();
    ActiveModuleTrace(const ActiveModuleTrace &) = delete;
    ActiveModuleTrace &operator=(const ActiveModuleTrace &) = delete;

    void set(const QString &library, int formId, const QString &formName);
    void clear();

private:
    void replace(std::unique_ptr<CrashTraceTexts> texts);

    std::unique_ptr<CrashTraceTexts> m_current;
    // The texts before, kept for one change more: a crash on another thread may be reading
    // them as they are replaced.
    std::unique_ptr<CrashTraceTexts> m_retired;
};
