/*
 * Reads and writes rows of SY_flowGroup. insert and update build their SQL from the same map of
 * column values, whose keys serve as both the column names and the placeholder names. The picture
 * columns appear in that map only when a picture is given, so a write without one leaves that
 * column out.
 */
#include "FlowGroupQueries.h"

#include "data/Database.h"
#include "data/DbQuery.h"

#include <QStringList>
#include <QVariantMap>

namespace FlowGroupQueries {
namespace {

// Column names double as placeholder names; the pictures are there only when given.
QVariantMap columnValues(const FlowGroupRow &row)
{
    // The single caption fills both flowName and flowCaption, and visible is written as 1 or 0.
    QVariantMap values{
        {QStringLiteral("flowName"), row.caption},
        {QStringLiteral("flowCaption"), row.caption},
        {QStringLiteral("System"), row.system},
        {QStringLiteral("OrderIdx"), row.orderIdx},
        {QStringLiteral("normalPicName"), row.normalPicName},
        {QStringLiteral("hotPicName"), row.hotPicName},
        {QStringLiteral("Visible"), row.visible ? 1 : 0},
    };
    if (row.normalPic)
        values.insert(QStringLiteral("normalPic"), *row.normalPic);
    if (row.hotPic)
        values.insert(QStringLiteral("hotPic"), *row.hotPic);
    return values;
}

} // namespace

QSqlQuery list(Database &db)
{
    return DbQuery::run(db, QStringLiteral("select * from SY_flowGroup order by OrderIdx, groupId"));
}

std::optional<QSqlRecord> group(Database &db, const QString &groupId)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select * from SY_flowGroup where groupId = :groupId"),
                                   {{QStringLiteral("groupId"), groupId}});
    // Only the first matching row is returned.
    if (!query.next())
        return std::nullopt;
    return query.record();
}

void insert(Database &db, const FlowGroupRow &row)
{
    QVariantMap values = columnValues(row);
    values.insert(QStringLiteral("groupId"), row.groupId);
    // QVariantMap keeps its keys sorted. Because the column list and the placeholder list come
    // from the same list, they always pair up in the same order, for example "(groupId,
    // hotPicName, …) values (:groupId, :hotPicName, …)".
    const QStringList columns = values.keys();
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_flowGroup (") + columns.join(QStringLiteral(", "))
                         + QStringLiteral(") values (:") + columns.join(QStringLiteral(", :")) + u')',
                     values);
}

void update(Database &db, const FlowGroupRow &row)
{
    QVariantMap values = columnValues(row);
    QStringList assignments;
    for (const QString &column : values.keys())
        assignments << column + QStringLiteral(" = :") + column;
    // groupId is added after the assignments are built, so it appears only in the where clause and
    // is never overwritten.
    values.insert(QStringLiteral("groupId"), row.groupId);
    DbQuery::execute(db,
                     QStringLiteral("update SY_flowGroup set ") + assignments.join(QStringLiteral(", "))
                         + QStringLiteral(" where groupId = :groupId"),
                     values);
}

int remove(Database &db, const QString &groupId)
{
    // Returns the affected-row count from DbQuery::execute, which is 0 when there is no such
    // group.
    return DbQuery::execute(db, QStringLiteral("delete from SY_flowGroup where groupId = :groupId"),
                            {{QStringLiteral("groupId"), groupId}});
}

} // namespace FlowGroupQueries
