#include "SerialNumbers.h"

#include "ProcedureCall.h"

#include <QSqlRecord>

namespace SerialNumbers {

QString fetchMaxBH(Database &db, const QString &bhType, const QString &prefix, const QString &status, int length)
{
    QSqlQuery result = ProcedureCall::run(db, QStringLiteral("Get_SY_MaxBH"),
                                          {{QStringLiteral("@BHstr"), prefix},
                                           {QStringLiteral("@BHType"), bhType},
                                           {QStringLiteral("@Len"), length},
                                           {QStringLiteral("@status"), status}});
    if (!result.next())
        return {};
    return result.value(result.record().indexOf(QStringLiteral("MaxBH"))).toString().trimmed();
}

} // namespace SerialNumbers
