/*
 * Fixture helpers for the favourites tests. seed fills the module, sub-module, purview and role
 * tables through DbQuery; addFavourite and addReport insert single rows; favourites and reports
 * read rows back as sorted lines of text. refuseWrites installs a trigger that aborts matching
 * writes, choosing SQLite or plpgsql syntax by the backend. Everything works through the Database
 * passed in, so the same helpers serve each test backend.
 */
#include "FavouriteSite.h"

#include "data/Database.h"
#include "data/DbQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace FavouriteSite {

void seed(Database &db)
{
    // Every statement here takes named parameters; run discards whatever DbQuery::execute returns.
    const auto run = [&db](const QString &statement, const QVariantMap &params) { DbQuery::execute(db, statement, params); };
    const QString mainInsert = QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values (:id, :name, :idx)");
    // The insertion order XS, CG, KC, BB differs from the Idx order CG 1, XS 2, KC 3, BB 4, so
    // sorting by Idx gives a different order from the rows as inserted.
    run(mainInsert, {{QStringLiteral("id"), QStringLiteral("XS")}, {QStringLiteral("name"), QStringLiteral("销售")},
                     {QStringLiteral("idx"), 2}});
    run(mainInsert, {{QStringLiteral("id"), QStringLiteral("CG")}, {QStringLiteral("name"), QStringLiteral("采购")},
                     {QStringLiteral("idx"), 1}});
    run(mainInsert, {{QStringLiteral("id"), QStringLiteral("KC")}, {QStringLiteral("name"), QStringLiteral("库存")},
                     {QStringLiteral("idx"), 3}});
    run(mainInsert, {{QStringLiteral("id"), QStringLiteral("BB")}, {QStringLiteral("name"), QStringLiteral("报表")},
                     {QStringLiteral("idx"), 4}});

    // FormType is fixed at 1, and every sub-module names the same form file.
    const QString subInsert = QStringLiteral(
        "insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
        " values (:m, :s, :name, :file, :formId, 1, :idx, :valid)");
    // Module and sub ids are ASCII and are read as Latin-1; the form names are UTF-8 text in the
    // source and are read as such.
    struct Sub
    {
        const char *module, *sub, *name;
        int idx, valid;
    };
    // CG03 is the only row with IsValid 0, and the Idx values put CG02 ahead of CG01.
    const Sub subs[] = {
        {"CG", "01", "采购订单", 2, 1}, {"CG", "02", "采购入库", 1, 1}, {"CG", "03", "停用表单", 3, 0},
        {"XS", "01", "销售订单", 1, 1}, {"XS", "02", "销售出库", 2, 1}, {"KC", "09", "库存查询明细", 1, 1},
    };
    // FormIds are unique and consecutive: the six subs above take 100 to 105, then BB01 to BB22
    // take 106 to 127.
    int formId = 100;
    for (const Sub &s : subs)
        run(subInsert, {{QStringLiteral("m"), QString::fromLatin1(s.module)},
                        {QStringLiteral("s"), QString::fromLatin1(s.sub)},
                        {QStringLiteral("name"), QString::fromUtf8(s.name)},
                        {QStringLiteral("file"), QStringLiteral("desk.so")}, {QStringLiteral("formId"), formId++},
                        {QStringLiteral("idx"), s.idx}, {QStringLiteral("valid"), s.valid}});
    const QString purviewInsert = QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values (:u, :m, :s)");
    for (int i = 1; i <= 22; ++i) {
        // Two digits, zero-padded: i = 7 gives 07, so the sub ids sort as text in number order.
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        run(subInsert, {{QStringLiteral("m"), QStringLiteral("BB")}, {QStringLiteral("s"), number},
                        {QStringLiteral("name"), QString(QStringLiteral("报表") + number)},
                        {QStringLiteral("file"), QStringLiteral("desk.so")}, {QStringLiteral("formId"), formId++},
                        {QStringLiteral("idx"), i}, {QStringLiteral("valid"), 1}});
        // U2 gets a direct right on each report as it is created.
        run(purviewInsert, {{QStringLiteral("u"), QStringLiteral("U2")}, {QStringLiteral("m"), QStringLiteral("BB")},
                            {QStringLiteral("s"), number}});
    }

    // U1 has exactly one direct right, XS 01, and reaches CG 02 only through role R1.
    run(purviewInsert, {{QStringLiteral("u"), QStringLiteral("U1")}, {QStringLiteral("m"), QStringLiteral("XS")},
                        {QStringLiteral("s"), QStringLiteral("01")}});
    run(QStringLiteral("insert into sy_role_right (roleId, ModuleID, ModuleSubID) values ('R1', 'CG', '02')"), {});
    run(QStringLiteral("insert into sy_user_role (UserId, roleId) values ('U1', 'R1')"), {});
}

void addFavourite(Database &db, const QString &userId, const QString &moduleId, const QString &subModuleId,
                  const QString &kind, int order, const QString &caption)
{
    DbQuery::execute(db,
                     QStringLiteral("insert into sy_user_common_module (user_Id, module_id, sub_module_id, module_group,"
                                    " order_idx, custom_caption, filler) values (:u, :m, :s, :kind, :o, :c, 'test')"),
                     {{QStringLiteral("u"), userId}, {QStringLiteral("m"), moduleId},
                      {QStringLiteral("s"), subModuleId}, {QStringLiteral("kind"), kind},
                      {QStringLiteral("o"), order}, {QStringLiteral("c"), caption}});
}

void addReport(Database &db, const QString &groupId, const QString &moduleId, const QString &subModuleId, int order)
{
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_flowGroup_report_module (groupId, module_id, sub_module_id,"
                                    " custom_caption, order_idx, filler) values (:g, :m, :s, '', :o, 'test')"),
                     {{QStringLiteral("g"), groupId}, {QStringLiteral("m"), moduleId},
                      {QStringLiteral("s"), subModuleId}, {QStringLiteral("o"), order}});
}

namespace {

// Each row becomes its columns' text joined by single spaces, with null read as empty. Module XS,
// sub 01, order 1, an empty caption and kind K give XS 01 1  K, keeping two spaces.
QStringList rows(Database &db, const QString &statement, const QVariantMap &params)
{
    QSqlQuery query = DbQuery::run(db, statement, params);
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        result << values.join(u' ');
    }
    // As text: the backends order Chinese kinds differently.
    result.sort();
    return result;
}

} // namespace

QStringList favourites(Database &db, const QString &userId)
{
    // Each line reads module, sub, order, caption, kind, in this column order.
    return rows(db,
                QStringLiteral("select module_id, sub_module_id, order_idx, custom_caption, module_group from"
                               " sy_user_common_module where user_Id = :u"),
                {{QStringLiteral("u"), userId}});
}

QStringList reports(Database &db, const QString &groupId)
{
    // Each line reads module, sub, order, caption; report rows have no kind.
    return rows(db,
                QStringLiteral("select module_id, sub_module_id, order_idx, custom_caption from SY_flowGroup_report_module"
                               " where groupId = :g"),
                {{QStringLiteral("g"), groupId}});
}

void refuseWrites(Database &db, const QString &table, const QString &event, const QString &column, const QString &value)
{
    QSqlQuery query(db.sqlDatabase());
    QStringList statements;
    // A delete has only the old row, while insert and update have the new one; the condition tests
    // that row.
    const QString row = event == QLatin1String("delete") ? QStringLiteral("old") : QStringLiteral("new");
    // SQLite allows a WHEN clause on a trigger, so one statement is enough. For a delete with
    // column module_id and value XS, it becomes create trigger pv_refuse_delete before delete on
    // the table when old.module_id = 'XS', raising abort in its body.
    if (db.backend() == DbBackend::Sqlite) {
        statements << QStringLiteral("create trigger pv_refuse_%1 before %1 on %2 when %5.%3 = '%4'"
                                     " begin select raise(abort, 'refused by the test'); end")
                          .arg(event, table, column, value, row);
    } else {
        // Otherwise plpgsql is used. A trigger function named after the event raises an exception
        // when the row's field matches, else returns the row so the write goes on; then a
        // row-level before trigger calls it. The column is lower-cased because PostgreSQL folds
        // unquoted names to lower case.
        statements << QStringLiteral("create function pv_refuse_%1() returns trigger as $$ begin if %4.%2 = '%3' then"
                                     " raise exception 'refused by the test'; end if; return %4; end $$ language plpgsql")
                          .arg(event, column.toLower(), value, row)
                   << QStringLiteral("create trigger pv_refuse_%1 before %1 on %2 for each row execute function pv_refuse_%1()")
                          .arg(event, table);
    }
    // The statements run on a plain QSqlQuery in order. The first failure is reported with the
    // driver's text and ends the helper, leaving the later statements unrun.
    for (const QString &statement : statements)
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

} // namespace FavouriteSite
