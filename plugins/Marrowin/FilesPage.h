#pragma once

#include "ModuleSettingsQueries.h"

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

// Publishing module files: the rows of PV_FileUpdate, and a file chosen on this computer
// stored under a name and sub-folder of the program folder, as a common file or as the
// plug-in file (FormFile) of the forms ticked as its owners. Every workstation receives it
// at its next login.
class FilesPage : public QWidget
{
    Q_OBJECT

public:
    FilesPage(const HostClient &host, const LaunchArgs &args, QWidget *parent = nullptr);

    // Reads the published files and the forms again.
    void reload();

private:
    QWidget *createPublishBox();
    void showFiles();
    void showOwners();
    void fileChosen(const QString &localPath);
    void rowChosen(int row);
    void browse();
    void publish();
    void deleteFile();
    QList<FormRow> checkedOwners() const;

    HostClient m_host;
    LaunchArgs m_args;
    QList<PublishedFileRow> m_files;
    QList<FormRow> m_forms;
    QString m_suggestedName;

    QTableWidget *m_fileTable = nullptr;
    QLineEdit *m_localFile = nullptr;
    QLineEdit *m_fileName = nullptr;
    QLineEdit *m_filePath = nullptr;
    QComboBox *m_fileType = nullptr;
    QListWidget *m_owners = nullptr;
};
