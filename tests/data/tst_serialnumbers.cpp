/*
 * Tests serial numbers drawn from the Get_SY_MaxBH procedure, both through
 * SerialNumbers::fetchMaxBH and through the GetMaxBH helper, on each backend TestDatabase offers.
 * Successive calls must count up per type. Four threads on their own connections must never draw
 * the same number. GetMaxBH must stay silent on success, but show one information message when the
 * procedure fails or yields a blank or missing number. withFakeProcedure builds an empty database
 * whose procedure returns a chosen value, so the blank cases need no real counter.
 */
#include "data/Database.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/SerialNumbers.h"
#include "data/widgets/GetMaxBH.h"

#include "MessageRecorder.h"
#include "TestDatabase.h"

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Serial numbers from Get_SY_MaxBH: numbers of the installed procedure, uniqueness under
// concurrent callers with their own connections, and the message of GetMaxBH.
class tst_SerialNumbers : public QObject
{
    Q_OBJECT

private slots:
    void numbersFollowEachOther_data() { TestDatabase::addBackendColumn(); }
    void numbersFollowEachOther();
    void uniqueUnderConcurrentCallers_data() { TestDatabase::addBackendColumn(); }
    void uniqueUnderConcurrentCallers();
    void getMaxBHReportsNothingOnSuccess_data() { TestDatabase::addBackendColumn(); }
    void getMaxBHReportsNothingOnSuccess();
    // Needs a maxBH column besides the backend, so it builds its rows itself instead of using
    // addBackendColumn.
    void getMaxBHReportsBlankNumber_data();
    void getMaxBHReportsBlankNumber();
    void getMaxBHReportsError_data() { TestDatabase::addBackendColumn(); }
    void getMaxBHReportsError();

private:
    // An empty database whose Get_SY_MaxBH gives `maxBH` (no row for a null text).
    std::unique_ptr<TestDatabase> withFakeProcedure(DbBackend backend, QTemporaryDir &dir, const QString &maxBH);
};

void tst_SerialNumbers::numbersFollowEachOther()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    const QString type = QStringLiteral("SY_flowGroup");
    // Prefix fg with length 3: the first counter value 1 is padded to three digits, giving fg001,
    // and the next call gives fg002.
    QCOMPARE(SerialNumbers::fetchMaxBH(db, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg001"));
    QCOMPARE(SerialNumbers::fetchMaxBH(db, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg002"));
    // Another type keeps its own counter, so it starts again at fg001 despite the same prefix.
    QCOMPARE(SerialNumbers::fetchMaxBH(db, QStringLiteral("other"), QStringLiteral("fg"), QString(), 3), QStringLiteral("fg001"));
}

void tst_SerialNumbers::uniqueUnderConcurrentCallers()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    constexpr int Threads = 4;
    constexpr int PerThread = 20;
    // One list per thread, sized before any thread starts, so each worker appends only to its own
    // element and the outer list never reallocates while they run.
    QList<QStringList> numbers(Threads);
    QStringList failures;
    QMutex failuresMutex;
    QList<QThread *> workers;
    for (int t = 0; t < Threads; ++t) {
        workers << QThread::create([&, t] {
            try {
                // Each worker opens its own connection, since a Qt database connection may only be
                // used from the thread that created it.
                std::unique_ptr<Database> own = test.openConnection(QStringLiteral("serial%1").arg(t));
                for (int i = 0; i < PerThread; ++i)
                    numbers[t] << SerialNumbers::fetchMaxBH(*own, QStringLiteral("SY_flowGroup"), QStringLiteral("fg"), QString(), 3);
            } catch (const std::exception &error) {
                // Exceptions are gathered here instead of leaving the thread function, and the
                // QTest checks stay on the main thread.
                QMutexLocker lock(&failuresMutex);
                failures << QString::fromUtf8(error.what());
            }
        });
    }
    for (QThread *worker : workers)
        worker->start();
    for (QThread *worker : workers) {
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
    // 4 threads times 20 calls must give 80 distinct values; with the counter starting at 1 they
    // span fg001 to fg080, and both ends are checked.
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
    QCOMPARE(recorder.count(), 0);
}

// The temporary directory belongs to the caller, so the SQLite procedure file stays on disk while
// the returned database is used. Returns null if the file cannot be written.
std::unique_ptr<TestDatabase> tst_SerialNumbers::withFakeProcedure(DbBackend backend, QTemporaryDir &dir, const QString &maxBH)
{
    auto test = std::make_unique<TestDatabase>(backend, TestDatabase::Schema::Empty);
    // A null maxBH selects under an always-false condition, so the procedure yields the MaxBH
    // column with no row; otherwise the value is inlined as a text literal.
    const QString select = maxBH.isNull() ? QStringLiteral("SELECT 'x' AS \"MaxBH\" WHERE 1 = 0")
                                          : QStringLiteral("SELECT '%1' AS \"MaxBH\"").arg(maxBH);
    // For SQLite the procedure is a statement in sqlite/procedures.sql under a marker line naming
    // it, and DbFolder is pointed at the temporary directory so this file is the one read.
    if (backend == DbBackend::Sqlite) {
        QDir(dir.path()).mkpath(QStringLiteral("sqlite"));
        QFile file(dir.filePath(QStringLiteral("sqlite/procedures.sql")));
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write("-- procedure: Get_SY_MaxBH\n" + select.toUtf8() + "\n");
        file.close();
        DbFolder::setPath(dir.path());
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
        // Three spaces give a number that is present but blank; a null QString makes the procedure
        // return no row at all.
        QTest::addRow("%s blank", name) << backend << QStringLiteral("   ");
        QTest::addRow("%s no row", name) << backend << QString();
    }
}

void tst_SerialNumbers::getMaxBHReportsBlankNumber()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, maxBH);
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> test = withFakeProcedure(backend, dir, maxBH);
    QVERIFY(test);
    MessageRecorder recorder;
    // Starts non-empty to show that a failed GetMaxBH clears the number.
    QString number = QStringLiteral("old");
    QVERIFY(!GetMaxBH(test->db(), number, QStringLiteral("SY_flowGroup"), QStringLiteral("fg"), QString(), 3));
    QVERIFY(number.isEmpty());
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QStringLiteral("无法生成自动编号(fg)"));
    QCOMPARE(recorder.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(recorder.last().icon, MessageIcon::Information);
    QCOMPARE(recorder.last().buttons, MessageButtons::Ok);
}

void tst_SerialNumbers::getMaxBHReportsError()
{
    QFETCH(DbBackend, backend);
    // On Postgres no procedure exists, so the call itself fails; for SQLite a procedure is written
    // that selects from a missing table, so its statement fails instead.
    TestDatabase test(backend, TestDatabase::Schema::Empty); // no procedure at all
    QTemporaryDir dir;
    if (backend == DbBackend::Sqlite) {
        QDir(dir.path()).mkpath(QStringLiteral("sqlite"));
        QFile file(dir.filePath(QStringLiteral("sqlite/procedures.sql")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("-- procedure: Get_SY_MaxBH\nSELECT MaxBH FROM no_such_table\n");
        file.close();
        DbFolder::setPath(dir.path());
    }
    MessageRecorder recorder;
    QString number;
    QVERIFY(!GetMaxBH(test.db(), number, QStringLiteral("SY_flowGroup"), QStringLiteral("单号"), QString(), 3));
    // A failing call shows the same single message as a blank number, with the prefix in the
    // parentheses.
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("无法生成自动编号(单号)")});
    QCOMPARE(recorder.last().icon, MessageIcon::Information);
}

QTEST_MAIN(tst_SerialNumbers)
#include "tst_serialnumbers.moc"
