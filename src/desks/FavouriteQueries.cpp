/*
 * Reads one picture file name from sy_module_ChartFlow for a sub-module key.
 */
#include "FavouriteQueries.h"

#include "data/DbQuery.h"

namespace FavouriteQueries {

QString chartFlowPicture(Database &db, const QString &subModuleKey)
{
    // A null result converts to an empty string.
    return DbQuery::scalar(db,
                           QStringLiteral("select partPic1FileName from sy_module_ChartFlow"
                                          " where tosubModuleId = :key and tosubModuleId is not null"),
                           {{QStringLiteral("key"), subModuleKey}})
        .toString()
        .trimmed();
}

} // namespace FavouriteQueries
