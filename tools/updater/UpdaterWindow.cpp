/*
 * Shows the run's progress texts and percentages, then its outcome: after a successful run with
 * the shell started again the window closes itself, otherwise the message stays and the hidden
 * close button appears.
 */
#include "UpdaterWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

UpdaterWindow::UpdaterWindow(QWidget *parent)
    : QWidget(parent)
    , m_status(new QLabel(QStringLiteral("正在准备更新……"), this))
    , m_progress(new QProgressBar(this))
    , m_close(new QPushButton(QStringLiteral("关闭"), this))
{
    setWindowTitle(QStringLiteral("软件更新"));
    setMinimumWidth(420);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_progress->setObjectName(QStringLiteral("progress"));
    // Matches the 0-100 percent that UpdateRun's Progress reports, so values pass through
    // unscaled.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_close->setObjectName(QStringLiteral("close"));
    // Shown only by showOutcome when the run did not end cleanly.
    m_close->setVisible(false);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(m_close, 0, Qt::AlignRight);
}

void UpdaterWindow::showProgress(int percent, const QString &text)
{
    m_progress->setValue(percent);
    m_status->setText(text);
}

void UpdaterWindow::showOutcome(const UpdateRun::Outcome &outcome)
{
    m_status->setText(outcome.message);
    // A restart that failed after a successful update still counts as a failure here, so its added
    // message stays visible.
    if ((outcome.updated || outcome.current) && outcome.restarted) {
        m_progress->setValue(100);
        close();
        return;
    }
    // A failure stays on the screen until the user has read it.
    m_close->setVisible(true);
    m_close->setFocus();
}
