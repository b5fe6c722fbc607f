/*
 * Runs the ModuleCatalogQueries statements (the catalogue union, a user's navigation systems and
 * the navigation items of one system) against a SQLite and a PostgreSQL TestDatabase. Both are
 * seeded with the same RightsFixture data once for the whole run. Each data function makes one row
 * per backend from TestDatabase::backends(), and each test picks its database through live(). The
 * tests only read, so they all share the seeded rows.
 */
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/ModuleCatalogQueries.h"

#include "RightsFixture.h"
#include "TestDatabase.h"

#include <QSqlRecord>
#include <QTest>

// The catalogue union, the systems of the navigation bar and the navigation items, on both
// live backends over the same rights.
class tst_ModuleCatalogQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void catalogueColumns_data() { TestDatabase::addBackendColumn(); }
    void catalogueColumns();
    void catalogueRows_data();
    void catalogueRows();
    void catalogueLaunchValues_data() { TestDatabase::addBackendColumn(); }
    void catalogueLaunchValues();
    void userSystems_data();
    void userSystems();
    void navigationItems_data();
    void navigationItems();

private:
    // Any backend other than Sqlite maps to the PostgreSQL database.
    Database &live(DbBackend backend) { return backend == DbBackend::Sqlite ? m_sqlite->db() : m_postgres->db(); }

    // Both databases are created in initTestCase and kept across every test, so seeding runs only
    // once. cleanupTestCase releases them.
    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_postgres;
};

namespace {

// Adds the backend and user columns plus an expected-list column under the given name, which must
// match the QFETCH name in the test. It adds one row per backend and case, named after both, for
// example "<backend> U1".
void addUserRows(const char *column, const QList<std::pair<const char *, QStringList>> &cases)
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>(column);
    for (const auto &[name, backend] : TestDatabase::backends()) {
        for (const auto &[user, expected] : cases) {
            QTest::addRow("%s %s", name, user)
                << backend << QString::fromLatin1(user) << expected;
        }
    }
}

} // namespace

void tst_ModuleCatalogQueries::initTestCase()
{
    m_sqlite = std::make_unique<TestDatabase>(DbBackend::Sqlite);
    m_postgres = std::make_unique<TestDatabase>(DbBackend::Postgres);
    RightsFixture::seed(m_sqlite->db());
    RightsFixture::seed(m_postgres->db());
}

void tst_ModuleCatalogQueries::cleanupTestCase()
{
    m_sqlite.reset();
    m_postgres.reset();
}

void tst_ModuleCatalogQueries::catalogueColumns()
{
    QFETCH(DbBackend, backend);
    // Only the record layout is checked. Column names and order are fixed: eleven base columns,
    // then FormPara1 to FormPara11, 22 in all.
    QSqlQuery query = ModuleCatalogQueries::catalogue(live(backend), QStringLiteral("U1"));
    QStringList names;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    QStringList expected = {"UserID", "moduleID", "ModuleSubID", "ModuleName", "sbID", "FormName",
                            "formFile", "FormID", "idx", "formType", "FormPara"};
    for (int i = 1; i <= 11; ++i)
        expected << QStringLiteral("FormPara%1").arg(i);
    QCOMPARE(names, expected);
}

void tst_ModuleCatalogQueries::catalogueRows_data()
{
    // UserID/sbID of every row: direct rights carry the user id, role rights none; the
    // same sub-module through both stays twice, through two roles once; sub-modules
    // without a system are left out.
    addUserRows("rows", {{"U1", {"/KC01", "/XS01", "/XS02", "U1/CG01", "U1/XS01", "U1/XS03"}},
                         {"u1", {"/KC01", "/XS01", "/XS02", "U1/CG01", "U1/XS01", "U1/XS03"}},
                         {"U2", {"/CG01", "/KC01", "/XS01", "/XS02"}},
                         {"U3", {}}});
}

void tst_ModuleCatalogQueries::catalogueRows()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QStringList, rows);
    QSqlQuery query = ModuleCatalogQueries::catalogue(live(backend), user);
    QStringList seen;
    while (query.next()) {
        // Trimmed so that trailing blanks in stored values do not affect the comparison, and
        // sorted below because the order of the union's rows is not asserted.
        seen << query.value(QStringLiteral("UserID")).toString().trimmed() + u'/'
                + query.value(QStringLiteral("sbID")).toString().trimmed();
    }
    seen.sort();
    QCOMPARE(seen, rows);
}

void tst_ModuleCatalogQueries::catalogueLaunchValues()
{
    QFETCH(DbBackend, backend);
    // U2 reaches XS02 only through a role. The launch values are checked on that one row.
    QSqlQuery query = ModuleCatalogQueries::catalogue(live(backend), QStringLiteral("U2"));
    bool found = false;
    while (query.next()) {
        if (query.value(QStringLiteral("sbID")).toString().trimmed() != u"XS02")
            continue;
        found = true;
        QCOMPARE(query.value(QStringLiteral("moduleID")).toString().trimmed(), QStringLiteral("XS"));
        QCOMPARE(query.value(QStringLiteral("ModuleSubID")).toString().trimmed(), QStringLiteral("02"));
        QCOMPARE(query.value(QStringLiteral("ModuleName")).toString(), QStringLiteral("销售"));
        QCOMPARE(query.value(QStringLiteral("FormName")).toString(), QStringLiteral("销售报价"));
        QCOMPARE(query.value(QStringLiteral("formFile")).toString(), QStringLiteral("xs2.so"));
        QCOMPARE(query.value(QStringLiteral("FormID")).toInt(), 101);
        QCOMPARE(query.value(QStringLiteral("formType")).toInt(), 1);
        QCOMPARE(query.value(QStringLiteral("idx")).toInt(), 1);
        QCOMPARE(query.value(QStringLiteral("FormPara")).toString(), QStringLiteral("P-XS"));
        QCOMPARE(query.value(QStringLiteral("FormPara11")).toString(), QStringLiteral("X11"));
    }
    QVERIFY(found);
}

void tst_ModuleCatalogQueries::userSystems_data()
{
    // The list is not sorted before comparing, so the order CG, XS, KC is part of the result. U1
    // and U2 reach the same systems, and U3 reaches none.
    addUserRows("systems", {{"U1", {"CG|采购", "XS|销售", "KC|库存"}},
                            {"U2", {"CG|采购", "XS|销售", "KC|库存"}},
                            {"U3", {}}});
}

void tst_ModuleCatalogQueries::userSystems()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QStringList, systems);
    QSqlQuery query = ModuleCatalogQueries::userSystems(live(backend), user);
    QStringList seen;
    while (query.next()) {
        seen << query.value(QStringLiteral("SysID")).toString().trimmed() + u'|'
                + query.value(QStringLiteral("SysName")).toString().trimmed();
    }
    QCOMPARE(seen, systems);
}

void tst_ModuleCatalogQueries::navigationItems_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("items");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // XS02 (Idx 1) before XS01 (Idx 2); XS01 held twice appears once; XS03 is not valid.
        QTest::addRow("%s U1 XS", name) << backend << "U1" << "XS" << QStringList{"XS02 销售报价 2 1", "XS01 销售订单 2 2"};
        QTest::addRow("%s U1 CG", name) << backend << "U1" << "CG" << QStringList{"CG01 采购订单 1 1"};
        // U2 holds CG01 only through a role, and gets the same item as U1's direct right.
        QTest::addRow("%s U2 CG by role", name) << backend << "U2" << "CG" << QStringList{"CG01 采购订单 1 1"};
        // ZZ has no system row, so even U1, who has rights in it, gets nothing.
        QTest::addRow("%s U1 without system row", name) << backend << "U1" << "ZZ" << QStringList{};
        QTest::addRow("%s U3", name) << backend << "U3" << "XS" << QStringList{};
    }
}

void tst_ModuleCatalogQueries::navigationItems()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QString, system);
    QFETCH(QStringList, items);
    ModuleCatalogQueries::NavigationItems navigation(live(backend), user);
    navigation.of(QStringLiteral("KC")); // the statement is run again for the next system
    // of returns a reference to the object's own query, now run for the requested system. The rows
    // read from it belong to that system only.
    QSqlQuery &query = navigation.of(system);
    QStringList seen;
    while (query.next()) {
        seen << query.value(QStringLiteral("moduleId")).toString().trimmed()
                + query.value(QStringLiteral("ModuleSubID")).toString().trimmed() + u' '
                + query.value(QStringLiteral("FormName")).toString().trimmed() + u' '
                + query.value(QStringLiteral("idx1")).toString() + u' ' + query.value(QStringLiteral("idx")).toString();
    }
    QCOMPARE(seen, items);

    // A fresh statement looks the system up alike.
    ModuleCatalogQueries::NavigationItems fresh(live(backend), user);
    QSqlQuery &single = fresh.of(system);
    int rows = 0;
    while (single.next())
        ++rows;
    // Only the row count is compared, as the content was checked through the reused statement
    // above.
    QCOMPARE(rows, items.size());
}

QTEST_GUILESS_MAIN(tst_ModuleCatalogQueries)
#include "tst_modulecatalogqueries.moc"
