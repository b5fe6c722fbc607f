#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Replaces a set of files of one folder so that the folder holds the old set or the new
// one, never a mix. Each new file is first written beside its target ("<name>.pvupdate-new");
// replace() then keeps every old file as a hard link ("<name>.pvupdate-old") and renames
// the new file over it, one atomic rename per file; commit() drops the old files, and
// rollBack() (also run by the destructor unless committed) puts them back, removes the
// new files and the folders made for them.
class FileSetReplacement
{
public:
    explicit FileSetReplacement(QString folder);
    ~FileSetReplacement();
    FileSetReplacement(const FileSetReplacement &) = delete;
    FileSetReplacement &operator=(const FileSetReplacement &) = delete;

    // Checks the target of a relative path (matched to what exists without regard to
    // case) and returns where its new file is to be written, making missing folders.
    // Throws UpdateError for a read-only target, a link, or folders that lead out of the
    // folder. A file kept aside by an update that was cut off is put back first.
    QString prepare(const QString &relativePath);
    // Puts every new file in place; on a failure puts the old set back and throws
    // UpdateError naming the file.
    void replace();
    void commit();
    void rollBack();

    int count() const { return int(m_items.size()); }

private:
    struct Item
    {
        QString target;
        QString fresh;
        QString old;
        bool keptOld = false;
        bool swapped = false;
    };

    QString checkedTarget(const QString &relativePath) const;
    // Puts the old set back and throws UpdateError naming target and the system's reason.
    [[noreturn]] void failReplacing(QString target);
    void makeFolders(const QString &folder);

    QString m_folder;
    QList<Item> m_items;
    QStringList m_madeFolders;
    bool m_finished = false;
};
