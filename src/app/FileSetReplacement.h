#pragma once

#include "UpdateJournal.h"

#include "platform/AppError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A failure after which the old set could not be put back whole: the journal stays, and the
// next start of the shell or the updater takes it up again.
class RollBackIncomplete : public AppError
{
public:
    using AppError::AppError;
};

// Replaces a set of files of the program folder so that it holds the old set or the new
// one, never a mix, whatever stops the process on the way. Each new file is first written
// beside its target ("<name>.pvupdate-new"); replace() keeps every old file as a hard link
// ("<name>.pvupdate-old") and renames the new file over it, one atomic rename per file;
// commit() drops the old files, and rollBack() (also run by the destructor unless
// committed) puts them back and removes the new files and the folders made for them.
// The journal (UpdateJournal) records the set before the first new file is written;
// recover() finishes or rolls back what a killed process left. The caller holds the
// UpdateLock throughout.
class FileSetReplacement
{
public:
    // Called after each step that changes the program folder, with what was done. A test
    // hook of PalvenMainUpdate kills the process there; nothing else sets one.
    using StepHook = std::function<void(const QString &step)>;

    explicit FileSetReplacement(StepHook afterStep = {});
    ~FileSetReplacement();
    FileSetReplacement(const FileSetReplacement &) = delete;
    FileSetReplacement &operator=(const FileSetReplacement &) = delete;

    // Checks the target of a relative path (matched to what exists without regard to
    // case) and returns where its new file is to be written. Throws AppError for a
    // read-only target, a link, a site file (SiteFiles), a name with a control character,
    // or folders that lead out of the folder.
    QString prepare(const QString &relativePath);
    // SERVER/版本号 of SYSTEMSET.INI becomes version with the new set, and goes back with
    // the old one.
    void setVersion(const QString &version);
    // Records the journal and makes the missing folders; before the first new file is
    // written. A file kept aside by an updater without journal is put back first.
    void begin();
    // Puts every new file in place; on a failure puts the old set back and throws AppError
    // naming the file.
    void replace();
    void commit();
    // False when a file could not be put back: the journal then stays for the next start.
    bool rollBack();
    // Rolls back and throws reason: as AppError when the old set is whole again, as
    // RollBackIncomplete when it is not.
    [[noreturn]] void abandon(const QString &reason);

    int count() const { return int(m_journal.items.size()); }

    enum class Recovery { NothingFound, RolledBack, Finished };
    // Finishes a journal marked complete, rolls back any other. Throws AppError when the
    // journal cannot be read, RollBackIncomplete when the old set cannot be put back whole.
    static Recovery recover(const StepHook &afterStep = {});

private:
    QString absolute(const QString &relativePath) const;
    QString checkedTarget(const QString &relativePath) const;
    void putBackUnjournaledLeftovers(const QString &target) const;
    void step(const QString &what) const;
    // abandon() with target and the system's reason.
    [[noreturn]] void failReplacing(const QString &target);
    void finish();

    QString m_folder;
    StepHook m_afterStep;
    UpdateJournal m_journal;
    bool m_begun = false;
    bool m_finished = false;
};
