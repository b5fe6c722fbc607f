#pragma once

#include <QList>
#include <QStringList>

class QSqlQuery;

// A query result as texts, so that results of different backends compare with ==:
// date-times as "yyyy-MM-dd hh:mm:ss" (a QDateTime and SQLite's stored text alike), blobs
// as "<N bytes MD5-hex>", NULL as "<null>", anything else as its text.
namespace ResultRows {

QStringList columns(const QSqlQuery &query);
// Reads the query from its current position (before the first row, as handed back) to its end.
QList<QStringList> rows(QSqlQuery &query);
// The values of the column with that name (found without regard to case), read as rows() does.
QStringList column(QSqlQuery &query, const QString &name);

} // namespace ResultRows
