/*
 * Turns QSqlQuery results into lists of strings for comparison. text maps each value to a single
 * form. rows walks the query forward with next(), and column picks one field by index from rows'
 * output, so both use up the query.
 */
#include "ResultRows.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace ResultRows {
namespace {

QString text(const QVariant &value)
{
    // Null is checked before the type, so a null date-time or blob still reads "<null>".
    if (value.isNull())
        return QStringLiteral("<null>");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // The format has no fraction or zone, so values that differ only in milliseconds or time
        // zone compare equal.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // A 3-byte blob "abc" reads "<3 bytes 900150983cd24fb0d6963f7d28e17f72>".
        return QStringLiteral("<%1 bytes %2>")
            .arg(bytes.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    }
    default:
        return value.toString();
    }
}

} // namespace

QStringList columns(const QSqlQuery &query)
{
    QStringList names;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QList<QStringList> rows(QSqlQuery &query)
{
    QList<QStringList> result;
    // The column count is read once, before the rows are walked.
    const int count = query.record().count();
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < count; ++i)
            row << text(query.value(i));
        result << row;
    }
    return result;
}

QStringList column(QSqlQuery &query, const QString &name)
{
    // An unknown name gives -1, and the function returns empty without reading, so the query stays
    // where it was.
    const int index = query.record().indexOf(name);
    QStringList values;
    if (index < 0)
        return values;
    const QList<QStringList> all = rows(query);
    for (const QStringList &row : all)
        values << row.at(index);
    return values;
}

} // namespace ResultRows
