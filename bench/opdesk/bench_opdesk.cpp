// Opens the operator desk for a user with 20 tiles whose warning statements take 0.2 s
// each, on PostgreSQL, and compares two times with the baseline, the same 20 statements
// run one after the other on a connection of their own:
//   desk shown and answering input  target under 0.1 of the baseline
//   every count in                  target under 1.2 of the baseline
//
// PostgreSQL: a server on 127.0.0.1 at PV_BENCH_PG_PORT with the test account
// (scripts/bench starts one); a database is created for the run and dropped afterwards.
#include "BenchPostgres.h"
#include "BenchTiming.h"

#include "app/LoginContext.h"
#include "data/Database.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/MemTable.h"
#include "messages/OperatorDesk.h"
#include "messages/TaskTileColumn.h"
#include "data/WarningStatement.h"
#include "shell/ModuleLauncher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int Tiles = 20;
constexpr int Repetitions = 3;
constexpr double ShownTarget = 0.1;
constexpr double CountsTarget = 1.2;
const QString User = QStringLiteral("BENCH");
const QString SlowStatement = QStringLiteral("select count(*) as count from (select pg_sleep(0.2)) s");

// The launch seam as the desk needs it here: the database and the login; nothing is launched.
class BenchLauncher final : public ModuleLauncher
{
public:
    explicit BenchLauncher(Database &db)
        : m_db(db)
    {
        m_login.userId = User;
    }
    const LoginContext &login() const override { return m_login; }
    Database &database() override { return m_db; }
    const MemTable &CDS1() const override { return m_catalogue; }
    bool InitDllEvt(const LaunchValues &) override { return true; }
    bool CallDllForm(const LaunchValues &) override { return true; }
    void ChgForm(const QString &, const QString &) override {}

private:
    Database &m_db;
    LoginContext m_login;
    MemTable m_catalogue;
};

void fill(Database &db)
{
    DbQuery::execute(db, QStringLiteral("insert into sy_set (SetID, IsDeskChart, MsgWar) values (1, 0, 1)"));
    for (int i = 0; i < Tiles; ++i) {
        const QString sub = QStringLiteral("%1").arg(i + 10);
        DbQuery::execute(db, QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, Idx, warSql) "
                                            "values ('M01', :s, :s, 1, :w)"),
                         {{"s", sub}, {"w", SlowStatement}});
        DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values (:u, 'M01', :s)"),
                         {{"s", sub}, {"u", User}});
    }
}

struct DeskTimes
{
    double shownMs;
    double countsMs;
};

// From creating the desk to the first turn of the event loop after it was shown, and to
// the last count.
DeskTimes openDesk(BenchLauncher &launcher)
{
    QElapsedTimer clock;
    clock.start();
    TfrmOperatorDesk desk(launcher);
    int arrived = 0;
    QObject::connect(&desk, &TfrmOperatorDesk::taskCountArrived, &desk, [&arrived] { ++arrived; });
    desk.resize(1000, 700);
    desk.show();
    bool answered = false;
    QTimer::singleShot(0, &desk, [&answered] { answered = true; });
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    while (arrived < Tiles)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return {shownMs, static_cast<double>(clock.nsecsElapsed()) / 1e6};
}

void measure(Database &db, QTextStream &out)
{
    fill(db);
    BenchLauncher launcher(db);
    std::unique_ptr<Database> own = db.openAnother(QStringLiteral("baseline"));
    QList<double> baseline;
    QList<double> shown;
    QList<double> counts;
    for (int r = 0; r < Repetitions; ++r) {
        baseline.append(BenchTiming::timeMs([&] {
            for (int i = 0; i < Tiles; ++i)
                WarningStatement::countOf(*own, SlowStatement);
        }));
        const DeskTimes desk = openDesk(launcher);
        shown.append(desk.shownMs);
        counts.append(desk.countsMs);
    }
    const double base = BenchTiming::median(baseline);
    const double shownRatio = BenchTiming::median(shown) / base;
    const double countsRatio = BenchTiming::median(counts) / base;
    out << QStringLiteral("opdesk shown and answering, %1 tiles of 0.2 s: %2 ms, baseline %3 ms, ratio %4 (target < %5)\n")
               .arg(Tiles).arg(BenchTiming::median(shown), 0, 'f', 1).arg(base, 0, 'f', 1).arg(shownRatio, 0, 'f', 3)
               .arg(ShownTarget);
    out << QStringLiteral("opdesk all counts in, %1 tiles of 0.2 s: %2 ms, baseline %3 ms, ratio %4 (target < %5)\n")
               .arg(Tiles).arg(BenchTiming::median(counts), 0, 'f', 1).arg(base, 0, 'f', 1).arg(countsRatio, 0, 'f', 3)
               .arg(CountsTarget);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    DbFolder::setPath(QStringLiteral(PV_SOURCE_DIR "/db"));
    try {
        withBenchPostgres(QStringLiteral("pvbench_opdesk_"), [&out](Database &postgres) { measure(postgres, out); });
    } catch (const std::exception &error) {
        err << "bench_opdesk: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
