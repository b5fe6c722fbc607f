#pragma once

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class TfrmFileUpdateProcess;

// "自动更新": brings the module files of this workstation up to date on demand, as the
// login does (both phases, in the login's progress dialog "文件更新进度", for the
// logged-in user), then lists each file written (file, sub-folder, edit date) or not
// written (with the reason), and says when the main program itself changed, which takes
// effect only after a restart. Starts once shown; "重新更新" runs it again.
class FileUpdateForm : public QWidget
{
    Q_OBJECT

public:
    FileUpdateForm(const HostClient &host, const LaunchArgs &args, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void runUpdate();
    void showOutcome(const TfrmFileUpdateProcess &update);
    void addRow(const QStringList &texts);

    HostClient m_host;
    LaunchArgs m_args;
    bool m_started = false;
    QLabel *m_programFolder;
    QTreeWidget *m_files;
    QLabel *m_summary;
    QLabel *m_restartNotice;
    QPushButton *m_runAgain;
    QPushButton *m_close;
};
