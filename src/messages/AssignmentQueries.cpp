/*
 * Holds the SQL of the two assignment tables and runs it for AssignmentDialog. Each
 * AssignmentTable names its table, maps list fields to table columns, and supplies a function that
 * builds its candidate statement for the connection's dialect. AssignmentQueries puts table names
 * into fixed statements with arg and passes user ids as bound parameters. Replacing a user's rows
 * deletes them and inserts the new ones under one Transaction, which is committed only after the
 * last insert.
 */
#include "AssignmentQueries.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/PreparedQuery.h"
#include "data/SqlDialect.h"
#include "data/Transaction.h"

#include <QVariantMap>

namespace {

// The statement needs no dialect-specific syntax. sel is 1 when sy_Userf has a row that gives this
// candidate (userIDF) to the user bound as :PuserID, and ADMIN never appears as a candidate.
QString userCandidates(const SqlDialect &)
{
    return QStringLiteral(
        "select distinct u.UserID, u.UserName,"
        " case when exists (select 1 from sy_Userf f where f.userIDF = u.UserID and f.userID = :PuserID)"
        " then 1 else 0 end as sel"
        " from SY_User u where u.UserID <> 'ADMIN' order by u.UserID");
}

// Module ids may come padded from a char column; the group caption shows them without.
// The module id breaks ties of Idx so that the sub-modules of a module stay together.
QString subModuleCandidates(const SqlDialect &dialect)
{
    // Example: a padded ModuleID "M01   " with name "Sales" yields the group caption "M01->Sales".
    return QStringLiteral("select s.*, ")
        + dialect.concat({dialect.rtrim(QStringLiteral("m.ModuleID")), QStringLiteral("'->'"), QStringLiteral("m.ModuleName")})
        + QStringLiteral(
            " as moduleName,"
            " case when exists (select 1 from sy_purviewf p where p.moduleID = s.ModuleID"
            " and p.modulesubID = s.ModuleSubID and p.userID = :PuserID) then 1 else 0 end as sel"
            " from SY_ModuleMain m join SY_ModuleSub s on s.ModuleID = m.ModuleID"
            " order by m.Idx, m.ModuleID, s.Idx, s.ModuleSubID");
}

} // namespace

// The function-local static is built on the first call and lives to program end, so the references
// held by AssignmentKind and AssignmentQueries stay valid.
const AssignmentTable &AssignmentTable::employees()
{
    static const AssignmentTable table{QStringLiteral("sy_Userf"),
                                       {{QStringLiteral("userIDF"), QStringLiteral("UserID")}},
                                       &userCandidates};
    return table;
}

const AssignmentTable &AssignmentTable::permissions()
{
    static const AssignmentTable table{QStringLiteral("sy_purviewf"),
                                       {{QStringLiteral("moduleID"), QStringLiteral("ModuleID")},
                                        {QStringLiteral("modulesubID"), QStringLiteral("ModuleSubID")}},
                                       &subModuleCandidates};
    return table;
}

AssignmentQueries::AssignmentQueries(Database &db, const AssignmentTable &table)
    : m_db(db)
    , m_table(table)
{
}

QSqlQuery AssignmentQueries::assignedUsers()
{
    // %1 is always one of the two table names above and never user input.
    return DbQuery::run(m_db, QStringLiteral("select distinct u.UserID, u.UserName from SY_User u"
                                             " where u.UserID <> 'ADMIN' and u.UserID in (select t.userID from %1 t)"
                                             " order by u.UserID")
                                  .arg(m_table.name));
}

QSqlQuery AssignmentQueries::candidates(const QString &userId)
{
    return DbQuery::run(m_db, m_table.candidatesStatement(m_db.dialect()), {{QStringLiteral("PuserID"), userId}});
}

void AssignmentQueries::replaceAssignments(const QString &userId, const QList<QStringList> &marked)
{
    // For the permissions table this builds "userID, moduleID, modulesubID" and ":userID, :v0,
    // :v1".
    QStringList columns{QStringLiteral("userID")};
    QStringList placeholders{QStringLiteral(":userID")};
    for (qsizetype i = 0; i < m_table.columns.size(); ++i) {
        columns.append(m_table.columns.at(i).tableColumn);
        placeholders.append(QStringLiteral(":v%1").arg(i));
    }

    // commit is reached only when the delete and every insert ran without throwing.
    Transaction transaction(m_db);
    deleteAssignments(userId);
    PreparedQuery insert(m_db, QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(m_table.name, columns.join(QStringLiteral(", ")),
                                        placeholders.join(QStringLiteral(", "))));
    for (const QStringList &values : marked) {
        QVariantMap params{{QStringLiteral("userID"), userId}};
        // The index i of each value picks the placeholder of the same position, so the values must
        // follow the table's column order, as markedItems provides.
        for (qsizetype i = 0; i < values.size(); ++i)
            params.insert(QStringLiteral("v%1").arg(i), values.at(i));
        insert.run(params);
    }
    transaction.commit();
}

// Used alone by the delete action and inside replaceAssignments' transaction.
void AssignmentQueries::deleteAssignments(const QString &userId)
{
    DbQuery::execute(m_db, QStringLiteral("delete from %1 where userID = :userID").arg(m_table.name),
                     {{QStringLiteral("userID"), userId}});
}

QSqlQuery AssignmentQueries::pickableUsers(Database &db)
{
    return DbQuery::run(db, QStringLiteral("select UserID, UserName from SY_User where UserID <> 'ADMIN' order by UserID"));
}
