#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class Database;
class SqlDialect;

// A per-user assignment table: its name, the right list of its dialog (everything that can
// be assigned, each row with `sel` 1 when the configured user :PuserID has it) and which
// fields of a marked list row fill which columns of a new row, after `userID`.
struct AssignmentTable
{
    struct Column
    {
        QString tableColumn;
        QString listField;
    };

    QString name;
    QList<Column> columns;
    QString (*candidatesStatement)(const SqlDialect &dialect) = nullptr;

    // sy_Userf: users assigned to a user.
    static const AssignmentTable &employees();
    // sy_purviewf: sub-modules assigned to a user.
    static const AssignmentTable &permissions();
};

// The statements of the assignment dialogs and their user picker, on the main connection.
// Failures throw DbError with the driver's text.
class AssignmentQueries
{
public:
    AssignmentQueries(Database &db, const AssignmentTable &table);

    // UserID and UserName of each user that has rows in the table, ADMIN left out.
    QSqlQuery assignedUsers();
    // The right list for the user.
    QSqlQuery candidates(const QString &userId);
    // In one transaction: every row of the user goes, then one row per entry of `marked`
    // (the values of the table's columns, in their order). Nothing changes when it throws.
    void replaceAssignments(const QString &userId, const QList<QStringList> &marked);
    // Every row of the user, in one statement.
    void deleteAssignments(const QString &userId);

    // The picker's users: every user but the administrator, by number and name only (the
    // password hash text has no business in a picker).
    static QSqlQuery pickableUsers(Database &db);

private:
    Database &m_db;
    const AssignmentTable &m_table;
};
