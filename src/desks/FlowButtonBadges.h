#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>

class ModuleLauncher;
class QLabel;
class QTimer;
class WarningCounter;

// Live counts on the flow desk's canvas buttons: a button whose linked module the user may
// open from it (in the catalogue, with a direct right) and carries a warning statement shows that statement's count as a small badge
// at its top right corner. The statements run by the operator desk's rules, on a worker
// (WarningCounter) with a connection of its own for each refresh, and again every five
// minutes. A count of 0, an empty count or a failing statement shows no badge; a failure
// is logged, never shown.
class FlowButtonBadges : public QObject
{
    Q_OBJECT

public:
    struct Target
    {
        QPointer<QToolButton> button;
        QString linkedSbId;
    };

    explicit FlowButtonBadges(ModuleLauncher &launcher, QObject *parent = nullptr);
    ~FlowButtonBadges() override;

    // Takes the badges off and counts anew for these buttons, now and at every refresh.
    void count(const QList<Target> &targets);
    // Takes the badges off; counts still running are dropped.
    void clear();

    // The badge a button shows, or null.
    static QLabel *badgeOf(const QToolButton *button);
    QTimer *refreshTimer() const { return m_refresh; }

signals:
    // Every count of the latest refresh is in (badges shown, failures logged).
    void countsArrived();

private:
    void refresh();
    void removeBadges();
    void onCounted(int generation, int job, const QString &count);
    void onFailed(int generation, int job);
    void jobDone();
    void showBadge(QToolButton *button, const QString &count);

    ModuleLauncher &m_launcher;
    QTimer *m_refresh;
    WarningCounter *m_counter = nullptr;
    QList<Target> m_targets;
    // The button of each statement of the latest refresh, in job order.
    QList<QPointer<QToolButton>> m_jobButtons;
    int m_generation = 0;
    int m_pending = 0;
};
