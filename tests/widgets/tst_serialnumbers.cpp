/*
 * Tests serial numbers taken from the Get_SY_MaxBH procedure on each backend that TestDatabase
 * offers. Each number is a prefix followed by a zero-padded count. The SY_MaxBH table keeps one
 * counter per number type and prefix, and counterOf and counterRows read that state back to show
 * whether a call moved it. SerialNumbers::fetchMaxBH throws AppError on a bad length. The GetMaxBH
 * wrapper instead returns false, clears the number and shows one message, which MessageRecorder
 * captures. withFakeProcedure replaces the procedure with one that returns a chosen text, or no
 * row, so that GetMaxBH's handling of blank results can be checked.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/ProcedureCall.h"
#include "data/SerialNumbers.h"
#include "data/SqliteProcedures.h"
#include "widgets/GetMaxBH.h"

#include "MessageRecorder.h"
#include "TestDatabase.h"

#include <QMutex>
#include <QSet>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <climits>

// Serial numbers from Get_SY_MaxBH: numbers of the installed procedure, uniqueness under
// concurrent callers with their own connections, lengths refused before the counter moves,
// and the message of GetMaxBH.
class tst_SerialNumbers : public QObject
{
    Q_OBJECT

private slots:
    // Each of these data functions adds the backend column, so the test runs once per backend.
    void numbersFollowEachOther_data() { TestDatabase::addBackendColumn(); }
    void numbersFollowEachOther();
    void uniqueUnderConcurrentCallers_data() { TestDatabase::addBackendColumn(); }
    void uniqueUnderConcurrentCallers();
    void getMaxBHReportsNothingOnSuccess_data() { TestDatabase::addBackendColumn(); }
    void getMaxBHReportsNothingOnSuccess();
    void getMaxBHReportsBlankNumber_data();
    void getMaxBHReportsBlankNumber();
    void getMaxBHReportsError_data() { TestDatabase::addBackendColumn(); }
    void getMaxBHReportsError();
    void lengthBoundsAreAccepted_data() { TestDatabase::addBackendColumn(); }
    void lengthBoundsAreAccepted();
    void fetchRefusesLengthBeforeTheCounter_data();
    void fetchRefusesLengthBeforeTheCounter();
    void procedureRefusesLengthBeforeTheCounter_data();
    void procedureRefusesLengthBeforeTheCounter();
    void lengthFromText_data();
    void lengthFromText();

private:
    // An empty database whose Get_SY_MaxBH gives `maxBH` (no row for a null text).
    std::unique_ptr<TestDatabase> withFakeProcedure(DbBackend backend, const QString &maxBH);
};

namespace {

// coalesce turns "no counter row for this type and prefix" into 0.
int counterOf(Database &db, const QString &type, const QString &prefix)
{
    return DbQuery::scalar(db, QStringLiteral("select coalesce(max(MaxNo), 0) from SY_MaxBH where BHType = :t and BHstr = :p"),
                           {{QStringLiteral("t"), type}, {QStringLiteral("p"), prefix}})
        .toInt();
}

// Counting every row shows whether a refused call created a counter for a new prefix.
int counterRows(Database &db)
{
    return DbQuery::scalar(db, QStringLiteral("select count(*) from SY_MaxBH")).toInt();
}

} // namespace

void tst_SerialNumbers::numbersFollowEachOther()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    const QString type = QStringLiteral("SY_flowGroup");
    // The length counts digits: "fg" with count 1 padded to 3 digits gives fg001.
    QCOMPARE(SerialNumbers::fetchMaxBH(db, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg001"));
    QCOMPARE(SerialNumbers::fetchMaxBH(db, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg002"));
    // Counters are kept per type as well as per prefix, so another type with the same prefix
    // starts again at 001.
    QCOMPARE(SerialNumbers::fetchMaxBH(db, QStringLiteral("other"), QStringLiteral("fg"), QString(), 3), QStringLiteral("fg001"));
}

void tst_SerialNumbers::uniqueUnderConcurrentCallers()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    // 4 threads times 20 calls gives 80 numbers, so without loss or duplication they run from
    // fg001 to fg080.
    constexpr int Threads = 4;
    constexpr int PerThread = 20;
    QList<QStringList> numbers(Threads);
    QStringList failures;
    QMutex failuresMutex;
    QList<QThread *> workers;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value, and each thread appends only to numbers[t], so those lists need
        // no lock. Only the shared failures list is guarded by the mutex.
        workers << QThread::create([&, t] {
            try {
                // Each thread opens its own named connection and uses no connection belonging to
                // another thread.
                std::unique_ptr<Database> own = test.openConnection(QStringLiteral("serial%1").arg(t));
                for (int i = 0; i < PerThread; ++i)
                    numbers[t] << SerialNumbers::fetchMaxBH(*own, QStringLiteral("SY_flowGroup"), QStringLiteral("fg"), QString(), 3);
            } catch (const std::exception &error) {
                QMutexLocker lock(&failuresMutex);
                failures << QString::fromUtf8(error.what());
            }
        });
    }
    for (QThread *worker : workers)
        worker->start();
    for (QThread *worker : workers) {
        // Each worker gets up to 120 seconds, and it is deleted only after it has finished.
        QVERIFY(worker->wait(120000));
        delete worker;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QSet<QString> distinct;
    for (const QStringList &list : numbers) {
        QCOMPARE(list.size(), PerThread);
        for (const QString &number : list)
            distinct.insert(number);
    }
    // 80 distinct strings mean no two callers got the same number.
    QCOMPARE(distinct.size(), Threads * PerThread);
    QVERIFY(distinct.contains(QStringLiteral("fg001")));
    QVERIFY(distinct.contains(QStringLiteral("fg080")));
}

void tst_SerialNumbers::getMaxBHReportsNothingOnSuccess()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    MessageRecorder recorder;
    QString number;
    QVERIFY(GetMaxBH(test.db(), number, QStringLiteral("SY_flowGroup"), QStringLiteral("fg"), QString(), 3));
    QCOMPARE(number, QStringLiteral("fg001"));
    // A successful call shows no message at all.
    QCOMPARE(recorder.count(), 0);
}

std::unique_ptr<TestDatabase> tst_SerialNumbers::withFakeProcedure(DbBackend backend, const QString &maxBH)
{
    auto test = std::make_unique<TestDatabase>(backend, TestDatabase::Schema::Empty);
    // A null maxBH selects from a condition that is never true, so the fake returns no row; any
    // other text comes back as a single MaxBH value.
    const QString select = maxBH.isNull() ? QStringLiteral("SELECT 'x' AS \"MaxBH\" WHERE 1 = 0")
                                          : QStringLiteral("SELECT '%1' AS \"MaxBH\"").arg(maxBH);
    // SQLite keeps procedures as text stored under a "-- procedure:" header line. PostgreSQL gets
    // a real function with the four parameters, returning a MaxBH column.
    if (backend == DbBackend::Sqlite) {
        SqliteProcedures::store(test->db(), QStringLiteral("-- procedure: Get_SY_MaxBH\n") + select, QStringLiteral("fake"));
    } else {
        DbQuery::execute(test->db(), QStringLiteral("CREATE FUNCTION get_sy_maxbh(bhstr text, bhtype text, len integer, status text) "
                                                    "RETURNS TABLE(\"MaxBH\" text) LANGUAGE sql AS $$ ")
                                         + select + QStringLiteral(" $$"));
    }
    return test;
}

void tst_SerialNumbers::getMaxBHReportsBlankNumber_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("maxBH");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // A blank number and a missing row must both count as failure.
        QTest::addRow("%s blank", name) << backend << QStringLiteral("   ");
        QTest::addRow("%s no row", name) << backend << QString();
    }
}

void tst_SerialNumbers::getMaxBHReportsBlankNumber()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, maxBH);
    std::unique_ptr<TestDatabase> test = withFakeProcedure(backend, maxBH);
    QVERIFY(test);
    MessageRecorder recorder;
    // The output starts as "old" so the test can see that GetMaxBH clears it when it fails.
    QString number = QStringLiteral("old");
    QVERIFY(!GetMaxBH(test->db(), number, QStringLiteral("SY_flowGroup"), QStringLiteral("fg"), QString(), 3));
    QVERIFY(number.isEmpty());
    QCOMPARE(recorder.count(), 1);
    // The message carries the prefix in parentheses, here fg.
    QCOMPARE(recorder.last().text, QStringLiteral("无法生成自动编号(fg)"));
    QCOMPARE(recorder.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(recorder.last().icon, MessageIcon::Information);
    QCOMPARE(recorder.last().buttons, MessageButtons::Ok);
}

void tst_SerialNumbers::getMaxBHReportsError()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend, TestDatabase::Schema::Empty); // no procedure at all
    // PostgreSQL fails because the function is missing. SQLite gets a stored procedure that reads
    // from a table that does not exist, so both backends reach the same message.
    if (backend == DbBackend::Sqlite) {
        SqliteProcedures::store(test.db(), QStringLiteral("-- procedure: Get_SY_MaxBH\nSELECT MaxBH FROM no_such_table\n"),
                                QStringLiteral("failing"));
    }
    MessageRecorder recorder;
    QString number;
    QVERIFY(!GetMaxBH(test.db(), number, QStringLiteral("SY_flowGroup"), QStringLiteral("单号"), QString(), 3));
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("无法生成自动编号(单号)")});
    QCOMPARE(recorder.last().icon, MessageIcon::Information);
}

void tst_SerialNumbers::lengthBoundsAreAccepted()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    // MinLength gives a single digit, a1. The next call on the same type and prefix continues at
    // 2, padded to 50 digits.
    QCOMPARE(SerialNumbers::fetchMaxBH(db, QStringLiteral("T"), QStringLiteral("a"), QString(), SerialNumbers::MinLength),
             QStringLiteral("a1"));
    QCOMPARE(SerialNumbers::fetchMaxBH(db, QStringLiteral("T"), QStringLiteral("a"), QString(), SerialNumbers::MaxLength),
             QStringLiteral("a") + QString(49, u'0') + u'2');
}

void tst_SerialNumbers::fetchRefusesLengthBeforeTheCounter_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<int>("length");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s zero", name) << backend << 0;
        QTest::addRow("%s negative", name) << backend << -3;
        QTest::addRow("%s one too many", name) << backend << SerialNumbers::MaxLength + 1;
        QTest::addRow("%s a million", name) << backend << 1000000;
        // The int extremes check that padding to the requested length is never attempted with
        // these values.
        QTest::addRow("%s largest", name) << backend << INT_MAX;
        QTest::addRow("%s smallest", name) << backend << INT_MIN;
    }
}

// The shell's own callers are refused before the procedure runs, with the message of GetMaxBH.
void tst_SerialNumbers::fetchRefusesLengthBeforeTheCounter()
{
    QFETCH(DbBackend, backend);
    QFETCH(int, length);
    TestDatabase test(backend);
    Database &db = test.db();
    const QString type = QStringLiteral("SY_flowGroup");
    // The counter stands at 1 before the refused calls, so any movement would show up in the
    // checks below.
    QCOMPARE(SerialNumbers::fetchMaxBH(db, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg001"));

    try {
        SerialNumbers::fetchMaxBH(db, type, QStringLiteral("fg"), QString(), length);
        QFAIL("the length was accepted");
    } catch (const AppError &error) {
        // The message gives the range 1 to 50, which matches MinLength and MaxLength as used
        // above.
        QVERIFY2(error.message().contains(QStringLiteral("@Len must be a whole number from 1 to 50")), qPrintable(error.message()));
    }
    MessageRecorder recorder;
    QString number = QStringLiteral("old");
    // GetMaxBH turns the same refusal into false, an empty number and one message.
    QVERIFY(!GetMaxBH(db, number, type, QStringLiteral("fg"), QString(), length));
    QVERIFY(number.isEmpty());
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("无法生成自动编号(fg)")});

    // The counter is still 1 and no row was added, so the next valid call gives fg002.
    QCOMPARE(counterOf(db, type, QStringLiteral("fg")), 1);
    QCOMPARE(counterRows(db), 1);
    QCOMPARE(SerialNumbers::fetchMaxBH(db, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg002"));
}

void tst_SerialNumbers::procedureRefusesLengthBeforeTheCounter_data()
{
    QTest::addColumn<DbBackend>("backend");
    // A QVariant column lets the procedure receive values that no int can carry: a 64-bit number,
    // text and a null.
    QTest::addColumn<QVariant>("length");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s zero", name) << backend << QVariant(0);
        QTest::addRow("%s negative", name) << backend << QVariant(-1);
        QTest::addRow("%s one too many", name) << backend << QVariant(51);
        QTest::addRow("%s a million", name) << backend << QVariant(1000000);
        QTest::addRow("%s beyond 32 bits", name) << backend << QVariant(qint64(99999999999));
        QTest::addRow("%s not a number", name) << backend << QVariant(QStringLiteral("abc"));
        // A QVariant built from the int metatype alone is a null int.
        QTest::addRow("%s null", name) << backend << QVariant(QMetaType::fromType<int>());
    }
}

// Callers that reach the procedure without the shell's check (other programs, the admin
// tool's text) get no number, and the counter stays where it was.
void tst_SerialNumbers::procedureRefusesLengthBeforeTheCounter()
{
    QFETCH(DbBackend, backend);
    QFETCH(QVariant, length);
    TestDatabase test(backend);
    Database &db = test.db();
    const QString type = QStringLiteral("SY_flowGroup");
    QCOMPARE(SerialNumbers::fetchMaxBH(db, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg001"));

    const auto call = [&db, &type](const QString &prefix, const QVariant &len) {
        QSqlQuery result = ProcedureCall::run(db, QStringLiteral("Get_SY_MaxBH"),
                                              {{QStringLiteral("@BHstr"), prefix}, {QStringLiteral("@BHType"), type},
                                               {QStringLiteral("@Len"), len}, {QStringLiteral("@status"), QString()}});
        // No row gives an empty string, which the loop below treats as a refusal.
        return result.next() ? result.value(0).toString() : QString();
    };
    // "new" has no counter yet, so counterRows staying at 1 shows that a refused call creates no
    // row.
    for (const QString &prefix : {QStringLiteral("fg"), QStringLiteral("new")}) {
        try {
            const QString number = call(prefix, length);
            QVERIFY2(number.isEmpty(), qPrintable(number));
        } catch (const DbError &error) {
            // On PostgreSQL the refusal may be raised as an error. On SQLite any error fails the
            // test, because only an empty result is accepted there.
            QVERIFY2(backend == DbBackend::Postgres, qPrintable(error.message()));
        }
    }
    QCOMPARE(counterOf(db, type, QStringLiteral("fg")), 1);
    QCOMPARE(counterRows(db), 1);
    // A direct call with a valid length continues from the unchanged counter.
    QCOMPARE(call(QStringLiteral("fg"), 3), QStringLiteral("fg002"));
}

void tst_SerialNumbers::lengthFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length"); // 0: refused
    QTest::newRow("three") << "3" << 3;
    // Blanks around the number are trimmed before it is parsed.
    QTest::newRow("blanks around") << " 12 " << 12;
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "50" << 50;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("one too many") << "51" << 0;
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("a million") << "1000000" << 0;
    // Values too large for 32 or 64 bits are refused rather than wrapped into the range.
    QTest::newRow("beyond 32 bits") << "99999999999" << 0;
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << 0;
    QTest::newRow("letters") << "abc" << 0;
    // Only whole numbers are accepted, so 3.5 is refused and not cut down to 3.
    QTest::newRow("fraction") << "3.5" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_SerialNumbers::lengthFromText()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    const std::optional<int> parsed = SerialNumbers::lengthFromText(text);
    // value_or(0) maps a refusal to 0, and 0 never clashes because no accepted length is 0.
    QCOMPARE(parsed.value_or(0), length);
}

QTEST_MAIN(tst_SerialNumbers)
#include "tst_serialnumbers.moc"
