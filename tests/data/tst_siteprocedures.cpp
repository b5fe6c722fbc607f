/*
 * Runs the site's stored procedures through ProcedureCall on a shared SQLite and a shared Postgres
 * database, and compares their rows and columns with data-driven expectations. initTestCase seeds
 * each database once, using RightsFixture plus flow groups, messages and sales orders. live picks
 * the shared database for a row's backend; reminderCheck and serialNumbers build their own because
 * they change data. parametersAgreeAcrossBackends matches the parameters declared in the Postgres
 * catalog, the SQL Server script text and the SQLite stored statements, and checks that all three
 * backends name the same procedures.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/ProcedureCall.h"
#include "data/SqlScript.h"
#include "data/SqliteProcedures.h"

#include "ResultRows.h"
#include "RightsFixture.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The stored procedures of db/<backend>/procedures.sql on small fixtures of their own, on
// both live backends: the rows their callers rely on and the form of the serial numbers
// (tst_serialnumbers calls Get_SY_MaxBH from concurrent callers). The SQL Server file is
// checked against the others by text.
class tst_SiteProcedures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void userSysRight_data();
    void userSysRight();
    void flowGroups_data();
    void flowGroups();
    void notices_data();
    void notices();
    void reminderCheck_data() { TestDatabase::addBackendColumn(); }
    void reminderCheck();
    void salesFigures_data();
    void salesFigures();
    void serialNumbers_data() { TestDatabase::addBackendColumn(); }
    void serialNumbers();
    void parametersAgreeAcrossBackends_data();
    void parametersAgreeAcrossBackends();

private:
    // Returns a database seeded in initTestCase, so it is usable only between initTestCase and
    // cleanupTestCase.
    Database &live(DbBackend backend) { return backend == DbBackend::Sqlite ? m_sqlite->db() : m_postgres->db(); }

    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_postgres;
};

namespace {

// Parses the fixed form yyyy-MM-dd hh:mm:ss; any other text gives an invalid QDateTime.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void run(Database &db, const char *statement, const QVariantMap &params)
{
    DbQuery::execute(db, QString::fromUtf8(statement), params);
}

// Besides RightsFixture: a user whose only form is switched off, one with a direct right on
// the last system only, one with a role right only; flow groups; messages; sales orders.
void seed(Database &db)
{
    RightsFixture::seed(db);
    // XS 03 is the switched-off form of the comment above, so userSysRight expects no systems for
    // U4.
    run(db, "insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('U4', 'XS', '03')", {});
    run(db, "insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('U5', 'KC', '01')", {});
    // U6 has a role and no direct right; userSysRight expects this role to yield CG alone.
    run(db, "insert into sy_user_role (UserId, roleId) values ('U6', 'R2')", {});

    const char *groupInsert = "insert into SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, "
                              "hotPicName, Visible, normalPic, hotPic) values (:id, :cap, :cap, :sys, :idx, :n, :h, :vis, :np, :hp)";
    struct Group
    {
        const char *id, *caption, *system;
        int idx;
        QVariant visible;
    };
    // g3 has Visible 0 and g5 a null Visible, and flowGroups expects neither. OrderIdx sets the
    // order g2, g1, g4, and the system 全部 marks groups shared by every system.
    const Group groups[] = {
        {"g1", "销售流程", "全部", 3, 1}, {"g2", "外贸流程", "纺织外贸", 1, 1}, {"g3", "停用流程", "全部", 2, 0},
        {"g4", "内销流程", "面料内销", 4, 1}, {"g5", "未定流程", "全部", 5, QVariant()},
    };
    for (const Group &g : groups) {
        run(db, groupInsert,
            {{"id", g.id}, {"cap", QString::fromUtf8(g.caption)}, {"sys", QString::fromUtf8(g.system)}, {"idx", g.idx},
             {"n", QString(QString::fromLatin1(g.id) + QStringLiteral("_n.bmp"))},
             {"h", QString(QString::fromLatin1(g.id) + QStringLiteral("_h.bmp"))},
             {"vis", g.visible.isNull() ? QVariant(QMetaType::fromType<int>()) : g.visible},
             {"np", QByteArray(QByteArray("BM-normal-") + g.id)}, {"hp", QByteArray(QByteArray("BM-hot-") + g.id)}});
    }

    const char *msgInsert = "insert into sy_msg (msg, fillUserId, fillUserName, filltime, toUserId, moduleid, modulesubid, "
                            "dealstatus) values (:msg, 'S', :sender, :time, :to, :m, :s, :status)";
    struct Message
    {
        const char *msg, *time, *to, *module, *sub, *status;
    };
    // m2 has no module and is already handled. m4 sits exactly at midnight of 2024-05-16 to test
    // the date bounds. m5 belongs to U2 alone.
    const Message messages[] = {
        {"m1", "2024-05-14 09:00:00", "U1", "XS", "01", "待处理"}, {"m2", "2024-05-15 08:00:00", "U1", "", "", "已处理"},
        {"m3", "2024-05-15 23:59:59", "U1", "XS", "01", "待处理"}, {"m4", "2024-05-16 00:00:00", "U1", "CG", "01", "待处理"},
        {"m5", "2024-05-15 10:00:00", "U2", "XS", "01", "待处理"},
    };
    for (const Message &m : messages) {
        run(db, msgInsert,
            {{"msg", m.msg}, {"sender", QStringLiteral("发送人")}, {"time", at(m.time)}, {"to", m.to}, {"m", m.module},
             {"s", m.sub}, {"status", QString::fromUtf8(m.status)}});
    }

    const char *orderInsert = "insert into SD_SaleOrder (OrderNo, OrderDate, Customer, SalesmanID, SalesmanName, OrderQty, "
                              "PlanQty, Amount) values (:no, :date, 'C', :sid, :sname, :qty, :plan, 0)";
    struct Order
    {
        const char *no, *date, *salesman, *name;
        int qty, plan;
    };
    // Dates sit on period edges around the reference day 2024-05-15. o03 is the Sunday before that
    // week; o05 and o07 fall a minute before May and before 2024; o10 is at the midnight after the
    // day. OrderQty and PlanQty are the two figures salesFigures sums.
    const Order orders[] = {
        {"o01", "2024-05-15 10:00:00", "S1", "甲", 100, 100}, {"o02", "2024-05-13 09:00:00", "S2", "乙", 200, 50},
        {"o03", "2024-05-12 18:00:00", "S1", "甲", 300, 300}, {"o04", "2024-05-01 00:00:00", "S2", "乙", 400, 0},
        {"o05", "2024-04-30 23:59:00", "S1", "甲", 500, 500}, {"o06", "2024-01-01 00:00:00", "S3", "丙", 600, 600},
        {"o07", "2023-12-31 23:59:00", "S1", "甲", 700, 700}, {"o08", "2023-06-15 12:00:00", "S2", "乙", 800, 400},
        {"o09", "2022-12-31 12:00:00", "S3", "丙", 900, 900}, {"o10", "2024-05-16 00:00:00", "S1", "甲", 1000, 0},
    };
    for (const Order &o : orders) {
        run(db, orderInsert,
            {{"no", o.no}, {"date", at(o.date)}, {"sid", o.salesman}, {"sname", QString::fromUtf8(o.name)},
             {"qty", o.qty}, {"plan", o.plan}});
    }
}

// Runs a procedure and returns its rows as text lists; when columns is given, it also receives the
// column names in result order.
QList<QStringList> call(Database &db, const char *procedure, const ProcedureArgs &args, QStringList *columns = nullptr)
{
    QSqlQuery query = ProcedureCall::run(db, QString::fromLatin1(procedure), args);
    if (columns)
        *columns = ResultRows::columns(query);
    return ResultRows::rows(query);
}

QStringList columnOf(const QList<QStringList> &rows, int index)
{
    QStringList values;
    for (const QStringList &row : rows)
        values << row.at(index);
    return values;
}

QString nextNumber(Database &db, const QString &prefix, const QString &type, int length, const QString &status = {})
{
    QSqlQuery query = ProcedureCall::run(db, QStringLiteral("Get_SY_MaxBH"),
                                         {{QStringLiteral("@BHstr"), prefix}, {QStringLiteral("@BHType"), type},
                                          {QStringLiteral("@Len"), length}, {QStringLiteral("@status"), status}});
    // Takes the first MaxBH value; with no row, value(0) gives an empty string.
    return ResultRows::column(query, QStringLiteral("MaxBH")).value(0);
}

// Parameter names of the procedures as a backend file declares them.
QStringList mssqlParameters(const QString &procedure)
{
    const QString text = SqlScript::readFile(TestDatabase::sourceDbFolder() + QStringLiteral("/mssql/procedures.sql"));
    // Captures the header text between the procedure name and the first line holding only AS. The
    // lazy match stops at the first such line, and DotMatchesEverything lets it span lines.
    const QRegularExpression header(QStringLiteral("CREATE OR ALTER PROCEDURE dbo\\.") + procedure
                                        + QStringLiteral("\\s(.*?)\\nAS\\n"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = header.match(text);
    QStringList names;
    static const QRegularExpression parameter(QStringLiteral("@(\\w+)"));
    // If the header is not found, the capture and the list are empty, and the caller's comparison
    // fails.
    auto it = parameter.globalMatch(match.captured(1));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

QStringList proceduresOfFile(const QString &backendFolder, const QString &pattern)
{
    // Collects capture group 1 of pattern over the whole file, lower-cased and sorted, so the
    // lists compare regardless of case and file order.
    const QString text = SqlScript::readFile(TestDatabase::sourceDbFolder() + u'/' + backendFolder + QStringLiteral("/procedures.sql"));
    QStringList names;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        names << it.next().captured(1).toLower();
    names.sort();
    return names;
}

} // namespace

void tst_SiteProcedures::initTestCase()
{
    // Seeding once here serves every test that only reads the fixture.
    m_sqlite = std::make_unique<TestDatabase>(DbBackend::Sqlite);
    m_postgres = std::make_unique<TestDatabase>(DbBackend::Postgres);
    seed(m_sqlite->db());
    seed(m_postgres->db());
}

void tst_SiteProcedures::cleanupTestCase()
{
    m_sqlite.reset();
    m_postgres.reset();
}

void tst_SiteProcedures::userSysRight_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QList<QStringList>>("systems");
    const QList<QStringList> all{{"CG", "采购"}, {"XS", "销售"}, {"KC", "库存"}};
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // Systems come in their Idx order, each once, though U1 reaches them both directly and
        // through a role.
        QTest::addRow("%s direct and role rights, Idx order", name) << backend << "U1" << all;
        // The same id in lower case must give the same rows, so user ids compare without regard to
        // case.
        QTest::addRow("%s user id in other case", name) << backend << "u1" << all;
        QTest::addRow("%s role rights only", name) << backend << "U2" << all;
        QTest::addRow("%s one role right", name) << backend << "U6" << QList<QStringList>{{"CG", "采购"}};
        QTest::addRow("%s one direct right", name) << backend << "U5" << QList<QStringList>{{"KC", "库存"}};
        QTest::addRow("%s only a switched-off form", name) << backend << "U4" << QList<QStringList>{};
        QTest::addRow("%s no rights", name) << backend << "U3" << QList<QStringList>{};
    }
}

void tst_SiteProcedures::userSysRight()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QList<QStringList>, systems);
    QStringList columns;
    const QList<QStringList> rows = call(live(backend), "P_SELECT_UserSysRight",
                                         {{"@rightRole", 0}, {"@mUserId", user}}, &columns);
    QCOMPARE(columns, QStringList({"SysID", "SysName"}));
    QCOMPARE(rows, systems);
}

void tst_SiteProcedures::flowGroups_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("groups");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // An empty system and the all-systems value both give every visible group, ordered by
        // OrderIdx: g2 (1), g1 (3), g4 (4).
        QTest::addRow("%s every system", name) << backend << "" << QStringList{"g2", "g1", "g4"};
        QTest::addRow("%s all systems named", name) << backend << "全部" << QStringList{"g2", "g1", "g4"};
        // A named system gives its own groups plus the common 全部 ones, still in OrderIdx order.
        QTest::addRow("%s one system and the common groups", name) << backend << "纺织外贸" << QStringList{"g2", "g1"};
        QTest::addRow("%s another system", name) << backend << "面料内销" << QStringList{"g1", "g4"};
    }
}

void tst_SiteProcedures::flowGroups()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, system);
    QFETCH(QStringList, groups);
    QSqlQuery query = ProcedureCall::run(live(backend), QStringLiteral("p_qry_flowGroup"),
                                         {{QStringLiteral("@userId"), QStringLiteral("U1")}, {QStringLiteral("@system"), system}});
    QCOMPARE(ResultRows::columns(query), QStringList({"groupId", "flowName", "flowCaption", "System", "OrderIdx",
                                                      "normalPicName", "normalPic", "hotPicName", "hotPic"}));
    QStringList seen;
    while (query.next()) {
        const QString id = query.value(QStringLiteral("groupId")).toString();
        seen << id;
        // Columns are looked up in a different case from the header; Qt finds record fields by
        // name without regard to case.
        QCOMPARE(query.value(QStringLiteral("hotpicName")).toString(), QString(id + QStringLiteral("_h.bmp")));
        QCOMPARE(query.value(QStringLiteral("hotpic")).toByteArray(), QByteArray(QByteArray("BM-hot-") + id.toLatin1()));
        QCOMPARE(query.value(QStringLiteral("normalpic")).toByteArray(), QByteArray(QByteArray("BM-normal-") + id.toLatin1()));
    }
    QCOMPARE(seen, groups);
}

void tst_SiteProcedures::notices_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("begDate");
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QList<QStringList>>("messages"); // msg, filltime, dealstatus, modulesubid, formName
    // Each list follows the column order of the comment above; m2 has no module, so its form name
    // is empty.
    const QStringList m1{"m1", "2024-05-14 09:00:00", "待处理", "01", "销售订单"};
    const QStringList m2{"m2", "2024-05-15 08:00:00", "已处理", "", ""};
    const QStringList m3{"m3", "2024-05-15 23:59:59", "待处理", "01", "销售订单"};
    const QStringList m4{"m4", "2024-05-16 00:00:00", "待处理", "01", "采购订单"};
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // The day's messages and every pending one, of any day: what the reminder counts.
        QTest::addRow("%s the day's messages and the pending ones", name)
            << backend << "P_SELECT_MyNoticeInfo" << "2024-05-15" << "2024-05-16" << "U1" << QList<QStringList>{m4, m3, m2, m1};
        QTest::addRow("%s the day's messages, id in other case", name)
            << backend << "P_SELECT_MyNoticeInfo" << "2024-05-15" << "2024-05-16" << "u1" << QList<QStringList>{m4, m3, m2, m1};
        // On a day without messages only the pending ones remain, so the handled m2 drops out.
        QTest::addRow("%s a day without messages: the pending ones", name)
            << backend << "P_SELECT_MyNoticeInfo" << "2024-05-17" << "2024-05-18" << "U1" << QList<QStringList>{m4, m3, m1};
        QTest::addRow("%s a user without messages", name)
            << backend << "P_SELECT_MyNoticeInfo" << "2024-05-15" << "2024-05-16" << "U3" << QList<QStringList>{};
        // History runs from begDate up to but not including endDate: m4 at midnight of 2024-05-16
        // is left out here but included in the next row, which begins at that midnight.
        QTest::addRow("%s history of two days", name)
            << backend << "P_SELECT_MyNoticeList" << "2024-05-14" << "2024-05-16" << "U1" << QList<QStringList>{m3, m2, m1};
        QTest::addRow("%s history from midnight", name)
            << backend << "P_SELECT_MyNoticeList" << "2024-05-16" << "2024-05-17" << "U1" << QList<QStringList>{m4};
        QTest::addRow("%s history of a user without messages", name)
            << backend << "P_SELECT_MyNoticeList" << "2024-01-01" << "2025-01-01" << "U3" << QList<QStringList>{};
    }
}

void tst_SiteProcedures::notices()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, procedure);
    QFETCH(QString, begDate);
    QFETCH(QString, endDate);
    QFETCH(QString, user);
    QFETCH(QList<QStringList>, messages);
    QSqlQuery query = ProcedureCall::run(live(backend), procedure,
                                         {{QStringLiteral("@begDate"), begDate}, {QStringLiteral("@endDate"), endDate},
                                          {QStringLiteral("@userId"), user}});
    QList<QStringList> seen;
    while (query.next()) {
        QStringList row;
        for (const char *column : {"msg", "filltime", "dealstatus", "modulesubid", "formName"}) {
            const QVariant value = query.value(QString::fromLatin1(column));
            // Date-time values are formatted like the fixture text so rows compare as strings;
            // other types go through toString.
            row << (value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                           : value.toString());
        }
        QCOMPARE(query.value(QStringLiteral("fillUserName")).toString(), QStringLiteral("发送人"));
        QVERIFY(query.value(QStringLiteral("id")).toInt() > 0);
        seen << row;
    }
    QCOMPARE(seen, messages);
}

void tst_SiteProcedures::reminderCheck()
{
    QFETCH(DbBackend, backend);
    // Uses its own seeded database because it marks messages as handled, which would change what
    // notices expects from the shared one.
    TestDatabase test(backend);
    Database &db = test.db();
    seed(db);
    const auto pending = [&db](const QString &user) {
        const QList<QStringList> rows = call(db, "P_Chk_Tishi", {{"@DName", QStringLiteral("某人")}, {"@DCode", user}});
        // Column 1 of the reminder rows holds the message text.
        return columnOf(rows, 1);
    };
    QCOMPARE(pending(QStringLiteral("U1")), QStringList({"m4", "m3", "m1"}));
    // The lower-case u2 still finds m5.
    QCOMPARE(pending(QStringLiteral("u2")), QStringList({"m5"}));
    QCOMPARE(pending(QStringLiteral("U3")), QStringList());

    // Once U1's messages are marked handled, nothing is pending for U1, while U2's m5 stays
    // pending.
    DbQuery::execute(db, QStringLiteral("update sy_msg set dealstatus = :done where toUserId = 'U1'"),
                     {{QStringLiteral("done"), QStringLiteral("已处理")}});
    QCOMPARE(pending(QStringLiteral("U1")), QStringList());
    QCOMPARE(pending(QStringLiteral("U2")), QStringList({"m5"}));
}

void tst_SiteProcedures::salesFigures_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("timeType");
    QTest::addColumn<QString>("whatData");
    QTest::addColumn<QString>("begDate");
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<QList<QStringList>>("figures");
    // Builds all twelve month rows, each labelled with its number and 月; missing months are filled
    // with zero quantity and zero plan.
    const auto months = [](const QMap<int, QStringList> &filled) {
        QList<QStringList> rows;
        for (int m = 1; m <= 12; ++m)
            rows << (QStringList{QString::number(m) + QStringLiteral("月")} + filled.value(m, {"0", "0"}));
        return rows;
    };
    // Rows come per salesman in the fixed order 甲, 乙, 丙, each followed by the ordered and planned
    // quantities.
    const auto salesmen = [](const QStringList &s1, const QStringList &s2, const QStringList &s3) {
        return QList<QStringList>{QStringList{"甲"} + s1, QStringList{"乙"} + s2, QStringList{"丙"} + s3};
    };
    const QStringList none{"0", "0"};
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // 2024-05-15 is a Wednesday: its week runs from Monday 13 to Sunday 19.
        QTest::addRow("%s salesmen today", name) << backend << "今日" << "业务员销售量" << "2024-05-15" << "2024-05-16"
                                                 << salesmen({"100", "100"}, none, none);
        // This week for S1: o01 (100) and o10 (1000) give 1100 ordered and 100 + 0 planned. S2 has
        // o02 on Monday 13 with 200 and 50. o03 on Sunday 12 belongs to the week before.
        QTest::addRow("%s salesmen this week", name) << backend << "本周" << "业务员销售量" << "2024-05-15" << "2024-05-16"
                                                     << salesmen({"1100", "100"}, {"200", "50"}, none);
        // From Sunday 19 the week still starts on Monday 13, so a Sunday belongs to the week that
        // ends on it.
        QTest::addRow("%s salesmen this week from Sunday", name)
            << backend << "本周" << "业务员销售量" << "2024-05-19" << "2024-05-20" << salesmen({"1100", "100"}, {"200", "50"}, none);
        // This month adds o03 for S1, giving 1400 and 400, and o04 of May 1 for S2, giving 600 and
        // 50; o05, a minute before May, stays out.
        QTest::addRow("%s salesmen this month", name) << backend << "本月" << "业务员销售量" << "2024-05-15" << "2024-05-16"
                                                      << salesmen({"1400", "400"}, {"600", "50"}, none);
        QTest::addRow("%s salesmen this year", name) << backend << "本年" << "业务员销售量" << "2024-05-15" << "2024-05-16"
                                                     << salesmen({"1900", "900"}, {"600", "50"}, {"600", "600"});
        QTest::addRow("%s salesmen last year", name) << backend << "上一年" << "业务员销售量" << "2024-05-15" << "2024-05-16"
                                                     << salesmen({"700", "700"}, {"800", "400"}, none);
        // The custom range stops before its end date: o02 on the 13th counts, but o01 on the 15th
        // does not.
        QTest::addRow("%s salesmen between the dates", name) << backend << "自定义" << "业务员销售量" << "2024-05-13"
                                                             << "2024-05-15" << salesmen(none, {"200", "50"}, none);
        // May sums o01, o02, o03, o04 and o10: 100+200+300+400+1000 = 2000 ordered and
        // 100+50+300+0+0 = 450 planned.
        QTest::addRow("%s months of the year", name) << backend << "年" << "总销售量" << "2024-05-15" << "2024-05-16"
                                                     << months({{1, {"600", "600"}}, {4, {"500", "500"}}, {5, {"2000", "450"}}});
        QTest::addRow("%s months of this month", name) << backend << "本月" << "总销售量" << "2024-05-15" << "2024-05-16"
                                                       << months({{5, {"2000", "450"}}});
        QTest::addRow("%s months of last year", name) << backend << "上一年" << "总销售量" << "2024-05-15" << "2024-05-16"
                                                      << months({{6, {"800", "400"}}, {12, {"700", "700"}}});
    }
}

void tst_SiteProcedures::salesFigures()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, timeType);
    QFETCH(QString, whatData);
    QFETCH(QString, begDate);
    QFETCH(QString, endDate);
    QFETCH(QList<QStringList>, figures);
    QStringList columns;
    const QList<QStringList> rows = call(live(backend), "P_home_chart_saleCase",
                                         {{"@begDate", begDate}, {"@endDate", endDate}, {"@chartId", QString()},
                                          {"@userId", QStringLiteral("U1")}, {"@timeType", timeType}, {"@whatData", whatData}},
                                         &columns);
    QCOMPARE(columns, QStringList({"xvalue", "订单数量", "排单数量"}));
    QCOMPARE(rows, figures);
}

void tst_SiteProcedures::serialNumbers()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    QCOMPARE(nextNumber(db, QStringLiteral("fg"), QStringLiteral("SY_flowGroup"), 3), QStringLiteral("fg001"));
    QCOMPARE(nextNumber(db, QStringLiteral("fg"), QStringLiteral("SY_flowGroup"), 3), QStringLiteral("fg002"));
    // Counters are kept per number type and prefix; the status does not change the number.
    QCOMPARE(nextNumber(db, QStringLiteral("fg"), QStringLiteral("OtherType"), 3), QStringLiteral("fg001"));
    QCOMPARE(nextNumber(db, QStringLiteral("XS"), QStringLiteral("SY_flowGroup"), 5), QStringLiteral("XS00001"));
    QCOMPARE(nextNumber(db, QStringLiteral("fg"), QStringLiteral("SY_flowGroup"), 3, QStringLiteral("Q")), QStringLiteral("fg003"));
    // The prefix and type compare without regard to case, as every text of the site does.
    QCOMPARE(nextNumber(db, QStringLiteral("FG"), QStringLiteral("sy_flowgroup"), 3), QStringLiteral("FG004"));
    // Length 1 gives a single digit.
    QCOMPARE(nextNumber(db, QStringLiteral("p"), QStringLiteral("T"), 1), QStringLiteral("p1"));
    // A null prefix gives the padded counter alone.
    QCOMPARE(nextNumber(db, QString(), QStringLiteral("T"), 4), QStringLiteral("0001"));
    // A counter that outgrows its length gives a longer number, never a repeated one.
    DbQuery::execute(db, QStringLiteral("update SY_MaxBH set MaxNo = 999 where BHType = 'SY_flowGroup' and BHstr = 'fg'"));
    // The counter was set to 999 above, so the next value, 1000, has four digits, one more than
    // the length.
    QCOMPARE(nextNumber(db, QStringLiteral("fg"), QStringLiteral("SY_flowGroup"), 3), QStringLiteral("fg1000"));
}

void tst_SiteProcedures::parametersAgreeAcrossBackends_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("parameters");
    QTest::newRow("Get_SY_MaxBH") << "Get_SY_MaxBH" << QStringList{"BHstr", "BHType", "Len", "status"};
    QTest::newRow("P_SELECT_UserSysRight") << "P_SELECT_UserSysRight" << QStringList{"rightRole", "mUserId"};
    QTest::newRow("p_qry_flowGroup") << "p_qry_flowGroup" << QStringList{"userId", "system"};
    QTest::newRow("P_SELECT_MyNoticeInfo") << "P_SELECT_MyNoticeInfo" << QStringList{"begDate", "endDate", "userId"};
    QTest::newRow("P_home_chart_saleCase")
        << "P_home_chart_saleCase" << QStringList{"begDate", "endDate", "chartId", "userId", "timeType", "whatData"};
    QTest::newRow("P_SELECT_MyNoticeList") << "P_SELECT_MyNoticeList" << QStringList{"begDate", "endDate", "userId"};
    QTest::newRow("P_Chk_Tishi") << "P_Chk_Tishi" << QStringList{"DName", "DCode"};
}

// Every backend offers the procedure under the same parameters (SQLite binds only those its
// stored statements use); the SQL Server file, which cannot run here, is read as text.
void tst_SiteProcedures::parametersAgreeAcrossBackends()
{
    QFETCH(QString, procedure);
    QFETCH(QStringList, parameters);
    QStringList lower;
    for (const QString &name : parameters)
        lower << name.toLower();

    // Postgres stores unquoted names in lower case, hence the lower-case list and name. Keeping
    // the first pronargs entries of proargnames keeps the input arguments and drops the result
    // columns a table function lists after them.
    const QVariant postgres = DbQuery::scalar(
        m_postgres->db(),
        QStringLiteral("select array_to_string(proargnames[1 : pronargs], ',') from pg_proc where proname = :name"),
        {{QStringLiteral("name"), procedure.toLower()}});
    QCOMPARE(postgres.toString().split(u','), lower);

    // The SQL Server names must match exactly, case included.
    QCOMPARE(mssqlParameters(procedure), parameters);

    // SQLite declares no parameter list, so the check is that every placeholder its stored
    // statements use is a declared parameter, and that at least one is used.
    const QStringList batches = SqliteProcedures::batches(m_sqlite->db(), procedure);
    QSet<QString> used;
    for (const QString &batch : batches) {
        for (const QString &name : DbQuery::placeholderNames(batch))
            used << name;
    }
    QVERIFY(!used.isEmpty());
    for (const QString &name : used)
        QVERIFY2(parameters.contains(name), qPrintable(name));

    const QStringList names = SqliteProcedures::names(m_sqlite->db());
    // The Postgres and SQL Server files must name the same procedures as the SQLite store. names
    // is compared as it comes, so it must match the lower-cased, sorted lists of proceduresOfFile.
    QCOMPARE(proceduresOfFile(QStringLiteral("postgres"), QStringLiteral("CREATE OR REPLACE FUNCTION (\\w+)\\(")), names);
    QCOMPARE(proceduresOfFile(QStringLiteral("mssql"), QStringLiteral("CREATE OR ALTER PROCEDURE dbo\\.(\\w+)")), names);
}

QTEST_GUILESS_MAIN(tst_SiteProcedures)
#include "tst_siteprocedures.moc"
