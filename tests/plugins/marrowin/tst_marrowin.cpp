// "模块设置" as the administrator uses it: the shipped Marrowin library, loaded by the shell's
// plug-in host, driven through its widgets on a real database; what it writes is read back
// the way the shell and the login's module-file update read it.

#include "LogRecorder.h"
#include "MessageRecorder.h"
#include "PluginTestSupport.h"
#include "RightsFixture.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/ModuleCatalogQueries.h"
#include "data/ModuleFileQueries.h"
#include "app/ModuleFileUpdater.h"
#include "platform/ProgramFolder.h"
#include "shell/ShellLauncher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Implements ShellLauncher::Window with no tabs, so the launcher can open forms into the MDI area
// without a real main window.
class NoTabs final : public ShellLauncher::Window
{
public:
    void ChgForm(const QString &, const QString &) override {}
    void moduleLaunched() override {}
};

// The main window's part of a site: the administrator logged in, "模块设置" opened through
// the launch seam from the shipped library in the program folder.
class SettingsSite
{
public:
    // The order matters: rights are seeded, the shipped library is installed into the program
    // folder, and only then is the launcher created. The administrator logs in (both flags true)
    // and form 1 of Marrowin.dll is opened as "模块设置".
    explicit SettingsSite(DbBackend backend)
        : database(backend)
    {
        RightsFixture::seed(database.db());
        installShippedPlugin(folder, QStringLiteral("Marrowin"), QStringLiteral("Marrowin.so"));
        launcher = std::make_unique<ShellLauncher>(window, &mdi, &receiver);
        launcher->setLogin({QStringLiteral("ADMIN"), QStringLiteral("系统管理员"), true, true, database.connectionString()});
        launcher->InitDllEvt({QStringLiteral("Marrowin.dll"), 1, {}, 0, QStringLiteral("模块设置"), {}});
    }

    // The first sub-window's widget, or null when no form opened.
    QWidget *form() const
    {
        const QList<QMdiSubWindow *> windows = mdi.subWindowList();
        return windows.isEmpty() ? nullptr : windows.first()->widget();
    }
    // A missing widget stops the whole run with qFatal instead of returning null, so a renamed
    // object name cannot lead to a null dereference in the test.
    template<typename T>
    T *find(const char *name) const
    {
        T *widget = form() ? form()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        if (!widget)
            qFatal("The settings form has no %s", name);
        return widget;
    }
    // QPushButton::click emits clicked synchronously, so the save or publish has run when click
    // returns.
    void click(const char *name) const { find<QPushButton>(name)->click(); }
    // setText emits textChanged but not textEdited, so reactions checked here, such as fileName
    // being filled from localFile, must follow textChanged.
    void type(const char *name, const QString &text) const { find<QLineEdit>(name)->setText(text); }
    // Index 1 of the "pages" tab widget is the files page.
    void showFilesPage() const { find<QTabWidget>("pages")->setCurrentIndex(1); }
    // Selects the row of a list whose text starts with the id.
    void choose(const char *list, const QString &id) const
    {
        QListWidget *widget = find<QListWidget>(list);
        for (int row = 0; row < widget->count(); ++row) {
            if (widget->item(row)->text().startsWith(id + QStringLiteral("  ")))
                return widget->setCurrentRow(row);
        }
        qFatal("No row %s in %s", qPrintable(id), list);
    }
    // Returns the id part of each row, the text before the first double space, in display order.
    QStringList listed(const char *list) const
    {
        QStringList ids;
        const QListWidget *widget = find<QListWidget>(list);
        for (int row = 0; row < widget->count(); ++row)
            ids.append(widget->item(row)->text().section(QStringLiteral("  "), 0, 0));
        return ids;
    }
    // Owner rows start with a module key such as "XS/01" followed by two spaces; checking the box
    // marks that form as an owner of the file being published.
    void checkOwner(const QString &moduleKey) const
    {
        QListWidget *owners = find<QListWidget>("owners");
        for (int row = 0; row < owners->count(); ++row) {
            if (owners->item(row)->text().startsWith(moduleKey + QStringLiteral("  ")))
                return owners->item(row)->setCheckState(Qt::Checked);
        }
        qFatal("No owner %s", qPrintable(moduleKey));
    }
    // The first column of the first row as an int.
    int count(const QString &statement, const QVariantMap &params = {})
    {
        return DbQuery::scalar(database.db(), statement, params).toInt();
    }

    // Declared first, so the database exists before the constructor body seeds it and is destroyed
    // last.
    TestDatabase database;
    TempProgramFolder folder;
    MessageRecorder messages;
    QMdiArea mdi;
    QObject receiver;
    NoTabs window;
    // Declared last, so the launcher and its form are destroyed before the window, MDI area,
    // message recorder, folder and database it refers to.
    std::unique_ptr<ShellLauncher> launcher;
};

// The row of the module catalogue (as the main window reads it after a login) for a module key.
QVariantMap catalogueRow(Database &db, const QString &userId, const QString &sbId)
{
    // The catalogue lists only the forms a user has rights to; a row is recognised by its sbID,
    // the module id followed by the sub id, e.g. "ZX" + "ZX01" = "ZXZX01".
    QSqlQuery query = ModuleCatalogQueries::catalogue(db, userId);
    while (query.next()) {
        if (query.value(QStringLiteral("sbID")).toString().trimmed() != sbId)
            continue;
        QVariantMap row;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i).toString().trimmed());
        return row;
    }
    // An empty map means the user cannot see the module, which the deletion check relies on.
    return {};
}

QStringList navigationItems(Database &db, const QString &userId, const QString &systemId)
{
    ModuleCatalogQueries::NavigationItems items(db, userId);
    // The query is a reference into items, which must stay alive while it is read.
    QSqlQuery &query = items.of(systemId);
    QStringList subIds;
    while (query.next())
        subIds.append(query.value(QStringLiteral("ModuleSubID")).toString().trimmed());
    return subIds;
}

QStringList idsByIdx(Database &db, const QString &statement)
{
    // Returns the trimmed first column of every row, in the statement's order.
    QSqlQuery query = DbQuery::run(db, statement);
    QStringList ids;
    while (query.next())
        ids.append(query.value(0).toString().trimmed());
    return ids;
}

QString writeLocalFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content, const QDateTime &lastWrite)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure, so the file always holds the whole content.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("Cannot write %s", qPrintable(path));
    file.close();
    // The file is reopened because setting the modification time needs an open handle; the date
    // set here is what the publish step reads as the file's date.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(lastWrite, QFileDevice::FileModificationTime))
        qFatal("Cannot date %s", qPrintable(path));
    // The full path, ready to be typed into the "localFile" field.
    return path;
}

QByteArray shippedLibrary(const QString &plugin)
{
    // Reads the built plugin from the build's bin folder; an unset variable or a missing file
    // yields an empty array, which the caller checks.
    QFile file(qEnvironmentVariable("PV_BINARY_DIR") + QStringLiteral("/bin/") + plugin + QStringLiteral(".so"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_Marrowin : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheAdministratorOpensIt();
    void catalogueRowsReadBackAsTheShellReadsThem_data() { TestDatabase::addBackendColumn(); }
    void catalogueRowsReadBackAsTheShellReadsThem();
    void reorderByMoveByDropAndByIdx_data() { TestDatabase::addBackendColumn(); }
    void reorderByMoveByDropAndByIdx();
    void warningStatementTest_data();
    void warningStatementTest();
    void publishedFilesReachASecondProgramFolder_data() { TestDatabase::addBackendColumn(); }
    void publishedFilesReachASecondProgramFolder();
    void refusedNamesAreNotPublished_data();
    void refusedNamesAreNotPublished();
    void failedWritesAreRolledBack_data();
    void failedWritesAreRolledBack();
};

void tst_Marrowin::onlyTheAdministratorOpensIt()
{
    SettingsSite site(DbBackend::Sqlite);
    QVERIFY(site.form());
    QCOMPARE(site.form()->windowTitle(), QStringLiteral("模块设置"));

    site.launcher->setLogin({QStringLiteral("U1"), QStringLiteral("U1"), false, false, site.database.connectionString()});
    // The same request from a non-administrator must not open a second form.
    site.launcher->InitDllEvt({QStringLiteral("Marrowin.dll"), 1, {}, 0, QStringLiteral("模块设置 U1"), {}});
    // Still only the administrator's form.
    QCOMPARE(site.mdi.subWindowList().size(), 1);
    QCOMPARE(site.messages.texts(), QStringList{QStringLiteral("对不起，您没有此模块的权限!")});
}

void tst_Marrowin::catalogueRowsReadBackAsTheShellReadsThem()
{
    QFETCH(DbBackend, backend);
    SettingsSite site(backend);
    Database &db = site.database.db();
    QVERIFY(site.form());

    site.click("addSystem");
    site.type("systemId", QStringLiteral("ZX"));
    site.type("systemName", QStringLiteral("质量管理"));
    site.click("saveSystem");
    // The seeded systems come first in Idx order, and the new one is added at the end.
    QCOMPARE(site.listed("systems"), (QStringList{QStringLiteral("CG"), QStringLiteral("XS"), QStringLiteral("KC"), QStringLiteral("ZX")}));

    site.click("addForm");
    site.type("formSubId", QStringLiteral("ZX01"));
    site.type("formName", QStringLiteral("检验单"));
    site.type("formFile", QStringLiteral("Demomods.dll"));
    site.find<QSpinBox>("formId")->setValue(7);
    site.find<QSpinBox>("formType")->setValue(2);
    site.type("formPara", QStringLiteral("JYD"));
    // Fills formPara1 to formPara11 with "P1" to "P11", so each extra parameter column can be
    // checked separately.
    for (int i = 1; i <= 11; ++i)
        site.type(qPrintable(QStringLiteral("formPara%1").arg(i)), QStringLiteral("P%1").arg(i));
    site.find<QPlainTextEdit>("warSql")->setPlainText(QStringLiteral("select count(*) as count from sy_msg"));
    site.click("saveForm");
    // No message box: the save succeeded silently.
    QCOMPARE(site.messages.count(), 0);

    // Saving a form grants no rights, so U3 is given one directly; the catalogue lists only
    // granted forms.
    DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('U3', 'ZX', 'ZX01')"));
    QVariantMap row = catalogueRow(db, QStringLiteral("U3"), QStringLiteral("ZXZX01"));
    QCOMPARE(row.value(QStringLiteral("ModuleName")).toString(), QStringLiteral("质量管理"));
    QCOMPARE(row.value(QStringLiteral("FormName")).toString(), QStringLiteral("检验单"));
    QCOMPARE(row.value(QStringLiteral("formFile")).toString(), QStringLiteral("Demomods.dll"));
    QCOMPARE(row.value(QStringLiteral("FormID")).toString(), QStringLiteral("7"));
    QCOMPARE(row.value(QStringLiteral("formType")).toString(), QStringLiteral("2"));
    QCOMPARE(row.value(QStringLiteral("FormPara")).toString(), QStringLiteral("JYD"));
    for (int i = 1; i <= 11; ++i)
        QCOMPARE(row.value(QStringLiteral("FormPara%1").arg(i)).toString(), QStringLiteral("P%1").arg(i));
    // The navigation bar lists sub ids only, and only for valid forms.
    QCOMPARE(navigationItems(db, QStringLiteral("U3"), QStringLiteral("ZX")), QStringList{QStringLiteral("ZX01")});
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select warSql from SY_ModuleSub where ModuleSubID = 'ZX01'")).toString(),
             QStringLiteral("select count(*) as count from sy_msg"));

    // Edited: a new caption, and no longer in the navigation bar (still in the catalogue).
    site.choose("forms", QStringLiteral("ZX01"));
    site.type("formName", QStringLiteral("检验记录"));
    // Unchecking formValid hides the form from the navigation bar, but the catalogue still returns
    // it.
    site.find<QCheckBox>("formValid")->setChecked(false);
    site.click("saveForm");
    row = catalogueRow(db, QStringLiteral("U3"), QStringLiteral("ZXZX01"));
    QCOMPARE(row.value(QStringLiteral("FormName")).toString(), QStringLiteral("检验记录"));
    QVERIFY(navigationItems(db, QStringLiteral("U3"), QStringLiteral("ZX")).isEmpty());

    // A second id that is taken is refused, the row left as it was.
    site.click("addForm");
    site.type("formSubId", QStringLiteral("ZX01"));
    site.type("formName", QStringLiteral("重复"));
    site.click("saveForm");
    // The duplicate id raises exactly one message box and writes nothing.
    QCOMPARE(site.messages.count(), 1);
    QVERIFY(site.messages.last().text.contains(QStringLiteral("已经存在")));
    QCOMPARE(catalogueRow(db, QStringLiteral("U3"), QStringLiteral("ZXZX01")).value(QStringLiteral("FormName")).toString(),
             QStringLiteral("检验记录"));

    // A system that still has forms is not deleted.
    site.messages.enqueue(MessageAnswer::Yes);
    site.click("removeSystem");
    QVERIFY(site.messages.last().text.contains(QStringLiteral("还有模块")));
    QCOMPARE(site.count(QStringLiteral("select count(*) from SY_ModuleMain where ModuleID = 'ZX'")), 1);

    // Deleted with the rights that grant it; then the empty system goes too.
    site.choose("forms", QStringLiteral("ZX01"));
    site.messages.enqueue(MessageAnswer::Yes);
    site.click("removeForm");
    QVERIFY(catalogueRow(db, QStringLiteral("U3"), QStringLiteral("ZXZX01")).isEmpty());
    // The form's direct rights go with it.
    QCOMPARE(site.count(QStringLiteral("select count(*) from SY_Purview where ModuleID = 'ZX'")), 0);
    site.messages.enqueue(MessageAnswer::Yes);
    site.click("removeSystem");
    QCOMPARE(site.count(QStringLiteral("select count(*) from SY_ModuleMain where ModuleID = 'ZX'")), 0);
    // The system list no longer shows the deleted system.
    QVERIFY(!site.listed("systems").contains(QStringLiteral("ZX")));
}

void tst_Marrowin::reorderByMoveByDropAndByIdx()
{
    QFETCH(DbBackend, backend);
    SettingsSite site(backend);
    Database &db = site.database.db();
    const QString formOrder = QStringLiteral("select ModuleSubID from SY_ModuleSub where ModuleID = 'XS' order by Idx");
    const QString systemOrder = QStringLiteral("select ModuleID from SY_ModuleMain order by Idx");

    // Forms of XS: 02, 01, 03 by Idx; the move button takes 02 down.
    site.choose("systems", QStringLiteral("XS"));
    QCOMPARE(site.listed("forms"), (QStringList{QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("03")}));
    site.choose("forms", QStringLiteral("02"));
    // The move button swaps the selected form with the one below it, in the database and in the
    // list.
    site.click("formDown");
    const QStringList moved{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    QCOMPARE(idsByIdx(db, formOrder), moved);
    QCOMPARE(site.listed("forms"), moved);
    // U2 holds XS01 and XS02 through roles: the navigation bar follows.
    QCOMPARE(navigationItems(db, QStringLiteral("U2"), QStringLiteral("XS")), (QStringList{QStringLiteral("01"), QStringLiteral("02")}));

    // From the keyboard: Alt+Up in the focused list takes 02 back up.
    site.mdi.show();
    QVERIFY(QTest::qWaitForWindowActive(&site.mdi));
    QListWidget *forms = site.find<QListWidget>("forms");
    forms->setFocus();
    // Alt+Up moves the current form up one place.
    QTest::keyClick(forms, Qt::Key_Up, Qt::AltModifier);
    const QStringList keyed{QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("03")};
    QCOMPARE(idsByIdx(db, formOrder), keyed);
    // The selection follows the moved row, so repeated Alt+Up presses keep moving the same form.
    QCOMPARE(forms->currentItem()->text().section(QStringLiteral("  "), 0, 0), QStringLiteral("02"));

    // A drop in the system list moves KC to the top (what the list's drag and drop does).
    QListWidget *systems = site.find<QListWidget>("systems");
    // Moving row 2 (KC) to row 0 through the list's model does what a drop does; the systems are
    // still CG, XS, KC at this point.
    QVERIFY(systems->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    const QStringList dropped{QStringLiteral("KC"), QStringLiteral("CG"), QStringLiteral("XS")};
    // Polled, so a database write made after the move returns to the event loop still counts.
    QTRY_COMPARE(idsByIdx(db, systemOrder), dropped);
    QCOMPARE(site.listed("systems"), dropped);

    // Idx typed in the editor: XS gets 0 and comes first.
    site.choose("systems", QStringLiteral("XS"));
    // An Idx of 0 typed into the editor is expected to put XS before the other systems.
    site.find<QSpinBox>("systemIdx")->setValue(0);
    site.click("saveSystem");
    QCOMPARE(idsByIdx(db, systemOrder).first(), QStringLiteral("XS"));
    QCOMPARE(site.listed("systems").first(), QStringLiteral("XS"));
    // None of the reorder steps raised a message box.
    QCOMPARE(site.messages.count(), 0);
}

void tst_Marrowin::warningStatementTest_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("shown");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // XS has three forms (01, 02 and 03), so the count shows 3.
        QTest::addRow("%s count", name) << backend << QStringLiteral("select count(*) as count from SY_ModuleSub where ModuleID = 'XS'")
                                        << QStringLiteral("结果：3");
        QTest::addRow("%s placeholders", name)
            << backend << QStringLiteral("select count(*) as count from SY_ModuleSub where FormName = '@moduleCaption' and ModuleSubID = '@moduleId'")
            << QStringLiteral("结果：1");
        QTest::addRow("%s error", name) << backend << QStringLiteral("select count(*) as count from NoSuchTable")
                                        << QStringLiteral("语句出错：");
        // A statement that writes must fail even though it is valid SQL; the check after the run
        // confirms that no WW row exists.
        QTest::addRow("%s write refused", name)
            << backend << QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName) values ('WW', 'written')")
            << QStringLiteral("语句出错：");
        // A second statement after the first must not run, so the insert after COMMIT never
        // happens.
        QTest::addRow("%s second statement refused", name)
            << backend
            << QStringLiteral("select 1 as count; COMMIT; INSERT INTO SY_ModuleMain (ModuleID, ModuleName) values ('WW', 'written')")
            << QStringLiteral("语句出错：");
        // This row produces a notice instead of a run, so the running text is not expected first.
        QTest::addRow("%s not run", name) << backend << QStringLiteral("select 1   ") << QStringLiteral("操作员桌面不会执行");
    }
}

void tst_Marrowin::warningStatementTest()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, statement);
    QFETCH(QString, shown);
    SettingsSite site(backend);
    site.choose("systems", QStringLiteral("XS"));
    site.choose("forms", QStringLiteral("02"));
    site.find<QPlainTextEdit>("warSql")->setPlainText(statement);
    site.click("testWarSql");

    // Run off the window's thread: the label says so until the result is in.
    QLabel *label = site.find<QLabel>("warSqlResult");
    // Every row that actually runs shows the running text immediately after the click.
    if (!shown.startsWith(QStringLiteral("操作员桌面不会执行")))
        QCOMPARE(label->text(), QStringLiteral("正在执行……"));
    // Up to 15 seconds for the statement to finish off the window's thread.
    QTRY_VERIFY_WITH_TIMEOUT(label->text() != QStringLiteral("正在执行……"), 15000);
    const QString result = label->text();
    QVERIFY2(result.startsWith(shown), qPrintable(result));
    // No refused write left a WW row behind.
    QCOMPARE(site.count(QStringLiteral("select count(*) from SY_ModuleMain where ModuleID = 'WW'")), 0);
    // Tried, not saved.
    QCOMPARE(site.count(QStringLiteral("select count(*) from SY_ModuleSub where warSql <> ''")), 0);
    // Test results appear in the label, never in a message box.
    QCOMPARE(site.messages.count(), 0);
}

void tst_Marrowin::publishedFilesReachASecondProgramFolder()
{
    QFETCH(DbBackend, backend);
    SettingsSite site(backend);
    Database &db = site.database.db();
    QTemporaryDir local;
    const QByteArray library = shippedLibrary(QStringLiteral("Demomods"));
    QVERIFY(!library.isEmpty());
    // A fixed build time used as the local file's modification time; the workstation copy is later
    // expected to carry the republished file's time, this plus one day.
    const QDateTime built(QDate(2026, 5, 6), QTime(7, 8, 9));
    site.showFilesPage();

    // A plug-in library for XS01: stored under the name the catalogue loads.
    site.type("localFile", writeLocalFile(local, QStringLiteral("Zxmods.so"), library, built));
    QCOMPARE(site.find<QLineEdit>("fileName")->text(), QStringLiteral("Zxmods.dll"));
    site.type("filePath", QStringLiteral("plugins/extra"));
    // Checking XS/01 as an owner makes the publish set that form's FormFile to the published name.
    site.checkOwner(QStringLiteral("XS/01"));
    site.click("publish");
    QCOMPARE(site.messages.count(), 1);
    // One message box confirms the publish.
    QVERIFY(site.messages.last().text.contains(QStringLiteral("已发布")));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select FormFile from SY_ModuleSub where ModuleID = 'XS' and ModuleSubID = '01'"))
                 .toString()
                 .trimmed(),
             QStringLiteral("Zxmods.dll"));

    // The listed file fills the fields for replacing it; a new local file then takes its own
    // name and no owner, so that it does not replace the listed one by default.
    auto *files = site.find<QTableWidget>("files");
    // Returns the key of each checked owner row, the text before its first space.
    const auto checkedOwners = [&site] {
        QStringList checked;
        const auto *owners = site.find<QListWidget>("owners");
        for (int row = 0; row < owners->count(); ++row) {
            if (owners->item(row)->checkState() == Qt::Checked)
                checked << owners->item(row)->text().section(u' ', 0, 0);
        }
        return checked;
    };
    // Selecting the listed file fills the fields from its row, ready for a replacement.
    for (int row = 0; row < files->rowCount(); ++row) {
        if (files->item(row, 0)->text() == QStringLiteral("Zxmods.dll"))
            files->setCurrentCell(row, 0);
    }
    QCOMPARE(site.find<QLineEdit>("fileName")->text(), QStringLiteral("Zxmods.dll"));
    QCOMPARE(checkedOwners(), QStringList{QStringLiteral("XS/01")});

    // A picture for everyone.
    const QByteArray picture("BM picture bytes");
    site.type("localFile", writeLocalFile(local, QStringLiteral("logo.bmp"), picture, built));
    QCOMPARE(site.find<QLineEdit>("fileName")->text(), QStringLiteral("logo.bmp"));
    // A new local file clears the owners, so it does not replace the listed library by default.
    QCOMPARE(checkedOwners(), QStringList{});
    site.type("fileName", QStringLiteral("logo.bmp"));
    site.type("filePath", QStringLiteral("image\\chart"));
    // Index 1 of the file type, used here for a picture meant for everyone.
    site.find<QComboBox>("fileType")->setCurrentIndex(1);
    site.click("publish");
    // The second message confirms the picture's publish.
    QCOMPARE(site.messages.count(), 2);

    // Published again with new content: the row is replaced, not doubled.
    const QByteArray newer = library + QByteArray("v2");
    site.type("localFile", writeLocalFile(local, QStringLiteral("Zxmods.so"), newer, built.addDays(1)));
    site.type("fileName", QStringLiteral("Zxmods.dll"));
    site.type("filePath", QStringLiteral("plugins\\extra"));
    site.find<QComboBox>("fileType")->setCurrentIndex(0);
    site.checkOwner(QStringLiteral("XS/01"));
    // The queued Yes answers the replace question, which becomes the third message.
    site.messages.enqueue(MessageAnswer::Yes);
    site.click("publish");
    QVERIFY(site.messages.texts().at(2).contains(QStringLiteral("替换")));
    // The replace left a single row for the name.
    QCOMPARE(site.count(QStringLiteral("select count(*) from PV_FileUpdate where FileName = 'Zxmods.dll'")), 1);
    // The folder is stored as typed, with its backslash; on the workstation it must come out as
    // plugins/extra.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select FilePath from PV_FileUpdate where FileName = 'Zxmods.dll'")).toString().trimmed(),
             QStringLiteral("plugins\\extra"));

    // U1 logs in on another workstation: the login's update writes both files.
    TempProgramFolder workstation;
    ModuleFileUpdater updater(db);
    // Same order as a login's update: U1's module files first, then the common files.
    QSqlQuery moduleFiles = ModuleFileQueries::moduleFilesOfUser(db, QStringLiteral("U1"));
    QStringList written;
    while (moduleFiles.next()) {
        const QString name = moduleFiles.value(0).toString().trimmed();
        if (updater.updateFile(name))
            written.append(name);
    }
    QSqlQuery commonFiles = ModuleFileQueries::commonFiles(db);
    while (commonFiles.next()) {
        const QString name = commonFiles.value(0).toString().trimmed();
        if (updater.updateFile(name))
            written.append(name);
    }
    QVERIFY2(written.contains(QStringLiteral("Zxmods.dll")) && written.contains(QStringLiteral("logo.bmp")),
             qPrintable(written.join(u' ')));
    QCOMPARE(workstation.readFile(QStringLiteral("plugins/extra/Zxmods.dll")), newer);
    QCOMPARE(workstation.readFile(QStringLiteral("image/chart/logo.bmp")), picture);
    // The written file carries the modification time of the file that was published.
    QCOMPARE(QFileInfo(workstation.filePath(QStringLiteral("plugins/extra/Zxmods.dll"))).lastModified(), built.addDays(1));
    // Up to date at the next login.
    QVERIFY(!updater.updateFile(QStringLiteral("Zxmods.dll")));

    // An older build put back still reaches the workstation that has the newer one.
    const QByteArray older = library + QByteArray("v0");
    site.type("localFile", writeLocalFile(local, QStringLiteral("Zxmods.so"), older, built.addDays(-1)));
    site.type("fileName", QStringLiteral("Zxmods.dll"));
    site.messages.enqueue(MessageAnswer::Yes);
    site.click("publish");
    QVERIFY(site.messages.texts().last().contains(QStringLiteral("已发布")));
    // The older build is written even though its date is a day before the workstation's copy.
    QVERIFY(updater.updateFile(QStringLiteral("Zxmods.dll")));
    QCOMPARE(workstation.readFile(QStringLiteral("plugins/extra/Zxmods.dll")), older);
}

void tst_Marrowin::refusedNamesAreNotPublished_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("refusal");
    // Refusal texts are matched as substrings of the message box text.
    const QString climbing = QStringLiteral("跳出程序文件夹");
    const QString control = QStringLiteral("控制字符");
    const QString siteFile = QStringLiteral("是工作站自己的设置或数据文件");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s absolute name", name) << backend << QStringLiteral("/etc/evil.dll") << QString() << climbing;
        QTest::addRow("%s backslash root", name) << backend << QStringLiteral("\\evil.dll") << QString() << climbing;
        QTest::addRow("%s share", name) << backend << QStringLiteral("\\\\server\\evil.dll") << QString() << climbing;
        QTest::addRow("%s drive letter", name) << backend << QStringLiteral("C:\\evil.dll") << QString() << climbing;
        QTest::addRow("%s climbing name", name) << backend << QStringLiteral("..\\evil.dll") << QString() << climbing;
        QTest::addRow("%s climbing inside name", name) << backend << QStringLiteral("sub/../../evil.dll") << QString() << climbing;
        // The folder field is checked as strictly as the name: an absolute folder is refused.
        QTest::addRow("%s absolute folder", name) << backend << QStringLiteral("evil.dll") << QStringLiteral("/tmp") << climbing;
        QTest::addRow("%s drive folder", name) << backend << QStringLiteral("evil.dll") << QStringLiteral("d:") << climbing;
        QTest::addRow("%s climbing folder", name) << backend << QStringLiteral("evil.dll") << QStringLiteral("image\\..\\..") << climbing;
        // A name of blanks alone counts as empty and asks the user to fill it in.
        QTest::addRow("%s no name", name) << backend << QStringLiteral("  ") << QStringLiteral("image") << QStringLiteral("请填写");
        // The workstations' update would refuse these too.
        QTest::addRow("%s tab in the name", name) << backend << QStringLiteral("evil\t.dll") << QString() << control;
        QTest::addRow("%s line break in the name", name) << backend << QStringLiteral("evil\n.dll") << QString() << control;
        QTest::addRow("%s DEL in the folder", name)
            << backend << QStringLiteral("evil.dll") << QStringLiteral("im\x7f" "age") << control;
        // Each field takes 100 characters.
        QTest::addRow("%s 201 characters with the folder", name)
            << backend << QStringLiteral("e").repeated(96) + QStringLiteral(".dll") << QStringLiteral("f").repeated(100)
            << QStringLiteral("子文件夹和文件名太长：最多200个字符");
        QTest::addRow("%s the site's settings", name) << backend << QStringLiteral("SYSTEMSET.INI") << QString() << siteFile;
        QTest::addRow("%s the link server's settings", name) << backend << QStringLiteral("LinkD.ini") << QString() << siteFile;
        // A "." folder still names the workstation's own update settings.
        QTest::addRow("%s the update settings through .", name)
            << backend << QStringLiteral("pvupdate.INI") << QStringLiteral(".") << siteFile;
        // A rotated log under its numbered name is refused like the current one.
        QTest::addRow("%s an older log", name) << backend << QStringLiteral("palvenor.log.2") << QString() << siteFile;
    }
}

void tst_Marrowin::refusedNamesAreNotPublished()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, fileName);
    QFETCH(QString, filePath);
    QFETCH(QString, refusal);
    SettingsSite site(backend);
    QTemporaryDir local;
    // The row count before the publish; a refused publish must leave it unchanged.
    const int rowsBefore = site.count(QStringLiteral("select count(*) from PV_FileUpdate"));
    site.showFilesPage();
    site.type("localFile", writeLocalFile(local, QStringLiteral("evil.so"), "evil", QDateTime::currentDateTime()));
    site.type("fileName", fileName);
    site.type("filePath", filePath);
    site.checkOwner(QStringLiteral("XS/01"));
    // Each refusal must stop the publish before any database write.
    site.click("publish");

    QCOMPARE(site.messages.count(), 1);
    QVERIFY2(site.messages.last().text.contains(refusal), qPrintable(site.messages.last().text));
    QCOMPARE(site.count(QStringLiteral("select count(*) from PV_FileUpdate")), rowsBefore);
    // No form's FormFile was pointed at the refused name.
    QCOMPARE(site.count(QStringLiteral("select count(*) from SY_ModuleSub where FormFile like '%evil%'")), 0);
}

void tst_Marrowin::failedWritesAreRolledBack_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("action");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s publish", name) << backend << QStringLiteral("publish");
        QTest::addRow("%s delete form", name) << backend << QStringLiteral("delete form");
    }
}

// The last statement of each write fails (a column the site's schema lost): what the
// statements before it did is undone, the administrator reads what did not happen, and the
// log has the driver's reason.
void tst_Marrowin::failedWritesAreRolledBack()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, action);
    SettingsSite site(backend);
    Database &db = site.database.db();
    LogRecorder log;
    QTemporaryDir local;

    if (action == QLatin1String("publish")) {
        // Replacing xs.so: the old row is deleted, then the new one cannot be written.
        site.showFilesPage();
        // After the rename, inserting the new row fails, while deleting the old row still works.
        DbQuery::execute(db, QStringLiteral("alter table PV_FileUpdate rename column FileType to FileKind"));
        site.type("localFile", writeLocalFile(local, QStringLiteral("xs.so"), "new", QDateTime::currentDateTime()));
        site.type("fileName", QStringLiteral("xs.so"));
        site.checkOwner(QStringLiteral("XS/03"));
        // The queued Yes answers the replace question, so the delete runs before the failing
        // insert.
        site.messages.enqueue(MessageAnswer::Yes);
        site.click("publish");
        QCOMPARE(site.messages.texts(), (QStringList{QStringLiteral("文件“xs.so”已经发布过，要用所选文件替换它吗？"),
                                                     QStringLiteral("发布文件“xs.so”失败，没有做任何修改。")}));
        // The seeded row's content is still there, so the delete was rolled back.
        QCOMPARE(DbQuery::scalar(db, QStringLiteral("select Files from PV_FileUpdate where FileName = 'xs.so'")).toByteArray(),
                 QByteArray("content of xs.so"));
    } else {
        // Deleting XS01: its direct rights go first, then its role rights cannot.
        DbQuery::execute(db, QStringLiteral("alter table sy_role_right rename column ModuleSubID to SubId"));
        site.choose("systems", QStringLiteral("XS"));
        site.choose("forms", QStringLiteral("01"));
        site.messages.enqueue(MessageAnswer::Yes);
        site.click("removeForm");
        QCOMPARE(site.messages.texts().last(), QStringLiteral("删除模块失败，没有做任何修改。"));
        // The direct right is back after the rollback, and the form row was never removed.
        QCOMPARE(site.count(QStringLiteral("select count(*) from SY_Purview where ModuleID = 'XS' and ModuleSubID = '01'")), 1);
        QCOMPARE(site.count(QStringLiteral("select count(*) from SY_ModuleSub where ModuleID = 'XS' and ModuleSubID = '01'")), 1);
    }
    // The driver's reason, logged in the palvenor.admin category, names the renamed column in
    // whatever case the driver uses.
    const QString logged = log.textOf(QStringLiteral("palvenor.admin"));
    QVERIFY2(logged.contains(action == QLatin1String("publish") ? QStringLiteral("FileType") : QStringLiteral("ModuleSubID"),
                             Qt::CaseInsensitive),
             qPrintable(logged));
}

QTEST_MAIN(tst_Marrowin)
#include "tst_marrowin.moc"
