/*
 * Turns a failed Qt SQL call into a DbError whose message carries the database's text, prefixed by
 * the driver's text only when that adds something.
 */
#include "DbError.h"

#include <QSqlError>

DbError::DbError(QString message, Kind kind)
    : AppError(std::move(message))
    , m_kind(kind)
{
}

DbError DbError::fromSqlError(const QSqlError &error, Kind kind)
{
    const QString databaseText = error.databaseText().trimmed();
    const QString driverText = error.driverText().trimmed();
    if (databaseText.isEmpty())
        return DbError(driverText.isEmpty() ? QStringLiteral("Unknown database error") : driverText, kind);
    // Prefixing driver text that already appears inside the database text would only repeat it.
    if (driverText.isEmpty() || databaseText.contains(driverText))
        return DbError(databaseText, kind);
    return DbError(driverText + QStringLiteral(": ") + databaseText, kind);
}
