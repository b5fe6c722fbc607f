/*
 * Deletes a user's recent close requests with one parameterised statement. The dialect supplies
 * the date bound as a server-side expression.
 */
#include "CloseRequestQueries.h"

#include "Database.h"
#include "DbQuery.h"

namespace CloseRequestQueries {

int deleteRecent(Database &db, const QString &userId, const std::optional<QString> &formCaption)
{
    QString statement = QStringLiteral("delete from SY_CloseFormInfo where UserId = :userId and filltime >= ")
        + db.dialect().currentDateTimePlusDays(-2);
    QVariantMap params{{QStringLiteral("userId"), userId}};
    // A caption that is present but empty still adds the filter. Only nullopt deletes across all
    // captions.
    if (formCaption) {
        statement += QStringLiteral(" and formCaption = :caption");
        params.insert(QStringLiteral("caption"), *formCaption);
    }
    return DbQuery::execute(db, statement, params);
}

} // namespace CloseRequestQueries
