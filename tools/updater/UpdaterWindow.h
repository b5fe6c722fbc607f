#pragma once

#include "UpdateRun.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's small window: what it is doing, a progress bar, and at the end either
// nothing (it closes once the shell has been started again) or the failure in plain
// words with a button to close it (the shell is started again beside it).
class UpdaterWindow : public QWidget
{
    Q_OBJECT

public:
    explicit UpdaterWindow(QWidget *parent = nullptr);

    void showProgress(int percent, const QString &text);
    void showOutcome(const UpdateRun::Outcome &outcome);

private:
    QLabel *m_status;
    QProgressBar *m_progress;
    QPushButton *m_close;
};
