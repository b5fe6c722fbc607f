/*
 * Drives the user picker dialog against a seeded test database, through its grid, its number and
 * name edits, its buttons and the keyboard. Each test builds its own database, seeds it with
 * AssignmentSite::seed, wraps it in a FakeLauncher and shows a fresh TFrmUserFHelp, so no state
 * carries from one row to the next. Tests with a backend column run once for each backend
 * TestDatabase::backends() lists; the layout and keyboard tests use SQLite only. The checks cover
 * the list read on opening, filtering as the edits change without a new query, choosing by mouse,
 * button or key, and the refresh button reading the table again while the typed filter stays
 * applied.
 */
#include "AssignmentSite.h"
#include "FakeLauncher.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "messages/MemGridView.h"
#include "messages/U_UserFHelp.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The user numbers the grid shows, in order.
QStringList shownIds(const TFrmUserFHelp &picker)
{
    // Each shown line starts with the user number followed by a blank, so section 0 split on a
    // blank keeps only the number; a line starting "U03" and a blank gives "U03".
    QStringList ids;
    for (const QString &line : AssignmentSite::shown(picker.grid()))
        ids.append(line.section(u' ', 0, 0));
    return ids;
}

// Finds the button by object name among the picker's children. QVERIFY2 returns only from this
// helper, so a missing button records a failure naming it, but the calling test goes on.
void clickButton(TFrmUserFHelp &picker, const QString &name)
{
    auto *button = picker.findChild<QPushButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class tst_UserFHelp : public QObject
{
    Q_OBJECT

private slots:
    void listAndLayout();
    void filterAsTyped_data();
    void filterAsTyped();
    void choosing_data();
    void choosing();
    void refreshReadsTheDatabaseAgain_data();
    void refreshReadsTheDatabaseAgain();
    void keyboard();
};

void tst_UserFHelp::listAndLayout()
{
    TestDatabase test(DbBackend::Sqlite);
    AssignmentSite::seed(test.db());
    FakeLauncher launcher(&test.db());
    TFrmUserFHelp picker(launcher);
    picker.show();

    QCOMPARE(picker.windowTitle(), QStringLiteral("员工信息"));
    // The window size and, below, the column widths are exact pixel values, so any change to the
    // form's geometry must update them here.
    QCOMPARE(picker.size(), QSize(540, 542));
    // Centred on the screen, give or take the frame.
    const QPoint offCentre = picker.frameGeometry().center() - QApplication::primaryScreen()->availableGeometry().center();
    // The frame centre may sit at most 4 pixels, x and y distances added, from the centre of the
    // screen's available area.
    QVERIFY2(offCentre.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    // Everyone but the administrator.
    QCOMPARE(AssignmentSite::shown(picker.grid()),
             (QStringList{QStringLiteral("U01 王大明"), QStringLiteral("U02 王小明"), QStringLiteral("U03 李大明"),
                          QStringLiteral("U04 张三")}));
    const QAbstractItemModel *model = picker.grid()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QCOMPARE(picker.grid()->header()->sectionSize(0), 131);
    QCOMPARE(picker.grid()->header()->sectionSize(1), 209);
    // The grid must lie wholly below the name edit: its top edge is greater than the edit's bottom
    // edge.
    QVERIFY(picker.grid()->geometry().top() > picker.userNameEdit()->geometry().bottom());
    QCOMPARE(picker.userIdEdit()->objectName(), QStringLiteral("UserID"));
    QCOMPARE(picker.userNameEdit()->objectName(), QStringLiteral("UserName"));
}

void tst_UserFHelp::filterAsTyped_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QStringList>("shown");
    // The four seeded users shown when no filter applies; the administrator row is never among
    // them.
    const QStringList everyone{QStringLiteral("U01"), QStringLiteral("U02"), QStringLiteral("U03"), QStringLiteral("U04")};
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // A name made only of blanks filters nothing.
        QTest::addRow("%s nothing typed", name) << backend << QString() << QStringLiteral("  ") << everyone;
        QTest::addRow("%s part of a name", name) << backend << QString() << QStringLiteral("大")
                                                 << QStringList{QStringLiteral("U01"), QStringLiteral("U03")};
        QTest::addRow("%s two words, both in the name", name)
            << backend << QString() << QStringLiteral("王 明") << QStringList{QStringLiteral("U01"), QStringLiteral("U02")};
        // The name is split on runs of blanks, and leading and trailing blanks are dropped; every
        // word must occur in the name, and only U01 has both.
        QTest::addRow("%s two words apart by several blanks", name)
            << backend << QString() << QStringLiteral(" 大   王 ") << QStringList{QStringLiteral("U01")};
        QTest::addRow("%s a word in no name", name) << backend << QString() << QStringLiteral("王 赵") << QStringList{};
        // Number matching ignores case and also splits on blanks: "u0" and "3" both occur only in
        // U03.
        QTest::addRow("%s number in lower case", name) << backend << QStringLiteral("u0 3") << QString()
                                                       << QStringList{QStringLiteral("U03")};
        // Both edits apply together: "0" occurs in all four numbers, and the name word drops U04.
        QTest::addRow("%s number and name", name) << backend << QStringLiteral("0") << QStringLiteral("明")
                                                  << QStringList{QStringLiteral("U01"), QStringLiteral("U02"),
                                                                 QStringLiteral("U03")};
        // A quote in the typed number simply matches no user.
        QTest::addRow("%s a quote", name) << backend << QStringLiteral("U'") << QString() << QStringList{};
        // Typing the administrator's number still shows nobody, since that row stays out whatever
        // is typed.
        QTest::addRow("%s administrator stays out", name) << backend << QStringLiteral("ADMIN") << QString()
                                                          << QStringList{};
    }
}

void tst_UserFHelp::filterAsTyped()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, userId);
    QFETCH(QString, userName);
    QFETCH(QStringList, shown);

    TestDatabase test(backend);
    AssignmentSite::seed(test.db());
    FakeLauncher launcher(&test.db());
    TFrmUserFHelp picker(launcher);
    picker.show();
    // Four users are loaded before U05 is inserted, and the filter works on those four alone.
    QCOMPARE(shownIds(picker).size(), 4);

    // Each change filters at once; the database is not asked again (a user added meanwhile
    // stays out).
    DbQuery::execute(test.db(), QStringLiteral("insert into SY_User (UserID, UserName) values ('U05', '王明明')"));
    picker.userIdEdit()->setText(userId);
    picker.userNameEdit()->setText(userName);
    QCOMPARE(shownIds(picker), shown);
    // UserID() follows the first shown row; for an empty list QStringList::value(0) gives an empty
    // string, so the picker is expected to report no number then.
    QCOMPARE(picker.UserID(), shown.value(0));

    // Clearing the edits shows everyone loaded again.
    picker.userIdEdit()->clear();
    picker.userNameEdit()->clear();
    // Still four: U05, inserted after loading, appears only after a refresh.
    QCOMPARE(shownIds(picker).size(), 4);
}

void tst_UserFHelp::choosing_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("nameFilter");
    // row is the grid row clicked before acting, -1 for none; a result of -1 marks rows where the
    // dialog must stay open.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("userName");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s double-click", name) << backend << QStringLiteral("double-click") << QString() << 2
                                               << int(QDialog::Accepted) << QStringLiteral("U03")
                                               << QStringLiteral("李大明");
        // With this name filter the grid holds U01 and U02, so row 1 is U02.
        QTest::addRow("%s double-click in a filtered list", name)
            << backend << QStringLiteral("double-click") << QStringLiteral("王") << 1 << int(QDialog::Accepted)
            << QStringLiteral("U02") << QStringLiteral("王小明");
        QTest::addRow("%s choose", name) << backend << QStringLiteral("ToolButton1") << QString() << 3
                                         << int(QDialog::Accepted) << QStringLiteral("U04") << QStringLiteral("张三");
        // The filter empties the list, so nothing is clicked and the choose button must leave the
        // dialog open.
        QTest::addRow("%s choose in an empty list", name) << backend << QStringLiteral("ToolButton1")
                                                          << QStringLiteral("赵") << -1 << -1 << QString() << QString();
        // Closing rejects the dialog, yet UserID and UserName still report the row selected
        // before, U02.
        QTest::addRow("%s close", name) << backend << QStringLiteral("TBClose") << QString() << 1
                                        << int(QDialog::Rejected) << QStringLiteral("U02") << QStringLiteral("王小明");
    }
}

void tst_UserFHelp::choosing()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, how);
    QFETCH(QString, nameFilter);
    QFETCH(int, row);
    QFETCH(int, result);
    QFETCH(QString, userId);
    QFETCH(QString, userName);

    TestDatabase test(backend);
    AssignmentSite::seed(test.db());
    FakeLauncher launcher(&test.db());
    TFrmUserFHelp picker(launcher);
    picker.show();
    picker.userNameEdit()->setText(nameFilter);
    MemGridView *grid = picker.grid();
    // Column 1 is the name column; row -1 gives an invalid index, which is never clicked.
    const QModelIndex index = grid->model()->index(row, 1);
    if (row >= 0) {
        // The press and release that come before a double-click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    // how holds either "double-click" or the object name of the button to press.
    if (how == QStringLiteral("double-click"))
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    else
        clickButton(picker, how);

    // Rows expecting the dialog to stay open stop here, before result, number and name are
    // compared.
    if (result < 0) {
        QVERIFY(picker.isVisible());
        return;
    }
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), result);
    QCOMPARE(picker.UserID(), userId);
    QCOMPARE(picker.UserName(), userName);
}

void tst_UserFHelp::refreshReadsTheDatabaseAgain_data()
{
    // One row for each backend TestDatabase provides.
    TestDatabase::addBackendColumn();
}

void tst_UserFHelp::refreshReadsTheDatabaseAgain()
{
    QFETCH(DbBackend, backend);

    TestDatabase test(backend);
    AssignmentSite::seed(test.db());
    FakeLauncher launcher(&test.db());
    TFrmUserFHelp picker(launcher);
    picker.show();
    picker.userNameEdit()->setText(QStringLiteral("明"));
    // This name filter leaves three of the four loaded users.
    QCOMPARE(shownIds(picker).size(), 3);
    // U05's name passes the filter and U06's does not, so after the refresh only U05 joins the
    // list.
    DbQuery::execute(test.db(), QStringLiteral("insert into SY_User (UserID, UserName) values ('U05', '王明明'), ('U06', '赵六')"));

    clickButton(picker, QStringLiteral("TBRafresh"));
    // The new users are read; the filter still typed in stays in force.
    QCOMPARE(shownIds(picker), (QStringList{QStringLiteral("U01"), QStringLiteral("U02"), QStringLiteral("U03"),
                                            QStringLiteral("U05")}));
}

void tst_UserFHelp::keyboard()
{
    TestDatabase test(DbBackend::Sqlite);
    AssignmentSite::seed(test.db());
    FakeLauncher launcher(&test.db());
    TFrmUserFHelp picker(launcher);
    picker.show();
    // The window must be active before focus and key events reach its widgets;
    // qWaitForWindowActive fails the test if it never becomes active.
    QApplication::setActiveWindow(&picker);
    QVERIFY(QTest::qWaitForWindowActive(&picker));

    // Typing goes into the number edit first; Tab leads to the name edit, then the grid.
    QCOMPARE(QApplication::focusWidget(), picker.userIdEdit());
    // "u0" matches all four loaded users, so the list stays unchanged.
    QTest::keyClicks(picker.userIdEdit(), QStringLiteral("u0"));
    QTest::keyClick(picker.userIdEdit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), picker.userNameEdit());
    QTest::keyClick(picker.userNameEdit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), picker.grid());

    // Down and Enter in the grid choose the second user.
    QTest::keyClick(picker.grid(), Qt::Key_Down);
    // Return accepts the selected row, closing the dialog with U02.
    QTest::keyClick(picker.grid(), Qt::Key_Return);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.UserID(), QStringLiteral("U02"));

    // Escape closes without a choice.
    picker.show();
    // The reopened dialog must be activated again before Escape reaches its focused widget.
    QApplication::setActiveWindow(&picker);
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Rejected));
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot in order.
QTEST_MAIN(tst_UserFHelp)
#include "tst_userfhelp.moc"
