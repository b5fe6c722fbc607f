/*
 * Keeps a user's open module tabs across runs. ofUser builds the set only when the setting allows
 * it, and load checks the file before taking it into m_tabs. reopen matches the keys against the
 * launcher's catalogue, drops the module named by the crash record and writes back what it kept.
 * record writes later tab changes unless the set is held. m_tabs always mirrors what was last read
 * or successfully written, which lets write skip content that has not changed.
 */
#include "WorkingSet.h"

#include "ModuleLauncher.h"
#include "UserWorkstationFile.h"
#include "app/SystemSettings.h"
#include "platform/LogCategories.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The active line and capacity keys of three bytes a character, with room to spare.
constexpr qint64 maxFileSize = 32 * 1024;

// The library is matched without regard to case, against the trimmed form file; the form id must
// match exactly.
bool endedLastRun(const CatalogueModule &module, const std::optional<CrashTrace::LastCrash> &lastCrash)
{
    // Library and form id, not the caption: a module that crashes on opening must never be
    // opened again unasked, whatever its title.
    return lastCrash && lastCrash->formId == module.launch.formId
        && lastCrash->library.compare(module.launch.formFile.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

WorkingSet::WorkingSet(QString filePath)
    : m_path(std::move(filePath))
{
}

std::unique_ptr<WorkingSet> WorkingSet::ofUser(const QString &userId)
{
    if (!SystemSettings::restoreLastModules())
        return nullptr;
    std::unique_ptr<WorkingSet> workingSet(
        new WorkingSet(UserWorkstationFile::path(QStringLiteral("workset"), userId)));
    workingSet->load();
    return workingSet;
}

void WorkingSet::load()
{
    // A missing file reports size 0 here and passes on to readLines, which gives an empty list.
    if (QFileInfo(m_path).size() > maxFileSize) {
        qCWarning(lcShell).noquote() << "The working set" << m_path << "is larger than" << maxFileSize
                                     << "bytes: no module tab is restored";
        return;
    }
    const std::optional<QStringList> lines = UserWorkstationFile::readLines(m_path, maxFileSize);
    if (!lines || lines->isEmpty())
        return;
    Tabs stored;
    bool activeIsNumber = false;
    // The first line is the index of the tab in front and the rest are keys; for example, the
    // lines "1", "010101", "010203" give active 1 and two keys.
    stored.active = lines->constFirst().toInt(&activeIsNumber);
    stored.keys = lines->mid(1);
    // count(key) == 1 rejects a key that is listed twice, so each key is unique in a set that is
    // accepted.
    const bool keysFit = std::all_of(stored.keys.cbegin(), stored.keys.cend(), [&](const QString &key) {
        return key.size() <= UserWorkstationFile::maxKeyLength && stored.keys.count(key) == 1;
    });
    // Any failed check leaves m_tabs empty, so nothing is reopened; the file stays on disk until
    // the next recorded change replaces it.
    if (!activeIsNumber || stored.active < -1 || stored.active >= stored.keys.size() || stored.keys.size() > capacity
        || !keysFit) {
        qCWarning(lcShell).noquote() << "The working set" << m_path << "is garbled: no module tab is restored";
        return;
    }
    m_tabs = stored;
}

WorkingSet::Reopen WorkingSet::reopen(const ModuleLauncher &launcher,
                                      const std::optional<CrashTrace::LastCrash> &lastCrash)
{
    Reopen reopen;
    Tabs kept;
    for (int index = 0; index < m_tabs.keys.size(); ++index) {
        const QString &key = m_tabs.keys.at(index);
        const std::optional<CatalogueModule> module = launcher.moduleBySbId(key);
        if (!module) {
            qCWarning(lcShell) << "The module" << key
                               << "of the working set is not reopened: the user's catalogue no longer holds it"
                                  " (removed, or no longer allowed)";
            continue;
        }
        if (endedLastRun(*module, lastCrash)) {
            qCWarning(lcShell) << "The module" << key << "of the working set is not reopened: it ended the last run";
            continue;
        }
        // The index of the tab in front is mapped to its place among the modules kept: with keys
        // A, B, C, active 2 and B dropped, C is kept at index 1.
        if (index == m_tabs.active)
            reopen.active = int(reopen.modules.size());
        reopen.modules << *module;
        kept.keys << key;
    }
    // The module in front is gone: the last one reopened stays in front.
    if (m_tabs.active >= 0 && reopen.active < 0)
        reopen.active = int(reopen.modules.size()) - 1;
    // The kept index follows reopen: with keys A, B, active 1 and B dropped, the file gets active
    // 0 and A alone.
    kept.active = reopen.active;
    write(kept);
    return reopen;
}

void WorkingSet::record(const Tabs &current)
{
    Tabs bounded = current;
    // Beyond capacity only the first 64 keys are kept; an active index that falls past the kept
    // keys becomes -1.
    bounded.keys = current.keys.mid(0, capacity);
    if (bounded.active >= bounded.keys.size())
        bounded.active = -1;
    if (!m_held)
        write(bounded);
}

void WorkingSet::write(const Tabs &content)
{
    // Content equal to what was last read or written is not written again; m_tabs changes only
    // after a successful write.
    if (content == m_tabs)
        return;
    if (UserWorkstationFile::writeLines(m_path, QStringList{QString::number(content.active)} + content.keys,
                                        "The working set"))
        m_tabs = content;
}
