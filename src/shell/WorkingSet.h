#pragma once

#include "ModuleCatalog.h"
#include "platform/CrashTrace.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ModuleLauncher;

// The module tabs a user has open, kept so that they come back at the user's next login on
// this workstation, whether the shell was closed, restarted or killed. Kept in workset/ of
// the program folder, one file per user and workstation (UserWorkstationFile), replaced
// atomically whenever the tabs change, so that a crash loses at most the last change:
//
//     1            the module tab in front, from 0; -1 when another tab (the home page) was
//     010101       the module keys (sbID) of the tabs, in their order
//     010203
//
// SYSTEMSET.INI SERVER/恢复上次模块 = 0 switches it off: nothing is read or written.
class WorkingSet
{
public:
    static constexpr int capacity = 64;

    struct Tabs
    {
        QStringList keys;
        int active = -1;
        bool operator==(const Tabs &) const = default;
    };

    // The modules to open again, in order, and which of them to put in front (-1: none, the
    // home page stays in front).
    struct Reopen
    {
        QList<CatalogueModule> modules;
        int active = -1;
    };

    // The user's working set on this workstation as its file holds it; null when the site
    // switched the working set off. A garbled or oversized file is logged and holds nothing.
    static std::unique_ptr<WorkingSet> ofUser(const QString &userId);

    const QString &path() const { return m_path; }
    // As read at the login, then as last written.
    const Tabs &tabs() const { return m_tabs; }

    // The saved modules that the user may still open (the catalogue holds them), less the
    // module that ended the last run, whose library and form id the crash record names;
    // each module left out is logged. The file keeps just these from now on, held or not:
    // should one of them crash the shell as it opens, the next login leaves that one out
    // and no other.
    Reopen reopen(const ModuleLauncher &launcher, const std::optional<CrashTrace::LastCrash> &lastCrash);

    // Writes the tabs when they differ from the file's, unless the set is held. A failed
    // write is logged; the next change tries again.
    void record(const Tabs &current);
    // While held nothing is written: the set being reopened, or the shell closing its
    // windows, must not overwrite the set to be restored.
    void hold() { m_held = true; }
    void release() { m_held = false; }

private:
    explicit WorkingSet(QString filePath);
    void load();
    void write(const Tabs &content);

    QString m_path;
    Tabs m_tabs;
    bool m_held = false;
};
