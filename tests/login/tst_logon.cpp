/*
 * Drives the login dialog Tfrmlogon through real key presses on a Site. A Site bundles a temporary
 * program folder holding SYSTEMSET.INI, a test database seeded with users and rights, and a
 * LoginTestOwner. Most data functions add one row per backend from `TestDatabase::backends()`, so
 * each case runs on both SQLite and PostgreSQL. MessageRecorder captures the message boxes. The
 * checks look at the dialog's result and user fields, the SY_Log rows, the last user kept in
 * TiShi.INI, the module files the auto-update writes, focus, pictures and minimizing.
 */
#include "login/U_logon.h"

#include "LoginTestOwner.h"
#include "MessageRecorder.h"
#include "RightsFixture.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "platform/MachineIdentity.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

// The login dialog driven through its keys on the offscreen platform, against a fresh
// SQLite file or PostgreSQL database per case.
class tst_Logon : public QObject
{
    Q_OBJECT

private slots:
    void userLogin_data();
    void userLogin();
    void refusedLoginThenAnotherTry_data();
    void refusedLoginThenAnotherTry();
    void maintenanceLogin_data();
    void maintenanceLogin();
    void autoUpdateRunsForTheUserBeforeTheLog_data() { TestDatabase::addBackendColumn(); }
    void autoUpdateRunsForTheUserBeforeTheLog();
    void designFlagOnlyFromAnExistingColumn_data();
    void designFlagOnlyFromAnExistingColumn();
    void passwordKeyFromTheSettings_data() { TestDatabase::addBackendColumn(); }
    void passwordKeyFromTheSettings();
    void databaseErrorShowsTheDefaultBoxAndKeepsTheDialog_data();
    void databaseErrorShowsTheDefaultBoxAndKeepsTheDialog();
    void unwritableLastUserFileShowsTheDefaultBoxAndKeepsTheFile_data();
    void unwritableLastUserFileShowsTheDefaultBoxAndKeepsTheFile();
    void escapeClosesWithoutOk_data();
    void escapeClosesWithoutOk();
    void creationTakesTheLastUser_data();
    void creationTakesTheLastUser();
    void enterInTheAccountBoxMovesToThePassword();
    void pictures_data();
    void pictures();
    void minimizingMinimizesTheMainWindow();
};

namespace {

// Hash texts of the passwords under the default key "qmv&7391)(~+=?|x" and under the
// key "site-key-0123456", made with the openssl command (AES-128-ECB, PKCS#7, upper hex).
const QString secretHash = QStringLiteral("0ADB8535AA866227E206AF76D784D865");
const QString ordinaryHash = QStringLiteral("49E9D32109FDDFD9DA75750AB869E4BB");
const QString secretHashSiteKey = QStringLiteral("711A9D834BF87523033253EC4236E8BC");

// The one text shown for every refused login: a wrong or empty password, a locked or unknown
// account, and a maintenance password given with the wrong letter case.
const QString refusedText = QStringLiteral("用户账号或用户密码错误！");

// Inserts one SY_User row through named bindings. `superAdmin` and `canDesign` are stored as
// integers.
void addUser(Database &db, const QString &id, const QString &hash, const QString &valid, const QString &name,
             int superAdmin, int canDesign)
{
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, super_admin, CanDesign)"
                                    " values (:id, :hash, :valid, :name, :superAdmin, :canDesign)"),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("hash"), hash},
                      {QStringLiteral("valid"), valid},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("superAdmin"), superAdmin},
                      {QStringLiteral("canDesign"), canDesign}});
}

// A program folder with SYSTEMSET.INI and a site database with the users of the cases.
class Site
{
public:
    // The initializer list relies on declaration order: the folder exists first, then the
    // database, then the owner, which is given that database.
    Site(DbBackend backend, bool autoUpdate, const QByteArray &moreSettings = {})
        : test(backend)
        , owner(test.db())
    {
        folder.writeFile(QStringLiteral("SYSTEMSET.INI"),
                         QByteArray("[SERVER]\n是否自动更新=") + (autoUpdate ? "1" : "0") + "\n" + moreSettings);
        Database &db = test.db();
        // The blanks around the name check that the dialog trims `fuserName`.
        addUser(db, QStringLiteral("U1"), secretHash, QStringLiteral("Y"), QStringLiteral(" 张三 "), 1, 1);
        // Valid "N" makes a correct password for LOCK still be refused.
        addUser(db, QStringLiteral("LOCK"), secretHash, QStringLiteral("N"), QStringLiteral("锁定"), 0, 0);
        // Stored hash is empty, so only an empty password matches it.
        addUser(db, QStringLiteral("EMPTY"), QStringLiteral(""), QStringLiteral("Y"), QStringLiteral("空"), 0, 0);
        // Gives the maintenance id an ordinary row, so its ordinary password logs in as a normal
        // user.
        addUser(db, QStringLiteral("PVADMIN"), ordinaryHash, QStringLiteral("Y"), QStringLiteral("维护"), 0, 0);
        RightsFixture::seed(db);
    }

    Database &db() { return test.db(); }
    int logRows() { return DbQuery::scalar(db(), QStringLiteral("select count(*) from SY_Log")).toInt(); }
    bool tiShiExists() const { return ProgramFolder::exists(QStringLiteral("TiShi.INI")); }
    QString tiShiLastUser() const
    {
        return ProfileFile(ProgramFolder::resolve(QStringLiteral("TiShi.INI")))
            .readString(QStringLiteral("配置参数"), QStringLiteral("登陆用户"));
    }

    TempProgramFolder folder;
    TestDatabase test;
    LoginTestOwner owner;
};

QLineEdit *accountEdit(Tfrmlogon &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("accountEdit"));
}

QLineEdit *passwordEdit(Tfrmlogon &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("passwordEdit"));
}

// The window must be active before key clicks, otherwise the keys and focus checks do not reach
// the line edits.
void showActive(Tfrmlogon &dialog)
{
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

// Types the account, Enter, the password, Enter: the way a user logs in.
void typeLogin(Tfrmlogon &dialog, const QString &account, const QString &password)
{
    QLineEdit *account_ = accountEdit(dialog);
    // Cleared first, so a second try in the same dialog replaces the account kept from the refused
    // one.
    account_->clear();
    QTest::keyClicks(account_, account);
    // Return in the account box only moves focus to the password box. The second Return submits
    // the login.
    QTest::keyClick(account_, Qt::Key_Return);
    QTest::keyClicks(passwordEdit(dialog), password);
    QTest::keyClick(passwordEdit(dialog), Qt::Key_Return);
}

// Columns shared by the userLogin and refusedLoginThenAnotherTry data.
void addUserRows()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
}

} // namespace

void tst_Logon::userLogin_data()
{
    addUserRows();
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<bool>("superAdmin");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s plain", b) << backend << "U1" << "secret" << "U1" << "张三" << secretHash << true;
        QTest::addRow("%s blanks around the account", b)
            << backend << "  U1 " << "secret" << "U1" << "张三" << secretHash << true;
        QTest::addRow("%s blanks around the password", b)
            << backend << "U1" << " secret  " << "U1" << "张三" << secretHash << true;
        // The expected hash is empty, and the log and last user work as for any other account.
        QTest::addRow("%s empty password matches an empty stored one", b)
            << backend << "EMPTY" << "" << "EMPTY" << "空" << QString() << false;
        // PVADMIN with an ordinary password and its own row logs in as that row, not as ADMIN.
        QTest::addRow("%s maintenance id with its own row is an ordinary account", b)
            << backend << "PVADMIN" << "ordinary" << "PVADMIN" << "维护" << ordinaryHash << false;
    }
}

void tst_Logon::userLogin()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, userId);
    QFETCH(QString, userName);
    QFETCH(QString, hash);
    QFETCH(bool, superAdmin);
    Site site(backend, false);
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    typeLogin(dialog, account, password);

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.fuserID, userId);
    // The name is compared without the blanks stored in the row.
    QCOMPARE(dialog.fuserName, userName);
    QCOMPARE(dialog.fPassWord, hash);
    QVERIFY(passwordEdit(dialog)->text().isEmpty());
    QCOMPARE(dialog.fSuperAdmin, superAdmin);
    // Each seeded user has equal super_admin and CanDesign values, so one column serves both
    // checks.
    QCOMPARE(dialog.fCanDesign, std::optional<bool>(superAdmin));
    // Without the auto-update switch no module file is brought up to date.
    QVERIFY(!QFile::exists(site.folder.filePath(QStringLiteral("xs.so"))));
    QVERIFY(!QFile::exists(site.folder.filePath(QStringLiteral("image/common.dll"))));
    // A successful login leaves the owner's close state unchanged.
    QCOMPARE(site.owner.frmColse, LoginOwner::CloseStateNotLoggedIn);

    QSqlQuery log = DbQuery::run(site.db(), QStringLiteral("select UserID, UserName, Type, ModuleID, ModuleSubID, Ip, Mac"
                                                           " from SY_Log"));
    QVERIFY(log.next());
    QCOMPARE(log.value(0).toString(), userId);
    QCOMPARE(log.value(1).toString(), userName);
    QCOMPARE(log.value(2).toString(), QStringLiteral("系统登录"));
    // The module columns must hold empty strings, not NULL.
    QVERIFY(!log.value(3).isNull() && log.value(3).toString().isEmpty());
    QVERIFY(!log.value(4).isNull() && log.value(4).toString().isEmpty());
    // Compared with the trimmed machine address and MAC, as the dialog writes them.
    QCOMPARE(log.value(5).toString(), GetLocalIP().trimmed());
    QCOMPARE(log.value(6).toString(), GetNetbiosMac().trimmed());
    // A login writes exactly one log row.
    QVERIFY(!log.next());
    QCOMPARE(site.tiShiLastUser(), userId);
}

void tst_Logon::refusedLoginThenAnotherTry_data()
{
    addUserRows();
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s wrong password", b) << backend << "U1" << "wrong";
        QTest::addRow("%s locked account", b) << backend << "LOCK" << "secret";
        QTest::addRow("%s empty password against a set one", b) << backend << "U1" << "";
        QTest::addRow("%s unknown account", b) << backend << "NOBODY" << "secret";
        QTest::addRow("%s maintenance id with a wrong password", b) << backend << "PVADMIN" << "wrong";
        // The maintenance password is matched only with the id in its original letter case.
        QTest::addRow("%s maintenance password under another letter case of the id", b)
            << backend << "pvadmin" << "KOVELUX@907";
    }
}

void tst_Logon::refusedLoginThenAnotherTry()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, account);
    QFETCH(QString, password);
    Site site(backend, false);
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    typeLogin(dialog, account, password);

    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, refusedText);
    QCOMPARE(messages.last().caption, QStringLiteral("错误提示"));
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY(passwordEdit(dialog)->text().isEmpty());
    // The refused account stays exactly as typed, blanks included, while the password is cleared.
    QCOMPARE(accountEdit(dialog)->text(), account);
    QCOMPARE(site.logRows(), 0);
    QVERIFY(!site.tiShiExists());
    QVERIFY(dialog.fuserName.isEmpty());
    QVERIFY(!dialog.fSuperAdmin);
    QVERIFY(!dialog.fCanDesign.has_value());

    // The same dialog accepts a correct second try without another box, and that try writes the
    // one log row.
    typeLogin(dialog, QStringLiteral("U1"), QStringLiteral("secret"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(site.logRows(), 1);
}

void tst_Logon::maintenanceLogin_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("autoUpdate");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s without auto-update", b) << backend << false;
        QTest::addRow("%s with auto-update", b) << backend << true;
    }
}

void tst_Logon::maintenanceLogin()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, autoUpdate);
    Site site(backend, autoUpdate);
    // The update runs for the user ADMIN: the one module of ADMIN's shows it.
    DbQuery::execute(site.db(), QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('ADMIN', 'CG', '01')"));
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    // Blanks around the maintenance id are trimmed before the match.
    typeLogin(dialog, QStringLiteral(" PVADMIN "), QStringLiteral("KOVELUX@907"));

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The maintenance password logs in as ADMIN whatever row PVADMIN has. It writes no log row and
    // no last user, and sets no rights flags.
    QCOMPARE(dialog.fuserID, QStringLiteral("ADMIN"));
    QCOMPARE(dialog.fuserName, QStringLiteral("ADMIN"));
    QVERIFY(passwordEdit(dialog)->text().isEmpty());
    QCOMPARE(site.logRows(), 0);
    QVERIFY(!site.tiShiExists());
    QVERIFY(!dialog.fSuperAdmin);
    QVERIFY(!dialog.fCanDesign.has_value());
    // The common file of the site reaches the workstation only through the update.
    QCOMPARE(site.folder.readFile(QStringLiteral("image/common.dll")),
             autoUpdate ? QByteArray("content of common.dll") : QByteArray());
    QCOMPARE(site.folder.readFile(QStringLiteral("cg.so")), autoUpdate ? QByteArray("content of cg.so") : QByteArray());
    // xs.so belongs to another user's rights, so ADMIN's update never writes it.
    QVERIFY(!QFile::exists(site.folder.filePath(QStringLiteral("xs.so"))));
}

void tst_Logon::autoUpdateRunsForTheUserBeforeTheLog()
{
    QFETCH(DbBackend, backend);
    Site site(backend, true);
    // A common file the update refuses: its message shows how far the login had got.
    DbQuery::execute(site.db(),
                     QStringLiteral("insert into PV_FileUpdate (FileName, FilePath, Files, FileType)"
                                    " values (:name, :path, :bytes, :type)"),
                     {{QStringLiteral("name"), QStringLiteral("refused.dll")},
                      {QStringLiteral("path"), QStringLiteral("..")},
                      {QStringLiteral("bytes"), QByteArray("x")},
                      {QStringLiteral("type"), QStringLiteral("公用")}});
    // Kept only for its lifetime. It is constructed before the handler below replaces the
    // recorder's.
    const MessageRecorder restoresTheHandler;
    QStringList texts;
    int logRowsDuringTheUpdate = -1;
    MessageBoxes::setHandler([&](QWidget *, const MessageRequest &request) {
        texts << request.text;
        // Counts log rows while the update's box is open. 0 proves the update runs before the log
        // row is written.
        logRowsDuringTheUpdate = site.logRows();
        // Answering Ok lets the login continue past the refused file.
        return MessageAnswer::Ok;
    });
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    typeLogin(dialog, QStringLiteral("U1"), QStringLiteral("secret"));

    QCOMPARE(texts, QStringList{QStringLiteral("读取文件refused.dll失败!")});
    QCOMPARE(logRowsDuringTheUpdate, 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // U1's module files, and no other user's.
    QCOMPARE(site.folder.readFile(QStringLiteral("xs.so")), QByteArray("content of xs.so"));
    // zz.so is seeded for another user and must not be written for U1.
    QVERIFY(!QFile::exists(site.folder.filePath(QStringLiteral("zz.so"))));
    QCOMPARE(site.folder.readFile(QStringLiteral("cg.so")), QByteArray("content of cg.so"));
    QCOMPARE(site.folder.readFile(QStringLiteral("image/common.dll")), QByteArray("content of common.dll"));
    QCOMPARE(site.logRows(), 1);
    QCOMPARE(site.tiShiLastUser(), QStringLiteral("U1"));
}

void tst_Logon::designFlagOnlyFromAnExistingColumn_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("columnExists");
    QTest::addColumn<bool>("canDesign");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // EMPTY's CanDesign is 0; without the column the dialog has no flag (true stands for none).
        QTest::addRow("%s column read", b) << backend << true << false;
        QTest::addRow("%s column missing", b) << backend << false << true;
    }
}

void tst_Logon::designFlagOnlyFromAnExistingColumn()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, columnExists);
    QFETCH(bool, canDesign);
    Site site(backend, false);
    // Without the CanDesign column the login still succeeds but leaves the design flag unset.
    if (!columnExists)
        DbQuery::execute(site.db(), QStringLiteral("alter table SY_User drop column CanDesign"));
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    typeLogin(dialog, QStringLiteral("EMPTY"), QString());

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.fCanDesign.has_value(), columnExists);
    // With the column present, EMPTY's 0 must read as false. When the flag is missing, the true
    // fallback is used.
    QCOMPARE(dialog.fCanDesign.value_or(true), canDesign);
}

void tst_Logon::passwordKeyFromTheSettings()
{
    QFETCH(DbBackend, backend);
    // PasswordKey under [SECURITY] replaces the default key for hashing typed passwords.
    Site site(backend, false, "[SECURITY]\nPasswordKey=site-key-0123456\n");
    addUser(site.db(), QStringLiteral("K1"), secretHashSiteKey, QStringLiteral("Y"), QStringLiteral("站点"), 0, 0);
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    // U1's hash was made with the default key.
    typeLogin(dialog, QStringLiteral("U1"), QStringLiteral("secret"));
    // The key from the settings is used, so U1's hash made with the default key no longer matches.
    QCOMPARE(messages.texts(), QStringList{refusedText});
    typeLogin(dialog, QStringLiteral("K1"), QStringLiteral("secret"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.fPassWord, secretHashSiteKey);
}

void tst_Logon::databaseErrorShowsTheDefaultBoxAndKeepsTheDialog_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("table");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s account check", b) << backend << "SY_User";
        QTest::addRow("%s log row", b) << backend << "SY_Log";
    }
}

void tst_Logon::databaseErrorShowsTheDefaultBoxAndKeepsTheDialog()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, table);
    Site site(backend, false);
    // The table name is one of the two literals above.
    DbQuery::execute(site.db(), QStringLiteral("drop table ") + table);
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    typeLogin(dialog, QStringLiteral("U1"), QStringLiteral("secret"));

    // A database error, whether in the account check or in the log insert, shows one box instead
    // of the refused text.
    QCOMPARE(messages.count(), 1);
    // The box uses the application's display name as its caption, not the login dialog's own error
    // caption.
    QCOMPARE(messages.last().caption, QApplication::applicationDisplayName());
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    QVERIFY(messages.last().text != refusedText);
    QVERIFY(!messages.last().text.isEmpty());
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    // With SY_Log gone, the last user is not saved either.
    QVERIFY(!site.tiShiExists());
}

void tst_Logon::unwritableLastUserFileShowsTheDefaultBoxAndKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("tiShi");
    QTest::newRow("binary") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    QTest::newRow("UTF-16 without byte-order mark")
        << QByteArray("[\0\x4d\x91\x6e\x7f\xc2\x53\x70\x65]\0\r\0\n\0", 16);
}

// The refused write of the last user stops the login with the default error box that names
// the file; the file keeps every byte.
void tst_Logon::unwritableLastUserFileShowsTheDefaultBoxAndKeepsTheFile()
{
    QFETCH(QByteArray, tiShi);
    Site site(DbBackend::Sqlite, false);
    // TiShi.INI content the profile code refuses to rewrite. The bytes are only compared, never
    // interpreted.
    site.folder.writeFile(QStringLiteral("TiShi.INI"), tiShi);
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    typeLogin(dialog, QStringLiteral("U1"), QStringLiteral("secret"));

    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    // The error text must contain the full path of TiShi.INI, and the actual text is printed on
    // failure.
    QVERIFY2(messages.last().text.contains(site.folder.filePath(QStringLiteral("TiShi.INI"))),
             qPrintable(messages.last().text));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    // The failed write must leave the file byte for byte as it was.
    QCOMPARE(site.folder.readFile(QStringLiteral("TiShi.INI")), tiShi);
}

void tst_Logon::escapeClosesWithoutOk_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("box");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s account box", b) << backend << "accountEdit";
        QTest::addRow("%s password box", b) << backend << "passwordEdit";
    }
}

void tst_Logon::escapeClosesWithoutOk()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, box);
    Site site(backend, false);
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);
    QLineEdit *edit = dialog.findChild<QLineEdit *>(box);
    // No Return is typed, so the login is never submitted before Escape.
    QTest::keyClicks(accountEdit(dialog), QStringLiteral("U1"));
    QTest::keyClicks(passwordEdit(dialog), QStringLiteral("secret"));

    // Escape from either box rejects the dialog and closes it, with no box, no log row and no user
    // name.
    QTest::keyClick(edit, Qt::Key_Escape);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(messages.count(), 0);
    QCOMPARE(site.logRows(), 0);
    QVERIFY(dialog.fuserName.isEmpty());
}

void tst_Logon::creationTakesTheLastUser_data()
{
    QTest::addColumn<QByteArray>("tiShi");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no TiShi.INI") << QByteArray() << "" << "accountEdit";
    QTest::newRow("last user") << QByteArray("[配置参数]\n登陆用户=U1\n") << "U1" << "passwordEdit";
    // The quoted blanks reach the account box as three spaces, and a blank last user still puts
    // focus on the account box.
    QTest::newRow("blank last user") << QByteArray("[配置参数]\n登陆用户=\"   \"\n") << "   " << "accountEdit";
}

// The dialog reads no table here: SQLite alone.
void tst_Logon::creationTakesTheLastUser()
{
    QFETCH(QByteArray, tiShi);
    QFETCH(QString, account);
    QFETCH(QString, focused);
    Site site(DbBackend::Sqlite, false);
    if (!tiShi.isEmpty())
        site.folder.writeFile(QStringLiteral("TiShi.INI"), tiShi);
    Tfrmlogon dialog(site.owner);
    // Construction alone leaves the owner's close state unchanged.
    QCOMPARE(site.owner.frmColse, LoginOwner::CloseStateNotLoggedIn);
    QCOMPARE(accountEdit(dialog)->text(), account);

    showActive(dialog);
    QVERIFY(QApplication::focusWidget());
    // Focus goes to the password box only when a non-blank last user was filled in.
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

void tst_Logon::enterInTheAccountBoxMovesToThePassword()
{
    Site site(DbBackend::Sqlite, false);
    MessageRecorder messages;
    Tfrmlogon dialog(site.owner);
    showActive(dialog);
    QCOMPARE(QApplication::focusWidget(), accountEdit(dialog));

    QTest::keyClicks(accountEdit(dialog), QStringLiteral("U1"));
    QTest::keyClick(accountEdit(dialog), Qt::Key_Return);

    QCOMPARE(QApplication::focusWidget(), passwordEdit(dialog));
    QVERIFY(dialog.isVisible());
    QCOMPARE(messages.count(), 0);
    QCOMPARE(site.logRows(), 0);
}

void tst_Logon::pictures_data()
{
    QTest::addColumn<QByteArray>("background");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QSize>("backgroundSize");
    QTest::addColumn<QSize>("titleSize");
    // Bytes that no image reader accepts, to check the fallbacks.
    const QByteArray garbage("not a picture");
    // A missing or unreadable background falls back to the built-in 979×539 picture, and the title
    // then has no pixmap.
    QTest::newRow("no files: built-in background, no title")
        << QByteArray() << QByteArray() << QSize(979, 539) << QSize();
    QTest::newRow("both files") << QByteArray("PNG") << QByteArray("PNG") << QSize(10, 6) << QSize(30, 4);
    QTest::newRow("unreadable files") << garbage << garbage << QSize(979, 539) << QSize();
}

void tst_Logon::pictures()
{
    QFETCH(QByteArray, background);
    QFETCH(QByteArray, title);
    QFETCH(QSize, backgroundSize);
    QFETCH(QSize, titleSize);
    Site site(DbBackend::Sqlite, false);
    // Writes nothing for empty content, a real red image of the given size for "PNG", and the raw
    // bytes otherwise.
    const auto write = [&site](const QString &name, const QByteArray &content, QSize size) {
        if (content.isEmpty())
            return;
        if (content != "PNG") {
            site.folder.writeFile(name, content);
            return;
        }
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        // QVERIFY in the lambda returns only from the lambda, but a failed save still fails the
        // test.
        QVERIFY(image.save(site.folder.filePath(name)));
    };
    // The image folder must exist before the pictures are saved into it.
    QDir(site.folder.path()).mkdir(QStringLiteral("image"));
    write(QStringLiteral("image/LOGIN_HOME.png"), background, QSize(10, 6));
    write(QStringLiteral("image/login_title.png"), title, QSize(30, 4));
    MessageRecorder messages;

    Tfrmlogon dialog(site.owner);

    // The pictures are loaded during construction, so the labels are read without showing the
    // dialog.
    const QPixmap backgroundPicture = dialog.findChild<QLabel *>(QStringLiteral("backgroundImage"))->pixmap();
    const QPixmap titlePicture = dialog.findChild<QLabel *>(QStringLiteral("titleImage"))->pixmap();
    QCOMPARE(backgroundPicture.size(), backgroundSize);
    // A null title pixmap is mapped to an empty QSize to match the expected column.
    QCOMPARE(titlePicture.isNull() ? QSize() : titlePicture.size(), titleSize);
    QCOMPARE(messages.count(), 0);
}

void tst_Logon::minimizingMinimizesTheMainWindow()
{
    Site site(DbBackend::Sqlite, false);
    Tfrmlogon dialog(site.owner);
    showActive(dialog);

    dialog.showMinimized();

    // The window-state change reaches the dialog through the event loop, so the owner's minimize
    // call is waited for rather than checked at once.
    QTRY_COMPARE(site.owner.minimizeCalls, 1);
    // Minimizing goes to the owner and does not hide or close the dialog.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
}

QTEST_MAIN(tst_Logon)
#include "tst_logon.moc"
