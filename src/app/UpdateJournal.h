#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// PalvenMainUpdate.journal in the program folder: what a replacement of program files is
// doing, written before its first new file and its first rename, so that whoever comes
// next (the updater, the replacer or the shell at its start) can finish it or put the old
// set back after a kill or a power cut. A text of lines:
//
//   palvenor-update-journal 1
//   state replacing            (or complete: every new file is in place)
//   version 1.1                (optional: SERVER/版本号 the set brings,
//   previous-version 1.0        and the one it replaces)
//   folder Addins              (a folder made for the new set, parents first)
//   replace kept palvenor      (a file replaced; its old copy is kept as <name>.pvupdate-old)
//   replace new Addins/new.so  (a file the set adds)
//
// The new file of each waits as <name>.pvupdate-new until it is renamed into place. Paths
// are relative to the program folder, with '/', as they exist on the disk.
struct UpdateJournal
{
    enum class State { Replacing, Complete };

    struct Item
    {
        QString path;
        bool keptOld = false;
    };

    State state = State::Replacing;
    QString version;
    QString previousVersion;
    QStringList madeFolders;
    QList<Item> items;

    QByteArray toText() const;
    // Throws AppError naming the file and line for a text that is not a journal, a path that
    // leaves the program folder, holds a control character or names a site file (SiteFiles),
    // or one that is too long.
    static UpdateJournal parse(const QByteArray &text);

    static QString filePath();
    // The journal of the program folder; none when there is no file. Throws AppError when it
    // cannot be read or parsed.
    static std::optional<UpdateJournal> read();
    // Replaces the file in one step, flushed to the disk. Throws AppError naming the file.
    void write() const;
    // Throws AppError naming the file when it stays.
    static void remove();
};
