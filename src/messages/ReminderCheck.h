#pragma once

#include "MessageQueries.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

class ModuleLauncher;
class QWidget;
class TfrmFromXf10;

// The main window's reminder check (Timer2): every 30 s, once started after the login,
// P_Chk_Tishi tells whether the user has a pending reminder; the notification window is
// created when one is pending and there is none yet, and closed when none is pending or
// the check fails. A window the user dismissed stays away for the session until a message
// comes that was not pending then. The main connection is left as it is: a lost connection is reopened by
// the statement that finds it lost and by the keep-alive, and a check that meets it ends
// without touching the window.
class ReminderCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 30000;
    static const QString PendingPicture;
    static const QString ClearPicture;

    // applicationWindow: what a double-click on the notification window restores.
    ReminderCheck(ModuleLauncher &launcher, QWidget *applicationWindow, QObject *parent = nullptr);
    // Closes the notification window, which saves its position.
    ~ReminderCheck() override;

    void start();
    bool isActive() const { return Timer2.isActive(); }
    // One check.
    void Timer2Timer();

    // The picture of the last check: Image\fxct1.PNG pending, Image\fxct2.PNG clear.
    QString fImage;
    TfrmFromXf10 *notificationWindow() const;

signals:
    // A check that ran: the pending reminders, newest first (empty when none is).
    void checked(const QList<MessageQueries::Reminder> &pending);

private:
    void showNotification();
    void closeNotification();

    ModuleLauncher &m_launcher;
    QWidget *m_applicationWindow;
    QTimer Timer2;
    QPointer<TfrmFromXf10> m_window;
    QSet<QString> m_pending;   // the reminders of the last check
    QSet<QString> m_dismissed; // those pending when the user dismissed the window
};
