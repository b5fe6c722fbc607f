/*
 * Routes the administration forms' writes and messages through the host. write opens a new Quillet
 * connection on each call and runs the work. On AppError it logs the driver's text and shows one
 * fixed error. The message helpers differ only in caption, icon and buttons.
 */
#include "AdminSession.h"

#include "PluginConnection.h"
#include "data/Database.h"
#include "platform/AppError.h"
#include "platform/LogCategories.h"

namespace {

const QString InformationCaption = QStringLiteral("提示信息");

} // namespace

AdminSession::AdminSession(const HostClient &host, const LaunchArgs &args)
    : m_host(host)
    , m_args(args)
{
}

std::unique_ptr<Database> AdminSession::open() const
{
    return openPluginConnection(QStringLiteral("Quillet"), m_args.connectionString);
}

bool AdminSession::write(const QString &what, const std::function<void(Database &)> &work, const QString &secret) const
{
    try {
        // The connection is a temporary, so it is released when this statement ends, whether work
        // returns or throws.
        work(*open());
        return true;
    } catch (const AppError &error) {
        QString reason = error.message();
        // A server may quote the failing row, password hash text included.
        if (!secret.isEmpty())
            reason.replace(secret, QStringLiteral("***"));
        qCWarning(lcAdmin).noquote() << what << "failed:" << reason;
        m_host.showMessage(QStringLiteral("数据保存失败，本次修改没有保存！"), QStringLiteral("错误信息"), PV_ICON_ERROR);
        return false;
    }
}

QString AdminSession::passwordHashText(const QString &password) const
{
    const std::optional<QString> hash = m_host.passwordHashText(password);
    // Throws instead of returning an empty text, which would otherwise be stored or compared as a
    // hash.
    if (!hash)
        throw AppError(QStringLiteral("The shell cannot make password hash texts"));
    return *hash;
}

void AdminSession::inform(const QString &text) const
{
    m_host.showMessage(text, InformationCaption, PV_ICON_INFORMATION);
}

void AdminSession::refuse(const QString &text) const
{
    m_host.showMessage(text, InformationCaption, PV_ICON_WARNING);
}

bool AdminSession::confirm(const QString &text) const
{
    return m_host.showMessage(text, QStringLiteral("警告信息!"), PV_ICON_WARNING, PV_BUTTONS_OK_CANCEL) == PV_ANSWER_OK;
}

bool AdminSession::askToSave(const QString &what) const
{
    return m_host.showMessage(what + QStringLiteral("的修改尚未保存，是否保存？"), InformationCaption, PV_ICON_QUESTION,
                              PV_BUTTONS_YES_NO)
        == PV_ANSWER_YES;
}
