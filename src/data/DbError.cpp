#include "DbError.h"

#include <QSqlError>

DbError::DbError(QString message)
    : AppError(std::move(message))
{
}

DbError DbError::fromSqlError(const QSqlError &error)
{
    const QString databaseText = error.databaseText().trimmed();
    const QString driverText = error.driverText().trimmed();
    if (databaseText.isEmpty())
        return DbError(driverText.isEmpty() ? QStringLiteral("Unknown database error") : driverText);
    if (driverText.isEmpty() || databaseText.contains(driverText))
        return DbError(databaseText);
    return DbError(driverText + QStringLiteral(": ") + databaseText);
}
