#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

class Database;

// One large binary value of a table, read in bounded pieces, so that a value of hundreds of
// megabytes never lies whole in memory, nor once more as escaped text:
//  - SQLite: incremental blob I/O straight from the database pages;
//  - PostgreSQL: slices in binary format, all inside one read-only repeatable-read
//    snapshot, so that a row replaced meanwhile never mixes two versions (inside a
//    transaction of the caller: under that transaction's rules);
//  - SQL Server: the ODBC driver's piecewise SQLGetData.
// Table and column names are the code's own, never outside input; the key is bound.
//
//     LargeValueReader files(db, {"PV_FileUpdate", "Files", "FileName"}, 300);
//     files.read(name, [&file](QByteArrayView piece) { ... });
class LargeValueReader
{
public:
    struct Column
    {
        const char *table;
        const char *valueColumn;
        const char *keyColumn;
    };
    using Take = std::function<void(QByteArrayView)>;

    // Large enough that a round trip per piece costs nothing next to its bytes, small
    // enough to hold a few of them in memory at once.
    static constexpr qsizetype PieceBytes = 4 * 1024 * 1024;

    // Each statement is bounded by timeoutSeconds.
    LargeValueReader(Database &db, Column column, int timeoutSeconds);

    // Hands the value of the row whose key column equals key to `take`, in order, in pieces
    // of at most PieceBytes; a null or empty value gives no piece. False when there is no
    // such row. Throws DbError; what `take` throws stops the read and passes on.
    bool read(const QString &key, const Take &take);

private:
    QString statement(const char *selected) const;
    bool readSqlite(const QString &key, const Take &take);
    bool readPostgres(const QString &key, const Take &take);
    bool readSqlServer(const QString &key, const Take &take);

    Database &m_db;
    Column m_column;
    int m_timeoutSeconds;
};
