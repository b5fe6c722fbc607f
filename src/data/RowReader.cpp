/*
 * Reads a column from whichever source the constructor set. A table pointer is used first,
 * otherwise the QSqlRecord held by value.
 */
#include "RowReader.h"

#include "data/MemTable.h"
#include "platform/AppError.h"

RowReader::RowReader(const MemTable &table)
    : m_table(&table)
{
}

RowReader::RowReader(const MemTable &table, int recNo)
    : m_table(&table)
    , m_recNo(recNo)
{
}

RowReader::RowReader(const QSqlRecord &record)
    : m_record(record)
{
}

QVariant RowReader::value(const QString &column) const
{
    // Any record number below 1 falls back to the table's current record, not only 0.
    if (m_table)
        return m_recNo > 0 ? m_table->valueAt(m_recNo, column) : m_table->value(column);
    const int index = m_record.indexOf(column);
    if (index < 0)
        throw AppError(QStringLiteral("The record has no field named %1").arg(column));
    return m_record.value(index);
}
