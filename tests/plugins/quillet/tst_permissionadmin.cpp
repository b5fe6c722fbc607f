/*
 * Exercises the Quillet permission administration form end to end. Each test seeds a fresh test
 * database, on SQLite or, where a data row asks, PostgreSQL, then opens the form through the shell
 * launcher as a chosen user and drives its widgets by object name. It then checks the recorded
 * message texts and the rows that the login and catalogue queries read afterwards. Modal dialogs
 * are answered by a polling timer that is armed before the button that opens them is clicked, and
 * message-box answers are queued on the recorder before the action that asks. init builds a new
 * plugin site for each test, startSite builds a seeded database, and cleanup drops the site before
 * the database.
 */
#include "LogRecorder.h"
#include "MessageRecorder.h"
#include "PluginTestSupport.h"
#include "ShippedPluginSite.h"
#include "RightsFixture.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "app/DeploymentSettings.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/ModuleCatalogQueries.h"
#include "data/PasswordHash.h"
#include "data/PermissionRules.h"
#include "login/LoginQueries.h"
#include "shell/PluginHost.h"
#include "shell/ShellLauncher.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

// Registers MessageAnswer as a metatype so that it can be a QTest data column read by QFETCH in
// choosingAnotherUserOffersToSave.
Q_DECLARE_METATYPE(MessageAnswer)

namespace {

// The window title that openForm looks for among the MDI subwindows; the two texts below are the
// success and failure messages the saves are expected to show.
const QString FormCaption = QStringLiteral("权限控制");
const QString Saved = QStringLiteral("数据保存成功！");
const QString NotSaved = QStringLiteral("数据保存失败，本次修改没有保存！");

// Hashes a password with the deployment key, the same way seedSite writes passwords into SY_User
// and loginName looks them up.
QString hashOf(const QString &password)
{
    return PasswordHash::passwordHashText(password, DeploymentSettings::passwordKeyBytes());
}

// Returned by loginName when no user row matches, so a refused login compares unequal to every
// seeded user name.
const QString NoLogin = QStringLiteral("<refused>");

// The user name the login finds for the account and password, as the login dialog asks.
QString loginName(Database &db, const QString &userId, const QString &password)
{
    const std::optional<LoginQueries::UserRow> row = LoginQueries::findUser(db, userId, hashOf(password));
    // The found row's user name is returned, so a test can tell "logs in as this person" from
    // "refused" in a single comparison.
    return row ? row->userName : NoLogin;
}

// RightsFixture's catalogue and rights, with accounts, and a right on a form the catalogue lacks.
void seedSite(Database &db)
{
    RightsFixture::seed(db);
    const QString insert = QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, super_admin, CanDesign)"
                                          " values (:id, :password, 'Y', :name, :admin, 0)");
    // Only an empty password is stored as empty text; every other password is stored as its hash,
    // so the accounts can later be checked through LoginQueries.
    const auto user = [&](const QString &id, const QString &password, const QString &name, int admin) {
        DbQuery::execute(db, insert,
                         {{QStringLiteral("id"), id}, {QStringLiteral("password"), password.isEmpty() ? QString("") : hashOf(password)},
                          {QStringLiteral("name"), name}, {QStringLiteral("admin"), admin}});
    };
    user(QStringLiteral("ADMIN"), QString(), QStringLiteral("管理员"), 1);
    user(QStringLiteral("U1"), QStringLiteral("one"), QStringLiteral("张三"), 0);
    user(QStringLiteral("U2"), QStringLiteral("two"), QStringLiteral("李四"), 0);
    user(QStringLiteral("U3"), QStringLiteral("three"), QStringLiteral("王五"), 0);
    // A direct right for U1 on form key QQ99, which the catalogue does not list;
    // userRightsAreWhatTheShellReads checks that a save leaves it in place.
    DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('U1', 'QQ', '99')"));
    DbQuery::execute(db, QStringLiteral("insert into sy_role (roleId, roleName) values ('R1', '销售组')"));
    DbQuery::execute(db, QStringLiteral("insert into sy_role (roleId, roleName) values ('R2', '采购组')"));
}

// Inserts into SY_Purview and SY_User fail; on PostgreSQL the error quotes the whole row.
void refuseInserts(Database &db)
{
    QStringList statements;
    // On SQLite a BEFORE INSERT trigger with RAISE(ABORT) fails the statement with the given text,
    // so every insert into both tables is refused.
    if (db.backend() == DbBackend::Sqlite) {
        for (const char *table : {"SY_Purview", "SY_User"}) {
            statements.append(QStringLiteral("create trigger refuse_%1 before insert on %1"
                                             " begin select raise(abort, 'refused by the test'); end")
                                  .arg(QLatin1String(table)));
        }
    } else {
        // The PostgreSQL trigger function puts NEW into its message, so the server's error text
        // contains the whole new row, including the password hash; failingWriteIsRolledBack relies
        // on this to check that the hash never reaches the log.
        statements.append(QStringLiteral("create function refuse_row() returns trigger language plpgsql as"
                                         " $$ begin raise exception 'refused by the test: %', NEW; end $$"));
        for (const char *table : {"SY_Purview", "SY_User"}) {
            statements.append(QStringLiteral("create trigger refuse_%1 before insert on %1 for each row"
                                             " execute function refuse_row()")
                                  .arg(QLatin1String(table)));
        }
    }
    for (const QString &statement : statements) {
        QSqlQuery query(db.sqlDatabase());
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
}

int rowCount(Database &db, const QString &table, const QString &column, const QString &value)
{
    // Table and column are spliced into the SQL by arg, and only the value is bound; callers pass
    // fixed table and column names.
    return DbQuery::scalar(db, QStringLiteral("select count(*) from %1 where %2 = :value").arg(table, column),
                           {{QStringLiteral("value"), value}})
        .toInt();
}

// The module keys of the user's catalogue, as the main window reads it: all, or his own rights only.
QStringList catalogueKeys(Database &db, const QString &userId, bool directOnly = false)
{
    // Reads the same catalogue query the main window uses; with directOnly, only rows whose UserID
    // column is non-blank are kept, which is how the user's own rights are told apart from the
    // rest.
    QSqlQuery query = ModuleCatalogQueries::catalogue(db, userId);
    QStringList keys;
    while (query.next()) {
        if (!directOnly || !query.value(QStringLiteral("UserID")).toString().trimmed().isEmpty())
            keys.append(query.value(QStringLiteral("sbID")).toString().trimmed());
    }
    // Duplicates are removed and the keys are sorted, so the comparisons do not depend on row
    // order, and a key returned by several rows counts once.
    keys.removeDuplicates();
    keys.sort();
    return keys;
}

// Handles the next modal dialog once it is shown; a dialog the handler leaves open is cancelled.
void whenDialogShown(const std::function<void(QDialog *)> &handle)
{
    // Polling is needed because the click that opens the dialog blocks inside the dialog's own
    // event loop; the timer fires from that nested loop, finds the modal widget, and runs the
    // handler there.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer stops and schedules its own deletion before the handler runs, so each call
        // handles exactly one dialog, and the parentless timer does not outlive it.
        poll->stop();
        poll->deleteLater();
        handle(dialog);
        // If the handler's last click left the dialog open, for example because its input was
        // refused, rejecting it ends the blocking exec so the test can continue.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

void fill(QWidget *parent, const char *field, const QString &text)
{
    // The named field must exist under parent, because the result of findChild is used without a
    // check.
    parent->findChild<QLineEdit *>(QLatin1String(field))->setText(text);
}

void click(QWidget *parent, const char *button)
{
    QTest::mouseClick(parent->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

void choose(QTableWidget *table, const QString &id)
{
    // Rows are matched on the exact text of column 0; setCurrentCell goes through the table's own
    // selection change, so the form reacts to it as it would to a user choosing that row.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == id) {
            table->setCurrentCell(row, 0);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no row %1").arg(id)));
}

QTreeWidgetItem *systemItem(QTreeWidget *tree, const QString &moduleId)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        // Top-level tree items are systems, and column 1 holds the system id.
        if (tree->topLevelItem(i)->text(1) == moduleId)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem *formItem(QTreeWidget *tree, const QString &key)
{
    // A key is a two-character system id followed by the form id, so "XS02" looks for the system
    // "XS" and, under it, the form "02".
    QTreeWidgetItem *system = systemItem(tree, key.left(2));
    for (int i = 0; system && i < system->childCount(); ++i) {
        if (system->child(i)->text(1) == key.mid(2))
            return system->child(i);
    }
    return nullptr;
}

// The module keys of the forms that are checked (or shown) in the tree.
QStringList formKeys(QTreeWidget *tree, bool checkedNotShown)
{
    QStringList keys;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *system = tree->topLevelItem(i);
        for (int j = 0; j < system->childCount(); ++j) {
            const QTreeWidgetItem *form = system->child(j);
            // With checkedNotShown, a form counts when it is checked, even if hidden; otherwise a
            // form counts when neither it nor its system is hidden, which is what the filter
            // controls.
            const bool counted = checkedNotShown ? form->checkState(0) == Qt::Checked : !form->isHidden() && !system->isHidden();
            if (counted)
                keys.append(system->text(1) + form->text(1));
        }
    }
    keys.sort();
    return keys;
}

} // namespace

// A Qt Test class whose private slots are the test functions. Each test opens the permission form
// in a fresh plugin site over a fresh seeded database, and the helpers locate the form and its
// widgets by page and object name.
class tst_PermissionAdmin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void onlyTheAdministratorOpensIt();
    // addBackendColumn adds the backend column that these tests read with QFETCH(DbBackend,
    // backend), so each test of this kind runs once per data row.
    void addedUserLogsInAndPasswordIsReset_data() { TestDatabase::addBackendColumn(); }
    void addedUserLogsInAndPasswordIsReset();
    void lockedUserCannotLogIn_data() { TestDatabase::addBackendColumn(); }
    void lockedUserCannotLogIn();
    void administratorKeepsHisRights_data();
    void administratorKeepsHisRights();
    void userRightsAreWhatTheShellReads_data() { TestDatabase::addBackendColumn(); }
    void userRightsAreWhatTheShellReads();
    void filterKeepsMatchingForms_data();
    void filterKeepsMatchingForms();
    void roleMembersRightsAndDeletion_data() { TestDatabase::addBackendColumn(); }
    void roleMembersRightsAndDeletion();
    void failingWriteIsRolledBack_data() { TestDatabase::addBackendColumn(); }
    void failingWriteIsRolledBack();
    void choosingAnotherUserOffersToSave_data();
    void choosingAnotherUserOffersToSave();
    void choosingAnotherRoleOffersToSave();

private:
    void startSite(DbBackend backend);
    bool openForm(const QString &userId);
    template<typename T> T *child(const char *page, const char *name) const;

    std::unique_ptr<ShippedPluginSite> m_plugins;
    std::unique_ptr<TestDatabase> m_site;
    // A QPointer turns null when the form widget is destroyed, so openForm's result reflects
    // whether a window with the form's caption exists.
    QPointer<QWidget> m_form;
};

void tst_PermissionAdmin::init()
{
    // Every test gets its own plugin site, with only the Quillet plugin loaded and a main window
    // of the given size, so no window or recorded message carries over from an earlier test.
    m_plugins = std::make_unique<ShippedPluginSite>(QStringList{QStringLiteral("Quillet")}, QSize(1200, 800));
}

void tst_PermissionAdmin::cleanup()
{
    // The plugin site, and with it the open form, is dropped before the database it was started
    // against.
    m_plugins.reset();
    m_site.reset();
}

void tst_PermissionAdmin::startSite(DbBackend backend)
{
    // A new database for the given backend, seeded with the catalogue, the accounts and the roles
    // from seedSite.
    m_site = std::make_unique<TestDatabase>(backend);
    seedSite(m_site->db());
}

bool tst_PermissionAdmin::openForm(const QString &userId)
{
    // The form reaches the test database through the connection string in the login, so startSite
    // must run before openForm.
    m_plugins->launcher->setLogin({userId, QStringLiteral("用户"), false, false, m_site->connectionString()});
    m_plugins->launcher->CallDllForm({QStringLiteral("Quillet.dll"), 1, {}, 0, FormCaption, {}});
    // If several subwindows carry the caption, the last one listed becomes m_form.
    for (QMdiSubWindow *window : m_plugins->mdiArea->subWindowList()) {
        if (window->windowTitle() == FormCaption)
            m_form = window->widget();
    }
    return !m_form.isNull();
}

template<typename T> T *tst_PermissionAdmin::child(const char *page, const char *name) const
{
    // The page is looked up first, so names used on both pages, such as rightsTree, resolve to the
    // widget on the page that was asked for.
    auto *pageWidget = m_form->findChild<QWidget *>(QLatin1String(page));
    return pageWidget ? pageWidget->findChild<T *>(QLatin1String(name)) : nullptr;
}

void tst_PermissionAdmin::onlyTheAdministratorOpensIt()
{
    startSite(DbBackend::Sqlite);
    // U1 is not an administrator, so no form window opens, and the refusal is the only message.
    QVERIFY(!openForm(QStringLiteral("U1")));
    QCOMPARE(m_plugins->messages.texts(), QStringList{QStringLiteral("对不起，您没有此模块的权限!")});

    // Opening with the lowercase id still succeeds, and the message count staying at 1 shows that
    // no new message was shown.
    QVERIFY(openForm(QStringLiteral("admin")));
    QCOMPARE(m_plugins->messages.count(), 1);
    // The note on rights read at login is on the form itself.
    const auto *note = m_form->findChild<QLabel *>(QStringLiteral("note"));
    QVERIFY(note && note->isVisibleTo(m_form));
    QVERIFY(note->text().contains(QStringLiteral("下次登录")));
}

void tst_PermissionAdmin::addedUserLogsInAndPasswordIsReset()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    Database &db = m_site->db();

    bool stayedOpen = false;
    // The first OK, with a confirmation that does not match, must leave the dialog open. The
    // second confirmation has surrounding spaces and is accepted, and the id " u09 " is then found
    // as "u09", so the spaces did not block the save.
    whenDialogShown([&](QDialog *dialog) {
        fill(dialog, "userId", QStringLiteral(" u09 "));
        fill(dialog, "userName", QStringLiteral("赵六"));
        fill(dialog, "password", QStringLiteral("s3cret"));
        fill(dialog, "confirmPassword", QStringLiteral("s3cre"));
        click(dialog, "ok");
        stayedOpen = dialog->isVisible();
        fill(dialog, "confirmPassword", QStringLiteral(" s3cret "));
        click(dialog, "ok");
    });
    click(m_form, "addUser");
    QVERIFY(stayedOpen);
    QCOMPARE(m_plugins->messages.texts(), (QStringList{QStringLiteral("两次输入的密码不一致！"), Saved}));
    QCOMPARE(loginName(db, QStringLiteral("u09"), QStringLiteral("s3cret")), QStringLiteral("赵六"));
    QCOMPARE(loginName(db, QStringLiteral("u09"), QStringLiteral("s3cre")), NoLogin);
    auto *users = child<QTableWidget>("userPage", "users");
    // The added user becomes the current row of the user table.
    QCOMPARE(users->item(users->currentRow(), 0)->text(), QStringLiteral("u09"));

    // An id that is taken, in another letter case, is refused.
    whenDialogShown([](QDialog *dialog) {
        fill(dialog, "userId", QStringLiteral("u1"));
        fill(dialog, "userName", QStringLiteral("重复"));
        click(dialog, "ok");
    });
    click(m_form, "addUser");
    QCOMPARE(m_plugins->messages.texts().constLast(), QStringLiteral("用户编号u1已存在！"));
    // The refused duplicate leaves the existing U1 account unchanged.
    QCOMPARE(loginName(db, QStringLiteral("U1"), QStringLiteral("one")), QStringLiteral("张三"));

    choose(users, QStringLiteral("u09"));
    whenDialogShown([](QDialog *dialog) {
        fill(dialog, "password", QStringLiteral("new-pass"));
        fill(dialog, "confirmPassword", QStringLiteral("new-pass"));
        click(dialog, "ok");
    });
    click(m_form, "resetPassword");
    QCOMPARE(m_plugins->messages.texts().constLast(), QStringLiteral("密码重置成功！"));
    // The reset replaces the stored hash, so the new password logs in and the old one is refused.
    QCOMPARE(loginName(db, QStringLiteral("u09"), QStringLiteral("new-pass")), QStringLiteral("赵六"));
    QCOMPARE(loginName(db, QStringLiteral("u09"), QStringLiteral("s3cret")), NoLogin);
}

void tst_PermissionAdmin::lockedUserCannotLogIn()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    auto *users = child<QTableWidget>("userPage", "users");
    auto *locked = child<QCheckBox>("userPage", "locked");
    choose(users, QStringLiteral("U1"));

    // Locking U1 and saving stops the login, the table's status column shows the locked text, and
    // the box stays checked after the page reloads.
    locked->setChecked(true);
    click(m_form, "saveUser");
    QCOMPARE(m_plugins->messages.texts(), QStringList{Saved});
    QCOMPARE(loginName(m_site->db(), QStringLiteral("U1"), QStringLiteral("one")), NoLogin);
    QCOMPARE(users->item(users->currentRow(), 2)->text(), QStringLiteral("锁定"));
    QVERIFY(locked->isChecked());

    // Clearing the lock and saving again restores the login with the same password.
    locked->setChecked(false);
    click(m_form, "saveUser");
    QCOMPARE(m_plugins->messages.texts(), (QStringList{Saved, Saved}));
    QCOMPARE(loginName(m_site->db(), QStringLiteral("U1"), QStringLiteral("one")), QStringLiteral("张三"));
}

void tst_PermissionAdmin::administratorKeepsHisRights_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("message");
    QTest::newRow("lock") << QStringLiteral("locked") << true << QStringLiteral("管理员账号ADMIN不能锁定！");
    QTest::newRow("super administrator") << QStringLiteral("superAdmin") << false
                                         << QStringLiteral("管理员账号ADMIN不能取消超级管理员权限！");
}

void tst_PermissionAdmin::administratorKeepsHisRights()
{
    QFETCH(QString, box);
    QFETCH(bool, checked);
    QFETCH(QString, message);
    startSite(DbBackend::Sqlite);
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    choose(child<QTableWidget>("userPage", "users"), QStringLiteral("ADMIN"));
    child<QCheckBox>("userPage", qPrintable(box))->setChecked(checked);
    // A rename is added to the same save, so the checks below show that the whole save is refused,
    // not only the flag change.
    child<QLineEdit>("userPage", "userName")->setText(QStringLiteral("改名"));

    click(m_form, "saveUser");

    QCOMPARE(m_plugins->messages.texts(), QStringList{message});
    QCOMPARE(loginName(m_site->db(), QStringLiteral("ADMIN"), QString()), QStringLiteral("管理员"));
    QCOMPARE(DbQuery::scalar(m_site->db(), QStringLiteral("select super_admin from SY_User where UserID = 'ADMIN'")).toInt(), 1);
}

void tst_PermissionAdmin::userRightsAreWhatTheShellReads()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    choose(child<QTableWidget>("userPage", "users"), QStringLiteral("U1"));
    auto *tree = child<QTreeWidget>("userPage", "rightsTree");
    // U1 starts with these direct rights; column 2 of XS02 shows R1, the role through which U1
    // holds that form.
    QCOMPARE(formKeys(tree, true), (QStringList{"CG01", "XS01", "XS03", "ZZ01"}));
    QCOMPARE(formItem(tree, QStringLiteral("XS02"))->text(2), QStringLiteral("R1"));

    formItem(tree, QStringLiteral("CG01"))->setCheckState(0, Qt::Unchecked);
    // Checking a system item checks all of its forms; the next two checks show the system states
    // following their forms, partly checked for XS and unchecked for CG.
    systemItem(tree, QStringLiteral("KC"))->setCheckState(0, Qt::Checked); // all forms of the system
    QCOMPARE(systemItem(tree, QStringLiteral("XS"))->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(systemItem(tree, QStringLiteral("CG"))->checkState(0), Qt::Unchecked);
    click(m_form, "saveUser");

    QCOMPARE(m_plugins->messages.texts(), QStringList{Saved});
    Database &db = m_site->db();
    // U1's own rights are now KC01, XS01 and XS03; the full catalogue adds XS02, which comes
    // through role R1.
    QCOMPARE(catalogueKeys(db, QStringLiteral("U1"), true), (QStringList{"KC01", "XS01", "XS03"}));
    QCOMPARE(catalogueKeys(db, QStringLiteral("U1")), (QStringList{"KC01", "XS01", "XS02", "XS03"}));
    // The right on a form without system, and the one on a form the catalogue lacks, stay.
    QVERIFY(PermissionRules::holdsDirectRight(db, QStringLiteral("U1"), QStringLiteral("ZZ01")));
    QVERIFY(PermissionRules::holdsDirectRight(db, QStringLiteral("U1"), QStringLiteral("QQ99")));
    QVERIFY(!PermissionRules::holdsDirectRight(db, QStringLiteral("U1"), QStringLiteral("CG01")));
    // The tree is read again after the save, and it shows the stored direct rights, with ZZ01
    // kept.
    QCOMPARE(formKeys(child<QTreeWidget>("userPage", "rightsTree"), true), (QStringList{"KC01", "XS01", "XS03", "ZZ01"}));
}

void tst_PermissionAdmin::filterKeepsMatchingForms_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    // The expected checked keys and system state are compared after the system XS is checked, with
    // the filter still applied.
    QTest::addColumn<QStringList>("checkedBySystem"); // when the system XS is checked
    QTest::addColumn<Qt::CheckState>("systemState");
    // "订单" shows CG01 and XS01; checking XS then checks only XS01, because XS02 and XS03 are
    // hidden, so XS is partly checked.
    QTest::newRow("form name") << QStringLiteral("订单") << QStringList{"CG01", "XS01"} << QStringList{"XS01"}
                               << Qt::PartiallyChecked;
    // A match on a system name shows all of that system's forms; XS is hidden entirely, so
    // checking it checks nothing.
    QTest::newRow("system name") << QStringLiteral("库存") << QStringList{"KC01"} << QStringList{} << Qt::Unchecked;
    QTest::newRow("form id") << QStringLiteral("03") << QStringList{"XS03"} << QStringList{"XS03"} << Qt::PartiallyChecked;
    QTest::newRow("nothing") << QStringLiteral("不存在") << QStringList{} << QStringList{} << Qt::Unchecked;
    // A blank filter shows every form, so checking XS checks all three of its forms and the system
    // becomes fully checked.
    QTest::newRow("blank") << QStringLiteral(" ") << QStringList{"CG01", "KC01", "XS01", "XS02", "XS03", "ZZ01"}
                           << QStringList{"XS01", "XS02", "XS03"} << Qt::Checked;
}

void tst_PermissionAdmin::filterKeepsMatchingForms()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, checkedBySystem);
    QFETCH(Qt::CheckState, systemState);
    startSite(DbBackend::Sqlite);
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    // U3 is used because its tree starts with nothing checked, which the final empty comparison
    // relies on.
    choose(child<QTableWidget>("userPage", "users"), QStringLiteral("U3"));
    auto *tree = child<QTreeWidget>("userPage", "rightsTree");
    child<QLineEdit>("userPage", "rightsFilter")->setText(filter);
    QCOMPARE(formKeys(tree, false), shown);

    // Selecting all forms of a system selects those the filter shows.
    QTreeWidgetItem *system = systemItem(tree, QStringLiteral("XS"));
    system->setCheckState(0, Qt::Checked);
    QCOMPARE(formKeys(tree, true), checkedBySystem);
    QCOMPARE(system->checkState(0), systemState);
    system->setCheckState(0, Qt::Unchecked);
    QCOMPARE(formKeys(tree, true), QStringList());
}

void tst_PermissionAdmin::roleMembersRightsAndDeletion()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    Database &db = m_site->db();
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    // Tab index 1 of the pages widget is the role page.
    m_form->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(1);
    auto *roles = child<QTableWidget>("rolePage", "roles");

    whenDialogShown([](QDialog *dialog) {
        fill(dialog, "roleId", QStringLiteral("R9"));
        fill(dialog, "roleName", QStringLiteral("质检"));
        click(dialog, "ok");
    });
    click(m_form, "addRole");
    QCOMPARE(roles->item(roles->currentRow(), 0)->text(), QStringLiteral("R9"));
    auto *members = child<QListWidget>("rolePage", "members");
    for (int i = 0; i < members->count(); ++i) {
        // Member item texts begin with the user id and a space; the space keeps "U3" from matching
        // other ids that begin with U3.
        if (members->item(i)->text().startsWith(QStringLiteral("U3 ")))
            members->item(i)->setCheckState(Qt::Checked);
    }
    auto *tree = child<QTreeWidget>("rolePage", "rightsTree");
    formItem(tree, QStringLiteral("XS02"))->setCheckState(0, Qt::Checked);
    formItem(tree, QStringLiteral("KC01"))->setCheckState(0, Qt::Checked);
    click(m_form, "saveRole");
    // One success message comes from adding R9 and the other from saving its members and rights;
    // U3's catalogue is then exactly the role's two forms.
    QCOMPARE(m_plugins->messages.texts(), (QStringList{Saved, Saved}));
    QCOMPARE(catalogueKeys(db, QStringLiteral("U3")), (QStringList{"KC01", "XS02"}));

    whenDialogShown([](QDialog *dialog) {
        fill(dialog, "roleName", QStringLiteral("质检员"));
        click(dialog, "ok");
    });
    click(m_form, "renameRole");
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select roleName from sy_role where roleId = 'R9'")).toString(),
             QStringLiteral("质检员"));

    // The queued Cancel answers the delete confirmation, so the role row must stay.
    m_plugins->messages.enqueue(MessageAnswer::Cancel);
    click(m_form, "deleteRole");
    QCOMPARE(m_plugins->messages.last().caption, QStringLiteral("警告信息!"));
    QCOMPARE(rowCount(db, QStringLiteral("sy_role"), QStringLiteral("roleId"), QStringLiteral("R9")), 1);

    // With no answer queued this time, the delete goes ahead, and the checks below show the role
    // removed from all three role tables.
    click(m_form, "deleteRole");
    QCOMPARE(m_plugins->messages.texts().constLast(), QStringLiteral("删除成功！"));
    for (const char *table : {"sy_role", "sy_user_role", "sy_role_right"})
        QCOMPARE(rowCount(db, QLatin1String(table), QStringLiteral("roleId"), QStringLiteral("R9")), 0);
    QCOMPARE(catalogueKeys(db, QStringLiteral("U3")), QStringList());
    // Deleting R9 leaves the two memberships of R1 untouched.
    QCOMPARE(rowCount(db, QStringLiteral("sy_user_role"), QStringLiteral("roleId"), QStringLiteral("R1")), 2);
    QVERIFY(roles->findItems(QStringLiteral("R9"), Qt::MatchExactly).isEmpty());
}

void tst_PermissionAdmin::failingWriteIsRolledBack()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    Database &db = m_site->db();
    // The triggers are installed before the form opens, and the LogRecorder is created before the
    // save so that the failure log is captured.
    refuseInserts(db);
    LogRecorder logs;
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    choose(child<QTableWidget>("userPage", "users"), QStringLiteral("U1"));
    child<QLineEdit>("userPage", "userName")->setText(QStringLiteral("张三丰"));
    formItem(child<QTreeWidget>("userPage", "rightsTree"), QStringLiteral("KC01"))->setCheckState(0, Qt::Checked);

    click(m_form, "saveUser");

    // Only inserts are refused, yet the name update is gone too, so the user update and the failed
    // rights rewrite were rolled back together: U1 keeps the old name and CG01 and has no KC01.
    QCOMPARE(m_plugins->messages.texts(), QStringList{NotSaved});
    QCOMPARE(m_plugins->messages.last().caption, QStringLiteral("错误信息"));
    QCOMPARE(loginName(db, QStringLiteral("U1"), QStringLiteral("one")), QStringLiteral("张三"));
    QVERIFY(!PermissionRules::holdsDirectRight(db, QStringLiteral("U1"), QStringLiteral("KC01")));
    QVERIFY(PermissionRules::holdsDirectRight(db, QStringLiteral("U1"), QStringLiteral("CG01")));
    const QString log = logs.textOf(QStringLiteral("palvenor.admin"));
    QVERIFY2(log.contains(QStringLiteral("Saving the user U1 failed:")) && log.contains(QStringLiteral("refused by the test")),
             qPrintable(log));

    // The server's text may quote the new row: the password hash text is not logged.
    whenDialogShown([](QDialog *dialog) {
        fill(dialog, "userId", QStringLiteral("u09"));
        fill(dialog, "userName", QStringLiteral("赵六"));
        fill(dialog, "password", QStringLiteral("s3cret"));
        fill(dialog, "confirmPassword", QStringLiteral("s3cret"));
        click(dialog, "ok");
    });
    click(m_form, "addUser");
    // The edits that were not saved are still there: the page offers them again (declined).
    QCOMPARE(m_plugins->messages.texts(), (QStringList{NotSaved, QStringLiteral("用户U1的修改尚未保存，是否保存？"), NotSaved}));
    QCOMPARE(rowCount(db, QStringLiteral("SY_User"), QStringLiteral("UserID"), QStringLiteral("u09")), 0);
    QVERIFY(logs.textOf(QStringLiteral("palvenor.admin")).contains(QStringLiteral("Adding the user u09 failed:")));
    // The hash is searched for without regard to case, so a copy of it in the log with different
    // letter case would still be caught.
    QVERIFY(!logs.allText().contains(hashOf(QStringLiteral("s3cret")), Qt::CaseInsensitive));
}

void tst_PermissionAdmin::choosingAnotherUserOffersToSave_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QString>("nameAfter");
    // Yes saves the pending rename, so the name becomes "张三X"; No discards it, so the stored name
    // stays as seeded.
    QTest::newRow("yes") << MessageAnswer::Yes << QStringLiteral("张三X");
    QTest::newRow("no") << MessageAnswer::No << QStringLiteral("张三");
}

void tst_PermissionAdmin::choosingAnotherUserOffersToSave()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, nameAfter);
    startSite(DbBackend::Sqlite);
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    auto *users = child<QTableWidget>("userPage", "users");
    choose(users, QStringLiteral("U1"));
    // keyClicks types "X" after the loaded name, as a user would, which is what makes the page see
    // an unsaved edit.
    QTest::keyClicks(child<QLineEdit>("userPage", "userName"), QStringLiteral("X"));
    // The answer is queued before choosing U2, because the prompt is raised while the selection
    // changes.
    m_plugins->messages.enqueue(answer);

    choose(users, QStringLiteral("U2"));

    QCOMPARE(m_plugins->messages.texts().constFirst(), QStringLiteral("用户U1的修改尚未保存，是否保存？"));
    QCOMPARE(loginName(m_site->db(), QStringLiteral("U1"), QStringLiteral("one")), nameAfter);
    // Whatever the answer, the page moves on and shows U2's id and name.
    QCOMPARE(child<QLabel>("userPage", "userId")->text(), QStringLiteral("U2"));
    QCOMPARE(child<QLineEdit>("userPage", "userName")->text(), QStringLiteral("李四"));
}

void tst_PermissionAdmin::choosingAnotherRoleOffersToSave()
{
    startSite(DbBackend::Sqlite);
    QVERIFY(openForm(QStringLiteral("ADMIN")));
    m_form->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(1);
    auto *roles = child<QTableWidget>("rolePage", "roles");
    choose(roles, QStringLiteral("R1"));
    // Adds U3 to R1 without saving, using the same "U3 " prefix match as above.
    child<QListWidget>("rolePage", "members")->findItems(QStringLiteral("U3 "), Qt::MatchStartsWith).constFirst()->setCheckState(Qt::Checked);
    m_plugins->messages.enqueue(MessageAnswer::Yes);

    // Leaving the role tab and coming back raises the prompt for R1's unsaved members, and the
    // queued Yes saves them.
    m_form->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(0);
    m_form->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(1);

    QCOMPARE(m_plugins->messages.texts(), (QStringList{QStringLiteral("角色R1的修改尚未保存，是否保存？"), Saved}));
    // After joining R1, U3's catalogue holds these three keys, all of which come through the role.
    QCOMPARE(catalogueKeys(m_site->db(), QStringLiteral("U3")), (QStringList{"KC01", "XS01", "XS02"}));
}

// QTEST_MAIN runs each private slot as a test, with init and cleanup around it; the moc include
// that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_PermissionAdmin)
#include "tst_permissionadmin.moc"
