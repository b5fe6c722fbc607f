#pragma once

#include "MessageQueries.h"

#include <QSet>
#include <QString>

#include <optional>

// What one desktop notification says: how many reminders are pending and the text of the
// newest one that was not announced before.
struct DesktopNotice
{
    qsizetype count = 0;
    QString newestTitle;

    bool operator==(const DesktopNotice &) const = default;
};

// Which results of the reminder check the desktop hears about: each reminder once, in one
// notice per check however many arrived since the last one. Only while both the reminder
// switch and the desktop switch are on.
class DesktopNoticeRule
{
public:
    // Longest title a notice carries; a message text is the site's and may be long.
    static constexpr qsizetype MaxTitleLength = 200;

    DesktopNoticeRule(bool reminders, bool desktop);
    bool isOn() const { return m_reminders && m_desktop; }

    // The notice for a check's pending reminders (newest first); none when no reminder is
    // new or the rule is off. A reminder that stops being pending is forgotten, so that it
    // is announced again should it come back.
    std::optional<DesktopNotice> next(const QList<MessageQueries::Reminder> &pending);

private:
    bool m_reminders;
    bool m_desktop;
    QSet<QString> m_announced;
};
