#pragma once

#include "DesktopNoticeRule.h"

#include <QObject>
#include <QPointer>

#include <optional>

class DeskHost;
class QDBusPendingCallWatcher;
class QSystemTrayIcon;

// What the desktop hears of the reminder check: a notification through the freedesktop
// notification service for each check that finds new reminders, whose action raises the
// shell and opens 我的桌面 (withdrawn when nothing is pending any more), and a tray icon with
// the pending count where the desktop has a tray. The session bus and the tray are first
// touched when a check has something to say, so that a start never waits for them; without
// either the shell goes on as before.
class DesktopReminders : public QObject
{
    Q_OBJECT

public:
    static const QString ActionKey;

    DesktopReminders(DeskHost &host, QObject *parent = nullptr);

    // The reminder switch and the desktop switch, as read after the login.
    void setSwitches(bool reminders, bool desktop);
    // A check's pending reminders, newest first.
    void show(const QList<MessageQueries::Reminder> &pending);

    // "N 条待处理消息": the notification's summary and the tray's tool tip.
    static QString pendingText(qsizetype count);

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    bool connectToService();
    void send(const DesktopNotice &notice);
    void sent(QDBusPendingCallWatcher *call);
    void withdraw();
    void showInTray(qsizetype count);
    void raiseShell();
    void openDesk();

    enum class ServiceState { Untried, Asking, Connected, Missing };

    DeskHost &m_host;
    DesktopNoticeRule m_rule{false, false};
    ServiceState m_service = ServiceState::Untried;
    bool m_bodyMarkup = false;
    bool m_failureLogged = false;
    // The notice that waits for the service's capabilities.
    std::optional<DesktopNotice> m_waiting;
    uint m_notificationId = 0;
    QPointer<QSystemTrayIcon> m_tray;
};
