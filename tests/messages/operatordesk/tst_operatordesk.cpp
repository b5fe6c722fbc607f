/*
 * Tests the operator desk, TfrmOperatorDesk, once for each database backend. DeskSite seeds one
 * module with three granted sub-modules, three messages and a settings row, then fills the fake
 * launcher's catalogue for user u1. Most tests show a desk through shownDesk, which waits for one
 * taskCountArrived signal per tile whose statement is run. They then check the tile column, the
 * message grid and its confirmation, what FakeLauncher was asked to open, and the two charts.
 * MessageRecorder captures the message boxes the desk raises, and direct calls to Timer1Timer
 * stand in for the refresh timer.
 */
#include "FakeLauncher.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "data/ClientName.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "messages/OperatorDesk.h"
#include "messages/TaskTileColumn.h"
#include "messages/U_MsgList.h"
#include "messages/U_MsgQr.h"
#include "messages/U_frameChart.h"
#include "shell/LookAndFeel.h"
#include "shell/ModuleCatalog.h"

#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// A chart of the desk by name, as the charts library draws it.
QChart *chartNamed(const QWidget *desk, const QString &name)
{
    // The warning names the missing chart so a failure is traceable; callers get null and must
    // check it.
    const auto *view = desk->findChild<QChartView *>(name);
    if (!view)
        qWarning("No chart named %s", qPrintable(name));
    return view ? view->chart() : nullptr;
}

void exec(Database &db, const QString &statement, const QVariantMap &params = {})
{
    DbQuery::execute(db, statement, params);
}

// Every row lands under module M01 with FormType 3 and FormID idx + 100 (idx 2 gives 102); warSql
// is the statement whose result becomes the tile's count.
void addModule(Database &db, const QString &subId, const QString &formName, int idx, const QString &warSql)
{
    exec(db,
         QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, warSql) "
                        "values ('M01', :sub, :name, 'Demomods.dll', :formId, 3, :idx, :war)"),
         {{QStringLiteral("sub"), subId},
          {QStringLiteral("name"), formName},
          {QStringLiteral("formId"), idx + 100},
          {QStringLiteral("idx"), idx},
          {QStringLiteral("war"), warSql}});
}

// One SY_Purview row per user and sub-module; the catalogue is refilled from such rows for a given
// user.
void grant(Database &db, const QString &user, const QString &subId)
{
    exec(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values (:u, 'M01', :sub)"),
         {{QStringLiteral("u"), user}, {QStringLiteral("sub"), subId}});
}

// Each message comes from the same sender to u1 under M01; status decides whether it counts as
// pending.
void addMessage(Database &db, int id, const QString &msg, const QString &status, const QString &subId)
{
    exec(db,
         QStringLiteral("insert into sy_msg (id, msg, fillUserName, toUserId, moduleid, modulesubid, dealstatus) "
                        "values (:id, :msg, '张三', 'u1', 'M01', :sub, :status)"),
         {{QStringLiteral("id"), id}, {QStringLiteral("msg"), msg}, {QStringLiteral("sub"), subId},
          {QStringLiteral("status"), status}});
}

// A site of user u1: module M01 with sub-modules 01 to 03 granted, all with warning
// statements: 01 counts u1's pending messages, 02 the messages of its module, 03 is too
// short to be run; messages of today, two pending.
struct DeskSite
{
    // test is declared before launcher, so the database exists before the launcher takes its
    // address.
    explicit DeskSite(DbBackend backend)
        : test(backend)
        , launcher(&test.db())
    {
        Database &db = test.db();
        exec(db, QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"));
        // Messages 1 and 3 are pending for u1, so this tile shows 2; the test relies on '@user'
        // being replaced by u1.
        addModule(db, QStringLiteral("01"), QStringLiteral("销售订单"), 1,
                  QStringLiteral("select count(*) as count from sy_msg where toUserId = '@user' and dealstatus = '待处理'"));
        // Messages 2 and 3 belong to sub-module 02, so this tile also shows 2 once '@moduleId'
        // becomes 02.
        addModule(db, QStringLiteral("02"), QStringLiteral("客户资料"), 2,
                  QStringLiteral("select count(*) as count from sy_msg where modulesubid = '@moduleId'"));
        // This statement is too short to run, so its tile keeps an empty count.
        addModule(db, QStringLiteral("03"), QStringLiteral("报表"), 3, QStringLiteral("select 3"));
        for (const char *sub : {"01", "02", "03"})
            grant(db, QStringLiteral("u1"), QString::fromLatin1(sub));
        addMessage(db, 1, QStringLiteral("订单待审"), QStringLiteral("待处理"), QStringLiteral("01"));
        addMessage(db, 2, QStringLiteral("客户已建"), QStringLiteral("已处理"), QStringLiteral("02"));
        addMessage(db, 3, QStringLiteral("请确认"), QStringLiteral("待处理"), QStringLiteral("02"));
        // Both flags are on: the desk shows its task half and its chart half (see the settings
        // cases).
        exec(db, QStringLiteral("insert into sy_set (SetID, IsDeskChart, MsgWar) values (1, 1, 1)"));
        launcher.loginContext.userId = QStringLiteral("u1");
        launcher.loginContext.userName = QStringLiteral("李四");
        // The catalogue is filled after the grants so that it sees all three sub-modules.
        ModuleCatalog::fill(db, QStringLiteral("u1"), launcher.catalogue);
    }

    // A desk shown with its tiles' counts all in.
    std::unique_ptr<TfrmOperatorDesk> shownDesk()
    {
        auto desk = std::make_unique<TfrmOperatorDesk>(launcher);
        // The spy exists before show() so no early count is missed.
        QSignalSpy arrived(desk.get(), &TfrmOperatorDesk::taskCountArrived);
        desk->resize(1000, 700);
        desk->show();
        const int expected = runnableTiles(*desk);
        if (expected > 0)
            (void)QTest::qWaitFor([&] { return arrived.size() >= expected; }, 15000);
        return desk;
    }

    static int runnableTiles(TfrmOperatorDesk &desk)
    {
        // Exactly one tile, sub-module 03, is never run; tests that add more short statements size
        // the wait by this too.
        return static_cast<int>(desk.tileColumn()->tiles().size()) - 1; // the third statement is not run
    }

    QStringList tileTexts(TfrmOperatorDesk &desk, int part)
    {
        QStringList texts;
        for (TaskTile *tile : desk.tileColumn()->tiles())
            texts.append(part == 1 ? tile->firstText() : part == 2 ? tile->secondText() : tile->thirdText());
        return texts;
    }

    TestDatabase test;
    FakeLauncher launcher;
};

TaskTile *tileOf(TfrmOperatorDesk &desk, const QString &subId)
{
    for (TaskTile *tile : desk.tileColumn()->tiles()) {
        // The first text holds the sub-module id; a missing id gives null.
        if (tile->firstText() == subId)
            return tile;
    }
    return nullptr;
}

int rowOf(TfrmOperatorDesk &desk, const QString &msg)
{
    for (int row = 0; row < desk.notices().size(); ++row) {
        if (desk.notices().at(row).msg == msg)
            return row;
    }
    // Callers pass this straight to index(), where -1 yields an invalid index.
    return -1;
}

QDateTime dateTime(const QVariant &value)
{
    const QDateTime parsed = value.toDateTime();
    // Drivers may give a date-time or only text; text is parsed in the seconds-precision format.
    return parsed.isValid() ? parsed : QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime serverTime(Database &db)
{
    // The dialect's current-time expression reads the server's clock, so it is comparable to the
    // times the server writes.
    return dateTime(DbQuery::scalar(db, QStringLiteral("select ") + db.dialect().currentDateTime()));
}

} // namespace

class TestOperatorDesk : public QObject
{
    Q_OBJECT

private slots:
    void settings_data();
    void settings();
    // Each test with such a _data function runs once per backend that TestDatabase::backends()
    // lists.
    void tilesAndCounts_data() { TestDatabase::addBackendColumn(); }
    void tilesAndCounts();
    void tilesFitTheColumn_data() { TestDatabase::addBackendColumn(); }
    void tilesFitTheColumn();
    void twentyTilesInOrder_data() { TestDatabase::addBackendColumn(); }
    void twentyTilesInOrder();
    void failingStatements_data();
    void failingStatements();
    void slowStatement_data() { TestDatabase::addBackendColumn(); }
    void slowStatement();
    void closingStopsTheRunningStatement_data() { TestDatabase::addBackendColumn(); }
    void closingStopsTheRunningStatement();
    void tileClick_data() { TestDatabase::addBackendColumn(); }
    void tileClick();
    void tileClickShowsTheDeskAgain_data() { TestDatabase::addBackendColumn(); }
    void tileClickShowsTheDeskAgain();
    void doubleClick_data();
    void doubleClick();
    void confirmation_data() { TestDatabase::addBackendColumn(); }
    void confirmation();
    void confirmThroughDialog_data();
    void confirmThroughDialog();
    void history_data() { TestDatabase::addBackendColumn(); }
    void history();
    void confirmationWithoutRow_data() { TestDatabase::addBackendColumn(); }
    void confirmationWithoutRow();
    void keyboard_data() { TestDatabase::addBackendColumn(); }
    void keyboard();
    void charts_data() { TestDatabase::addBackendColumn(); }
    void charts();
    void periodListUnderTheShellsLook();
};

// More tiles than the task area shows: beside the scroll bar every tile lies inside the
// column, its module's name shown whole; the message titles carry their full text.
void TestOperatorDesk::tilesFitTheColumn()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    // Adds sub-modules 04 to 09 with a long name and a short statement: nine tiles, enough to need
    // the scroll bar.
    for (int idx = 4; idx <= 9; ++idx) {
        const QString subId = QStringLiteral("0%1").arg(idx);
        addModule(site.test.db(), subId, QStringLiteral("销售订单明细查询"), idx, QStringLiteral("select 3"));
        grant(site.test.db(), QStringLiteral("u1"), subId);
    }
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    TaskTileColumn *column = desk->tileColumn();
    QCOMPARE(column->tiles().size(), 9);
    const QScrollArea *scroll = column->findChild<QScrollArea *>();
    // The scroll bar appears only after layout, so this retries.
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    for (TaskTile *tile : column->tiles()) {
        // The tile's rectangle in viewport coordinates must end left of the viewport's width, so
        // no tile runs under the scroll bar.
        const QRect inViewport(tile->mapTo(scroll->viewport(), QPoint(0, 0)), tile->size());
        QVERIFY2(inViewport.right() < scroll->viewport()->width(), qPrintable(tile->firstText()));
        const auto *caption = tile->findChild<QLabel *>(QStringLiteral("tileCaption"));
        QCOMPARE(caption->text(), tile->thirdText());
        // A caption at least as wide as its size hint is not cut short.
        QVERIFY(caption->width() >= caption->sizeHint().width());
        QCOMPARE(tile->toolTip(), tile->thirdText());
    }
    // Grid rows follow the notices order, so row n's tooltip is notice n's full title.
    for (int row = 0; row < desk->messageModel()->rowCount(); ++row)
        QCOMPARE(desk->messageModel()->item(row, 0)->toolTip(), desk->notices().at(row).msg);
}

void TestOperatorDesk::settings_data()
{
    QTest::addColumn<DbBackend>("backend");
    // The values tuple is (SetID, IsDeskChart, MsgWar): the chart half follows IsDeskChart and the
    // task half MsgWar; with no row only the task half shows.
    QTest::addColumn<QString>("row"); // values statement; empty: no row
    QTest::addColumn<bool>("taskHalf");
    QTest::addColumn<bool>("chartHalf");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s no row", b) << backend << "" << true << false;
        QTest::addRow("%s both off", b) << backend << "(1, 0, 0)" << false << false;
        QTest::addRow("%s charts only", b) << backend << "(1, 1, 0)" << false << true;
        QTest::addRow("%s both on", b) << backend << "(1, 1, 1)" << true << true;
    }
}

void TestOperatorDesk::settings()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, row);
    QFETCH(bool, taskHalf);
    QFETCH(bool, chartHalf);
    DeskSite site(backend);
    // The site's own row is removed first so only the row under test counts.
    exec(site.test.db(), QStringLiteral("delete from sy_set"));
    if (!row.isEmpty())
        exec(site.test.db(), QStringLiteral("insert into sy_set (SetID, IsDeskChart, MsgWar) values ") + row);

    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    // isHidden reads the half's own flag, apart from whether its parents are visible.
    QCOMPARE(!desk->leftHalf()->isHidden(), taskHalf);
    QCOMPARE(!desk->rightHalf()->isHidden(), chartHalf);
    if (taskHalf)
        QCOMPARE(desk->leftHalf()->x(), 0);
    // The yearly chart takes half of the desk's height as shown, not as created.
    if (chartHalf)
        QCOMPARE(desk->findChild<QChartView *>(QStringLiteral("yearChart"))->height(), desk->height() / 2);
    // The chart frame is loaded at creation only with the chart half shown.
    QCOMPARE(chartNamed(desk.get(), QStringLiteral("salesmanChart"))->series().size(), chartHalf ? 1 : 0);
    // Hidden or not, the show loads tiles and messages, and the timer runs.
    QCOMPARE(desk->tileColumn()->tiles().size(), 3);
    // Messages load even with the task half hidden.
    QCOMPARE(desk->messageModel()->rowCount(), 3);
    QVERIFY(desk->Timer1()->isActive());
}

void TestOperatorDesk::tilesAndCounts()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    // The statements sort as text: "select 3" < "select count…modulesubid" < "select
    // count…toUserId", since '3' < 'c' and 'm' < 't'; that gives 03, 02, 01.
    QCOMPARE(site.tileTexts(*desk, 1), (QStringList{"03", "02", "01"})); // in the order of the statements' text
    QCOMPARE(site.tileTexts(*desk, 3), (QStringList{"报表", "客户资料", "销售订单"}));
    // 03 is not run; 02 counts all messages of sub-module 02 and 01 counts u1's pending ones.
    QCOMPARE(site.tileTexts(*desk, 2), (QStringList{"", "2", "2"}));
    // As wide as the 340-pixel column leaves inside its 5-pixel margins.
    QCOMPARE(desk->tileColumn()->tiles().at(0)->size(), QSize(330, 85));
    QCOMPARE(desk->messageModel()->rowCount(), 3);
    QCOMPARE(desk->messageModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("消息标题"));
    QCOMPARE(desk->messageGrid()->columnWidth(0), 210);

    // A refresh counts again, from the data as it is then.
    exec(site.test.db(), QStringLiteral("update sy_msg set dealstatus = '已处理' where id = 1"));
    QSignalSpy arrived(desk.get(), &TfrmOperatorDesk::taskCountArrived);
    // The refresh is called directly; two runnable tiles mean two new arrivals.
    desk->Timer1Timer();
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 2, 15000);
    QCOMPARE(site.tileTexts(*desk, 2), (QStringList{"", "2", "1"}));
}

void TestOperatorDesk::twentyTilesInOrder()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    Database &db = site.test.db();
    // With the grants cleared, only the 22 new sub-modules below reach the catalogue.
    exec(db, QStringLiteral("delete from SY_Purview"));
    // 22 statements: the text decides first, Idx second; the two last by text get no tile.
    for (int i = 0; i < 22; ++i) {
        const QString sub = QStringLiteral("%1").arg(i + 10);
        const QString text = QStringLiteral("select %1 as count from sy_set").arg(i / 2 + 10);
        addModule(db, sub, QStringLiteral("模块%1").arg(sub), 100 - i, text);
        grant(db, QStringLiteral("u1"), sub);
    }
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    QStringList expected;
    for (int pair = 0; pair < 10; ++pair)
        expected << QStringLiteral("%1").arg(pair * 2 + 11) << QStringLiteral("%1").arg(pair * 2 + 10);
    QCOMPARE(site.tileTexts(*desk, 1), expected);
    QCOMPARE(desk->tileColumn()->tiles().size(), 20);
    // Tile 19 is sub-module 28, whose statement selects 19 from the single sy_set row; counts
    // arrive asynchronously, hence the retry.
    QTRY_COMPARE_WITH_TIMEOUT(desk->tileColumn()->tiles().at(19)->secondText(), QStringLiteral("19"), 15000);
    // Twelve pictures: the thirteenth tile on has none.
    QVERIFY(!TaskTileColumn::taskImage(11).isNull());
    QVERIFY(TaskTileColumn::taskImage(12).isNull());
}

void TestOperatorDesk::failingStatements_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("boxes");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // Each statement replaces sub-module 02's; boxes is how many error boxes one refresh
        // raises.
        QTest::addRow("%s no count column", b) << backend << "select count(*) as total from sy_msg" << 1;
        QTest::addRow("%s writes", b) << backend << "insert into sy_set (SetID, MsgWar) values (7, 0)" << 1;
        // A commit inside the statement text must not let the insert after it persist.
        QTest::addRow("%s writes after its own commit", b)
            << backend << "select 1 as count; COMMIT; INSERT INTO sy_set (SetID, MsgWar) values (7, 0)" << 1;
        QTest::addRow("%s runs on: stopped by the time limit", b)
            << backend
            << (backend == DbBackend::Postgres
                    ? "set statement_timeout = 0; select 1 as count from pg_sleep(30)"
                    : "with recursive n(x) as (select 1 union all select x + 1 from n) select count(*) as count from n")
            << 1;
        // The word "update" inside "lastupdate" is enough to keep this statement from being run.
        QTest::addRow("%s update word: not run", b) << backend << "select count(*) as count from sy_msg where lastupdate is null" << 0;
        // Trailing spaces do not make a statement long enough to run.
        QTest::addRow("%s too short: not run", b) << backend << "select 9   " << 0;
    }
}

// A statement that fails shows the box once per refresh and an empty count; the other tiles
// are built and counted; nothing is written.
void TestOperatorDesk::failingStatements()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, statement);
    QFETCH(int, boxes);
    DeskSite site(backend);
    exec(site.test.db(), QStringLiteral("update SY_ModuleSub set warSql = :w where ModuleSubID = '02'"),
         {{QStringLiteral("w"), statement}});
    MessageRecorder messages;
    auto desk = std::make_unique<TfrmOperatorDesk>(site.launcher);
    QSignalSpy arrived(desk.get(), &TfrmOperatorDesk::taskCountArrived);
    desk->show();
    // Tile 01 always reports; tile 02 reports too when it was run and failed. With boxes 0 that is
    // 1 arrival, with boxes 1 it is 2.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1 + boxes, 15000);
    QCOMPARE(messages.count(), boxes);
    if (boxes > 0) {
        QCOMPARE(messages.last().text, QStringLiteral("获取任务个数时发生错误!"));
        QCOMPARE(messages.last().caption, QStringLiteral("警告信息"));
    }
    // The failed or skipped tile shows an empty count while 01 is counted as usual.
    QCOMPARE(tileOf(*desk, QStringLiteral("02"))->secondText(), QString());
    QCOMPARE(tileOf(*desk, QStringLiteral("01"))->secondText(), QStringLiteral("2"));
    // Still one sy_set row: none of the inserts of SetID 7 was kept.
    QCOMPARE(DbQuery::scalar(site.test.db(), QStringLiteral("select count(*) from sy_set")).toInt(), 1);

    // A second refresh shows the box again, once per refresh.
    desk->Timer1Timer();
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 2 * (1 + boxes), 15000);
    QCOMPARE(messages.count(), 2 * boxes);
}

// The desk is built and answers while a statement waits; its count comes when it ends.
// On PostgreSQL the statement waits for a lock that the test holds, so a desk that ran the
// statement itself could not have been shown.
void TestOperatorDesk::slowStatement()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    Database &db = site.test.db();
    // Three rows, so the tile's final count is 3.
    exec(db, QStringLiteral("create table slow_items (id integer)"));
    exec(db, QStringLiteral("insert into slow_items (id) values (1), (2), (3)"));
    // Elsewhere, delay comes from a 3,000,000-row recursion whose length is subtracted again: 3 +
    // 3000000 − 3000000 = 3.
    const QString slow = backend == DbBackend::Postgres
                             ? QStringLiteral("select count(*) as count from slow_items")
                             : QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 3000000) "
                                              "select (select count(*) from slow_items) + count(*) - 3000000 as count from n");
    exec(db, QStringLiteral("update SY_ModuleSub set warSql = :w where ModuleSubID = '01'"), {{QStringLiteral("w"), slow}});
    // A second connection. On PostgreSQL it holds an exclusive lock inside an open transaction, so
    // the desk's count blocks until the commit.
    std::unique_ptr<Database> holder = site.test.openConnection(QStringLiteral("holder"));
    if (backend == DbBackend::Postgres) {
        QVERIFY(holder->sqlDatabase().transaction());
        exec(*holder, QStringLiteral("lock table slow_items in access exclusive mode"));
    }

    auto desk = std::make_unique<TfrmOperatorDesk>(site.launcher);
    QSignalSpy arrived(desk.get(), &TfrmOperatorDesk::taskCountArrived);
    desk->show();
    // Tiles and messages exist straight after show(), before the slow count ends.
    QCOMPARE(desk->tileColumn()->tiles().size(), 3);
    TaskTile *slowTile = tileOf(*desk, QStringLiteral("01"));
    QCOMPARE(slowTile->secondText(), QString());
    QCOMPARE(desk->messageModel()->rowCount(), 3);
    // The desk answers input meanwhile.
    QTest::mouseClick(tileOf(*desk, QStringLiteral("02")), Qt::LeftButton);
    QCOMPARE(site.launcher.launches.size(), 1);

    if (backend == DbBackend::Postgres)
        QVERIFY(holder->sqlDatabase().commit());
    QTRY_COMPARE_WITH_TIMEOUT(slowTile->secondText(), QStringLiteral("3"), 15000);
}

// Closing the desk while a statement runs stops the statement through the driver: the desk
// goes at once, and its connection (named for the user and its purpose) leaves the server.
void TestOperatorDesk::closingStopsTheRunningStatement()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    Database &db = site.test.db();
    const QString endless = backend == DbBackend::Postgres
                                ? QStringLiteral("select 1 as count from pg_sleep(60)")
                                : QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n) "
                                                 "select count(*) as count from n");
    exec(db, QStringLiteral("update SY_ModuleSub set warSql = :w where ModuleSubID = '01'"), {{QStringLiteral("w"), endless}});
    // This is the application name of the desk's counting connection, built from the user and the
    // purpose "counts"; pg_stat_activity is filtered on it.
    const QVariantMap counts{{QStringLiteral("name"), ClientName::forPurpose(ClientName::of(QStringLiteral("u1")),
                                                                             QStringLiteral("counts"))}};
    const QString sessions = QStringLiteral("select count(*) from pg_stat_activity where application_name = :name");

    auto desk = std::make_unique<TfrmOperatorDesk>(site.launcher);
    desk->show();
    if (backend == DbBackend::Postgres)
        QTRY_COMPARE(DbQuery::scalar(db, sessions + QStringLiteral(" and query like '%pg_sleep(60)%'"), counts).toInt(), 1);
    QElapsedTimer clock;
    clock.start();
    // Destroying the desk must end within 3 s despite the running statement.
    desk.reset();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    if (backend == DbBackend::Postgres)
        QTRY_COMPARE(DbQuery::scalar(db, sessions, counts).toInt(), 0);
}

void TestOperatorDesk::tileClick()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    QTest::mouseClick(tileOf(*desk, QStringLiteral("03")), Qt::LeftButton); // empty count: opens all the same
    QCOMPARE(site.launcher.launches.size(), 1);
    QCOMPARE(site.launcher.launches.at(0).values.formName, QStringLiteral("报表"));
    // The tab id joins module and sub-module (M01 + 03) and carries the form name.
    QCOMPARE(site.launcher.tabs, (QList<FakeLauncher::Tab>{{QStringLiteral("M0103"), QStringLiteral("报表")}}));

    // A right taken away after the catalogue was read: nothing opens, nothing is shown.
    MessageRecorder messages;
    // The catalogue is refilled for a user with no grants, so the first tile no longer maps to
    // anything openable.
    ModuleCatalog::fill(site.test.db(), QStringLiteral("nobody"), site.launcher.catalogue);
    QTest::mouseClick(desk->tileColumn()->tiles().at(0), Qt::LeftButton);
    QCOMPARE(site.launcher.launches.size(), 1);
    QCOMPARE(messages.count(), 0);
}

// In the shell the module a tile opens shows the desk again on its way up: the desk keeps
// its tiles (it is built once). A refresh that comes while the clicked tile is still in its
// mouse handler (the timer, while the module loads) frees that tile only afterwards.
void TestOperatorDesk::tileClickShowsTheDeskAgain()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    TfrmOperatorDesk *shown = desk.get();
    const QList<TaskTile *> built = desk->tileColumn()->tiles();
    bool refresh = false;
    // Mimics the shell: activating a tile hides and reshows the desk, and optionally refreshes
    // from inside the click handler.
    connect(desk->tileColumn(), &TaskTileColumn::tileActivated, shown, [shown, &refresh] {
        shown->hide();
        shown->show();
        if (refresh)
            shown->refreshDesk();
    });
    QTest::mouseClick(tileOf(*desk, QStringLiteral("03")), Qt::LeftButton);
    QCOMPARE(site.launcher.launches.size(), 1);
    // A plain reshow keeps the very same tile objects.
    QCOMPARE(desk->tileColumn()->tiles(), built);

    refresh = true;
    QPointer<TaskTile> clicked = tileOf(*desk, QStringLiteral("03"));
    // This time the refresh runs while the clicked tile is still handling its click.
    QTest::mouseClick(clicked, Qt::LeftButton);
    QCOMPARE(site.launcher.launches.size(), 2);
    QCOMPARE(site.tileTexts(*desk, 1), (QStringList{"03", "02", "01"}));
    // The rebuilt column no longer holds the clicked tile, but the object is freed only once
    // control returns to the event loop, which QTRY_VERIFY lets run.
    QVERIFY(!desk->tileColumn()->tiles().contains(clicked.data()));
    QTRY_VERIFY(clicked.isNull());
}

void TestOperatorDesk::doubleClick_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("launches");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // Only a double-click on the title of a pending message opens its module. The sender
        // column and handled messages open nothing.
        QTest::addRow("%s title of a pending message", b) << backend << "订单待审" << 0 << 1;
        QTest::addRow("%s sender column", b) << backend << "订单待审" << 1 << 0;
        QTest::addRow("%s title of a handled message", b) << backend << "客户已建" << 0 << 0;
        QTest::addRow("%s status of a handled message", b) << backend << "客户已建" << 2 << 0;
    }
}

void TestOperatorDesk::doubleClick()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, msg);
    QFETCH(int, column);
    QFETCH(int, launches);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    const QModelIndex index = desk->messageModel()->index(rowOf(*desk, msg), column);
    desk->TV1CellDblClick(index);
    QCOMPARE(site.launcher.launches.size(), launches);
    QCOMPARE(site.launcher.tabs.size(), launches);
    if (launches > 0)
        QCOMPARE(site.launcher.tabs.at(0), (FakeLauncher::Tab{QStringLiteral("M0101"), QStringLiteral("销售订单")}));
    // Still one handled message: no double-click here confirms anything.
    QCOMPARE(DbQuery::scalar(site.test.db(), QStringLiteral("select count(*) from sy_msg where dealstatus = '已处理'")).toInt(), 1);
}

void TestOperatorDesk::confirmation()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    Database &db = site.test.db();
    // Server times before and after bracket the write; one second of slack on each side allows for
    // rounding to seconds.
    const QDateTime before = serverTime(db);
    // Selects the status cell of message 3; DealMsg acts on the current row.
    desk->messageGrid()->setCurrentIndex(desk->messageModel()->index(rowOf(*desk, QStringLiteral("请确认")), 2));
    QVERIFY(desk->DealMsg());
    const QDateTime after = serverTime(db);

    QSqlQuery row = DbQuery::run(db, QStringLiteral("select dealstatus, qruserid, qruserName, qrtime from sy_msg where id = 3"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("已处理"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("u1"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("李四"));
    const QDateTime qrtime = dateTime(row.value(3));
    QVERIFY2(qrtime >= before.addSecs(-1) && qrtime <= after.addSecs(1), qPrintable(qrtime.toString(Qt::ISODate)));
    // Confirming changes the row in place, adding and removing none.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from sy_msg")).toInt(), 3);
}

void TestOperatorDesk::confirmThroughDialog_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("confirm");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s 回复确认", b) << backend << true;
        QTest::addRow("%s 放弃回复", b) << backend << false;
    }
}

// Double-click on the status of a pending message: the confirmation dialog; OK marks the
// message handled and reloads the list, giving up writes nothing.
void TestOperatorDesk::confirmThroughDialog()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, confirm);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    bool dialogShown = false;
    QString named;
    // The double-click below blocks in the modal dialog, so this zero-delay callback runs inside
    // the dialog's event loop and finds it as the active modal widget.
    QTimer::singleShot(0, desk.get(), [&] {
        auto *dialog = qobject_cast<TfrmMsgQr *>(QApplication::activeModalWidget());
        dialogShown = dialog != nullptr;
        if (!dialog)
            return;
        named = dialog->messageTitle->text();
        // The refresh timer reads the list again while the dialog is open: a newer message
        // moves the rows, and the one confirmed is still the one asked about.
        addMessage(site.test.db(), 4, QStringLiteral("新的消息"), QStringLiteral("待处理"), QStringLiteral("01"));
        // A fill time one minute ahead makes message 4 the newest, shifting the rows before the
        // refresh.
        DbQuery::execute(site.test.db(), QStringLiteral("update sy_msg set filltime = :t where id = 4"),
                         {{QStringLiteral("t"), QDateTime::currentDateTime().addSecs(60)}});
        desk->Timer1Timer();
        (confirm ? dialog->cxButton2 : dialog->cxButton1)->click();
    });
    desk->TV1CellDblClick(desk->messageModel()->index(rowOf(*desk, QStringLiteral("请确认")), 2));
    QVERIFY(dialogShown);
    QVERIFY2(named.contains(QStringLiteral("请确认")), qPrintable(named));
    const QString status = DbQuery::scalar(site.test.db(), QStringLiteral("select dealstatus from sy_msg where id = 3")).toString();
    QCOMPARE(status, confirm ? QStringLiteral("已处理") : QStringLiteral("待处理"));
    // Message 4, now in the shifted row, stays pending: the confirmation hit message 3 itself.
    QCOMPARE(DbQuery::scalar(site.test.db(), QStringLiteral("select dealstatus from sy_msg where id = 4")).toString(),
             QStringLiteral("待处理"));
    // The reloaded notices show the status as stored.
    QCOMPARE(desk->notices().at(rowOf(*desk, QStringLiteral("请确认"))).dealstatus, status);
}

// The grid's context menu item "历史消息" shows the history dialog.
void TestOperatorDesk::history()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    const QList<QAction *> actions = desk->messageGrid()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("历史消息"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("刷新"));
    QCOMPARE(actions.at(1)->shortcut(), QKeySequence(QKeySequence::Refresh));
    bool dialogShown = false;
    // Same zero-delay pattern; reject() closes the dialog so trigger() returns.
    QTimer::singleShot(0, desk.get(), [&] {
        auto *dialog = qobject_cast<TfrmMsgList *>(QApplication::activeModalWidget());
        dialogShown = dialog != nullptr;
        if (dialog)
            dialog->reject();
    });
    actions.at(0)->trigger();
    QVERIFY(dialogShown);
}

// A message deleted after the list was read: nothing is created, the box says so.
void TestOperatorDesk::confirmationWithoutRow()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    // The row is gone while the desk still lists it.
    exec(site.test.db(), QStringLiteral("delete from sy_msg where id = 3"));
    MessageRecorder messages;
    desk->messageGrid()->setCurrentIndex(desk->messageModel()->index(rowOf(*desk, QStringLiteral("请确认")), 2));
    QVERIFY(!desk->DealMsg());
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("处理消息时发生错误!"));
    QCOMPARE(messages.last().caption, QStringLiteral("经过信息"));
    // Two rows remain: the failed confirmation inserted nothing.
    QCOMPARE(DbQuery::scalar(site.test.db(), QStringLiteral("select count(*) from sy_msg")).toInt(), 2);
}

// Focus on the first tile, Enter opens it, Down and Enter the next; Tab goes to the grid,
// where Enter on a title opens its module.
void TestOperatorDesk::keyboard()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();
    desk->activateWindow();
    // Keyboard focus needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(desk.get()));
    desk->focusFirstTile();
    QVERIFY(desk->tileColumn()->hasFocus());
    // Return opens the focused first tile (03), Down moves to 02, and keypad Enter opens it too.
    QTest::keyClick(desk->tileColumn(), Qt::Key_Return);
    QTest::keyClick(desk->tileColumn(), Qt::Key_Down);
    QTest::keyClick(desk->tileColumn(), Qt::Key_Enter);
    QCOMPARE(site.launcher.tabs.size(), 2);
    QCOMPARE(site.launcher.tabs.at(0).moduleId, QStringLiteral("M0103"));
    QCOMPARE(site.launcher.tabs.at(1).moduleId, QStringLiteral("M0102"));

    // Tab leaves the tile column for the grid, and Backtab below returns.
    QTest::keyClick(desk->tileColumn(), Qt::Key_Tab);
    QVERIFY(desk->messageGrid()->hasFocus());
    desk->messageGrid()->setCurrentIndex(desk->messageModel()->index(rowOf(*desk, QStringLiteral("订单待审")), 0));
    QTest::keyClick(desk->messageGrid(), Qt::Key_Return);
    QCOMPARE(site.launcher.tabs.size(), 3);
    QCOMPARE(site.launcher.tabs.at(2).moduleId, QStringLiteral("M0101"));
    QTest::keyClick(desk->messageGrid(), Qt::Key_Backtab);
    QVERIFY(desk->tileColumn()->hasFocus());
}

// The yearly chart: twelve months and its two fixed series. The chart frame: "本月" first,
// one bar set per figure column of the result (its categories are salesmen), rebuilt when
// the period changes.
void TestOperatorDesk::charts()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    const QDate today = QDate::currentDate();
    // Two orders today and one three years back. This month's bars sum 1500 + 700 = 2200 ordered
    // and 1000 + 300 = 1300 planned.
    exec(site.test.db(),
         QStringLiteral("insert into SD_SaleOrder (OrderNo, OrderDate, SalesmanID, SalesmanName, OrderQty, PlanQty) values "
                        "('A1', :d, 'S1', '王五', 1500, 1000), ('A2', :d, 'S2', '赵六', 700, 300), "
                        "('A3', :old, 'S2', '赵六', 9, 9)"),
         {{QStringLiteral("d"), today.toString(QStringLiteral("yyyy-MM-dd 10:00:00"))},
          {QStringLiteral("old"), today.addYears(-3).toString(QStringLiteral("yyyy-MM-dd 10:00:00"))}});
    std::unique_ptr<TfrmOperatorDesk> desk = site.shownDesk();

    QChart *yearChart = chartNamed(desk.get(), QStringLiteral("yearChart"));
    QVERIFY(yearChart);
    QCOMPARE(yearChart->series().size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(yearChart->series().at(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets().at(0)->label(), QStringLiteral("生产排单"));
    QCOMPARE(bars->barSets().at(1)->label(), QStringLiteral("销售订单"));
    QCOMPARE(bars->barSets().at(1)->count(), 12);
    // Months are indexed from 0, so the current month is month() − 1.
    QCOMPARE(bars->barSets().at(1)->at(today.month() - 1), 2200.0);
    QCOMPARE(bars->barSets().at(0)->at(today.month() - 1), 1300.0);

    TframeChart *frame = desk->frameChart1();
    // The period selector holds five periods and starts at "本月".
    QCOMPARE(frame->Com_timetype->count(), 5);
    QCOMPARE(frame->Com_timetype->currentText(), QStringLiteral("本月"));
    QChart *salesmanChart = chartNamed(frame, QStringLiteral("salesmanChart"));
    QVERIFY(salesmanChart);
    QCOMPARE(salesmanChart->series().size(), 1);
    auto *salesmen = qobject_cast<QBarSeries *>(salesmanChart->series().at(0));
    QVERIFY(salesmen);
    QCOMPARE(salesmen->count(), 2);
    QCOMPARE(salesmen->barSets().at(0)->label(), QStringLiteral("订单数量"));
    QCOMPARE(salesmen->barSets().at(1)->label(), QStringLiteral("排单数量"));
    const QBarSet *ordered = salesmen->barSets().at(0);
    // One category per salesman with an order in the period: 1500 for the first, 700 for the
    // second.
    QCOMPARE(ordered->count(), 2);
    QCOMPARE(ordered->at(0), 1500.0);
    QCOMPARE(ordered->at(1), 700.0);

    frame->Com_timetype->setCurrentText(QStringLiteral("上一年"));
    // Changing the period rebuilds the series, so it is fetched again rather than reused.
    salesmen = qobject_cast<QBarSeries *>(salesmanChart->series().at(0));
    QVERIFY(salesmen);
    // In the new period the first bar reads 0 for this fixture's orders.
    QCOMPARE(salesmen->barSets().at(0)->at(0), 0.0);
}

// Under the shell's style sheet the period selector shows its drop-down arrow, and its open
// list highlights the current period.
void TestOperatorDesk::periodListUnderTheShellsLook()
{
    ApplyLookAndFeel(*qApp);
    FakeLauncher launcher;
    TframeChart frame(launcher);
    QComboBox *periods = frame.Com_timetype;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    QImage box(periods->size(), QImage::Format_ARGB32);
    box.fill(Qt::white);
    periods->render(&box);
    int dark = 0;
    // Counts pixels darker than gray 150 in the rightmost 20 columns of the white-backed render;
    // more than 10 means an arrow was drawn.
    for (int x = box.width() - 20; x < box.width(); ++x)
        for (int y = 0; y < box.height(); ++y)
            dark += qGray(box.pixel(x, y)) < 150 ? 1 : 0;
    QVERIFY2(dark > 10, "no drop-down arrow");

    periods->showPopup();
    QAbstractItemView *list = periods->view();
    QTRY_VERIFY(list->isVisible());
    const QRect current = list->visualRect(list->currentIndex());
    QImage shown(list->viewport()->size(), QImage::Format_ARGB32);
    list->viewport()->render(&shown);
    // Highlighted (the style draws the highlight with a slight gradient), not left blank.
    const QColor drawn = shown.pixelColor(current.left() + 2, current.center().y());
    const QColor highlight = qApp->palette().color(QPalette::Highlight);
    QVERIFY2(qAbs(drawn.hue() - highlight.hue()) < 10 && drawn.saturation() > 150, qPrintable(drawn.name()));
    periods->hidePopup();
    // Clears the shell's style sheet so it does not carry over into any later test in the same
    // application.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestOperatorDesk)
#include "tst_operatordesk.moc"
