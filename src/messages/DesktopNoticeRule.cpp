/*
 * Yields at most one notice per check, built from the pending count and the first reminder in list
 * order whose id was not announced before.
 */
#include "DesktopNoticeRule.h"

DesktopNoticeRule::DesktopNoticeRule(bool reminders, bool desktop)
    : m_reminders(reminders)
    , m_desktop(desktop)
{
}

std::optional<DesktopNotice> DesktopNoticeRule::next(const QList<MessageQueries::Reminder> &pending)
{
    if (!isOn())
        return std::nullopt;
    QSet<QString> current;
    const MessageQueries::Reminder *newest = nullptr;
    for (const MessageQueries::Reminder &reminder : pending) {
        current.insert(reminder.id);
        if (!newest && !m_announced.contains(reminder.id))
            newest = &reminder;
    }
    // Replacing the set rather than adding to it drops the ids that are no longer pending.
    m_announced = current;
    if (!newest)
        return std::nullopt;
    return DesktopNotice{pending.size(), newest->title.left(MaxTitleLength)};
}
