#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariant>

class MemTable;

// One row of a dataset, read by column name without regard to letter case: a MemTable's
// current record or a record by its number (the cursor stays), or a query's record. A missing column throws AppError, as a
// dataset's field look-up does. The row must outlive the reader.
// Implicit constructors: a caller passes the dataset itself, as the launch operations take it.
class RowReader
{
public:
    RowReader(const MemTable &table);
    RowReader(const MemTable &table, int recNo);
    RowReader(const QSqlRecord &record);

    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }

private:
    const MemTable *m_table = nullptr;
    int m_recNo = 0; // 0: the table's current record
    QSqlRecord m_record;
};
