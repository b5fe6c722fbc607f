/*
 * Runs the ModuleFileQueries lookups over PV_FileUpdate (files per user, common files, path,
 * stored row, content, and newer-than counts) plus CloseRequestQueries::deleteRecent against a
 * SQLite and a PostgreSQL TestDatabase. Both are seeded once with RightsFixture. The column helper
 * turns any statement's first column into a sorted, trimmed list, so results are compared without
 * regard to order. The close-request test empties SY_CloseFormInfo and fills it itself with times
 * relative to now.
 */
#include "data/CloseRequestQueries.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/ModuleFileQueries.h"

#include "RightsFixture.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QTest>

// The file-distribution statements over PV_FileUpdate and the clean-up of close requests,
// on both live backends.
class tst_ModuleFileQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void moduleFilesOfUser_data();
    void moduleFilesOfUser();
    void commonFilesLeaveReportTemplatesOut_data() { TestDatabase::addBackendColumn(); }
    void commonFilesLeaveReportTemplatesOut();
    void filePathAndRow_data() { TestDatabase::addBackendColumn(); }
    void filePathAndRow();
    void countNewerThanWorksByTheMinute_data();
    void countNewerThanWorksByTheMinute();
    void deleteRecentCloseRequests_data() { TestDatabase::addBackendColumn(); }
    void deleteRecentCloseRequests();

private:
    Database &live(DbBackend backend) { return backend == DbBackend::Sqlite ? m_sqlite->db() : m_postgres->db(); }

    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_postgres;
};

namespace {

// Reads the first column of every row, trims it and sorts the result. The query is left after its
// last row.
QStringList column(QSqlQuery &query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString().trimmed();
    values.sort();
    return values;
}

// Lets a query returned by value be passed straight in. Inside, the named parameter is an lvalue,
// so the first overload does the work.
QStringList column(QSqlQuery &&query)
{
    return column(query);
}

} // namespace

void tst_ModuleFileQueries::initTestCase()
{
    m_sqlite = std::make_unique<TestDatabase>(DbBackend::Sqlite);
    m_postgres = std::make_unique<TestDatabase>(DbBackend::Postgres);
    RightsFixture::seed(m_sqlite->db());
    RightsFixture::seed(m_postgres->db());
}

void tst_ModuleFileQueries::cleanupTestCase()
{
    m_sqlite.reset();
    m_postgres.reset();
}

void tst_ModuleFileQueries::moduleFilesOfUser_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("files");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // Direct: xs.so, cg.so (zz.so has no system row); role: xs.so, xs2.so, kc.so without PV_FileUpdate rows.
        QTest::addRow("%s U1", name) << backend << "U1" << QStringList{"cg.so", "kc.so", "xs.so", "xs2.so"};
        QTest::addRow("%s U2", name) << backend << "U2" << QStringList{"cg.so", "kc.so", "xs.so", "xs2.so"};
        QTest::addRow("%s U3", name) << backend << "U3" << QStringList{};
    }
}

void tst_ModuleFileQueries::moduleFilesOfUser()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QStringList, files);
    QCOMPARE(column(ModuleFileQueries::moduleFilesOfUser(live(backend), user)), files);
}

void tst_ModuleFileQueries::commonFilesLeaveReportTemplatesOut()
{
    QFETCH(DbBackend, backend);
    // Only common.dll remains of the common entries in the seed data.
    QCOMPARE(column(ModuleFileQueries::commonFiles(live(backend))), QStringList{QStringLiteral("common.dll")});
}

void tst_ModuleFileQueries::filePathAndRow()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    ModuleFileQueries::UpToDateCheck check(db);
    // "COMMON.DLL" finds the row stored as common.dll, so the file name is matched without regard
    // to case. An unknown file gives no rows.
    QCOMPARE(column(check.filePathOf(QStringLiteral("COMMON.DLL"))), QStringList{QStringLiteral("image")});
    QCOMPARE(column(check.filePathOf(QStringLiteral("missing.dll"))), QStringList{});

    QSqlQuery row = ModuleFileQueries::fileRow(db, QStringLiteral("cg.so"));
    // fileRow yields exactly one row for cg.so, with both of its stored times.
    QVERIFY(row.next());
    QCOMPARE(row.value(QStringLiteral("FileName")).toString(), QStringLiteral("cg.so"));
    QCOMPARE(row.value(QStringLiteral("FileCreateDate")).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(9, 0, 0)));
    QCOMPARE(row.value(QStringLiteral("FileEditDate")).toDateTime(), QDateTime(QDate(2024, 3, 4), QTime(10, 20, 30)));
    QVERIFY(!row.next());

    QByteArray content;
    // readContent hands over the content in pieces through the callback. Joining the pieces gives
    // the whole stored content. It returns false for a file with no row.
    QVERIFY(ModuleFileQueries::readContent(db, QStringLiteral("cg.so"), [&content](QByteArrayView piece) { content += piece; }));
    QCOMPARE(content, QByteArray("content of cg.so"));
    QVERIFY(!ModuleFileQueries::readContent(db, QStringLiteral("missing.so"), [](QByteArrayView) {}));
}

void tst_ModuleFileQueries::countNewerThanWorksByTheMinute_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QDateTime>("localWrite");
    QTest::addColumn<int>("newer");
    // The stored edit time is 2024-03-04 10:20:30.
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // Seconds are ignored. 10:20:05 and 10:20:59 both fall in the stored minute 10:20, so
        // neither counts the stored file as newer.
        QTest::addRow("%s same minute, older", name) << backend << QDateTime(QDate(2024, 3, 4), QTime(10, 20, 5)) << 0;
        QTest::addRow("%s same minute, newer", name) << backend << QDateTime(QDate(2024, 3, 4), QTime(10, 20, 59)) << 0;
        // 10:19:59 is only 31 seconds before the stored 10:20:30, but it falls in the previous
        // minute, so the file counts as newer.
        QTest::addRow("%s previous minute", name) << backend << QDateTime(QDate(2024, 3, 4), QTime(10, 19, 59)) << 1;
        QTest::addRow("%s later", name) << backend << QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)) << 0;
    }
}

void tst_ModuleFileQueries::countNewerThanWorksByTheMinute()
{
    QFETCH(DbBackend, backend);
    QFETCH(QDateTime, localWrite);
    QFETCH(int, newer);
    ModuleFileQueries::UpToDateCheck check(live(backend));
    QCOMPARE(check.countNewerThan(QStringLiteral("xs.so"), localWrite), newer);
    // A file with no stored row always counts 0.
    QCOMPARE(check.countNewerThan(QStringLiteral("other.so"), localWrite), 0);
}

void tst_ModuleFileQueries::deleteRecentCloseRequests()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    // Emptied first so that the test sees only the four rows inserted below.
    DbQuery::execute(db, QStringLiteral("delete from SY_CloseFormInfo"));
    // filltime comes from the dialect's currentDateTimePlusDays expression, so each backend
    // computes now plus the given number of days (0, -1, -3) in its own SQL.
    const auto file = [&db](const char *user, int days, const char *caption) {
        DbQuery::execute(db,
                         QStringLiteral("insert into SY_CloseFormInfo (UserId, filltime, formCaption) values (:u, ")
                             + db.dialect().currentDateTimePlusDays(days) + QStringLiteral(", :c)"),
                         {{QStringLiteral("u"), QString::fromLatin1(user)}, {QStringLiteral("c"), QString::fromUtf8(caption)}});
    };
    file("U1", 0, "销售订单");
    file("U1", -1, "采购订单");
    file("U1", -3, "销售订单");
    file("U2", 0, "销售订单");

    // "u1" matches U1. With a caption, only matching rows go: of U1's two 销售订单 rows, only today's
    // one counts as recent, and the one three days old stays.
    QCOMPARE(CloseRequestQueries::deleteRecent(db, QStringLiteral("u1"), QStringLiteral("销售订单")), 1);
    // Without a caption, the remaining recent U1 row, yesterday's 采购订单, is deleted.
    QCOMPARE(CloseRequestQueries::deleteRecent(db, QStringLiteral("U1")), 1);
    QCOMPARE(CloseRequestQueries::deleteRecent(db, QStringLiteral("U9")), 0);
    // Sorted by UserId so the two survivors compare in a fixed order: U1's three-day-old row and
    // U2's row.
    QSqlQuery left = DbQuery::run(db, QStringLiteral("select UserId, formCaption from SY_CloseFormInfo order by UserId"));
    QStringList rows;
    while (left.next())
        rows << left.value(0).toString() + u' ' + left.value(1).toString();
    QCOMPARE(rows, (QStringList{QStringLiteral("U1 销售订单"), QStringLiteral("U2 销售订单")}));
}

QTEST_GUILESS_MAIN(tst_ModuleFileQueries)
#include "tst_modulefilequeries.moc"
