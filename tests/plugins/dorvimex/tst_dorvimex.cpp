/*
 * Drives form 1 of the shipped Dorvimex library, opened through the shell launcher as the main
 * window's menu item opens it, against a seeded database for each backend. The checks cover which
 * PV_FileUpdate rows the module-file update writes into the program folder, what the "files" list
 * and "summary" label show, and when the "restartNotice" label and the restart message appear.
 * They also cover the per-file error for a target folder that cannot be written and the error
 * message for a database that cannot be opened. init builds the plugin site and waits for its
 * window; startSite fills a database and logs u01 in; runUpdate opens the form and polls the
 * summary until the run has finished. cleanup destroys the plugin site before the database.
 */
#include "MessageRecorder.h"
#include "PluginTestSupport.h"
#include "ShippedPluginSite.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "WithoutPermissionOverride.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/LaunchValues.h"
#include "shell/ShellLauncher.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

const QString Title = QStringLiteral("自动更新");
const QString Running = QStringLiteral("正在更新文件...");
const QString RestartText = QStringLiteral("主程序已更新，请退出系统后重新启动，新版本在重新启动后生效。");
// Every row and local file date is set relative to this value; the list shows its minute as
// "2024-03-04 10:20".
const QDateTime Edited(QDate(2024, 3, 4), QTime(10, 20, 30));

// The logged-in user u01 holds the one form M01/S01, whose library is xs.so.
void fillSite(Database &db)
{
    const QStringList statements{
        QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, moduleInfo) values ('u01', '', 'Y', '张三', '')"),
        QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('M01', 'S01', '销售订单', 'xs.so', 1, 0, 1, 1)"),
        QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M01', 'S01')"),
    };
    for (const QString &statement : statements)
        DbQuery::execute(db, statement);
}

// Inserts one PV_FileUpdate row with its content as a bound parameter. The creation date is the
// same for every row; only FileEditDate varies, and that is the date the form lists.
void addFileRow(Database &db, const QString &name, const QString &filePath, const QDateTime &edited,
                const QByteArray &content, const QString &type)
{
    DbQuery::execute(db,
                     QStringLiteral("insert into PV_FileUpdate (FileName, FilePath, FileCreateDate, FileEditDate, Files,"
                                    " FileType) values (:name, :path, :created, :edited, :bytes, :type)"),
                     {{QStringLiteral("name"), name},
                      {QStringLiteral("path"), filePath},
                      {QStringLiteral("created"), QDateTime(QDate(2024, 1, 2), QTime(9, 0))},
                      {QStringLiteral("edited"), edited},
                      {QStringLiteral("bytes"), content},
                      {QStringLiteral("type"), type}});
}

// Counts the progress dialogs "文件更新进度" that were shown.
class ProgressDialogWatch : public QObject
{
public:
    // Incremented once for each Show event of a dialog with the progress title.
    int shown = 0;

protected:
    // Installed on the application, this filter sees Show events for every object; only dialogs
    // carrying the progress title are counted.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            const auto *dialog = qobject_cast<QDialog *>(watched);
            if (dialog && dialog->windowTitle() == QStringLiteral("文件更新进度"))
                ++shown;
        }
        // Returning false lets every event through, so the dialogs still open and behave normally.
        return false;
    }
};

} // namespace

// Dorvimex's form 1, opened as the main window's menu item "自动更新" opens it, runs the
// module-file update for the logged-in user in the program folder its library lies in.
class tst_Dorvimex : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Each test function with a "_data" built this way runs once per database backend.
    void newerRowsAreWrittenAndListed_data() { TestDatabase::addBackendColumn(); }
    void newerRowsAreWrittenAndListed();
    void nothingNewIsSaidAndRunAgainFindsALaterRow_data() { TestDatabase::addBackendColumn(); }
    void nothingNewIsSaidAndRunAgainFindsALaterRow();
    void mainProgramAsksForRestart_data();
    void mainProgramAsksForRestart();
    void readOnlyTargetIsReported_data() { TestDatabase::addBackendColumn(); }
    void readOnlyTargetIsReported();
    void unreachableDatabaseIsReported();

private:
    void startSite(DbBackend backend);
    void writeLocal(const QString &relative, const QByteArray &content, const QDateTime &lastWrite) const;
    // Opens the form and waits until its update has run; the form, or null.
    QWidget *runUpdate();
    void waitUntilDone(QWidget *form) const;
    // The offscreen platform, unlike a window manager, leaves no window active after the
    // progress dialog; keys go to the active window only.
    void activateMainWindow();
    // Each listed row as "file|sub-folder|date|result".
    QStringList listed(QWidget *form) const;
    QString summary(QWidget *form) const;

    // Holds the main window, program folder, launcher and message recorder of a site built for the
    // Dorvimex library; created in init and destroyed first in cleanup.
    std::unique_ptr<ShippedPluginSite> m_plugins;
    // Null until startSite runs; unreachableDatabaseIsReported never creates it.
    std::unique_ptr<TestDatabase> m_site;
};

void tst_Dorvimex::init()
{
    m_plugins = std::make_unique<ShippedPluginSite>(QStringList{QStringLiteral("Dorvimex")});
    // The window must be active before anything else runs, because the keyboard checks later rely
    // on an active window.
    QVERIFY(QTest::qWaitForWindowActive(&m_plugins->window));
}

void tst_Dorvimex::cleanup()
{
    // The plugin site goes first, so the form is gone before the database it was opened against.
    m_plugins.reset();
    m_site.reset();
}

void tst_Dorvimex::startSite(DbBackend backend)
{
    m_site = std::make_unique<TestDatabase>(backend);
    fillSite(m_site->db());
    // Logs u01 in with the new database's connection string; the form reads that login when it
    // opens.
    m_plugins->launcher->setLogin({QStringLiteral("u01"), QStringLiteral("张三"), false, false, m_site->connectionString()});
}

// Writes a file into the program folder and then sets its modification time, because the update
// compares a row's edit date with the local file's last write.
void tst_Dorvimex::writeLocal(const QString &relative, const QByteArray &content, const QDateTime &lastWrite) const
{
    m_plugins->folder.writeFile(relative, content);
    QFile file(m_plugins->folder.filePath(relative));
    // The file is reopened for writing because setFileTime needs an open handle.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(lastWrite, QFileDevice::FileModificationTime));
}

QWidget *tst_Dorvimex::runUpdate()
{
    // The same request the menu item sends: the library name, form number 1 and the window title.
    m_plugins->launcher->InitDllEvt({QStringLiteral("Dorvimex.dll"), 1, {}, 0, Title, {}});
    const QList<QMdiSubWindow *> windows = m_plugins->mdiArea->subWindowList();
    // Exactly one sub-window with the expected title must exist; otherwise null is returned, so
    // the caller's QVERIFY(form) fails.
    if (windows.size() != 1 || windows.first()->windowTitle() != Title)
        return nullptr;
    QWidget *form = windows.first()->widget();
    waitUntilDone(form);
    return form;
}

void tst_Dorvimex::waitUntilDone(QWidget *form) const
{
    // The progress dialog starts its phases a second after it opens.
    QTRY_VERIFY_WITH_TIMEOUT(!summary(form).isEmpty() && summary(form) != Running, 20000);
}

void tst_Dorvimex::activateMainWindow()
{
    m_plugins->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_plugins->window));
}

QStringList tst_Dorvimex::listed(QWidget *form) const
{
    // A missing list yields a single marker row, so comparisons show what went wrong instead of an
    // empty list.
    const auto *files = form->findChild<QTreeWidget *>(QStringLiteral("files"));
    if (!files)
        return {QStringLiteral("<no list>")};
    QStringList rows;
    for (int i = 0; i < files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = files->topLevelItem(i);
        QStringList texts;
        for (int column = 0; column < files->columnCount(); ++column)
            texts << item->text(column);
        // Columns are joined with "|", keeping empty ones, so a file in the root folder gives
        // "xs.so||2024-03-04 10:20|已更新".
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

QString tst_Dorvimex::summary(QWidget *form) const
{
    const auto *label = form->findChild<QLabel *>(QStringLiteral("summary"));
    return label ? label->text() : QStringLiteral("<no summary>");
}

void tst_Dorvimex::newerRowsAreWrittenAndListed()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    Database &db = m_site->db();
    // xs.so is newer on the server (03-04) than the local copy (03-01), so it is expected to be
    // written.
    addFileRow(db, QStringLiteral("xs.so"), QString(), Edited, "new xs", QStringLiteral("模块"));
    // logo.png has no local file at all, so it is written too, into the folder named "Image".
    addFileRow(db, QStringLiteral("logo.png"), QStringLiteral("Image"), QDateTime(QDate(2024, 3, 5), QTime(8, 0)), "png",
               QStringLiteral("公用"));
    // up.dll's local copy is 20 seconds newer than the row but in the same minute, so it must stay
    // as it is and not be listed.
    addFileRow(db, QStringLiteral("up.dll"), QString(), Edited, "server up", QStringLiteral("公用"));
    writeLocal(QStringLiteral("xs.so"), "old xs", QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    // Same minute as the row: up to date.
    writeLocal(QStringLiteral("up.dll"), "local up", Edited.addSecs(20));
    // Only a lower-case "image" folder exists, so the row's "Image" must resolve into it instead
    // of creating a second folder.
    QVERIFY(QDir(m_plugins->folder.path()).mkdir(QStringLiteral("image")));
    ProgressDialogWatch watch;
    // The filter is attached only while the update runs, so the count covers this run alone.
    qApp->installEventFilter(&watch);

    QWidget *form = runUpdate();
    qApp->removeEventFilter(&watch);

    QVERIFY(form);
    // One progress dialog for the whole run, not one per file.
    QCOMPARE(watch.shown, 1);
    // Only written files are listed; up.dll, which was up to date, is absent.
    QCOMPARE(listed(form), (QStringList{QStringLiteral("xs.so||2024-03-04 10:20|已更新"),
                                        QStringLiteral("logo.png|Image|2024-03-05 08:00|已更新")}));
    QCOMPARE(summary(form), QStringLiteral("已更新 2 个文件。"));
    QCOMPARE(m_plugins->folder.readFile(QStringLiteral("xs.so")), QByteArray("new xs"));
    QCOMPARE(m_plugins->folder.readFile(QStringLiteral("image/logo.png")), QByteArray("png"));
    // On a case-sensitive file system, a separate "Image" folder would exist if the name had not
    // been matched against "image".
    QVERIFY(!QFileInfo::exists(m_plugins->folder.filePath(QStringLiteral("Image"))));
    QCOMPARE(m_plugins->folder.readFile(QStringLiteral("up.dll")), QByteArray("local up"));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("programFolder"))->text(),
             QStringLiteral("程序目录：") + m_plugins->folder.path());
    // Neither written file is the main program, so the restart notice stays hidden.
    QVERIFY(!form->findChild<QLabel *>(QStringLiteral("restartNotice"))->isVisibleTo(form));
    // A run with nothing wrong raises no message boxes.
    QCOMPARE(m_plugins->messages.texts(), QStringList());
}

void tst_Dorvimex::nothingNewIsSaidAndRunAgainFindsALaterRow()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    addFileRow(m_site->db(), QStringLiteral("xs.so"), QString(), Edited, "new xs", QStringLiteral("模块"));
    // The local file has exactly the row's date, so nothing is newer.
    writeLocal(QStringLiteral("xs.so"), "local xs", Edited);

    QWidget *form = runUpdate();

    QVERIFY(form);
    QCOMPARE(listed(form), QStringList());
    QCOMPARE(summary(form), QStringLiteral("没有需要更新的文件，本机的文件都是最新的。"));
    QCOMPARE(m_plugins->folder.readFile(QStringLiteral("xs.so")), QByteArray("local xs"));

    // The row moves one minute later, to 10:21, past the same-minute tolerance, so the second run
    // must write the file.
    DbQuery::execute(m_site->db(), QStringLiteral("update PV_FileUpdate set FileEditDate = :edited where FileName = 'xs.so'"),
                     {{QStringLiteral("edited"), Edited.addSecs(60)}});
    auto *runAgain = form->findChild<QPushButton *>(QStringLiteral("runAgain"));
    QVERIFY(runAgain && runAgain->isEnabled());
    // After a run, focus rests on the Run again button, so Return starts another run without a
    // mouse.
    QCOMPARE(form->focusWidget(), runAgain);
    activateMainWindow();
    QVERIFY(runAgain->hasFocus());
    // Return on the focused button starts the second run.
    QTest::keyClick(runAgain, Qt::Key_Return);
    waitUntilDone(form);

    QCOMPARE(listed(form), QStringList{QStringLiteral("xs.so||2024-03-04 10:21|已更新")});
    QCOMPARE(summary(form), QStringLiteral("已更新 1 个文件。"));
    QCOMPARE(m_plugins->folder.readFile(QStringLiteral("xs.so")), QByteArray("new xs"));
    QCOMPARE(m_plugins->messages.texts(), QStringList());

    // Escape closes the form.
    activateMainWindow();
    // Escape must close the form's sub-window; QTRY waits because the close may complete after the
    // key event returns.
    QTest::keyClick(runAgain, Qt::Key_Escape);
    QTRY_COMPARE(m_plugins->mdiArea->subWindowList().size(), 0);
}

void tst_Dorvimex::mainProgramAsksForRestart_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("configuredMain");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<bool>("restart");
    // The file name of this test executable, which the launcher-hosted form sees as the running
    // main program.
    const QString running = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // pvupdate.INI names the main program in lower case, while the row names it in different
        // case and places it in the "image" sub-folder; a restart is expected.
        QTest::addRow("%s copy waiting for the swap", b)
            << backend << QStringLiteral("palvenor.exe") << QStringLiteral("Palvenor.EXE") << QStringLiteral("image") << true;
        // No pvupdate.INI is written, and the row carries the running executable's own name in the
        // root folder; a restart is expected.
        QTest::addRow("%s running program itself", b) << backend << QString() << running << QString() << true;
        // The configured name matches exactly, but the row is in the "backup" sub-folder; no
        // restart is expected.
        QTest::addRow("%s same name in another folder", b)
            << backend << QStringLiteral("palvenor.exe") << QStringLiteral("palvenor.exe") << QStringLiteral("backup") << false;
    }
}

void tst_Dorvimex::mainProgramAsksForRestart()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, configuredMain);
    QFETCH(QString, fileName);
    QFETCH(QString, filePath);
    QFETCH(bool, restart);
    startSite(backend);
    if (!configuredMain.isEmpty()) {
        // The settings file is written in an INI layout with CRLF line ends, and the configured
        // main program is also created so it exists locally.
        m_plugins->folder.writeFile(QStringLiteral("pvupdate.INI"), "[SERVER]\r\nmain=" + configuredMain.toUtf8() + "\r\n");
        m_plugins->folder.writeFile(configuredMain, "installed main");
    }
    addFileRow(m_site->db(), fileName, filePath, Edited, "new main", QStringLiteral("公用"));

    QWidget *form = runUpdate();

    QVERIFY(form);
    // The written main program is listed like any other file, whichever case it falls into.
    QCOMPARE(listed(form), QStringList{fileName + u'|' + filePath + QStringLiteral("|2024-03-04 10:20|已更新")});
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("restartNotice"))->isVisibleTo(form), restart);
    // When a restart is needed, the restart text appears as exactly one message box.
    QCOMPARE(m_plugins->messages.texts(), restart ? QStringList{RestartText} : QStringList());
}

void tst_Dorvimex::readOnlyTargetIsReported()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    // xs.so targets the "locked" sub-folder, which is made read and execute only below; ok.dll
    // goes to the root and must still be written.
    addFileRow(m_site->db(), QStringLiteral("xs.so"), QStringLiteral("locked"), Edited, "new xs", QStringLiteral("模块"));
    addFileRow(m_site->db(), QStringLiteral("ok.dll"), QString(), Edited, "ok", QStringLiteral("公用"));
    const QString locked = m_plugins->folder.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(locked));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));

    QWidget *form = nullptr;
    {
        const WithoutPermissionOverride asTheUser;
        // The update runs only while asTheUser is alive; it ends before the permissions are
        // restored.
        form = runUpdate();
    }
    // Write permission is restored right after the run, before any QVERIFY below can return early
    // and leave the folder locked.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(form);
    // The failed file also raises one message box with this text and caption.
    QCOMPARE(m_plugins->messages.texts(), QStringList{QStringLiteral("读取文件xs.so失败!")});
    QCOMPARE(m_plugins->messages.last().caption, QStringLiteral("提示信息"));
    const QStringList rows = listed(form);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), QStringLiteral("ok.dll||2024-03-04 10:20|已更新"));
    // The reason names the file the system refused.
    QVERIFY2(rows.at(1).startsWith(QStringLiteral("xs.so|||写入失败：")), qPrintable(rows.at(1)));
    // The reason must carry the path the system refused, including its sub-folder.
    QVERIFY2(rows.at(1).contains(QStringLiteral("locked/xs.so")), qPrintable(rows.at(1)));
    // The summary counts the written file and the failed one separately.
    QCOMPARE(summary(form), QStringLiteral("已更新 1 个文件。 1 个文件没有更新，原因见列表。"));
    // No partial file is left behind in the locked folder.
    QVERIFY(!QFileInfo::exists(locked + QStringLiteral("/xs.so")));
    QCOMPARE(m_plugins->folder.readFile(QStringLiteral("ok.dll")), QByteArray("ok"));
}

void tst_Dorvimex::unreachableDatabaseIsReported()
{
    // A database file inside a folder that does not exist, so opening the connection fails.
    const QString missing = m_plugins->folder.filePath(QStringLiteral("no-such-folder/site.db"));
    // startSite is not called, so no TestDatabase exists; the login alone points the form at the
    // unreachable file.
    m_plugins->launcher->setLogin({QStringLiteral("u01"), QStringLiteral("张三"), false, false,
                          QStringLiteral("Provider=SQLite;Data Source=") + missing});

    QWidget *form = runUpdate();

    QVERIFY(form);
    // Exactly one message box, with the error caption, reports the failure.
    QCOMPARE(m_plugins->messages.count(), 1);
    QCOMPARE(m_plugins->messages.last().caption, QStringLiteral("错误"));
    QCOMPARE(summary(form), QStringLiteral("文件更新没有完成。"));
    QCOMPARE(listed(form), QStringList());
    // Run again stays enabled after a failed run, so the user can try again.
    QVERIFY(form->findChild<QPushButton *>(QStringLiteral("runAgain"))->isEnabled());
}

QTEST_MAIN(tst_Dorvimex)
#include "tst_dorvimex.moc"
