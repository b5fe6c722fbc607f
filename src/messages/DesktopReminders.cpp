#include "DesktopReminders.h"

#include "MessageCommands.h"

#include "app/SystemSettings.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "shell/DeskHost.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidget>

#include <utility>

const QString DesktopReminders::ActionKey = QStringLiteral("default");

namespace {

const QString NotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationPath = QStringLiteral("/org/freedesktop/Notifications");
const QString NotificationInterface = QStringLiteral("org.freedesktop.Notifications");
// Longest a call may keep the service's answer: the answer arrives later, never blocking.
constexpr int CallTimeoutMs = 10000;

QDBusMessage serviceCall(const QString &method)
{
    return QDBusMessage::createMethodCall(NotificationService, NotificationPath, NotificationInterface, method);
}

// The tray's picture: the pending count on a red badge ("99+" above 99).
QIcon trayIcon(qsizetype count)
{
    QPixmap badge(32, 32);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(206, 42, 42));
    painter.drawEllipse(badge.rect());
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(count > 99 ? 11 : 16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge.rect(), Qt::AlignCenter, count > 99 ? QStringLiteral("99+") : QString::number(count));
    return QIcon(badge);
}

} // namespace

DesktopReminders::DesktopReminders(DeskHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

void DesktopReminders::setSwitches(bool reminders, bool desktop)
{
    m_rule = DesktopNoticeRule(reminders, desktop);
}

QString DesktopReminders::pendingText(qsizetype count)
{
    return QStringLiteral("%1 条待处理消息").arg(count);
}

void DesktopReminders::show(const QList<MessageQueries::Reminder> &pending)
{
    if (!m_rule.isOn())
        return;
    showInTray(pending.size());
    if (pending.isEmpty())
        withdraw();
    const std::optional<DesktopNotice> notice = m_rule.next(pending);
    if (!notice)
        return;
    switch (m_service) {
    case ServiceState::Untried:
        m_waiting = notice;
        if (connectToService())
            return;
        m_waiting.reset();
        break;
    case ServiceState::Asking:
        m_waiting = notice;
        break;
    case ServiceState::Connected:
        send(*notice);
        break;
    case ServiceState::Missing:
        break;
    }
}

// Asks the notification service on the session bus for its capabilities; the waiting
// notice goes out with the answer, and from then on the service's signals are heard.
// False without a session bus, which is not looked for again in this run.
bool DesktopReminders::connectToService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_service = ServiceState::Missing;
        qCInfo(lcMessages).noquote() << "No desktop notifications: no session bus:" << bus.lastError().message();
        return false;
    }
    m_service = ServiceState::Asking;
    const QDBusMessage ask = serviceCall(QStringLiteral("GetCapabilities"));
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(ask, CallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
        answer->deleteLater();
        const QDBusPendingReply<QStringList> capabilities = *answer;
        if (capabilities.isError()) {
            // No notification service on the bus (yet): asked again with the next new reminder.
            qCInfo(lcMessages).noquote() << "No desktop notifications:" << capabilities.error().message();
            m_service = ServiceState::Untried;
            m_waiting.reset();
            return;
        }
        m_service = ServiceState::Connected;
        // Only the owner of the service's name reaches these slots.
        QDBusConnection session = QDBusConnection::sessionBus();
        session.connect(NotificationService, NotificationPath, NotificationInterface, QStringLiteral("ActionInvoked"),
                        this, SLOT(onActionInvoked(uint, QString)));
        session.connect(NotificationService, NotificationPath, NotificationInterface,
                        QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
        // A title is the site's text: shown as text also by a service that reads markup.
        m_bodyMarkup = capabilities.value().contains(QStringLiteral("body-markup"));
        if (m_waiting)
            send(*std::exchange(m_waiting, std::nullopt));
    });
    return true;
}

void DesktopReminders::send(const DesktopNotice &notice)
{
    QDBusMessage notify = serviceCall(QStringLiteral("Notify"));
    const QStringList actions = {ActionKey, QStringLiteral("打开我的桌面")};
    const QVariantMap hints = {{QStringLiteral("category"), QStringLiteral("im.received")}};
    notify << SystemSettings::softwareName() << m_notificationId << QString() << pendingText(notice.count)
           << (m_bodyMarkup ? notice.newestTitle.toHtmlEscaped() : notice.newestTitle) << actions << hints
           << qint32(-1);
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify, CallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DesktopReminders::sent);
}

void DesktopReminders::sent(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        // Logged once until a notice goes out again, not at every check.
        if (!std::exchange(m_failureLogged, true))
            qCWarning(lcMessages).noquote() << "The desktop notification was not shown:" << reply.error().message();
        return;
    }
    m_failureLogged = false;
    // The next notice replaces this one instead of piling up beside it.
    m_notificationId = reply.value();
}

// Nothing is pending any more: a notification still shown would tell of handled messages.
void DesktopReminders::withdraw()
{
    if (m_service != ServiceState::Connected || m_notificationId == 0)
        return;
    QDBusMessage close = serviceCall(QStringLiteral("CloseNotification"));
    close << std::exchange(m_notificationId, 0u);
    QDBusConnection::sessionBus().asyncCall(close, CallTimeoutMs);
}

void DesktopReminders::onActionInvoked(uint id, const QString &actionKey)
{
    if (id != m_notificationId || actionKey != ActionKey)
        return;
    guarded(m_host.mainWindow(), [this] { openDesk(); });
}

void DesktopReminders::onNotificationClosed(uint id, uint)
{
    if (id == m_notificationId)
        m_notificationId = 0;
}

void DesktopReminders::showInTray(qsizetype count)
{
    if (count == 0) {
        if (m_tray)
            m_tray->hide();
        return;
    }
    if (!m_tray) {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        m_tray = new QSystemTrayIcon(this);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                raiseShell();
        });
    }
    m_tray->setIcon(trayIcon(count));
    m_tray->setToolTip(pendingText(count));
    m_tray->show();
}

void DesktopReminders::raiseShell()
{
    QWidget *window = m_host.mainWindow();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

void DesktopReminders::openDesk()
{
    raiseShell();
    largbt_mydeskClick(m_host);
}
