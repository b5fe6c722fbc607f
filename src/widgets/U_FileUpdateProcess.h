#pragma once

#include "app/ModuleFileUpdater.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class Database;
class QLabel;

// A file that the update could not bring up to date, with the reason for the log and a
// list the user reads.
struct FailedModuleFile
{
    QString fileName;
    QString reason;
};

namespace Ui {
class TfrmFileUpdateProcess;
}

// The progress dialog "文件更新进度" that brings the module files of PV_FileUpdate up to
// date after a login. The login creates it with itself as parent and the user who logs
// in, shows it modally and frees it; the on-demand update of a workstation runs the same
// dialog and then reads what it wrote and what failed.
//
// One second after creation (Timer1) phase 1 writes the files of the modules the user
// may open, then phase 2 the common files. When phase 1 succeeded the dialog closes with
// Accepted once phase 2 is done. When phase 1 failed it stays open after phase 2 and
// shows its "放弃" button, which (like Escape or closing the window) closes it with
// Rejected; while the phases run it cannot be closed.
//
// Runs its queries on the given connection (the main window's for the login) with a
// time-out of 300 seconds. Every failure is shown in a message box; nothing escapes to the
// caller.
class TfrmFileUpdateProcess : public QDialog
{
    Q_OBJECT

public:
    // userId: the user whose module files phase 1 brings up to date.
    TfrmFileUpdateProcess(Database &db, const QString &userId, QWidget *parent = nullptr);
    ~TfrmFileUpdateProcess() override;

    // Brings one file up to date; true when it wrote the file. A failure shows
    // "读取文件" + name + "失败!" and gives false.
    bool UpdateFile(const QString &fileName);
    // Phase 1: the module files of the user. False after an error.
    bool UpdateModuleFiles();
    // Phase 2: the common files ("公用"), report templates left out. False after an error.
    bool UpdateCommonFiles();

    // What the phases wrote, and the files and phases that failed (the texts of the
    // messages shown for a failed phase), once the dialog has run.
    const QList<WrittenModuleFile> &writtenFiles() const;
    const QList<FailedModuleFile> &failedFiles() const { return m_failedFiles; }
    const QStringList &failedPhases() const { return m_failedPhases; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1Timer();
    void showFileProgress(int index, int count, const QString &fileName);
    void allowLeaving();
    void reportFailedPhase(const QString &message);

    std::unique_ptr<Ui::TfrmFileUpdateProcess> m_ui;
    Database &m_db;
    QString m_userId;
    std::unique_ptr<ModuleFileUpdater> m_updater;
    QList<FailedModuleFile> m_failedFiles;
    QStringList m_failedPhases;
    QLabel *m_statusPanel;
    QTimer Timer1;
    bool m_running = false;
};
