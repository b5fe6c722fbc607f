// Times the catalogue union and the navigation-item queries of a user who holds 5,000
// sub-modules in 200 systems (half directly, half through a role, among other users'
// rights), against plain reads of as many rows from SY_ModuleSub, on SQLite and on
// PostgreSQL. Prints one ratio line per figure; the target is a ratio under 3.
//
// PostgreSQL: a server on 127.0.0.1 at PV_BENCH_PG_PORT with the test account
// (scripts/bench starts one); a database is created for the run and dropped afterwards.

#include "BenchPostgres.h"
#include "BenchTiming.h"
#include "data/Database.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/ModuleCatalogQueries.h"
#include "data/PreparedQuery.h"
#include "data/SchemaInstaller.h"
#include "data/Transaction.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

constexpr int Systems = 200;
constexpr int SubsPerSystem = 25;
constexpr int OtherUsers = 20;
constexpr int Repetitions = 9;
constexpr double Target = 3.0;
const QString User = QStringLiteral("BENCH");

QString systemId(int s)
{
    return QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0'));
}

QString subId(int i)
{
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

void fill(Database &db)
{
    Transaction transaction(db);
    for (int s = 0; s < Systems; ++s) {
        DbQuery::execute(db, QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values (:id, :name, :idx)"),
                         {{"id", systemId(s)}, {"name", QStringLiteral("系统%1").arg(s)}, {"idx", Systems - s}});
        for (int i = 0; i < SubsPerSystem; ++i) {
            const QVariantMap key{{"m", systemId(s)}, {"s", subId(i)}};
            const QVariantMap sub{{"m", systemId(s)}, {"s", subId(i)}, {"name", QStringLiteral("表单%1-%2").arg(s).arg(i)},
                                  {"file", QStringLiteral("mod%1.so").arg(s)}, {"formId", s * 100 + i},
                                  {"para", QStringLiteral("参数")}, {"idx", SubsPerSystem - i}};
            DbQuery::execute(db, QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, "
                                                "FormType, FormPara, FormPara1, FormPara2, Idx, IsValid) values "
                                                "(:m, :s, :name, :file, :formId, 1, :para, :para, :para, :idx, 1)"),
                             sub);
            // Half of the user's sub-modules directly, the other half through the role.
            if (i % 2 == 0) {
                QVariantMap direct = key;
                direct.insert("u", User);
                DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values (:u, :m, :s)"),
                                 direct);
            } else {
                QVariantMap role = key;
                role.insert("r", QStringLiteral("R_BENCH"));
                DbQuery::execute(db, QStringLiteral("insert into sy_role_right (roleId, ModuleID, ModuleSubID) values (:r, :m, :s)"),
                                 role);
            }
            // Other users' rights, so that the user's rows are found among many.
            const int other = (s * SubsPerSystem + i) % OtherUsers;
            QVariantMap foreign = key;
            foreign.insert("u", QStringLiteral("OTHER%1").arg(other));
            DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values (:u, :m, :s)"),
                             foreign);
            foreign["r"] = QStringLiteral("R_OTHER%1").arg(other);
            foreign.remove("u");
            DbQuery::execute(db, QStringLiteral("insert into sy_role_right (roleId, ModuleID, ModuleSubID) values (:r, :m, :s)"),
                             foreign);
        }
    }
    DbQuery::execute(db, QStringLiteral("insert into sy_user_role (UserId, roleId) values (:u, 'R_BENCH')"), {{"u", User}});
    for (int u = 0; u < OtherUsers; ++u) {
        DbQuery::execute(db, QStringLiteral("insert into sy_user_role (UserId, roleId) values (:u, :r)"),
                         {{"u", QStringLiteral("OTHER%1").arg(u)}, {"r", QStringLiteral("R_OTHER%1").arg(u)}});
    }
    transaction.commit();
    if (db.backend() == DbBackend::Postgres)
        DbQuery::execute(db, QStringLiteral("VACUUM ANALYZE")); // the steady state autovacuum keeps a site in
}

// Reads every value of every row, as the catalogue copy does; returns the number of rows.
int consume(QSqlQuery &query)
{
    int rows = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            query.value(c);
        ++rows;
    }
    return rows;
}

struct BestTimes
{
    double subjectMs;
    double baselineMs;
};

// Milliseconds of one run; checks that it read the expected rows.
double runMs(const std::function<int()> &run, int expectedRows, const char *what)
{
    int rows = 0;
    const double ms = BenchTiming::timeMs([&] { rows = run(); });
    if (rows != expectedRows)
        throw AppError(QStringLiteral("%1 read %2 rows, not %3").arg(QLatin1String(what)).arg(rows).arg(expectedRows));
    return ms;
}

// Best times of several runs of the subject and of its baseline, taken in turn so that a
// disturbance of the machine falls on both alike; the first run of each warms the caches.
BestTimes bestTimes(const std::function<int()> &subject, const std::function<int()> &baseline, int expectedRows,
                    const char *what)
{
    QList<double> subjectTimes;
    QList<double> baselineTimes;
    for (int r = 0; r <= Repetitions; ++r) {
        const double baselineMs = runMs(baseline, expectedRows, "plain read");
        const double subjectMs = runMs(subject, expectedRows, what);
        if (r > 0) {
            baselineTimes << baselineMs;
            subjectTimes << subjectMs;
        }
    }
    return {*std::min_element(subjectTimes.cbegin(), subjectTimes.cend()),
            *std::min_element(baselineTimes.cbegin(), baselineTimes.cend())};
}

void report(QTextStream &out, const QString &name, double subjectMs, double baselineMs)
{
    const double ratio = subjectMs / baselineMs;
    out << name << QStringLiteral(": %1 ms against %2 ms, ratio %3 (target < %4) %5\n")
                       .arg(subjectMs, 0, 'f', 2)
                       .arg(baselineMs, 0, 'f', 2)
                       .arg(ratio, 0, 'f', 2)
                       .arg(Target, 0, 'f', 0)
                       .arg(ratio < Target ? QStringLiteral("ok") : QStringLiteral("OVER"));
    out.flush();
}

void measure(Database &db, const QString &label, QTextStream &out)
{
    fill(db);
    const int total = Systems * SubsPerSystem;
    const QString plainAll = QStringLiteral(
        "select ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, FormPara, FormPara1, FormPara2, FormPara3, "
        "FormPara4, FormPara5, FormPara6, FormPara7, FormPara8, FormPara9, FormPara10, FormPara11, IsValid, warSql, Idx "
        "from SY_ModuleSub");
    const BestTimes catalogue = bestTimes(
        [&] {
            QSqlQuery query = ModuleCatalogQueries::catalogue(db, User);
            return consume(query);
        },
        [&] {
            QSqlQuery query = DbQuery::run(db, plainAll);
            return consume(query);
        },
        total, "catalogue");
    report(out, QStringLiteral("catalog %1 catalogue union, %2 rows").arg(label).arg(total), catalogue.subjectMs,
           catalogue.baselineMs);

    // Both prepared once and run per system, as the navigation bar's fill does.
    PreparedQuery plainSystem(db, QStringLiteral("select ModuleID, ModuleSubID, FormName, Idx, Idx from SY_ModuleSub "
                                                 "where ModuleID = :m order by Idx"));
    ModuleCatalogQueries::NavigationItems navigation(db, User);
    const auto perSystem = [&](const std::function<QSqlQuery &(const QString &)> &query) {
        int rows = 0;
        for (int s = 0; s < Systems; ++s)
            rows += consume(query(systemId(s)));
        return rows;
    };
    const BestTimes items = bestTimes(
        [&] { return perSystem([&](const QString &m) -> QSqlQuery & { return navigation.of(m); }); },
        [&] { return perSystem([&](const QString &m) -> QSqlQuery & { return plainSystem.run({{"m", m}}); }); }, total,
        "navigation items");
    report(out, QStringLiteral("catalog %1 navigation items, %2 systems").arg(label).arg(Systems), items.subjectMs,
           items.baselineMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    DbFolder::setPath(QStringLiteral(PV_SOURCE_DIR "/db"));
    try {
        QTemporaryDir dir;
        {
            Database sqlite(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("bench.db")),
                            QStringLiteral("sqlite"));
            sqlite.setCreateIfMissing(true);
            sqlite.open();
            SchemaInstaller::install(sqlite);
            measure(sqlite, QStringLiteral("sqlite"), out);
        }

        withBenchPostgres(QStringLiteral("pvbench_"), [&out](Database &postgres) { measure(postgres, QStringLiteral("postgres"), out); });
    } catch (const std::exception &error) {
        err << "bench_catalog: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
