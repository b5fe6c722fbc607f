#pragma once

#include <QString>

// PalvenMainUpdate.lock in the program folder: one updater or replacer at a time changes
// the program files, and the shell does not touch a journal that one of them is working
// on. A lock of the file system (flock), which the kernel lets go when its process ends,
// however it ends; the file goes when the lock is released.
class UpdateLock
{
public:
    UpdateLock();
    ~UpdateLock();
    UpdateLock(const UpdateLock &) = delete;
    UpdateLock &operator=(const UpdateLock &) = delete;

    // False when another process still holds it after waitMs, or the file cannot be made.
    bool acquire(int waitMs);
    void release();
    // Whether acquire() failed because another process holds the lock.
    bool heldByAnother() const;
    // Why acquire() failed, in plain words.
    QString failure() const;

private:
    bool tryOnce();

    QString m_path;
    int m_fd = -1;
    int m_error = 0; // errno of the last failed attempt
};

// What the shell does first at its start, before it reads the update offer: finishes or
// rolls back a replacement of program files that a killed updater left (see
// FileSetReplacement). Takes the lock without waiting.
enum class InterruptedUpdate { NoneFound, RolledBack, Finished, UpdaterAtWork };
// Throws AppError when the folder cannot be made whole; the journal then stays.
InterruptedUpdate settleInterruptedUpdate();
