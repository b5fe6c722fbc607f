/*
 * Checks how the main window exposes the two assignment commands and the operator desk. The NUserF
 * and NpurviewF actions must be visible only after an administrator logs in. Each action must open
 * its AssignmentDialog modally over the main window and free it on close. The desk must open once,
 * as a maximised frameless MDI sub-window. Each test builds its own Site, then calls
 * ConnectDatabase() before LoginSucceeded().
 */
#include "AssignmentSite.h"
#include "MessageRecorder.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include "messages/MemGridView.h"
#include "messages/MessageCommands.h"
#include "messages/OperatorDesk.h"
#include "messages/U_UserF.h"
#include "messages/U_purviewF.h"
#include "shell/U_Main.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// A main window with the messages' commands over the seeded site, not yet logged in.
struct Site
{
    // Seeds the database, installs the commands, then points the window at the test database
    // through ADOConnString. ConnectDatabase() is left to each test, so the state before login can
    // still be checked.
    Site()
    {
        AssignmentSite::seed(test.db());
        installMessageCommands(window);
        window.ADOConnString = test.connectionString();
    }

    // findChild searches the whole object tree by object name and returns null when no QAction has
    // that name. The callers check the result with QVERIFY.
    QAction *command(const QString &name) const { return window.findChild<QAction *>(name); }

    // Members are built top to bottom and destroyed in reverse, so the window is destroyed before
    // the recorder, the database and the temporary folder.
    TempProgramFolder folder;
    TestDatabase test{DbBackend::Sqlite};
    // Records the message boxes shown, so a test can assert that none appeared.
    MessageRecorder messages;
    TfrmMain window;
};

} // namespace

class tst_AssignmentCommands : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheAdministratorSeesThem_data();
    void onlyTheAdministratorSeesThem();
    void commandOpensItsDialogModally_data();
    void commandOpensItsDialogModally();
    void operatorDeskFillsTheModuleArea();
};

// Lower-case "admin" must also count as the administrator, so the check has to ignore case; any
// other user gets neither command.
void tst_AssignmentCommands::onlyTheAdministratorSeesThem_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("visible");
    QTest::newRow("administrator") << QStringLiteral("ADMIN") << true;
    QTest::newRow("administrator in lower case") << QStringLiteral("admin") << true;
    QTest::newRow("another user") << QStringLiteral("U01") << false;
}

void tst_AssignmentCommands::onlyTheAdministratorSeesThem()
{
    QFETCH(QString, userId);
    QFETCH(bool, visible);

    Site site;
    QAction *users = site.command(QStringLiteral("NUserF"));
    QAction *permissions = site.command(QStringLiteral("NpurviewF"));
    QVERIFY(users && permissions);
    QCOMPARE(users->text(), QStringLiteral("员工分配"));
    QCOMPARE(permissions->text(), QStringLiteral("权限分配"));
    QVERIFY(!users->isVisible());
    QVERIFY(!permissions->isVisible());

    // The actions are compared only after LoginSucceeded(), which decides their visibility.
    QVERIFY(site.window.ConnectDatabase());
    site.window.LoginSucceeded(userId, QStringLiteral("某人"));
    QCOMPARE(users->isVisible(), visible);
    QCOMPARE(permissions->isVisible(), visible);
    // Both actions must also sit in the bsiScrollbarModeMenu drop-down, for every user, visible or
    // not.
    const QList<QAction *> dropDown = site.window.findChild<QMenu *>(QStringLiteral("bsiScrollbarModeMenu"))->actions();
    QVERIFY(dropDown.contains(users));
    QVERIFY(dropDown.contains(permissions));
}

// The left list holds only users who own rows in that table and are not ADMIN. That gives U01 and
// U03 for sy_Userf (U02 only appears as an assigned user there), and U01 and U02 for sy_purviewf.
void tst_AssignmentCommands::commandOpensItsDialogModally_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("users");
    QTest::newRow("employees") << QStringLiteral("NUserF") << QStringLiteral("员工分配")
                               << QStringList{QStringLiteral("U01 王大明"), QStringLiteral("U03 李大明")};
    QTest::newRow("permissions") << QStringLiteral("NpurviewF") << QStringLiteral("权限分配")
                                 << QStringList{QStringLiteral("U01 王大明"), QStringLiteral("U02 王小明")};
}

void tst_AssignmentCommands::commandOpensItsDialogModally()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QStringList, users);

    Site site;
    QVERIFY(site.window.ConnectDatabase());
    site.window.LoginSucceeded(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));

    QString shownCaption;
    QStringList shownUsers;
    bool overTheMainWindow = false;
    // trigger() blocks inside the modal dialog's event loop, so the inspection is queued on a zero
    // timer beforehand and runs once that loop spins. If no AssignmentDialog is the active modal
    // widget, the lambda returns, the captured values stay empty and the comparisons below fail.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<AssignmentDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownCaption = dialog->windowTitle();
        shownUsers = AssignmentSite::shown(dialog->tv1());
        overTheMainWindow = dialog->parentWidget() == &site.window;
        // Escape rejects the dialog and ends its modal loop, which lets trigger() return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    site.command(command)->trigger();

    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownUsers, users);
    QVERIFY(overTheMainWindow);
    // Freed when closed.
    QVERIFY(site.window.findChildren<AssignmentDialog *>().isEmpty());
    // Opening and closing the dialog shows no message box.
    QCOMPARE(site.messages.count(), 0);
}

// "我的桌面" opens the desk as a maximised module form: no frame or title bar, the whole
// module area; a second call brings the same desk forward.
void tst_AssignmentCommands::operatorDeskFillsTheModuleArea()
{
    Site site;
    QVERIFY(site.window.ConnectDatabase());
    site.window.LoginSucceeded(QStringLiteral("U01"), QStringLiteral("某人"));
    // A fixed size and an exposed window give the MDI viewport a real size to compare the desk
    // against.
    site.window.resize(1200, 800);
    site.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&site.window));

    const auto *mdiArea = site.window.findChild<QMdiArea *>(QStringLiteral("mdiArea"));
    QVERIFY(mdiArea);
    // largbt_mydeskClick returns the desk form itself. The QMdiSubWindow that wraps it is reached
    // through its parent.
    TfrmOperatorDesk *desk = largbt_mydeskClick(site.window);
    auto *subWindow = qobject_cast<QMdiSubWindow *>(desk->parentWidget());
    QVERIFY(subWindow);
    QVERIFY(subWindow->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(subWindow->isMaximized());
    // QTRY_COMPARE polls, because the maximised layout may only settle after pending events have
    // been processed.
    QTRY_COMPARE(desk->size(), mdiArea->viewport()->size());
    // A second click must return the same desk and must not add a second sub-window.
    QCOMPARE(largbt_mydeskClick(site.window), desk);
    QCOMPARE(mdiArea->subWindowList().size(), 1);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot, each data row
// separately.
QTEST_MAIN(tst_AssignmentCommands)
#include "tst_assignmentcommands.moc"
