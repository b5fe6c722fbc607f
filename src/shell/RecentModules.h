#pragma once

#include <QString>
#include <QStringList>

// The modules a user opened last on this workstation, newest first, by module key (sbID).
// Kept in recent/ of the program folder, one file per user and workstation
// (UserWorkstationFile); every change replaces the file atomically.
class RecentModules
{
public:
    static constexpr int capacity = 10;

    // Reads the list of the user on this workstation; a missing or unreadable file is an
    // empty list.
    explicit RecentModules(const QString &userId);
    // The same for an explicit file (tests).
    static RecentModules fromFile(const QString &path);

    const QString &path() const { return m_path; }
    // Newest first, at most capacity keys.
    const QStringList &keys() const { return m_keys; }

    // Puts the key first (moving it when already listed) and writes the file. A failed
    // write is logged and the list stays changed in memory.
    void record(const QString &sbId);

private:
    RecentModules() = default;
    void load();

    QString m_path;
    QStringList m_keys;
};
