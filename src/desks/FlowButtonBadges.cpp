/*
 * Puts a count badge on flow-desk buttons whose linked module has a warning statement the user may
 * run, and keeps those counts current. count() stores the targets and starts a timer, and each
 * refresh builds one job per qualifying button for a lazily created WarningCounter. Job i belongs
 * to m_jobButtons[i], and each refresh takes a new generation number so late results of an older
 * run are dropped. m_pending counts the open jobs, and countsArrived fires when it reaches zero,
 * or at once when no job exists.
 */
#include "FlowButtonBadges.h"

#include "FlowDeskQueries.h"
#include "app/LoginContext.h"
#include "data/Database.h"
#include "data/WarningCountWorker.h"
#include "data/WarningStatement.h"
#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "shell/ModuleLauncher.h"

#include <QLabel>
#include <QTimer>

#include <utility>

namespace {

// Name under which a badge is found again among a button's direct children.
const QString BadgeName = QStringLiteral("countBadge");

QLabel *createBadge(QToolButton *button)
{
    auto *badge = new QLabel(button);
    badge->setObjectName(BadgeName);
    badge->setAlignment(Qt::AlignCenter);
    // Clicks pass through the badge to the button beneath it.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setStyleSheet(QStringLiteral("QLabel { background: #d93025; color: white; border-radius: 8px;"
                                        " padding: 0px 4px; font-size: 11px; font-weight: bold; }"));
    return badge;
}

} // namespace

FlowButtonBadges::FlowButtonBadges(ModuleLauncher &launcher, QObject *parent)
    : QObject(parent)
    , m_launcher(launcher)
    , m_refresh(new QTimer(this))
{
    m_refresh->setInterval(WarningStatement::RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &FlowButtonBadges::refresh);
}

FlowButtonBadges::~FlowButtonBadges() = default;

QLabel *FlowButtonBadges::badgeOf(const QToolButton *button)
{
    return button->findChild<QLabel *>(BadgeName, Qt::FindDirectChildrenOnly);
}

void FlowButtonBadges::count(const QList<Target> &targets)
{
    // Old badges go first, while m_jobButtons still lists the buttons of the previous targets.
    removeBadges();
    m_targets = targets;
    refresh();
    // Restarting the timer makes the next automatic refresh one full interval after this count.
    m_refresh->start();
}

void FlowButtonBadges::clear()
{
    m_refresh->stop();
    removeBadges();
    m_targets.clear();
    // An empty refresh empties m_jobButtons, supersedes any running generation and still emits
    // countsArrived.
    refresh();
}

void FlowButtonBadges::removeBadges()
{
    // A button destroyed since the last refresh reads as null here and is skipped.
    for (const QPointer<QToolButton> &button : std::as_const(m_jobButtons))
        if (button)
            delete badgeOf(button);
}

void FlowButtonBadges::refresh()
{
    // A refresh keeps the badges shown until their new counts arrive.
    const QList<QPointer<QToolButton>> previous = std::exchange(m_jobButtons, {});
    QList<WarningJob> jobs;
    if (!m_targets.isEmpty()) {
        QHash<QString, QString> statements;
        try {
            // If reading fails, statements stay empty, so no target gets a job and every previous
            // badge is removed below.
            statements = FlowDeskQueries::warningStatements(m_launcher.database(), m_launcher.login().userId);
        } catch (const AppError &error) {
            qCWarning(lcDesks).noquote() << "The warning statements of the flow desk cannot be read:" << error.message();
        }
        const QString userId = m_launcher.login().userId;
        for (const Target &target : std::as_const(m_targets)) {
            if (!target.button)
                continue;
            // Only where a click opens the module: in the catalogue and with the user's own right.
            const std::optional<CatalogueModule> module = m_launcher.moduleBySbId(target.linkedSbId.trimmed());
            if (!module)
                continue;
            const QString subId = module->moduleSubId.trimmed();
            // The lookup key is module id followed by sub-module id, both trimmed, which matches
            // how warningStatements builds its keys.
            const QString statement = statements.value(module->moduleId.trimmed() + subId);
            if (!WarningStatement::isRunnable(statement))
                continue;
            // The job number is the button's position before the append, which keeps job i tied to
            // m_jobButtons[i].
            jobs.append({static_cast<int>(m_jobButtons.size()),
                         WarningStatement::withPlaceholders(statement, module->launch.formName.trimmed(), subId, userId)});
            m_jobButtons.append(target.button);
        }
    }
    // Only buttons that dropped out lose their badge now; a button still counted keeps its old
    // badge until its new result replaces or removes it.
    for (const QPointer<QToolButton> &button : previous)
        if (button && !m_jobButtons.contains(button))
            delete badgeOf(button);

    // Set before the counter starts, so every counted or failed result of this generation brings
    // it one step closer to zero.
    m_pending = static_cast<int>(jobs.size());
    if (!m_counter && !jobs.isEmpty()) {
        // Created only on the first refresh that has jobs, and owned by this object.
        m_counter = new WarningCounter(m_launcher.login().countConnection(), this);
        connect(m_counter, &WarningCounter::counted, this, &FlowButtonBadges::onCounted);
        connect(m_counter, &WarningCounter::failed, this,
                [this](int generation, int job) { onFailed(generation, job); });
    }
    // An empty refresh still supersedes the counts of an older one.
    if (m_counter)
        m_generation = m_counter->start(jobs);
    // No result will ever arrive for an empty job list, so completion is signalled here.
    if (jobs.isEmpty())
        emit countsArrived();
}

void FlowButtonBadges::onCounted(int generation, int job, const QString &count)
{
    if (generation != m_generation)
        return;
    // QList::value returns a null pointer for an unknown job, and a deleted button is also null;
    // either way no badge is drawn, but the job still counts as done.
    if (QToolButton *button = m_jobButtons.value(job))
        showBadge(button, count);
    jobDone();
}

void FlowButtonBadges::onFailed(int generation, int job)
{
    if (generation != m_generation)
        return;
    if (QToolButton *button = m_jobButtons.value(job)) {
        delete badgeOf(button);
        qCWarning(lcDesks).noquote() << "No count on the flow desk's button" << button->objectName()
                                     << "(its warning statement failed)";
    }
    jobDone();
}

void FlowButtonBadges::jobDone()
{
    // countsArrived fires once, on the result that brings the count to zero.
    if (--m_pending == 0)
        emit countsArrived();
}

void FlowButtonBadges::showBadge(QToolButton *button, const QString &count)
{
    bool ok = false;
    // Only a nonzero whole number shows a badge, for example "12". "0", "" or text that is not a
    // number removes any existing badge.
    if (count.toLongLong(&ok) == 0 || !ok) {
        delete badgeOf(button);
        return;
    }
    QLabel *badge = badgeOf(button);
    if (!badge)
        badge = createBadge(button);
    badge->setText(count);
    badge->adjustSize();
    // The width is raised to at least the height, so a single digit gives a round badge: 14 by 18
    // becomes 18 by 18.
    badge->resize(std::max(badge->width(), badge->height()), badge->height());
    // Placed 2 pixels in from the button's top right, based on the button's width at the time it
    // is shown.
    badge->move(button->width() - badge->width() - 2, 2);
    badge->raise();
    badge->show();
}
