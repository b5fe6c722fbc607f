/*
 * Runs the periodic reminder check. On each tick of Timer2, it reopens a lost connection, reads
 * the user's pending reminders, and shows or closes the notification window. The pending ids at
 * the time the user dismissed the window keep it hidden until a new id turns up. The picture path
 * chosen for the next window depends on whether any reminder is pending. The checked signal is
 * emitted only after a check that succeeded.
 */
#include "ReminderCheck.h"

#include "MessageQueries.h"
#include "U_FromXf10.h"
#include "app/LoginContext.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"
#include "shell/ModuleLauncher.h"

const QString ReminderCheck::PendingPicture = QStringLiteral("Image\\fxct1.PNG");
const QString ReminderCheck::ClearPicture = QStringLiteral("Image\\fxct2.PNG");

namespace {

QString programFile(const QString &relativeName)
{
    // A name that cannot be resolved is logged and returned empty, so the check carries on.
    try {
        return ProgramFolder::resolve(relativeName);
    } catch (const AppError &error) {
        qCWarning(lcMessages).noquote() << error.message();
        return {};
    }
}

} // namespace

ReminderCheck::ReminderCheck(ModuleLauncher &launcher, QWidget *applicationWindow, QObject *parent)
    : QObject(parent)
    , m_launcher(launcher)
    , m_applicationWindow(applicationWindow)
{
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer2.setInterval(IntervalMs);
    connect(&Timer2, &QTimer::timeout, this, &ReminderCheck::Timer2Timer);
}

ReminderCheck::~ReminderCheck()
{
    // Deletes the window if it is still open.
    delete m_window;
}

TfrmFromXf10 *ReminderCheck::notificationWindow() const
{
    return m_window.data();
}

void ReminderCheck::start()
{
    // Nothing is checked until start, and the first check comes one interval after it.
    Timer2.start();
}

void ReminderCheck::Timer2Timer()
{
    Database *db = nullptr;
    try {
        db = &m_launcher.database();
        // Only a connection known to be broken is opened again: reopening a working one
        // would close every dataset open on it.
        if (db->isLost())
            db->reopen();
    } catch (const std::exception &) {
        // No connection to check on: the window is left as it is.
        qCWarning(lcMessages).noquote() << "No reminder check:" << errorText(std::current_exception());
        return;
    }
    QList<MessageQueries::Reminder> reminders;
    try {
        reminders = MessageQueries::pendingReminders(*db, m_launcher.login().userName, m_launcher.login().userId);
    } catch (const DbError &error) {
        qCWarning(lcMessages).noquote() << "The reminder check failed:" << error.message();
        // The statement that met the lost connection has opened it again; the next check runs on it.
        if (!error.isConnectionLost())
            closeNotification();
        return;
    } catch (const std::exception &) {
        qCWarning(lcMessages).noquote() << "The reminder check failed:" << errorText(std::current_exception());
        closeNotification();
        return;
    }
    // Rebuilt from the ids on every tick; duplicate ids collapse into one entry.
    m_pending.clear();
    for (const MessageQueries::Reminder &reminder : std::as_const(reminders))
        m_pending.insert(reminder.id);
    if (!m_pending.isEmpty()) {
        fImage = programFile(PendingPicture);
        // The window stays hidden while every pending id was already pending when it was
        // dismissed; one new id brings it back.
        if (!m_dismissed.contains(m_pending))
            showNotification();
    } else {
        // No reminders pending: the clear picture is chosen for the next window and any open one
        // closes, while m_dismissed keeps its ids.
        fImage = programFile(ClearPicture);
        closeNotification();
    }
    emit checked(reminders);
}

void ReminderCheck::showNotification()
{
    // An open window is left as it is, even when fImage has changed since it was created.
    if (m_window)
        return;
    m_dismissed.clear();
    m_window = new TfrmFromXf10(m_launcher, fImage, m_applicationWindow);
    m_window->fkeyNo = 1;
    // Captures the pending set as it stands at dismissal, not at showing.
    connect(m_window, &TfrmFromXf10::dismissed, this, [this] { m_dismissed = m_pending; });
    m_window->show();
}

void ReminderCheck::closeNotification()
{
    if (m_window)
        m_window->close();
}
