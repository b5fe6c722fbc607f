/*
 * Tests that LargeValueReader hands a stored value to its sink in pieces of at most PieceBytes, on
 * each backend from TestDatabase::backends(). Each test fills a fresh TestDatabase and reads
 * through readAll, which joins the pieces and records their sizes. Further tests check that an
 * exception from the sink leaves the connection able to commit a new transaction, and that a read
 * inside the caller's open transaction sees its uncommitted row and commits none of it.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/LargeValueReader.h"
#include "data/Transaction.h"

#include "TestDatabase.h"

#include <QTest>

// Large values read in pieces, on both live backends, from the table of the module files.
class tst_LargeValueReader : public QObject
{
    Q_OBJECT

private slots:
    void valueArrivesWholeInBoundedPieces_data();
    void valueArrivesWholeInBoundedPieces();
    void missingRowIsNotFound_data() { TestDatabase::addBackendColumn(); }
    void missingRowIsNotFound();
    void stoppedReadLeavesTheConnectionUsable_data() { TestDatabase::addBackendColumn(); }
    void stoppedReadLeavesTheConnectionUsable();
    void readsInsideATransactionOfTheCaller_data() { TestDatabase::addBackendColumn(); }
    void readsInsideATransactionOfTheCaller();
};

namespace {

constexpr qsizetype Piece = LargeValueReader::PieceBytes;
// Table, value column and key column, matching the columns the insert in addRow fills.
const LargeValueReader::Column files{"PV_FileUpdate", "Files", "FileName"};

// Bytes that differ from piece to piece, so that a piece out of place shows.
QByteArray content(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // i*7 alone would repeat every 256 bytes; the i/4093 term shifts the pattern as i grows.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4093) & 0xff);
    return bytes;
}

void addRow(Database &db, const QString &name, const QVariant &bytes)
{
    DbQuery::execute(db, QStringLiteral("insert into PV_FileUpdate (FileName, Files) values (:name, :bytes)"),
                     {{QStringLiteral("name"), name}, {QStringLiteral("bytes"), bytes}});
}

struct Received
{
    QByteArray bytes;
    QList<qsizetype> pieces;
};

// Joins every piece into bytes and records each piece's size; found is written only when a pointer
// is given.
Received readAll(Database &db, const QString &name, bool *found = nullptr)
{
    Received received;
    LargeValueReader reader(db, files, 30);
    const bool wasFound = reader.read(name, [&received](QByteArrayView piece) {
        received.bytes.append(piece);
        received.pieces << piece.size();
    });
    if (found)
        *found = wasFound;
    return received;
}

} // namespace

void tst_LargeValueReader::valueArrivesWholeInBoundedPieces_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QList<qsizetype>>("pieces");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // Null and empty values are both found but never reach the sink, so no pieces; a value of
        // 2*Piece+1 gives two full pieces and a last one of one byte.
        QTest::addRow("%s null", name) << backend << QVariant(QMetaType::fromType<QByteArray>()) << QList<qsizetype>{};
        QTest::addRow("%s empty", name) << backend << QVariant(QByteArray("")) << QList<qsizetype>{};
        QTest::addRow("%s small", name) << backend << QVariant(content(1000)) << QList<qsizetype>{1000};
        // A site may have stored a file as text: its bytes still arrive.
        QTest::addRow("%s text", name) << backend << QVariant(QStringLiteral("plain text")) << QList<qsizetype>{10};
        QTest::addRow("%s one piece exactly", name) << backend << QVariant(content(Piece)) << QList<qsizetype>{Piece};
        QTest::addRow("%s two pieces and a byte", name)
            << backend << QVariant(content(2 * Piece + 1)) << QList<qsizetype>{Piece, Piece, 1};
    }
}

void tst_LargeValueReader::valueArrivesWholeInBoundedPieces()
{
    QFETCH(DbBackend, backend);
    QFETCH(QVariant, stored);
    QFETCH(QList<qsizetype>, pieces);
    TestDatabase test(backend);
    addRow(test.db(), QStringLiteral("big.so"), stored);

    bool found = false;
    // The key compares without regard to case, as every look-up of the table does.
    const Received received = readAll(test.db(), QStringLiteral("BIG.so"), &found);

    QVERIFY(found);
    QCOMPARE(received.pieces, pieces);
    // For the null row toByteArray() is empty, matching the nothing received.
    QVERIFY(received.bytes == stored.toByteArray());
}

void tst_LargeValueReader::missingRowIsNotFound()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    addRow(test.db(), QStringLiteral("other.so"), content(10));

    // Starts true so that the check below shows read set it to false.
    bool found = true;
    const Received received = readAll(test.db(), QStringLiteral("missing.so"), &found);

    QVERIFY(!found);
    QVERIFY(received.pieces.isEmpty());
}

// A sink that fails (a full disk) ends the read; the connection goes on as before, with
// no transaction of the reader left open.
void tst_LargeValueReader::stoppedReadLeavesTheConnectionUsable()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    addRow(db, QStringLiteral("big.so"), content(2 * Piece));

    int pieces = 0;
    LargeValueReader reader(db, files, 30);
    QVERIFY_THROWS_EXCEPTION(AppError, reader.read(QStringLiteral("big.so"), [&pieces](QByteArrayView) {
        ++pieces;
        throw AppError(QStringLiteral("disk full"));
    }));
    // The sink threw on its first piece, and read called it no more.
    QCOMPARE(pieces, 1);

    {
        // A new transaction on the same connection must begin and commit, and the other connection
        // then counts both rows.
        Transaction transaction(db);
        addRow(db, QStringLiteral("after.so"), content(10));
        transaction.commit();
    }
    std::unique_ptr<Database> other = test.openConnection(QStringLiteral("other"));
    QCOMPARE(DbQuery::scalar(*other, QStringLiteral("select count(*) from PV_FileUpdate")).toInt(), 2);
    // The interrupted row is still whole and can be read again in full.
    QCOMPARE(readAll(db, QStringLiteral("big.so")).bytes.size(), 2 * Piece);
}

void tst_LargeValueReader::readsInsideATransactionOfTheCaller()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();

    {
        Transaction transaction(db);
        addRow(db, QStringLiteral("new.so"), content(Piece + 5));
        // The read sees the row inserted by the caller's transaction, which is not yet committed.
        QCOMPARE(readAll(db, QStringLiteral("new.so")).bytes, content(Piece + 5));
        // Rolled back: the reader committed nothing of the caller's.
    }
    std::unique_ptr<Database> other = test.openConnection(QStringLiteral("other"));
    // Another connection counts no rows, so the read did not commit the caller's insert.
    QCOMPARE(DbQuery::scalar(*other, QStringLiteral("select count(*) from PV_FileUpdate")).toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_LargeValueReader)
#include "tst_largevaluereader.moc"
