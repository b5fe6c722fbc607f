/*
 * Checks the SQL conditions built by PermissionRules against SY_ModuleSub rows that RightsFixture
 * seeds. The rows live in an SQLite and a PostgreSQL database, both created once for the whole
 * run. Each condition text is placed after a where clause and run with named parameters, and the
 * keys it selects are compared with an expected list. holdsDirectRight is checked as a plain
 * boolean call. Every data function adds its rows once per backend that TestDatabase::backends()
 * lists, so each case runs on both databases.
 */
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/PermissionRules.h"

#include "RightsFixture.h"
#include "TestDatabase.h"

#include <QTest>

// The three permission rules as conditions on SY_ModuleSub rows, and the direct-right test
// on a module key, on both live backends.
class tst_PermissionRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rulesSelectTheSubModules_data();
    void rulesSelectTheSubModules();
    void directRightOnSubModuleId_data();
    void directRightOnSubModuleId();
    void holdsDirectRight_data();
    void holdsDirectRight();

private:
    // Returns the seeded database for the row's backend; this relies on initTestCase having
    // created both.
    Database &live(DbBackend backend) { return backend == DbBackend::Sqlite ? m_sqlite->db() : m_postgres->db(); }

    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_postgres;
};

void tst_PermissionRules::initTestCase()
{
    m_sqlite = std::make_unique<TestDatabase>(DbBackend::Sqlite);
    m_postgres = std::make_unique<TestDatabase>(DbBackend::Postgres);
    RightsFixture::seed(m_sqlite->db());
    RightsFixture::seed(m_postgres->db());
}

void tst_PermissionRules::cleanupTestCase()
{
    m_sqlite.reset();
    m_postgres.reset();
}

void tst_PermissionRules::rulesSelectTheSubModules_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("keys");
    struct Case
    {
        const char *rule, *user;
        QStringList keys;
    };
    // Each expected key is ModuleID followed by ModuleSubID, listed in the order that order by 1,
    // 2 produces. The u1 row expects the same keys as U1, so the user id must match regardless of
    // case.
    const Case cases[] = {
        {"direct", "U1", {"CG01", "XS01", "XS03", "ZZ01"}},
        {"direct", "u1", {"CG01", "XS01", "XS03", "ZZ01"}},
        {"direct", "U2", {}},
        {"role", "U1", {"KC01", "XS01", "XS02"}},
        {"role", "U2", {"CG01", "KC01", "XS01", "XS02"}},
        {"any", "U1", {"CG01", "KC01", "XS01", "XS02", "XS03", "ZZ01"}},
        {"any", "U2", {"CG01", "KC01", "XS01", "XS02"}},
        {"any", "U3", {}},
    };
    // Row names begin with the backend name, so a failure reads as backend, rule and user.
    for (const auto &[name, backend] : TestDatabase::backends()) {
        for (const Case &c : cases) {
            QTest::addRow("%s %s %s", name, c.rule, c.user)
                << backend << QString::fromLatin1(c.rule) << QString::fromLatin1(c.user) << c.keys;
        }
    }
}

void tst_PermissionRules::rulesSelectTheSubModules()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, rule);
    QFETCH(QString, user);
    QFETCH(QStringList, keys);
    Database &db = live(backend);
    QString condition;
    QVariantMap params{{QStringLiteral("u"), user}};
    // Each builder takes the table alias S and the name of the user parameter. anyRight also takes
    // a second parameter name, which is bound below to the same user.
    if (rule == u"direct") {
        condition = PermissionRules::directRight(QStringLiteral("S"), QStringLiteral("u"));
    } else if (rule == u"role") {
        condition = PermissionRules::roleRight(QStringLiteral("S"), QStringLiteral("u"));
    } else {
        condition = PermissionRules::anyRight(QStringLiteral("S"), QStringLiteral("u"), QStringLiteral("u2"));
        params.insert(QStringLiteral("u2"), user);
    }
    // rtrim strips trailing blanks from the stored ids, so the joined keys compare as plain text
    // on both backends.
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select rtrim(S.ModuleID), rtrim(S.ModuleSubID) from SY_ModuleSub S where ")
                                           + condition + QStringLiteral(" order by 1, 2"),
                                   params);
    QStringList seen;
    while (query.next())
        seen << query.value(0).toString() + query.value(1).toString();
    QCOMPARE(seen, keys);
}

void tst_PermissionRules::directRightOnSubModuleId_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("subId");
    QTest::addColumn<bool>("granted");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s direct 03", name) << backend << "U1" << "03" << true;
        // U1 holds sub-module 02 only through a role, so a direct-right check must answer no.
        QTest::addRow("%s role only 02", name) << backend << "U1" << "02" << false;
        QTest::addRow("%s no direct rights", name) << backend << "U2" << "01" << false;
    }
}

void tst_PermissionRules::directRightOnSubModuleId()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QString, subId);
    QFETCH(bool, granted);
    Database &db = live(backend);
    // The condition receives the parameter reference :sub as its sub-module argument. The case
    // expression turns its truth into 1 or 0, so both backends return the same integer.
    const QVariant result = DbQuery::scalar(
        db, QStringLiteral("select case when ") + PermissionRules::directRightOnSubModuleId(QStringLiteral(":sub"), QStringLiteral("u"))
                + QStringLiteral(" then 1 else 0 end"),
        {{QStringLiteral("sub"), subId}, {QStringLiteral("u"), user}});
    QCOMPARE(result.toInt() == 1, granted);
}

void tst_PermissionRules::holdsDirectRight_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("granted");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s direct", name) << backend << "U1" << "XS01" << true;
        QTest::addRow("%s user id in other case", name) << backend << "u1" << "CG01" << true;
        QTest::addRow("%s role right only", name) << backend << "U1" << "XS02" << false;
        QTest::addRow("%s roles only user", name) << backend << "U2" << "XS01" << false;
        // XS0 is a prefix of the granted XS01 and must not match by prefix; an empty key grants
        // nothing.
        QTest::addRow("%s key of another split", name) << backend << "U1" << "XS0" << false;
        QTest::addRow("%s empty key", name) << backend << "U1" << "" << false;
    }
}

void tst_PermissionRules::holdsDirectRight()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QString, key);
    QFETCH(bool, granted);
    QCOMPARE(PermissionRules::holdsDirectRight(live(backend), user, key), granted);
}

QTEST_GUILESS_MAIN(tst_PermissionRules)
#include "tst_permissionrules.moc"
