/*
 * Checks the shipped demo site, loaded once per run into a SQLite file and a PostgreSQL database
 * that the test object owns and every slot reuses. initTestCase writes placeholder module files
 * into m_modules, then calls loadBoth, which repeats both loads until they finish with time left
 * in the same calendar day; this keeps m_today in line with the dates the demo computed on both
 * backends. Slots read tables through DbQuery or run stored procedures through ProcedureCall and
 * ResultRows as the windows do, then compare the results with fixed expectations or between the
 * two backends. manyGroupsDataset alone builds fresh databases, to load the many-groups extra.
 */
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/DemoData.h"
#include "data/PasswordHash.h"
#include "data/ProcedureCall.h"

#include "ResultRows.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <utility>

// The demo site of db/demo on both live backends: what it holds is what the desks, the
// navigation bar and the administration dialogs expect, its procedures give the rows the
// windows rely on, and SQLite and PostgreSQL give the same rows.
class tst_DemoSite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void catalogueIsComplete_data() { TestDatabase::addBackendColumn(); }
    void catalogueIsComplete();
    void demoAccountsLogIn_data();
    void demoAccountsLogIn();
    void rightsComeFromPurviewAndRoles_data();
    void rightsComeFromPurviewAndRoles();
    void picturesAreWhatTheDesksRead_data() { TestDatabase::addBackendColumn(); }
    void picturesAreWhatTheDesksRead();
    void warningStatementsCountRealRows();
    void systemsOfEachUser_data();
    void systemsOfEachUser();
    void desksFindTheirRows_data() { TestDatabase::addBackendColumn(); }
    void desksFindTheirRows();
    void backendsGiveTheSameRows_data();
    void backendsGiveTheSameRows();
    void serialNumbersContinueAfterTheDemoRows_data() { TestDatabase::addBackendColumn(); }
    void serialNumbersContinueAfterTheDemoRows();
    void favouritesOfTheDemoUsers_data();
    void favouritesOfTheDemoUsers();
    void favouritePicturesAreDelivered_data() { TestDatabase::addBackendColumn(); }
    void favouritePicturesAreDelivered();
    void everyShownGroupHasAChart_data() { TestDatabase::addBackendColumn(); }
    void everyShownGroupHasAChart();
    void manyGroupsDataset();

private:
    // Any backend other than Sqlite maps to the PostgreSQL database; both pointers are set by
    // loadBoth before any test slot runs.
    Database &live(DbBackend backend) { return backend == DbBackend::Sqlite ? m_sqlite->db() : m_postgres->db(); }
    void loadBoth();

    // Folder of module files passed to every load, including the fresh loads in manyGroupsDataset.
    TempProgramFolder m_modules;
    // Held by unique_ptr so loadBoth can replace both databases on a retry and cleanupTestCase can
    // release them before the test object goes away.
    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_postgres;
    // The day both loads ran on; every date range and year boundary in the slots is derived from
    // it.
    QDate m_today;
};

namespace {

// The deployment's default password key, under which the demo passwords are stored.
const QByteArray PasswordKey = QByteArrayLiteral("qmv&7391)(~+=?|x");

// Returns the first value of the first row as an int. It serves counts and single values such as
// super_admin, and a NULL such as an empty sum gives 0.
int count(Database &db, const char *statement, const QVariantMap &params = {})
{
    return DbQuery::scalar(db, QString::fromUtf8(statement), params).toInt();
}

// Column names are taken before the rows are read, so the caller gets both from the same query.
QList<QStringList> call(Database &db, const QString &procedure, const ProcedureArgs &args, QStringList *columns = nullptr)
{
    QSqlQuery query = ProcedureCall::run(db, procedure, args);
    if (columns)
        *columns = ResultRows::columns(query);
    return ResultRows::rows(query);
}

// The two databases were filled a moment apart: times of the same row differ, days do not.
QList<QStringList> withDaysOnly(QList<QStringList> rows)
{
    // The pattern is anchored to the whole value: a value starting with a date followed by a time,
    // in space or T form, becomes just the date. Text merely containing a date is left untouched.
    static const QRegularExpression dateTime(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d)[ T]\\d\\d:\\d\\d:\\d\\d.*$"));
    for (QStringList &row : rows) {
        for (QString &value : row)
            value.replace(dateTime, QStringLiteral("\\1"));
    }
    return rows;
}

} // namespace

// The loads here and in manyGroupsDataset expect these three names to cover every {{module:...}}
// that the demo and the many-groups dataset name.
void tst_DemoSite::initTestCase()
{
    // The demo's libraries are built plug-ins; any bytes stand in for them here.
    for (const char *name : {"Demomods.so", "Quillet.so", "Talbrook.so"})
        m_modules.writeFile(QString::fromLatin1(name), QByteArray("stand-in for ") + name);
    // loadBoth must run before any data function, because backendsGiveTheSameRows_data reads
    // m_today.
    loadBoth();
}

// Loads the demo into a new SQLite file and a new PostgreSQL database on one and the same
// day, so that "today" means the same rows on both.
void tst_DemoSite::loadBoth()
{
    // Each pass replaces both databases, which releases the previous ones. The loop repeats when
    // the day two seconds from now differs from m_today, that is when the loads crossed or came
    // close to midnight.
    do {
        m_today = QDate::currentDate();
        m_sqlite = std::make_unique<TestDatabase>(DbBackend::Sqlite);
        m_postgres = std::make_unique<TestDatabase>(DbBackend::Postgres);
        QCOMPARE(DemoData::load(m_sqlite->db(), m_modules.path(), PasswordKey), DemoData::Outcome::Loaded);
        QCOMPARE(DemoData::load(m_postgres->db(), m_modules.path(), PasswordKey), DemoData::Outcome::Loaded);
    } while (QDateTime::currentDateTime().addSecs(2).date() != m_today);
}

void tst_DemoSite::cleanupTestCase()
{
    m_sqlite.reset();
    m_postgres.reset();
}

// 8 main modules and 60 sub-modules, one of them invalid. No sub-module without its main module,
// and no two sub-modules of one module sharing an Idx.
void tst_DemoSite::catalogueIsComplete()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    QCOMPARE(count(db, "select count(*) from SY_ModuleMain"), 8);
    QCOMPARE(count(db, "select count(*) from SY_ModuleSub"), 60);
    QCOMPARE(count(db, "select count(*) from SY_ModuleSub where IsValid = 0"), 1);
    QCOMPARE(count(db, "select count(*) from SY_ModuleSub s where not exists "
                       "(select 1 from SY_ModuleMain m where m.ModuleID = s.ModuleID)"),
             0);
    QCOMPARE(count(db, "select count(*) from (select ModuleID, Idx from SY_ModuleSub group by ModuleID, Idx "
                       "having count(*) > 1) t"),
             0);

    // The shipped plug-ins: home page, permission management and password change, module
    // management, demo forms 1..n.
    QSqlQuery files = DbQuery::run(db, QStringLiteral("select FormFile, FormID, FormName from SY_ModuleSub "
                                                      "where FormFile <> 'Demomods.dll' order by FormFile, FormID"));
    // The four forms outside Demomods.dll are listed in full, ordered by file and then by form id.
    QCOMPARE(ResultRows::rows(files), QList<QStringList>({{"Marrowin.dll", "1", "模块管理"},
                                                          {"Quillet.dll", "1", "权限管理"},
                                                          {"Quillet.dll", "2", "修改密码"},
                                                          {"Talbrook.dll", "1", "我的首页"}}));
    // 56 demo forms plus the 4 above make the 60 sub-modules. Equal distinct count, minimum 1 and
    // maximum 56 together mean the FormIDs are exactly 1 through 56 with no gaps.
    const int demoForms = count(db, "select count(*) from SY_ModuleSub where FormFile = 'Demomods.dll'");
    QCOMPARE(demoForms, 56);
    QCOMPARE(count(db, "select count(distinct FormID) from SY_ModuleSub where FormFile = 'Demomods.dll'"), demoForms);
    QCOMPARE(count(db, "select min(FormID) from SY_ModuleSub where FormFile = 'Demomods.dll'"), 1);
    QCOMPARE(count(db, "select max(FormID) from SY_ModuleSub where FormFile = 'Demomods.dll'"), demoForms);

    // Whatever points at a form points at one that exists.
    const QString key = db.dialect().concat({db.dialect().rtrim(QStringLiteral("s.ModuleID")),
                                             db.dialect().rtrim(QStringLiteral("s.ModuleSubID"))});
    // Every count must be zero. Rows that link nothing are excluded: picture controls, chart parts
    // without a target, messages with an empty sub-module, and common files, which belong to no
    // form.
    const QStringList orphanCounts{
        QStringLiteral("select count(*) from sy_flowGroup_ctrls c where c.itemType <> 'TImage' and not exists "
                       "(select 1 from SY_ModuleSub s where ") + key + QStringLiteral(" = c.LinkmoduleSubId)"),
        QStringLiteral("select count(*) from SY_flowGroup_report_module r where not exists (select 1 from SY_ModuleSub s "
                       "where s.ModuleID = r.module_id and s.ModuleSubID = r.sub_module_id)"),
        QStringLiteral("select count(*) from sy_user_common_module r where not exists (select 1 from SY_ModuleSub s "
                       "where s.ModuleID = r.module_id and s.ModuleSubID = r.sub_module_id)"),
        QStringLiteral("select count(*) from sy_module_ChartFlow c where c.tosubModuleId is not null and not exists "
                       "(select 1 from SY_ModuleSub s where ") + key + QStringLiteral(" = c.tosubModuleId)"),
        QStringLiteral("select count(*) from sy_msg m where m.modulesubid <> '' and not exists (select 1 from SY_ModuleSub s "
                       "where s.ModuleID = m.moduleid and s.ModuleSubID = m.modulesubid)"),
        QStringLiteral("select count(*) from PV_FileUpdate f where f.FileType <> '公用' and not exists "
                       "(select 1 from SY_ModuleSub s where s.FormFile = f.FileName)"),
    };
    // The failing statement is printed, so the table that holds an orphan can be told apart.
    for (const QString &orphans : orphanCounts)
        QVERIFY2(DbQuery::scalar(db, orphans).toInt() == 0, qPrintable(orphans));
    // Canvas buttons are taken from the desk's pool of fifteen.
    QSqlQuery buttons = DbQuery::run(db, QStringLiteral("select distinct itemName from sy_flowGroup_ctrls where itemType <> 'TImage'"));
    const QStringList names = ResultRows::column(buttons, QStringLiteral("itemName"));
    QVERIFY(!names.isEmpty());
    // Accepts flow_bit_1 to flow_bit_9 and flow_bit_10 to flow_bit_15; flow_bit_0 and flow_bit_16
    // fail.
    static const QRegularExpression pool(QStringLiteral("^flow_bit_([1-9]|1[0-5])$"));
    for (const QString &name : names)
        QVERIFY2(pool.match(name).hasMatch(), qPrintable(name));
}

void tst_DemoSite::demoAccountsLogIn_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("mayLogIn");
    struct Account
    {
        const char *user, *password;
        bool mayLogIn;
    };
    // Six accounts with their demo passwords; SUNL has a working password but must be refused at
    // login.
    const Account accounts[] = {
        {"ADMIN", "Admin@123", true}, {"WANGJL", "Wang@123", true}, {"LIXM", "Li@123", true},
        {"ZHAOQ", "Zhao@123", true},  {"ZHOUP", "Zhou@123", true},  {"SUNL", "Sun@123", false},
    };
    for (const auto &[name, backend] : TestDatabase::backends()) {
        for (const Account &a : accounts)
            QTest::addRow("%s %s", name, a.user) << backend << a.user << a.password << a.mayLogIn;
    }
}

// The login's own check: account, password hash text and Valid = 'Y'.
void tst_DemoSite::demoAccountsLogIn()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, mayLogIn);
    Database &db = live(backend);
    const QVariantMap params{{QStringLiteral("u"), user}, {QStringLiteral("p"), PasswordHash::passwordHashText(password, PasswordKey)}};
    // The password must match for all six accounts; only Valid = 'Y' separates SUNL from the
    // others.
    QCOMPARE(count(db, "select count(*) from SY_User where UserID = :u and PassWord = :p", params), 1);
    QCOMPARE(count(db, "select count(*) from SY_User where UserID = :u and PassWord = :p and Valid = 'Y'", params),
             mayLogIn ? 1 : 0);
}

// direct means rows in SY_Purview, throughRoles means role rights reached through sy_user_role,
// and superAdmin means super_admin = 1. ADMIN has direct rights only, and ZHOUP has role rights
// only.
void tst_DemoSite::rightsComeFromPurviewAndRoles_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<bool>("throughRoles");
    QTest::addColumn<bool>("superAdmin");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s administrator", name) << backend << "ADMIN" << true << false << true;
        QTest::addRow("%s super administrator", name) << backend << "WANGJL" << true << true << true;
        QTest::addRow("%s sales", name) << backend << "LIXM" << true << true << false;
        QTest::addRow("%s production", name) << backend << "ZHAOQ" << true << true << false;
        QTest::addRow("%s sales through a role only", name) << backend << "ZHOUP" << false << true << false;
    }
}

void tst_DemoSite::rightsComeFromPurviewAndRoles()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(bool, direct);
    QFETCH(bool, throughRoles);
    QFETCH(bool, superAdmin);
    Database &db = live(backend);
    const QVariantMap params{{QStringLiteral("u"), user}};
    QCOMPARE(count(db, "select count(*) from SY_Purview where UserID = :u", params) > 0, direct);
    // Joining sy_role too means a right held through a role that no longer exists does not count.
    QCOMPARE(count(db, "select count(*) from sy_user_role u join sy_role_right r on r.roleId = u.roleId "
                       "join sy_role o on o.roleId = u.roleId where u.UserId = :u",
                   params)
                 > 0,
             throughRoles);
    QCOMPARE(count(db, "select super_admin from SY_User where UserID = :u", params) == 1, superAdmin);
}

// Group pictures are loaded as bitmaps; a canvas picture is a bitmap when its name says
// ".bmp" and a JPEG image otherwise.
void tst_DemoSite::picturesAreWhatTheDesksRead()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    QSqlQuery groups = DbQuery::run(db, QStringLiteral("select normalPicName, normalPic, hotPicName, hotPic from SY_flowGroup"));
    int groupCount = 0;
    while (groups.next()) {
        ++groupCount;
        // Columns 0 and 2 are the picture names and columns 1 and 3 the matching data; both must
        // be bitmaps beginning with BM.
        for (int i : {0, 2}) {
            QVERIFY(groups.value(i).toString().endsWith(QStringLiteral(".bmp")));
            QVERIFY(groups.value(i + 1).toByteArray().startsWith("BM"));
        }
    }
    QVERIFY(groupCount > 0);

    QSqlQuery controls = DbQuery::run(db, QStringLiteral("select Pic1FileName, Pic1, itemType, tag from sy_flowGroup_ctrls"));
    int jpeg = 0;
    int bitmap = 0;
    while (controls.next()) {
        // The name is lowercased so that .BMP counts too; contains rather than endsWith matches
        // the rule in the comment above.
        const QString name = controls.value(0).toString().toLower();
        const QByteArray picture = controls.value(1).toByteArray();
        QVERIFY2(!name.isEmpty(), "every demo control has a picture");
        if (name.contains(QStringLiteral(".bmp"))) {
            QVERIFY2(picture.startsWith("BM"), qPrintable(name));
            ++bitmap;
        } else {
            // FF D8 FF is the start of every JPEG file.
            QVERIFY2(picture.startsWith("\xFF\xD8\xFF"), qPrintable(name));
            ++jpeg;
        }
        // Picture controls carry tag 9, which everyShownGroupHasAChart counts as the pictures
        // between buttons.
        if (controls.value(2).toString() == u"TImage")
            QCOMPARE(controls.value(3).toInt(), 9);
    }
    // Both picture kinds must occur, so both branches are exercised.
    QVERIFY(jpeg > 0 && bitmap > 0);
}

// Each statement as the operator desk runs it: placeholders replaced once, in order; it
// must not be refused by the desk's rules and must count rows that exist.
void tst_DemoSite::warningStatementsCountRealRows()
{
    // The statements are read from SQLite only, but each one is run on both backends.
    QSqlQuery statements = DbQuery::run(m_sqlite->db(), QStringLiteral("select FormName, ModuleSubID, warSql from SY_ModuleSub "
                                                                       "where warSql <> '' order by ModuleSubID"));
    const QList<QStringList> rows = ResultRows::rows(statements);
    QVERIFY(rows.size() >= 5);
    for (const QStringList &row : rows) {
        QString statement = row.at(2).trimmed();
        // The desk's guard: longer than ten characters, and without the words delete and update.
        QVERIFY2(statement.size() > 10 && !statement.contains(QStringLiteral("delete"))
                     && !statement.contains(QStringLiteral("update")),
                 qPrintable(statement));
        const std::pair<QString, QString> placeholders[] = {
            {QStringLiteral("@moduleCaption"), row.at(0)},
            {QStringLiteral("@moduleId"), row.at(1).trimmed()},
            {QStringLiteral("@user"), QStringLiteral("LIXM")},
        };
        // Only the first occurrence of each placeholder is replaced; later ones are left as
        // written.
        for (const auto &[placeholder, value] : placeholders) {
            const qsizetype at = statement.indexOf(placeholder);
            if (at >= 0)
                statement.replace(at, placeholder.size(), value);
        }
        QList<QStringList> results;
        for (DbBackend backend : {DbBackend::Sqlite, DbBackend::Postgres}) {
            QSqlQuery query = DbQuery::run(live(backend), statement);
            QVERIFY2(query.next(), qPrintable(statement));
            // The result must have a column named count holding a positive number, and the two
            // backends must agree on it.
            QVERIFY2(query.value(QStringLiteral("count")).toInt() > 0, qPrintable(statement));
            results << QStringList{query.value(QStringLiteral("count")).toString()};
        }
        QCOMPARE(results.at(0), results.at(1));
    }
}

void tst_DemoSite::systemsOfEachUser_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("systems");
    // The administrators see all eight systems, the other users a subset, and the locked SUNL
    // none.
    const QStringList all{"01", "02", "03", "04", "05", "06", "07", "08"};
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s administrator", name) << backend << "ADMIN" << all;
        QTest::addRow("%s super administrator", name) << backend << "WANGJL" << all;
        QTest::addRow("%s sales", name) << backend << "LIXM" << QStringList{"01", "05", "07", "08"};
        QTest::addRow("%s production", name) << backend << "ZHAOQ" << QStringList{"03", "04", "07", "08"};
        QTest::addRow("%s sales through a role", name) << backend << "ZHOUP" << QStringList{"01", "05"};
        QTest::addRow("%s locked account without rights", name) << backend << "SUNL" << QStringList{};
    }
}

void tst_DemoSite::systemsOfEachUser()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QStringList, systems);
    // The SysID column is compared as a list, so the procedure's row order matters as well as its
    // content.
    QSqlQuery query = ProcedureCall::run(live(backend), QStringLiteral("P_SELECT_UserSysRight"),
                                         {{QStringLiteral("@rightRole"), 0}, {QStringLiteral("@mUserId"), user}});
    QCOMPARE(ResultRows::column(query, QStringLiteral("SysID")), systems);
}

void tst_DemoSite::desksFindTheirRows()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    // Every procedure below takes the range from today to tomorrow as ISO date strings built from
    // m_today.
    const QString today = m_today.toString(Qt::ISODate);
    const QString tomorrow = m_today.addDays(1).toString(Qt::ISODate);

    QSqlQuery groups = ProcedureCall::run(db, QStringLiteral("p_qry_flowGroup"),
                                          {{QStringLiteral("@userId"), QStringLiteral("LIXM")}, {QStringLiteral("@system"), QString()}});
    // LIXM sees these five flow groups, in this order, when no system filter is given.
    QCOMPARE(ResultRows::column(groups, QStringLiteral("flowCaption")),
             QStringList({"销售流程", "采购流程", "生产流程", "外贸出口流程", "仓储流程"}));

    QSqlQuery notices = ProcedureCall::run(db, QStringLiteral("P_SELECT_MyNoticeInfo"),
                                           {{QStringLiteral("@begDate"), today}, {QStringLiteral("@endDate"), tomorrow},
                                            {QStringLiteral("@userId"), QStringLiteral("LIXM")}});
    QStringList statuses = ResultRows::column(notices, QStringLiteral("dealstatus"));
    // Sorted because the procedure's order is not checked. By UTF-16 code 已 (U+5DF2) sorts before
    // 待 (U+5F85), giving one handled status followed by three pending ones.
    statuses.sort();
    // The day's three and the message still pending from two days ago.
    QCOMPARE(statuses, QStringList({"已处理", "待处理", "待处理", "待处理"}));

    // Counts the reminder rows for a user; LIXM must have some and ZHOUP none.
    const auto reminders = [&db](const char *user) {
        return call(db, QStringLiteral("P_Chk_Tishi"), {{QStringLiteral("@DName"), QString()}, {QStringLiteral("@DCode"), user}}).size();
    };
    QVERIFY(reminders("LIXM") > 0);
    QCOMPARE(reminders("ZHOUP"), 0);

    const auto chart = [&](const char *timeType, const char *whatData) {
        return call(db, QStringLiteral("P_home_chart_saleCase"),
                    {{QStringLiteral("@begDate"), today}, {QStringLiteral("@endDate"), tomorrow}, {QStringLiteral("@chartId"), QString()},
                     {QStringLiteral("@userId"), QStringLiteral("LIXM")}, {QStringLiteral("@timeType"), QString::fromUtf8(timeType)},
                     {QStringLiteral("@whatData"), QString::fromUtf8(whatData)}});
    };
    // The 年 view gives one row per month. Column 1 is the quantity, and the twelve together must
    // equal the OrderQty sum since 1 January of m_today's year.
    const QList<QStringList> months = chart("年", "总销售量");
    QCOMPARE(months.size(), 12);
    int ordered = 0;
    for (const QStringList &month : months)
        ordered += month.at(1).toInt();
    QCOMPARE(ordered, count(db, "select sum(OrderQty) from SD_SaleOrder where OrderDate >= :from",
                            {{QStringLiteral("from"), QDateTime(QDate(m_today.year(), 1, 1), QTime(0, 0))}}));
    const QList<QStringList> salesmen = chart("本月", "业务员销售量");
    QStringList names;
    for (const QStringList &row : salesmen)
        names << row.at(0);
    // The salesmen chart lists these three names in this order.
    QCOMPARE(names, QStringList({"李晓梅", "孙丽", "周鹏"}));
}

// This runs after initTestCase, so m_today is already set. There are 5 users × 4 procedures, 2
// system filters and 6 periods × 2 measures, which makes 34 rows. The history range starts three
// days back.
void tst_DemoSite::backendsGiveTheSameRows_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<ProcedureArgs>("args");
    const QString today = m_today.toString(Qt::ISODate);
    const QString tomorrow = m_today.addDays(1).toString(Qt::ISODate);
    const QString threeDaysAgo = m_today.addDays(-3).toString(Qt::ISODate);
    for (const char *user : {"ADMIN", "WANGJL", "LIXM", "ZHAOQ", "ZHOUP"}) {
        const QString id = QString::fromLatin1(user);
        QTest::addRow("systems %s", user) << "P_SELECT_UserSysRight" << ProcedureArgs{{"@rightRole", 0}, {"@mUserId", id}};
        QTest::addRow("messages %s", user)
            << "P_SELECT_MyNoticeInfo" << ProcedureArgs{{"@begDate", today}, {"@endDate", tomorrow}, {"@userId", id}};
        QTest::addRow("history %s", user)
            << "P_SELECT_MyNoticeList" << ProcedureArgs{{"@begDate", threeDaysAgo}, {"@endDate", tomorrow}, {"@userId", id}};
        QTest::addRow("reminders %s", user) << "P_Chk_Tishi" << ProcedureArgs{{"@DName", QString()}, {"@DCode", id}};
    }
    for (const char *system : {"", "纺织外贸"}) {
        QTest::addRow("flow groups '%s'", system)
            << "p_qry_flowGroup" << ProcedureArgs{{"@userId", QStringLiteral("LIXM")}, {"@system", QString::fromUtf8(system)}};
    }
    for (const char *timeType : {"年", "今日", "本周", "本月", "本年", "上一年"}) {
        for (const char *whatData : {"总销售量", "业务员销售量"}) {
            QTest::addRow("sales %s %s", timeType, whatData)
                << "P_home_chart_saleCase"
                << ProcedureArgs{{"@begDate", today}, {"@endDate", tomorrow}, {"@chartId", QString()}, {"@userId", QStringLiteral("LIXM")},
                                 {"@timeType", QString::fromUtf8(timeType)}, {"@whatData", QString::fromUtf8(whatData)}};
        }
    }
}

void tst_DemoSite::backendsGiveTheSameRows()
{
    QFETCH(QString, procedure);
    QFETCH(ProcedureArgs, args);
    QStringList sqliteColumns;
    QStringList postgresColumns;
    const QList<QStringList> sqliteRows = call(m_sqlite->db(), procedure, args, &sqliteColumns);
    const QList<QStringList> postgresRows = call(m_postgres->db(), procedure, args, &postgresColumns);
    // Column names must match exactly; the rows are compared after withDaysOnly, so times of day
    // may differ but days, values and row order may not.
    QCOMPARE(postgresColumns, sqliteColumns);
    QCOMPARE(withDaysOnly(postgresRows), withDaysOnly(sqliteRows));
}

void tst_DemoSite::serialNumbersContinueAfterTheDemoRows()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    // Asks for the next SY_flowGroup number with prefix fg padded to three digits. It must be
    // fg007, and no group may already use it.
    const QList<QStringList> number = call(db, QStringLiteral("Get_SY_MaxBH"),
                                           {{QStringLiteral("@BHstr"), QStringLiteral("fg")},
                                            {QStringLiteral("@BHType"), QStringLiteral("SY_flowGroup")},
                                            {QStringLiteral("@Len"), 3}, {QStringLiteral("@status"), QString()}});
    QCOMPARE(number, QList<QStringList>({{"fg007"}}));
    QCOMPARE(count(db, "select count(*) from SY_flowGroup where groupId = 'fg007'"), 0);
}

void tst_DemoSite::favouritesOfTheDemoUsers_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("business");
    QTest::addColumn<QStringList>("reports");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // business and reports list the FormNames of the user's 业务 and 报表 favourites in their
        // stored order; ZHOUP has none.
        QTest::addRow("%s administrator", name) << backend << "ADMIN" << QStringList{"用户管理", "权限管理", "模块管理"}
                                                << QStringList{"利润分析表"};
        QTest::addRow("%s super administrator", name) << backend << "WANGJL" << QStringList{"销售订单", "生产排单", "应收账款"}
                                                      << QStringList{"销售汇总表", "生产进度表", "利润分析表"};
        QTest::addRow("%s sales", name) << backend << "LIXM" << QStringList{"销售订单", "客户资料", "销售发货", "出口报价"}
                                        << QStringList{"销售日报表", "销售汇总表"};
        QTest::addRow("%s production", name) << backend << "ZHAOQ" << QStringList{"生产计划", "生产排单", "生产报工"}
                                             << QStringList{"生产进度表"};
        QTest::addRow("%s without favourites", name) << backend << "ZHOUP" << QStringList{} << QStringList{};
    }
}

// The favourites as the desks list them: the user's rows of one kind joined to their
// sub-module, in order.
void tst_DemoSite::favouritesOfTheDemoUsers()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, user);
    QFETCH(QStringList, business);
    QFETCH(QStringList, reports);
    Database &db = live(backend);
    const QString statement = QStringLiteral(
        "select s.FormName from sy_user_common_module c join SY_ModuleSub s "
        "on s.ModuleID = c.module_id and s.ModuleSubID = c.sub_module_id "
        "where c.user_Id = :u and c.module_group = :g order by c.order_idx");
    // 业务 rows are compared with business, and 报表 rows with reports.
    for (const auto &[group, expected] : {std::pair{QStringLiteral("业务"), business}, std::pair{QStringLiteral("报表"), reports}}) {
        QSqlQuery query = DbQuery::run(db, statement, {{QStringLiteral("u"), user}, {QStringLiteral("g"), group}});
        QCOMPARE(ResultRows::column(query, QStringLiteral("FormName")), expected);
    }
    // No sub-module may appear twice among one user's favourites, across both groups.
    QCOMPARE(count(db, "select count(*) from (select module_id, sub_module_id from sy_user_common_module "
                       "where user_Id = :u group by module_id, sub_module_id having count(*) > 1) t",
                   {{QStringLiteral("u"), user}}),
             0);
}

// A favourite button's picture is the file that sy_module_ChartFlow names; the file update
// brings it to the workstation as a common file under exactly that name.
void tst_DemoSite::favouritePicturesAreDelivered()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    const SqlDialect &dialect = db.dialect();
    // In C++ the literal '\\' is three characters, so the SQL joins FilePath and FileName with a
    // single backslash, which is the path form stored in partPic1FileName.
    const QString delivered = dialect.concat({QStringLiteral("f.FilePath"), QStringLiteral("'\\'"), QStringLiteral("f.FileName")});
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from sy_module_ChartFlow c where c.tosubModuleId is not null "
                                                "and not exists (select 1 from PV_FileUpdate f where f.FileType = '公用' and ")
                                     + delivered + QStringLiteral(" = c.partPic1FileName)"))
                 .toInt(),
             0);
    QSqlQuery pictures = DbQuery::run(db, QStringLiteral("select f.Files from PV_FileUpdate f join sy_module_ChartFlow c on ")
                                              + delivered + QStringLiteral(" = c.partPic1FileName"));
    int bitmaps = 0;
    while (pictures.next()) {
        QVERIFY(pictures.value(0).toByteArray().startsWith("BM"));
        ++bitmaps;
    }
    // Exactly nine chart pictures are delivered, and each is a bitmap.
    QCOMPARE(bitmaps, 9);

    // Every 业务 favourite of ADMIN and WANGJL must have a chart-flow part pointing at it, found
    // through the same trimmed combined key as in catalogueIsComplete.
    const QString key = dialect.concat({dialect.rtrim(QStringLiteral("u.module_id")), dialect.rtrim(QStringLiteral("u.sub_module_id"))});
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from sy_user_common_module u where u.user_Id in ('ADMIN', 'WANGJL') "
                                                "and u.module_group = '业务' and not exists "
                                                "(select 1 from sy_module_ChartFlow c where c.tosubModuleId = ")
                                     + key + u')')
                 .toInt(),
             0);
}

// Each group of the flow desk shows a chart: buttons linked to modules, pictures between
// them, and report modules below.
void tst_DemoSite::everyShownGroupHasAChart()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    QSqlQuery groups = ProcedureCall::run(db, QStringLiteral("p_qry_flowGroup"),
                                          {{QStringLiteral("@userId"), QStringLiteral("ADMIN")}, {QStringLiteral("@system"), QString()}});
    const QStringList ids = ResultRows::column(groups, QStringLiteral("groupId"));
    // ADMIN sees the groups fg001 to fg005, in this order.
    QCOMPARE(ids, QStringList({"fg001", "fg002", "fg003", "fg004", "fg005"}));
    for (const QString &id : ids) {
        const QVariantMap group{{QStringLiteral("g"), id}};
        // Each group needs at least four visible, valid buttons linked to a sub-module, at least
        // two pictures with tag 9 and at least one report module.
        QVERIFY2(count(db, "select count(*) from sy_flowGroup_ctrls where groupId = :g and itemType <> 'TImage' "
                           "and visible = 1 and valid = 1 and LinkmoduleSubId <> ''",
                       group)
                     >= 4,
                 qPrintable(id));
        QVERIFY2(count(db, "select count(*) from sy_flowGroup_ctrls where groupId = :g and itemType = 'TImage' and tag = 9", group) >= 2,
                 qPrintable(id));
        QVERIFY2(count(db, "select count(*) from SY_flowGroup_report_module where groupId = :g", group) >= 1, qPrintable(id));
    }
}

// The second dataset on top of the demo, on both backends: 25 groups for the desk's group
// bar, a chart of fifteen buttons, report lists at and near the editor's limit of twelve,
// and more favourites than the desk shows.
void tst_DemoSite::manyGroupsDataset()
{
    QList<QList<QStringList>> groupRows;
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // A fresh database per backend, so the shared demo databases stay unchanged for the other
        // slots.
        TestDatabase test(backend);
        Database &db = test.db();
        QCOMPARE(DemoData::load(db, m_modules.path(), PasswordKey, {QStringLiteral("many-groups")}), DemoData::Outcome::Loaded);

        QSqlQuery groups = ProcedureCall::run(db, QStringLiteral("p_qry_flowGroup"),
                                              {{QStringLiteral("@userId"), QStringLiteral("LIXM")}, {QStringLiteral("@system"), QString()}});
        groupRows << ResultRows::rows(groups);
        QCOMPARE(groupRows.constLast().size(), 25);
        // The twentieth group is the first of the bar's second group.
        QCOMPARE(groupRows.constLast().at(19).at(0), QStringLiteral("fg021"));

        // Names and pictures go together; fg024 has no highlighted picture, fg025 and fg026 none at all.
        QSqlQuery withoutHot = DbQuery::run(db, QStringLiteral("select groupId from SY_flowGroup where hotPicName = '' "
                                                               "and hotPic is null order by groupId"));
        QCOMPARE(ResultRows::column(withoutHot, QStringLiteral("groupId")), QStringList({"fg024", "fg025", "fg026"}));
        QSqlQuery withoutNormal = DbQuery::run(db, QStringLiteral("select groupId from SY_flowGroup where normalPicName = '' "
                                                                  "and normalPic is null order by groupId"));
        QCOMPARE(ResultRows::column(withoutNormal, QStringLiteral("groupId")), QStringList({"fg025", "fg026"}));
        // A picture name without its picture data is not allowed in either column.
        QCOMPARE(count(db, "select count(*) from SY_flowGroup where (hotPicName <> '' and hotPic is null) "
                           "or (normalPicName <> '' and normalPic is null)"),
                 0);

        // Ordered by position, top to bottom and then left to right; the buttons must be
        // flow_bit_1 to flow_bit_15 in that order.
        QSqlQuery buttons = DbQuery::run(db, QStringLiteral("select itemName from sy_flowGroup_ctrls where groupId = 'fg007' "
                                                            "and itemType <> 'TImage' order by topPos, leftPos"));
        QStringList pool;
        for (int n = 1; n <= 15; ++n)
            pool << QStringLiteral("flow_bit_%1").arg(n);
        QCOMPARE(ResultRows::column(buttons, QStringLiteral("itemName")), pool);

        // fg007 is at the twelve-report limit and fg008 one below it; WANGJL gets 21 business and
        // 15 report favourites, none of them repeated or orphaned.
        QCOMPARE(count(db, "select count(*) from SY_flowGroup_report_module where groupId = 'fg007'"), 12);
        QCOMPARE(count(db, "select count(*) from SY_flowGroup_report_module where groupId = 'fg008'"), 11);
        QCOMPARE(count(db, "select count(*) from sy_user_common_module where user_Id = 'WANGJL' and module_group = '业务'"), 21);
        QCOMPARE(count(db, "select count(*) from sy_user_common_module where user_Id = 'WANGJL' and module_group = '报表'"), 15);
        QCOMPARE(count(db, "select count(*) from (select module_id, sub_module_id from sy_user_common_module "
                           "where user_Id = 'WANGJL' group by module_id, sub_module_id having count(*) > 1) t"),
                 0);
        QCOMPARE(count(db, "select count(*) from sy_user_common_module c where not exists (select 1 from SY_ModuleSub s "
                           "where s.ModuleID = c.module_id and s.ModuleSubID = c.sub_module_id)"),
                 0);

        const QList<QStringList> number = call(db, QStringLiteral("Get_SY_MaxBH"),
                                               {{QStringLiteral("@BHstr"), QStringLiteral("fg")},
                                                {QStringLiteral("@BHType"), QStringLiteral("SY_flowGroup")},
                                                {QStringLiteral("@Len"), 3}, {QStringLiteral("@status"), QString()}});
        // With groups up to fg026 loaded, the next number is fg027.
        QCOMPARE(number, QList<QStringList>({{"fg027"}}));
    }
    // The whole rows from both backends are compared, without withDaysOnly, so every value must
    // match.
    QCOMPARE(groupRows.at(1), groupRows.at(0));
}

QTEST_GUILESS_MAIN(tst_DemoSite)
#include "tst_demosite.moc"
