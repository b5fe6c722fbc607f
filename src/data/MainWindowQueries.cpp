/*
 * Runs the main window's three look-ups on its connection, each with a bound parameter and the
 * shared TimeoutSeconds limit.
 */
#include "MainWindowQueries.h"

#include "DbQuery.h"

#include <QSqlQuery>

namespace MainWindowQueries {

bool canDesign(Database &db, const QString &userId)
{
    // Counting rows means that several matching rows still give true.
    return DbQuery::scalar(db,
                           QStringLiteral("select count(*) from SY_User where UserID = :UserID and canDesign = 1 and valid = 'Y'"),
                           {{QStringLiteral("UserID"), userId}}, TimeoutSeconds)
               .toInt()
        > 0;
}

QString moduleInfo(Database &db, const QString &userId)
{
    return DbQuery::scalar(db, QStringLiteral("select moduleInfo from SY_User where UserID = :UserID"),
                           {{QStringLiteral("UserID"), userId}}, TimeoutSeconds)
        .toString()
        .trimmed();
}

std::optional<qint32> styleFontSize(Database &db, const QString &styleCode)
{
    // The first row returned is used when several rows share the StyleCode.
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select fontSize from SD_ErpStyleParam where StyleCode = :StyleCode"),
                                   {{QStringLiteral("StyleCode"), styleCode}}, TimeoutSeconds);
    if (!query.next())
        return std::nullopt;
    // A null fontSize converts to 0 here rather than giving no value.
    return query.value(0).toInt();
}

} // namespace MainWindowQueries
