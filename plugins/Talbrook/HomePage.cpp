/*
 * Shows a bold greeting, 1.6 times the default font size, above a one-column tree of the forms the
 * user may open, grouped under their module names. loadModules opens the plugin's own connection
 * and reads the valid SY_ModuleSub rows joined to SY_ModuleMain, filtered by a rights condition.
 * It then builds the tree in the query's order.
 */
#include "HomePage.h"

#include "PluginConnection.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/PermissionRules.h"

#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

HomePage::HomePage(const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_modules(new QTreeWidget(this))
{
    auto *greeting = new QLabel(args.userName + QStringLiteral("，您好！欢迎使用企业管理软件。"), this);
    greeting->setObjectName(QStringLiteral("greeting"));
    QFont greetingFont = greeting->font();
    greetingFont.setBold(true);
    greetingFont.setPointSizeF(greetingFont.pointSizeF() * 1.6);
    greeting->setFont(greetingFont);

    m_modules->setObjectName(QStringLiteral("modules"));
    m_modules->setHeaderLabels({QStringLiteral("我的模块")});
    m_modules->header()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(greeting);
    layout->addWidget(m_modules, 1);

    loadModules(args);
}

void HomePage::loadModules(const LaunchArgs &args)
{
    const auto db = openPluginConnection(QStringLiteral("Talbrook"), args.connectionString);
    const QString statement
        = QStringLiteral("select m.ModuleName, s.FormName from SY_ModuleSub s join SY_ModuleMain m on m.ModuleID = s.ModuleID"
                         " where s.IsValid = 1 and ")
        + PermissionRules::anyRight(QStringLiteral("s"), QStringLiteral("userId"), QStringLiteral("roleUserId"))
        + QStringLiteral(" order by m.Idx, m.ModuleID, s.Idx, s.ModuleSubID");
    // The rights condition names two parameters, userId and roleUserId, and both are bound to the
    // same user id.
    QSqlQuery query = DbQuery::run(*db, statement,
                                   {{QStringLiteral("userId"), args.userId}, {QStringLiteral("roleUserId"), args.userId}});
    QTreeWidgetItem *group = nullptr;
    while (query.next()) {
        const QString system = query.value(0).toString().trimmed();
        // Grouping relies on the order by: a new top item starts only when the trimmed module name
        // differs from the previous one, so rows A/f1, A/f2, B/f3 give A with two forms and B with
        // one.
        if (!group || group->text(0) != system) {
            group = new QTreeWidgetItem(m_modules, {system});
            group->setExpanded(true);
        }
        new QTreeWidgetItem(group, {query.value(1).toString().trimmed()});
    }
}
