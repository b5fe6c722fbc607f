/*
 * Gives the assignment-dialog tests a seeded database and plain-text views of both the database
 * and the grids. seed() fills the tables the other helpers read. rowsOf() and allRows() read
 * sy_Userf or sy_purviewf back as sorted, pipe-joined lines. refuse() installs a trigger that
 * makes later inserts or deletes on a table fail with a known error text. shown() and rowShowing()
 * walk a MemGridView's model two levels deep and render each row through rowText(), so the tests
 * compare and click what a user would actually read.
 */
#include "AssignmentSite.h"

#include "ResultRows.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "messages/MemGridModel.h"
#include "messages/MemGridView.h"

#include <QSqlQuery>

namespace AssignmentSite {

namespace {

// Only these two table names are known. The value is pasted verbatim into the select lists of
// rowsOf() and allRows(), right after or in place of userID.
const QMap<QString, QString> AssignedColumns{
    {QStringLiteral("sy_Userf"), QStringLiteral("userIDF")},
    {QStringLiteral("sy_purviewf"), QStringLiteral("moduleID, modulesubID")},
};

// Joins each result row's cells with '|' and sorts the lines, so comparisons do not depend on the
// order the database returns rows. For example, the row (U01, M1, S1) becomes "U01|M1|S1".
QStringList rowTexts(QSqlQuery query)
{
    QStringList texts;
    for (const QStringList &row : ResultRows::rows(query))
        texts.append(row.join(u'|'));
    texts.sort();
    return texts;
}

// A group row is rendered only by its first column's display text. A record row renders every
// column in order: a check column as "[x]" when its CheckStateRole is Qt::Checked and "[ ]"
// otherwise (partially checked counts as unchecked), any other column by its display text. The
// cells are joined by single spaces, for example "[x] U02 王小明".
QString rowText(const MemGridModel *model, const QModelIndex &first)
{
    if (model->isGroupRow(first))
        return first.data().toString();
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex cell = first.siblingAtColumn(column);
        if (model->columns().at(column).check)
            cells.append(cell.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("[x]")
                                                                                              : QStringLiteral("[ ]"));
        else
            cells.append(cell.data().toString());
    }
    return cells.join(u' ');
}

} // namespace

// Runs the statements one by one, in order: users, systems, sub-modules, then the two assignment
// tables.
void seed(Database &db)
{
    const QStringList statements{
        QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName) values"
                       " ('ADMIN', 'X', 'Y', '系统管理员'), ('U01', 'X', 'Y', '王大明'), ('U02', 'X', 'Y', '王小明'),"
                       " ('U03', 'X', 'Y', '李大明'), ('U04', 'X', 'Y', '张三')"),
        QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M1', '销售', 2), ('M2', '采购', 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, Idx) values"
                       " ('M1', 'S1', '订单', 2), ('M1', 'S2', '报价', 1), ('M2', 'S1', '采购单', 1), ('ZZ', 'S1', '无主模块', 1)"),
        QStringLiteral("insert into sy_Userf (userID, userIDF) values"
                       " ('U01', 'U02'), ('U01', 'U03'), ('U03', 'U01'), ('ADMIN', 'U01')"),
        QStringLiteral("insert into sy_purviewf (userID, moduleID, modulesubID) values"
                       " ('U01', 'M1', 'S1'), ('U02', 'M2', 'S1'), ('ADMIN', 'M1', 'S2')"),
    };
    for (const QString &statement : statements)
        DbQuery::execute(db, statement);
}

// userId is bound as a named parameter, while the columns and the table are formatted into the
// text. arg(a, b) fills %1 with the columns and %2 with the table, so table must be a key of
// AssignedColumns. For example, sy_purviewf and U01 yield just "M1|S1".
QStringList rowsOf(Database &db, const QString &table, const QString &userId)
{
    return rowTexts(DbQuery::run(db, QStringLiteral("select %1 from %2 where userID = :userId")
                                         .arg(AssignedColumns.value(table), table),
                                 {{QStringLiteral("userId"), userId}}));
}

// Like rowsOf(), but with no filter and with userID as the first column, so every line starts with
// "userID|". othersThanU01() in the dialog tests relies on that prefix.
QStringList allRows(Database &db, const QString &table)
{
    return rowTexts(DbQuery::run(db, QStringLiteral("select userID, %1 from %2").arg(AssignedColumns.value(table), table)));
}

// Trigger names embed the event, so one table can refuse inserts and deletes at the same time.
// Either way the error text is "refused by the test", which the tests look for in the log.
void refuse(Database &db, const QString &table, Refused operation)
{
    const QString event = operation == Refused::Insert ? QStringLiteral("insert") : QStringLiteral("delete");
    // SQLite has no stored functions, so the BEFORE trigger calls raise(abort, ...) directly and
    // the statement is aborted.
    if (db.backend() == DbBackend::Sqlite) {
        DbQuery::execute(db, QStringLiteral("create trigger pv_refuse_%1 before %1 on %2"
                                            " begin select raise(abort, 'refused by the test'); end")
                                 .arg(event, table));
        return;
    }
    // On any other backend a PL/pgSQL function raises the exception. "create or replace" lets
    // repeated refuse() calls share the one function.
    DbQuery::execute(db, QStringLiteral("create or replace function pv_refuse() returns trigger language plpgsql"
                                        " as $$ begin raise exception 'refused by the test'; end $$"));
    // A statement-level trigger fires even when a delete matches no rows.
    DbQuery::execute(db, QStringLiteral("create trigger pv_refuse_%1 before %1 on %2 for each statement"
                                        " execute function pv_refuse()")
                             .arg(event, table));
}

// Walks two levels only: each top-level row, then its direct children. A group's items therefore
// follow it, for example "主模块 : M2->采购" then "[ ] 采购单".
QStringList shown(const MemGridView *grid)
{
    const MemGridModel *model = grid->gridModel();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex top = model->index(row, 0);
        lines.append(rowText(model, top));
        for (int child = 0; child < model->rowCount(top); ++child)
            lines.append(rowText(model, model->index(child, 0, top)));
    }
    return lines;
}

// Searches in the same order as shown() and matches by substring, so a short text such as "U0"
// hits the first user. Top-level group rows are skipped because they are not records; children are
// tested without that check. An invalid index is returned when nothing matches, and callers test
// it with isValid().
QModelIndex rowShowing(const MemGridView *grid, const QString &text)
{
    const MemGridModel *model = grid->gridModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex top = model->index(row, 0);
        if (!model->isGroupRow(top) && rowText(model, top).contains(text))
            return top;
        for (int child = 0; child < model->rowCount(top); ++child) {
            const QModelIndex index = model->index(child, 0, top);
            if (rowText(model, index).contains(text))
                return index;
        }
    }
    return {};
}

} // namespace AssignmentSite
