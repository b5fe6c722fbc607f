/*
 * Builds and runs the SQL behind the module list editors and the favourites desk from a
 * ModuleListDescription. The owner columns select a list's rows and are written into rows it adds.
 * The scope columns decide whether a module is already present and address a module's row when it
 * is deleted or updated. Values are bound as named parameters, while the table and column names
 * are joined into the statement text. add and save each commit their Transaction only after every
 * statement has run.
 */
#include "ModuleListQueries.h"

#include "data/DbQuery.h"
#include "data/Transaction.h"

#include <QSet>
#include <QStringList>

namespace {

// "col1 = :k0 and col2 = :k1" (columns qualified by the prefix) with the values bound
// under those names.
QString condition(const ModuleListDescription::Columns &columns, QVariantMap &params, const QString &prefix = {})
{
    // Parameter names are numbered from the map's current size so they don't collide with what the
    // caller has bound. In save, params already holds orderIdx and caption, so a favourites scope
    // gives "user_Id = :k2".
    QStringList terms;
    for (const auto &[column, value] : columns) {
        const QString name = QStringLiteral("k") + QString::number(params.size());
        terms << prefix + column + QStringLiteral(" = :") + name;
        params.insert(name, value);
    }
    return terms.join(QStringLiteral(" and "));
}

// The text starts with " and ", so it must be appended to a non-empty condition. Both factories
// below give at least one scope column.
QString moduleCondition(const QString &moduleId, const QString &subModuleId, QVariantMap &params)
{
    params.insert(QStringLiteral("moduleId"), moduleId.trimmed());
    params.insert(QStringLiteral("subModuleId"), subModuleId.trimmed());
    return QStringLiteral(" and module_id = :moduleId and sub_module_id = :subModuleId");
}

// The NUL between the ids keeps ("ab", "c") and ("a", "bc") from forming the same key.
QString pairKey(const QString &moduleId, const QString &subModuleId)
{
    // Ids compare as the site databases compare text: without regard to case.
    return moduleId.trimmed().toCaseFolded() + QChar(0) + subModuleId.trimmed().toCaseFolded();
}

} // namespace

// The owner includes the kind but the scope does not, so a module already among the user's
// favourites of the other kind counts as held and is not added again.
ModuleListDescription ModuleListDescription::favourites(const QString &userId, const QString &kind)
{
    const QString user = userId.trimmed();
    return {QStringLiteral("sy_user_common_module"),
            {{QStringLiteral("user_Id"), user}, {QStringLiteral("module_group"), kind}},
            {{QStringLiteral("user_Id"), user}}};
}

// Owner and scope are the same group column, so a module occurs at most once per group.
ModuleListDescription ModuleListDescription::flowGroupReports(const QString &groupId)
{
    const QString group = groupId.trimmed();
    return {QStringLiteral("SY_flowGroup_report_module"), {{QStringLiteral("groupId"), group}},
            {{QStringLiteral("groupId"), group}}};
}

namespace ModuleListQueries {

// The inner join with SY_ModuleSub supplies formName and drops rows without a sub-module. The
// owner columns get the "t." prefix because both joined tables are named in the query.
QSqlQuery list(Database &db, const ModuleListDescription &list)
{
    QVariantMap params;
    const QString statement = QStringLiteral("select t.*, s.FormName as formName from ") + list.table
        + QStringLiteral(" t join SY_ModuleSub s on s.ModuleID = t.module_id and s.ModuleSubID = t.sub_module_id where ")
        + condition(list.owner, params, QStringLiteral("t.")) + QStringLiteral(" order by t.order_idx");
    return DbQuery::run(db, statement, params);
}

// The held pairs are read inside the same transaction as the inserts. Each insert adds its key to
// held, so a module listed twice in modules is inserted once. Order numbers count only the rows
// inserted: with firstOrder 5 and modules A, B (held) and C, A gets 5, C gets 6, and the method
// returns 2.
int add(Database &db, const ModuleListDescription &list, const QList<ModuleListEntry> &modules, int firstOrder,
        const QString &filler)
{
    Transaction transaction(db);
    QVariantMap scopeParams;
    QSqlQuery present = DbQuery::run(db, QStringLiteral("select module_id, sub_module_id from ") + list.table
                                             + QStringLiteral(" where ") + condition(list.scope, scopeParams),
                                     scopeParams);
    QSet<QString> held;
    while (present.next())
        held.insert(pairKey(present.value(0).toString(), present.value(1).toString()));

    QStringList columns;
    QStringList placeholders;
    QVariantMap params;
    // Owner values are bound under their own column names, such as ":user_Id", so these names must
    // differ from moduleId, subModuleId, caption, orderIdx and filler.
    for (const auto &[column, value] : list.owner) {
        columns << column;
        placeholders << QStringLiteral(":") + column;
        params.insert(column, value);
    }
    columns << QStringLiteral("module_id") << QStringLiteral("sub_module_id") << QStringLiteral("custom_caption")
            << QStringLiteral("order_idx") << QStringLiteral("filler");
    placeholders << QStringLiteral(":moduleId") << QStringLiteral(":subModuleId") << QStringLiteral(":caption")
                 << QStringLiteral(":orderIdx") << QStringLiteral(":filler");
    const QString insert = QStringLiteral("insert into ") + list.table + QStringLiteral(" (") + columns.join(u',')
        + QStringLiteral(") values (") + placeholders.join(u',') + u')';
    // Caption and filler are the same for every row, so they are bound once outside the loop.
    params.insert(QStringLiteral("caption"), QString());
    params.insert(QStringLiteral("filler"), filler);

    int order = firstOrder;
    for (const ModuleListEntry &module : modules) {
        const QString key = pairKey(module.moduleId, module.subModuleId);
        if (held.contains(key))
            continue;
        // The same map serves every insert; these three keys are overwritten on each pass.
        params.insert(QStringLiteral("moduleId"), module.moduleId.trimmed());
        params.insert(QStringLiteral("subModuleId"), module.subModuleId.trimmed());
        params.insert(QStringLiteral("orderIdx"), order);
        DbQuery::execute(db, insert, params);
        held.insert(key);
        ++order;
    }
    transaction.commit();
    return order - firstOrder;
}

// A single delete restricted by the scope and both trimmed ids, run without a transaction of its
// own.
void remove(Database &db, const ModuleListDescription &list, const QString &moduleId, const QString &subModuleId)
{
    QVariantMap params;
    QString where = condition(list.scope, params);
    where += moduleCondition(moduleId, subModuleId, params);
    DbQuery::execute(db, QStringLiteral("delete from ") + list.table + QStringLiteral(" where ") + where, params);
}

// One update per entry, each addressed by the scope and the module's ids; all of them are
// committed together at the end.
void save(Database &db, const ModuleListDescription &list, const QList<ModuleListEntry> &entries)
{
    Transaction transaction(db);
    for (const ModuleListEntry &entry : entries) {
        QVariantMap params{{QStringLiteral("orderIdx"), entry.order},
                           {QStringLiteral("caption"), entry.customCaption.trimmed()}};
        QString where = condition(list.scope, params);
        where += moduleCondition(entry.moduleId, entry.subModuleId, params);
        DbQuery::execute(db, QStringLiteral("update ") + list.table
                                 + QStringLiteral(" set order_idx = :orderIdx, custom_caption = :caption where ")
                                 + where,
                         params);
    }
    transaction.commit();
}

} // namespace ModuleListQueries
