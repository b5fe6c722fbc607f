/*
 * Shows, read only, every right a chosen account has on the catalogue. A combo box lists the
 * accounts of SY_User, and each choice refills a three-column table from one query. That query
 * unites the user's own rights with those granted through roles. Each read opens its own plugin
 * connection, and nothing is kept between choices besides the widgets.
 */
#include "PermissionView.h"

#include "PluginConnection.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/PermissionRules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString PluginName = QStringLiteral("Quillet");

} // namespace

PermissionView::PermissionView(const HostClient &host, const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_args(args)
    , m_users(new QComboBox(this))
    , m_rights(new QTableWidget(this))
{
    m_users->setObjectName(QStringLiteral("users"));
    m_rights->setObjectName(QStringLiteral("rights"));
    m_rights->setColumnCount(3);
    m_rights->setHorizontalHeaderLabels({QStringLiteral("系统"), QStringLiteral("模块"), QStringLiteral("权限来源")});
    m_rights->horizontalHeader()->setStretchLastSection(true);
    m_rights->verticalHeader()->hide();
    m_rights->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *choice = new QFormLayout;
    choice->addRow(QStringLiteral("用户："), m_users);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(m_rights, 1);

    loadUsers();
    // Later choices go through the host's guarded call. The first user is shown directly below,
    // since loadUsers fills the box with its signals blocked and no change signal comes for the
    // first item.
    connect(m_users, &QComboBox::currentIndexChanged, this, [this] {
        m_host.guarded([this] { showRights(m_users->currentData().toString()); });
    });
    showRights(m_users->currentData().toString());
}

bool PermissionView::mayOpen(const QString &userId)
{
    return PermissionRules::isAdministrator(userId);
}

void PermissionView::loadUsers()
{
    const auto db = openPluginConnection(PluginName, m_args.connectionString);
    QSqlQuery query = DbQuery::run(*db, QStringLiteral("select UserID, UserName from SY_User order by UserID"));
    // Blocked so that adding items, which moves the current index from -1 to 0 on the first one,
    // fires no change signal.
    const QSignalBlocker blocker(m_users);
    while (query.next()) {
        const QString userId = query.value(0).toString().trimmed();
        m_users->addItem(userId + QStringLiteral(" ") + query.value(1).toString().trimmed(), userId);
    }
}

void PermissionView::showRights(const QString &userId)
{
    // Cleared first, so an empty id (no accounts at all) leaves an empty table.
    m_rights->setRowCount(0);
    if (userId.isEmpty())
        return;
    const auto db = openPluginConnection(PluginName, m_args.connectionString);
    // The inner joins keep only rights whose sub-module is in SY_ModuleSub and whose system is in
    // SY_ModuleMain. The trailing where is completed by each half's PermissionRules condition.
    const QString modules = QStringLiteral(" A join SY_ModuleSub C on C.ModuleID = A.ModuleID and C.ModuleSubID = A.ModuleSubID"
                                           " join SY_ModuleMain B on B.ModuleID = A.ModuleID where ");
    const QString direct = QStringLiteral("select B.ModuleName, C.FormName, '' from SY_Purview") + modules
        + PermissionRules::directRightRows(QStringLiteral("A"), QStringLiteral("userId"));
    const QString byRole = QStringLiteral("select B.ModuleName, C.FormName, A.roleId from sy_role_right") + modules
        + PermissionRules::roleRightRows(QStringLiteral("A"), QStringLiteral("roleUserId"));
    // Direct rows carry an empty third column and role rows the granting role id, so one ordering
    // sorts by system, form and source. The same user is bound under two names, one for each
    // half's condition.
    QSqlQuery query = DbQuery::run(*db, direct + QStringLiteral(" union all ") + byRole + QStringLiteral(" order by 1, 2, 3"),
                                   {{QStringLiteral("userId"), userId}, {QStringLiteral("roleUserId"), userId}});
    while (query.next()) {
        const int row = m_rights->rowCount();
        m_rights->insertRow(row);
        const QString role = query.value(2).toString().trimmed();
        const QString source = role.isEmpty() ? QStringLiteral("本人权限") : QStringLiteral("角色 ") + role;
        m_rights->setItem(row, 0, new QTableWidgetItem(query.value(0).toString().trimmed()));
        m_rights->setItem(row, 1, new QTableWidgetItem(query.value(1).toString().trimmed()));
        m_rights->setItem(row, 2, new QTableWidgetItem(source));
    }
}
