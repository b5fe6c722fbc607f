/*
 * Builds the permission window. One AdminSession is shared by the user and role pages of a tab
 * widget, a note says when changes take effect, and a page is read again each time its tab becomes
 * current.
 */
#include "PermissionAdminForm.h"

#include "RoleAdminPage.h"
#include "UserAdminPage.h"
#include "data/PermissionRules.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

PermissionAdminForm::PermissionAdminForm(const HostClient &host, const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_session(host, args)
    , m_pages(new QTabWidget(this))
    , m_users(new UserAdminPage(m_session, m_pages))
    , m_roles(new RoleAdminPage(m_session, m_pages))
{
    m_pages->setObjectName(QStringLiteral("pages"));
    m_users->setObjectName(QStringLiteral("userPage"));
    m_roles->setObjectName(QStringLiteral("rolePage"));
    m_pages->addTab(m_users, QStringLiteral("用户"));
    m_pages->addTab(m_roles, QStringLiteral("角色"));
    auto *note = new QLabel(QStringLiteral("提示：权限、角色和账号的修改在该用户下次登录时生效；修改本人的权限，也须重新登录后才生效。"),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(note);

    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        m_session.host().guarded([this, index] {
            // Any index other than the users page reloads the roles page. With two tabs, that
            // covers both.
            if (m_pages->widget(index) == m_users)
                m_users->reload();
            else
                m_roles->reload();
        });
    });
}

bool PermissionAdminForm::mayOpen(const QString &userId)
{
    return PermissionRules::isAdministrator(userId);
}
