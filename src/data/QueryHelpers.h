#pragma once

class MemTable;
class QSqlQuery;
class QString;

// Copying a query result into an in-memory table, and filtering such a table.

// Field definitions of the query (names trimmed, a text field of size 0 given size 1)
// followed by `flag` (text of 1) and `index` (integer); the table is emptied.
void CopyFieldDefs(const QSqlQuery &query, MemTable &table);
// Appends every row of the query with `flag` "1" and `index` 1, 2, ...; the table then
// stands on its first record. The query must be open and either scrollable or not yet
// read past its first row (a forward-only query read to its end copies nothing).
void CopyRecords(QSqlQuery &query, MemTable &table);

// The same copies without `flag` and `index` (the module catalogue). CloneRecords leaves
// the table alone when the query has no rows, and otherwise switches its filter off first.
void CloneFieldDefs(const QSqlQuery &query, MemTable &table);
void CloneRecords(QSqlQuery &query, MemTable &table);

// A blank condition switches filtering off; another becomes the table's filter
// (FilterCondition). Display updates are suspended meanwhile, also when it fails.
void ApplyFilter(MemTable &table, const QString &condition);
