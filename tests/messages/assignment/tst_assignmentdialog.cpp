/*
 * Drives the two assignment dialogs through the AssignmentDialog interface they share: TfrmUserF
 * over sy_Userf and TfrmpurviewF over sy_purviewf. The left grid tv1 lists users, the right grid
 * tv2 shows check marks for the current user, and the buttons pick a user, save, delete and close.
 * Each test builds a Fixture that seeds a fresh database of the chosen backend, shows the dialog
 * over a FakeLauncher and records message boxes. It then compares what the grids show and what the
 * table holds, before and after an action. Most tests run once per backend from
 * TestDatabase::backends(), and refuse() makes saves or deletes fail on purpose.
 */
#include "AssignmentSite.h"
#include "FakeLauncher.h"
#include "LogRecorder.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "messages/MemGridModel.h"
#include "messages/MemGridView.h"
#include "messages/U_UserF.h"
#include "messages/U_UserFHelp.h"
#include "messages/U_purviewF.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using AssignmentSite::Refused;

namespace {

// Tags for the kind column. Fixture and nothingToDo pick the dialog class and the table by
// comparing the kind against them.
const QString Employees = QStringLiteral("employees");
const QString Permissions = QStringLiteral("permissions");

// Each backend with each kind and an item of that kind the fixture's user lacks.
void addKindAndItemRows()
{
    // U04 is not among U01's sy_Userf rows, and 报价 (M1/S2) is not among his sy_purviewf rows, so
    // checking either one changes U01's marks.
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("item");
    // addRow formats printf-style, so name must be a C string for %s.
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s employees", name) << backend << Employees << QStringLiteral("U04");
        QTest::addRow("%s permissions", name) << backend << Permissions << QStringLiteral("报价");
    }
}

// A seeded database, a launcher over it and one of the two dialogs, shown.
struct Fixture
{
    // Members are built in declaration order, so test exists before launcher takes &test.db(). The
    // dialog is created and shown in the body, after seeding, so the lists it shows on opening
    // already include the seeded rows.
    explicit Fixture(DbBackend backend, const QString &kind)
        : test(backend)
    {
        AssignmentSite::seed(test.db());
        if (kind == Employees) {
            // Both dialogs are held as AssignmentDialog, so every test can use tv1(), tv2(),
            // userList() and addPickedUser() whichever kind it runs.
            dialog = std::make_unique<TfrmUserF>(launcher);
            table = QStringLiteral("sy_Userf");
        } else {
            dialog = std::make_unique<TfrmpurviewF>(launcher);
            table = QStringLiteral("sy_purviewf");
        }
        dialog->show();
    }

    // users() reads tv1 and assignList() reads tv2, both through AssignmentSite::shown(), so they
    // return the lines a user sees.
    QStringList users() const { return AssignmentSite::shown(dialog->tv1()); }
    QStringList assignList() const { return AssignmentSite::shown(dialog->tv2()); }
    // Reads the database, not the grid, for the table chosen by the kind.
    QStringList rowsOf(const QString &userId) { return AssignmentSite::rowsOf(test.db(), table, userId); }

    // Finds the row by substring, so text must be unique among tv2's lines. It then sets the check
    // state through the model. A failing QVERIFY only returns from this helper: the caller goes
    // on, but the test is already marked as failed.
    void check(const QString &text, bool checked)
    {
        const QModelIndex row = AssignmentSite::rowShowing(dialog->tv2(), text);
        QVERIFY2(row.isValid(), qPrintable(text));
        QVERIFY(dialog->tv2()->model()->setData(row, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }

    // button is an object name such as "tbqx" (save) or "tbyhdelete" (delete); layoutOfEachKind
    // pins their texts.
    void click(const char *button)
    {
        auto *target = dialog->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY2(target, button);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // Rows count from 0. The click lands at the centre of column 1, the name cell, which only has
    // a usable rectangle once the dialog is shown.
    void clickUser(int row)
    {
        QTreeView *view = dialog->tv1();
        const QRect rect = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Declared first and destroyed last. The dialog, declared last, is destroyed before the
    // database it reads.
    TestDatabase test;
    FakeLauncher launcher{&test.db()};
    MessageRecorder messages;
    std::unique_ptr<AssignmentDialog> dialog;
    QString table;
};

// Rows of allRows() that belong to others than U01.
QStringList othersThanU01(const QStringList &rows)
{
    QStringList kept;
    for (const QString &row : rows) {
        if (!row.startsWith(QStringLiteral("U01|")))
            kept.append(row);
    }
    return kept;
}

// Collects the display-role texts of the horizontal header, column by column.
QStringList headers(const QTreeView *view)
{
    QStringList captions;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        captions.append(view->model()->headerData(column, Qt::Horizontal).toString());
    return captions;
}

} // namespace

class tst_AssignmentDialog : public QObject
{
    Q_OBJECT

private slots:
    void layoutOfEachKind_data();
    void layoutOfEachKind();
    void listsOnShow_data();
    void listsOnShow();
    void choosingAUserReloadsTheMarks_data();
    void choosingAUserReloadsTheMarks();
    void save_data();
    void save();
    void failingSaveChangesNothing_data();
    void failingSaveChangesNothing();
    void selectAllAndNone_data();
    void selectAllAndNone();
    void deleteAssignments_data();
    void deleteAssignments();
    void failingDeleteKeepsTheLists_data();
    void failingDeleteKeepsTheLists();
    void nothingToDo_data();
    void nothingToDo();
    void pickedUserLivesInMemoryUntilSaved_data();
    void pickedUserLivesInMemoryUntilSaved();
    void sameUserTwice_data();
    void sameUserTwice();
    void keyboard_data();
    void keyboard();
};

// Size, button texts and right-hand headers differ by kind: the permissions list has a single
// module column where the employees list has a code and a name.
void tst_AssignmentDialog::layoutOfEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("saveText");
    QTest::addColumn<QString>("deleteText");
    QTest::addColumn<QStringList>("assignHeaders");
    QTest::newRow("employees") << Employees << QStringLiteral("员工分配") << QSize(692, 502) << QStringLiteral("保存")
                               << QStringLiteral("删除分配")
                               << QStringList{QStringLiteral("选择"), QStringLiteral("编号"), QStringLiteral("名称")};
    QTest::newRow("permissions") << Permissions << QStringLiteral("权限分配") << QSize(734, 503)
                                 << QStringLiteral("保存权限") << QStringLiteral("删除权限")
                                 << QStringList{QStringLiteral("选择"), QStringLiteral("模块")};
}

void tst_AssignmentDialog::layoutOfEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QString, saveText);
    QFETCH(QString, deleteText);
    QFETCH(QStringList, assignHeaders);

    // Layout does not depend on the backend, so SQLite alone is used.
    Fixture f(DbBackend::Sqlite, kind);
    QCOMPARE(f.dialog->windowTitle(), caption);
    QCOMPARE(f.dialog->size(), size);
    QCOMPARE(f.dialog->findChild<QPushButton *>(QStringLiteral("tbqx"))->text(), saveText);
    QCOMPARE(f.dialog->findChild<QPushButton *>(QStringLiteral("tbyhdelete"))->text(), deleteText);
    QCOMPARE(f.dialog->findChild<QPushButton *>(QStringLiteral("tbyhup"))->text(), QStringLiteral("用户选择"));
    QCOMPARE(f.dialog->findChild<QPushButton *>(QStringLiteral("tbclose"))->text(), QStringLiteral("关闭"));

    QCOMPARE(headers(f.dialog->tv1()), (QStringList{QStringLiteral("编号"), QStringLiteral("名称")}));
    QCOMPARE(f.dialog->tv1()->width(), 245);
    QCOMPARE(f.dialog->tv1()->header()->sectionSize(0), 98);
    QCOMPARE(headers(f.dialog->tv2()), assignHeaders);
    QCOMPARE(f.dialog->tv2()->header()->sectionSize(0), 50);
    // The right list takes what the left list leaves.
    QVERIFY(f.dialog->tv2()->geometry().left() > f.dialog->tv1()->geometry().right());
    // The lower bound is the dialog width less tv1's 245 and a 60-pixel allowance, so tv2 has to
    // stretch into the remaining width.
    QVERIFY(f.dialog->tv2()->width() > size.width() - 245 - 60);
    // With unclickable headers and sorting off, the items stay in the order the dialog loads them.
    QVERIFY(!f.dialog->tv2()->header()->sectionsClickable());
    QVERIFY(!f.dialog->tv2()->isSortingEnabled());
}

// U01 is current right after showing. For employees, every non-ADMIN user is offered and U01's
// stored U02 and U03 are marked. For permissions, only 订单 (M1/S1) is marked.
void tst_AssignmentDialog::listsOnShow_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("assignList");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // ADMIN has rows but is never listed; the user being configured is in his own list.
        QTest::addRow("%s employees", name)
            << backend << Employees << QStringList{QStringLiteral("U01 王大明"), QStringLiteral("U03 李大明")}
            << QStringList{QStringLiteral("[ ] U01 王大明"), QStringLiteral("[x] U02 王小明"),
                           QStringLiteral("[x] U03 李大明"), QStringLiteral("[ ] U04 张三")};
        // Modules in Idx order, their sub-modules in theirs; ZZ has no system row.
        QTest::addRow("%s permissions", name)
            << backend << Permissions << QStringList{QStringLiteral("U01 王大明"), QStringLiteral("U02 王小明")}
            << QStringList{QStringLiteral("主模块 : M2->采购"), QStringLiteral("[ ] 采购单"),
                           QStringLiteral("主模块 : M1->销售"), QStringLiteral("[ ] 报价"), QStringLiteral("[x] 订单")};
    }
}

void tst_AssignmentDialog::listsOnShow()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(QStringList, users);
    QFETCH(QStringList, assignList);

    Fixture f(backend, kind);
    QCOMPARE(f.users(), users);
    // Row 0 is current on show, which is why the marks on the right belong to U01.
    QCOMPARE(f.dialog->tv1()->currentIndex().row(), 0);
    QCOMPARE(f.assignList(), assignList);
    if (kind == Permissions) {
        // Groups stay open.
        const QModelIndex group = f.dialog->tv2()->model()->index(0, 0);
        QVERIFY(f.dialog->tv2()->isExpanded(group));
        QVERIFY(!f.dialog->tv2()->itemsExpandable());
    }
    // Loading the lists shows no message box.
    QCOMPARE(f.messages.count(), 0);
}

// secondUsersList holds the marks of the second listed user. That is U03 for employees, whose only
// sy_Userf row is U01, and U02 for permissions, whose only sy_purviewf row is M2/S1 (采购单).
void tst_AssignmentDialog::choosingAUserReloadsTheMarks_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("secondUsersList");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s employees", name)
            << backend << Employees << QStringLiteral("U04")
            << QStringList{QStringLiteral("[x] U01 王大明"), QStringLiteral("[ ] U02 王小明"),
                           QStringLiteral("[ ] U03 李大明"), QStringLiteral("[ ] U04 张三")};
        QTest::addRow("%s permissions", name)
            << backend << Permissions << QStringLiteral("报价")
            << QStringList{QStringLiteral("主模块 : M2->采购"), QStringLiteral("[x] 采购单"),
                           QStringLiteral("主模块 : M1->销售"), QStringLiteral("[ ] 报价"), QStringLiteral("[ ] 订单")};
    }
}

void tst_AssignmentDialog::choosingAUserReloadsTheMarks()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(QString, item);
    QFETCH(QStringList, secondUsersList);

    Fixture f(backend, kind);
    // U01's marks as loaded from the database. Checking item below changes them in memory only.
    const QStringList firstUsersList = f.assignList();
    f.check(item, true);
    QVERIFY(f.assignList() != firstUsersList);

    // A click on the current user throws the unsaved mark away.
    f.clickUser(0);
    QCOMPARE(f.assignList(), firstUsersList);

    // Another user, by mouse and by keyboard.
    f.check(item, true);
    // recNo() counts from 1 while tv1 rows count from 0, so row 1 is record 2.
    f.clickUser(1);
    QCOMPARE(f.dialog->userList().recNo(), 2);
    QCOMPARE(f.assignList(), secondUsersList);
    f.dialog->tv1()->setFocus();
    // Moving back to record 1 reloads U01's marks from the database. Getting firstUsersList again
    // shows that the mark made before switching away was never saved.
    QTest::keyClick(f.dialog->tv1(), Qt::Key_Up);
    QCOMPARE(f.dialog->userList().recNo(), 1);
    QCOMPARE(f.assignList(), firstUsersList);
    // Switching users asks no confirmation, even with unsaved marks.
    QCOMPARE(f.messages.count(), 0);
}

void tst_AssignmentDialog::save_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("marks");   // "+item" checks, "-item" clears
    QTest::addColumn<QStringList>("expected"); // the user's rows afterwards
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // expected is what rowsOf() returns for U01 after saving: userIDF alone for employees,
        // moduleID|modulesubID for permissions. For example, +U04 and -U02 on the stored U02 and
        // U03 leave U03 and U04.
        QTest::addRow("%s employees, one more and one less", name)
            << backend << Employees << QStringList{QStringLiteral("+U04"), QStringLiteral("-U02")}
            << QStringList{QStringLiteral("U03"), QStringLiteral("U04")};
        QTest::addRow("%s employees, himself", name)
            << backend << Employees << QStringList{QStringLiteral("+U01")}
            << QStringList{QStringLiteral("U01"), QStringLiteral("U02"), QStringLiteral("U03")};
        // Clearing every mark and saving must leave U01 with no rows at all.
        QTest::addRow("%s employees, nothing marked", name)
            << backend << Employees << QStringList{QStringLiteral("-U02"), QStringLiteral("-U03")} << QStringList{};
        QTest::addRow("%s permissions, two more", name)
            << backend << Permissions << QStringList{QStringLiteral("+报价"), QStringLiteral("+采购单")}
            << QStringList{QStringLiteral("M1|S1"), QStringLiteral("M1|S2"), QStringLiteral("M2|S1")};
        QTest::addRow("%s permissions, nothing marked", name)
            << backend << Permissions << QStringList{QStringLiteral("-订单")} << QStringList{};
    }
}

void tst_AssignmentDialog::save()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, expected);

    Fixture f(backend, kind);
    // Other users' rows are captured first, to show that the save only touches the current user's
    // rows.
    const QStringList others = othersThanU01(AssignmentSite::allRows(f.test.db(), f.table));
    for (const QString &mark : marks)
        f.check(mark.mid(1), mark.startsWith(u'+'));
    // The list after marking. Saving must neither reload nor reorder it.
    const QStringList listBefore = f.assignList();

    f.click("tbqx");
    // Exactly one message: the success notice, with this caption and no icon.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("数据保存成功！")});
    QCOMPARE(f.messages.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(f.messages.last().icon, MessageIcon::None);
    QCOMPARE(f.rowsOf(QStringLiteral("U01")), expected);
    // Nobody else's rows changed; the lists stay as they were, the user too.
    QCOMPARE(othersThanU01(AssignmentSite::allRows(f.test.db(), f.table)), others);
    QCOMPARE(f.assignList(), listBefore);
    QCOMPARE(f.users().first(), QStringLiteral("U01 王大明"));
}

void tst_AssignmentDialog::failingSaveChangesNothing_data()
{
    addKindAndItemRows();
}

void tst_AssignmentDialog::failingSaveChangesNothing()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(QString, item);

    Fixture f(backend, kind);
    const QStringList before = AssignmentSite::allRows(f.test.db(), f.table);
    // U01 must start with rows, so the comparison after the failure can show that they survived.
    QVERIFY(!f.rowsOf(QStringLiteral("U01")).isEmpty());
    // The old rows are deleted before the first new one is refused.
    AssignmentSite::refuse(f.test.db(), f.table, Refused::Insert);
    f.check(item, true);

    // The recorder is created before the click so that it captures what the dialog logs under
    // "palvenor.messages".
    LogRecorder log;
    f.click("tbqx");
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("数据保存失败！")});
    QCOMPARE(f.messages.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(f.messages.last().icon, MessageIcon::Error);
    // Equal to before even though the delete ran before the refused insert, so the delete and the
    // inserts are undone together.
    QCOMPARE(AssignmentSite::allRows(f.test.db(), f.table), before);
    // The database's own error text must reach the log. On failure, the whole log is printed.
    QVERIFY2(log.textOf(QStringLiteral("palvenor.messages")).contains(QStringLiteral("refused by the test")),
             qPrintable(log.allText()));

    // The marks are still there to be saved once the database takes them.
    QCOMPARE(AssignmentSite::rowShowing(f.dialog->tv2(), item).data(Qt::CheckStateRole).value<Qt::CheckState>(),
             Qt::Checked);
}

void tst_AssignmentDialog::selectAllAndNone_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("allOfThem");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s employees", name) << backend << Employees
                                            << QStringList{QStringLiteral("U01"), QStringLiteral("U02"),
                                                           QStringLiteral("U03"), QStringLiteral("U04")};
        QTest::addRow("%s permissions", name) << backend << Permissions
                                              << QStringList{QStringLiteral("M1|S1"), QStringLiteral("M1|S2"),
                                                             QStringLiteral("M2|S1")};
    }
}

void tst_AssignmentDialog::selectAllAndNone()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(QStringList, allOfThem);

    Fixture f(backend, kind);
    const QStringList before = AssignmentSite::allRows(f.test.db(), f.table);
    // Keeps only the "[x]" or "[ ]" prefix of record lines. Group lines start with other text and
    // are skipped, so the count equals the number of checkable items: 4 for employees, and 3 for
    // permissions because ZZ/S1 is not listed.
    const auto marks = [&f] {
        QStringList found;
        for (const QString &line : f.assignList()) {
            if (line.startsWith(u'['))
                found.append(line.left(3));
        }
        return found;
    };
    // N1 and N2 are looked up among tv2's children. They must also be on tv2's action list, which
    // with ActionsContextMenu makes them its right-click menu.
    auto *all = f.dialog->tv2()->findChild<QAction *>(QStringLiteral("N1"));
    auto *none = f.dialog->tv2()->findChild<QAction *>(QStringLiteral("N2"));
    QVERIFY(all && none);
    QCOMPARE(all->text(), QStringLiteral("全选"));
    QCOMPARE(none->text(), QStringLiteral("全不选"));
    QVERIFY(f.dialog->tv2()->actions().contains(all));
    QCOMPARE(f.dialog->tv2()->contextMenuPolicy(), Qt::ActionsContextMenu);

    all->trigger();
    QCOMPARE(marks(), QStringList(allOfThem.size(), QStringLiteral("[x]")));
    // Select all leaves the current record on the first item.
    QCOMPARE(f.dialog->assignList().recNo(), 1);
    none->trigger();
    QCOMPARE(marks(), QStringList(allOfThem.size(), QStringLiteral("[ ]")));
    // Both actions only change marks in memory; nothing reaches the table until a save.
    QCOMPARE(AssignmentSite::allRows(f.test.db(), f.table), before);

    all->trigger();
    f.click("tbqx");
    // Saving after select all writes one row per item, including U01 himself for employees.
    QCOMPARE(f.rowsOf(QStringLiteral("U01")), allOfThem);
}

// After OK, U01's rows are gone, so he leaves the user list and the next user becomes current with
// his own marks: U03 with U01 for employees, U02 with 采购单 for permissions. After Cancel, both
// lists and the table are unchanged.
void tst_AssignmentDialog::deleteAssignments_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QStringList>("usersAfter");
    QTest::addColumn<QStringList>("assignListAfter");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s employees, OK", name)
            << backend << Employees << MessageAnswer::Ok << QStringList{QStringLiteral("U03 李大明")}
            << QStringList{QStringLiteral("[x] U01 王大明"), QStringLiteral("[ ] U02 王小明"),
                           QStringLiteral("[ ] U03 李大明"), QStringLiteral("[ ] U04 张三")};
        QTest::addRow("%s employees, cancel", name)
            << backend << Employees << MessageAnswer::Cancel
            << QStringList{QStringLiteral("U01 王大明"), QStringLiteral("U03 李大明")}
            << QStringList{QStringLiteral("[ ] U01 王大明"), QStringLiteral("[x] U02 王小明"),
                           QStringLiteral("[x] U03 李大明"), QStringLiteral("[ ] U04 张三")};
        QTest::addRow("%s permissions, OK", name)
            << backend << Permissions << MessageAnswer::Ok << QStringList{QStringLiteral("U02 王小明")}
            << QStringList{QStringLiteral("主模块 : M2->采购"), QStringLiteral("[x] 采购单"),
                           QStringLiteral("主模块 : M1->销售"), QStringLiteral("[ ] 报价"), QStringLiteral("[ ] 订单")};
        QTest::addRow("%s permissions, cancel", name)
            << backend << Permissions << MessageAnswer::Cancel
            << QStringList{QStringLiteral("U01 王大明"), QStringLiteral("U02 王小明")}
            << QStringList{QStringLiteral("主模块 : M2->采购"), QStringLiteral("[ ] 采购单"),
                           QStringLiteral("主模块 : M1->销售"), QStringLiteral("[ ] 报价"), QStringLiteral("[x] 订单")};
    }
}

void tst_AssignmentDialog::deleteAssignments()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(MessageAnswer, answer);
    QFETCH(QStringList, usersAfter);
    QFETCH(QStringList, assignListAfter);

    Fixture f(backend, kind);
    const QStringList before = AssignmentSite::allRows(f.test.db(), f.table);
    // The queued answer is what the recorder returns for the confirmation box, so no real box has
    // to be answered.
    f.messages.enqueue(answer);
    f.click("tbyhdelete");
    // Both kinds use the same confirmation text.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("请确定要删除此权限吗？")});
    QCOMPARE(f.messages.last().caption, QStringLiteral("警告信息!"));
    QCOMPARE(f.messages.last().buttons, MessageButtons::OkCancel);
    QCOMPARE(f.users(), usersAfter);
    QCOMPARE(f.assignList(), assignListAfter);
    if (answer == MessageAnswer::Ok) {
        // Only U01's rows go; every other user's rows, ADMIN's included, stay.
        QVERIFY(f.rowsOf(QStringLiteral("U01")).isEmpty());
        QCOMPARE(AssignmentSite::allRows(f.test.db(), f.table), othersThanU01(before));
    } else {
        QCOMPARE(AssignmentSite::allRows(f.test.db(), f.table), before);
    }
}

void tst_AssignmentDialog::failingDeleteKeepsTheLists_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s employees", name) << backend << Employees;
        QTest::addRow("%s permissions", name) << backend << Permissions;
    }
}

void tst_AssignmentDialog::failingDeleteKeepsTheLists()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);

    Fixture f(backend, kind);
    // The picked U04 has no rows yet, so a reload after the delete would drop him from the list.
    // clickUser(0) then makes U01 current again, so the delete targets U01's stored rows.
    f.dialog->addPickedUser(QStringLiteral("U04"), QStringLiteral("张三"));
    f.clickUser(0);
    const QStringList users = f.users();
    const QStringList before = AssignmentSite::allRows(f.test.db(), f.table);
    AssignmentSite::refuse(f.test.db(), f.table, Refused::Delete);

    LogRecorder log;
    f.click("tbyhdelete");
    // No answer is queued, yet the delete is still attempted, as the error message that follows
    // the confirmation shows.
    QCOMPARE(f.messages.texts(), (QStringList{QStringLiteral("请确定要删除此权限吗？"), QStringLiteral("删除失败！")}));
    QCOMPARE(f.messages.last().caption, QStringLiteral("错误信息"));
    QCOMPARE(f.messages.last().icon, MessageIcon::Error);
    // The refused delete leaves every row in place.
    QCOMPARE(AssignmentSite::allRows(f.test.db(), f.table), before);
    // Not reloaded: the picked user, who has no rows yet, is still listed.
    QCOMPARE(f.users(), users);
    QVERIFY2(log.textOf(QStringLiteral("palvenor.messages")).contains(QStringLiteral("refused by the test")),
             qPrintable(log.allText()));
}

// emptyTable removes every row except ADMIN's, so no user is listed. Otherwise ADMIN is picked and
// becomes current.
void tst_AssignmentDialog::nothingToDo_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("emptyTable");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s employees, no user listed", name) << backend << Employees << true;
        QTest::addRow("%s employees, administrator", name) << backend << Employees << false;
        QTest::addRow("%s permissions, no user listed", name) << backend << Permissions << true;
        QTest::addRow("%s permissions, administrator", name) << backend << Permissions << false;
    }
}

void tst_AssignmentDialog::nothingToDo()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(bool, emptyTable);

    // Built by hand rather than with Fixture, because the table has to be emptied before the
    // dialog is shown and loads its lists.
    TestDatabase test(backend);
    AssignmentSite::seed(test.db());
    const QString table = kind == Employees ? QStringLiteral("sy_Userf") : QStringLiteral("sy_purviewf");
    // ADMIN's rows are kept, yet the user list must come out empty, because ADMIN is never listed
    // from the table.
    if (emptyTable)
        DbQuery::execute(test.db(), QStringLiteral("delete from %1 where userID <> 'ADMIN'").arg(table));
    FakeLauncher launcher(&test.db());
    MessageRecorder messages;
    std::unique_ptr<AssignmentDialog> dialog;
    if (kind == Employees)
        dialog = std::make_unique<TfrmUserF>(launcher);
    else
        dialog = std::make_unique<TfrmpurviewF>(launcher);
    dialog->show();
    const QStringList before = AssignmentSite::allRows(test.db(), table);

    if (emptyTable) {
        // With no current user, both save and delete must do nothing and show no message.
        QVERIFY(dialog->userList().isEmpty());
        QVERIFY(AssignmentSite::shown(dialog->tv2()).isEmpty());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("tbqx")), Qt::LeftButton);
    } else {
        // Only a picked administrator can be current: his rows are never deleted.
        dialog->addPickedUser(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
        // addPickedUser makes the picked user the current record, as its UserID shows.
        QCOMPARE(dialog->userList().value(QStringLiteral("UserID")).toString(), QStringLiteral("ADMIN"));
    }
    // Delete must neither ask for confirmation nor touch ADMIN's rows, in either branch.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("tbyhdelete")), Qt::LeftButton);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(AssignmentSite::allRows(test.db(), table), before);
}

// nameFilter is expected to leave picked as the first row of the picker's grid. Neither picked
// user owns rows in that table, so after saving, savedRows holds only the checked item.
void tst_AssignmentDialog::pickedUserLivesInMemoryUntilSaved_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("nameFilter");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("savedRows");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s employees", name) << backend << Employees << QStringLiteral("王 小") << QStringLiteral("U02 王小明")
                                            << QStringLiteral("U04") << QStringList{QStringLiteral("U04")};
        QTest::addRow("%s permissions", name) << backend << Permissions << QStringLiteral("李")
                                              << QStringLiteral("U03 李大明") << QStringLiteral("报价")
                                              << QStringList{QStringLiteral("M1|S2")};
    }
}

void tst_AssignmentDialog::pickedUserLivesInMemoryUntilSaved()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(QString, nameFilter);
    QFETCH(QString, picked);
    QFETCH(QString, item);
    QFETCH(QStringList, savedRows);

    Fixture f(backend, kind);
    const QStringList before = AssignmentSite::allRows(f.test.db(), f.table);
    const QStringList usersBefore = f.users();

    bool pickerSeen = false;
    // The picker runs modally inside the click on tbyhup, so it is handled from a queued zero
    // timer, like the command dialogs.
    QTimer::singleShot(0, this, [&] {
        auto *picker = qobject_cast<TFrmUserFHelp *>(QApplication::activeModalWidget());
        if (!picker)
            return;
        pickerSeen = true;
        // The picker must be exposed before visualRect gives usable coordinates for the clicks.
        if (QTest::qWaitForWindowExposed(picker)) {
            picker->userNameEdit()->setText(nameFilter);
            // A double-click is a press and release, then the double-click itself.
            const QPoint row = picker->grid()->visualRect(picker->grid()->model()->index(0, 0)).center();
            QTest::mouseClick(picker->grid()->viewport(), Qt::LeftButton, {}, row);
            QTest::mouseDClick(picker->grid()->viewport(), Qt::LeftButton, {}, row);
        }
        // Should the double-click not have chosen, the checks below fail instead of waiting here.
        if (picker->isVisible())
            picker->reject();
    });
    f.click("tbyhup");
    // Catches a picker that never appeared, where the lambda would otherwise have returned
    // silently.
    QVERIFY(pickerSeen);

    // The picked user is current, with nothing marked yet.
    QCOMPARE(f.users(), usersBefore + QStringList{picked});
    // The picked user is appended after the existing rows, so its row index equals the old row
    // count.
    QCOMPARE(f.dialog->tv1()->currentIndex().row(), usersBefore.size());
    for (const QString &line : f.assignList())
        QVERIFY2(!line.startsWith(QStringLiteral("[x]")), qPrintable(line));
    // Picking writes nothing; the user exists only in the dialog until a save.
    QCOMPARE(AssignmentSite::allRows(f.test.db(), f.table), before);

    f.check(item, true);
    f.click("tbqx");
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("数据保存成功！")});
    // left(3) takes the user ID from the shown line, for example "U02" from "U02 王小明".
    QCOMPARE(f.rowsOf(picked.left(3)), savedRows);
}

void tst_AssignmentDialog::sameUserTwice_data()
{
    addKindAndItemRows();
}

void tst_AssignmentDialog::sameUserTwice()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, kind);
    QFETCH(QString, item);

    Fixture f(backend, kind);
    const QStringList firstList = f.assignList();
    const qsizetype rowsBefore = f.rowsOf(QStringLiteral("U01")).size();
    // Picking a user who is already listed adds a second row for him instead of selecting the
    // first one, and shows his stored marks.
    f.dialog->addPickedUser(QStringLiteral("U01"), QStringLiteral("王大明"));
    QCOMPARE(f.users().count(QStringLiteral("U01 王大明")), 2);
    QCOMPARE(f.assignList(), firstList);

    // Saved from the second row ...
    f.check(item, true);
    f.click("tbqx");
    const QStringList saved = f.rowsOf(QStringLiteral("U01"));
    // The save from the second row adds exactly the one checked item.
    QCOMPARE(saved.size(), rowsBefore + 1);
    // ... and read back through the first.
    f.clickUser(0);
    // Clicking the first row reloads from the database, so it now shows the saved item as well,
    // unlike firstList.
    QVERIFY(f.assignList() != firstList);
    f.click("tbqx");
    // Saving again from the first row writes back the same rows, with nothing duplicated or lost.
    QCOMPARE(f.rowsOf(QStringLiteral("U01")), saved);
}

void tst_AssignmentDialog::keyboard_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("employees") << Employees;
    QTest::newRow("permissions") << Permissions;
}

void tst_AssignmentDialog::keyboard()
{
    QFETCH(QString, kind);

    // Keyboard handling does not depend on the backend, so SQLite alone is used.
    Fixture f(DbBackend::Sqlite, kind);
    // The dialog has to be the active window for focus and key events to reach its widgets; tv1
    // must then hold the first focus.
    QApplication::setActiveWindow(f.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    QCOMPARE(QApplication::focusWidget(), f.dialog->tv1());

    // Tab goes from the left list to the right list, then along the buttons.
    QStringList order;
    // Five Tabs trace the tab order starting from tv1. Each key goes to whichever widget has the
    // focus at that moment.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, (QStringList{QStringLiteral("tv2"), QStringLiteral("tbyhup"), QStringLiteral("tbqx"),
                                 QStringLiteral("tbyhdelete"), QStringLiteral("tbclose")}));

    // Space marks the current item of the right list.
    MemGridView *tv2 = f.dialog->tv2();
    tv2->setFocus();
    // The first unchecked item; rowShowing() skips top-level group rows. That is U01 himself for
    // employees, and 采购单 for permissions.
    const QModelIndex item = AssignmentSite::rowShowing(tv2, QStringLiteral("[ ]"));
    tv2->setCurrentIndex(item);
    QTest::keyClick(tv2, Qt::Key_Space);
    QCOMPARE(item.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    // Enter presses the button that has the focus.
    auto *save = f.dialog->findChild<QPushButton *>(QStringLiteral("tbqx"));
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("数据保存成功！")});
    // Space added one row to the stored ones: U01 next to U02 and U03 makes 3 for employees, and
    // 采购单 next to 订单 makes 2 for permissions.
    QCOMPARE(f.rowsOf(QStringLiteral("U01")).size(), kind == Employees ? 3 : 2);

    // Escape closes the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!f.dialog->isVisible());
    // Escape rejects the dialog, so result() reports QDialog::Rejected.
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
}

// QTEST_MAIN runs every private slot, and each data row gets its own fresh Fixture and database.
QTEST_MAIN(tst_AssignmentDialog)
#include "tst_assignmentdialog.moc"
