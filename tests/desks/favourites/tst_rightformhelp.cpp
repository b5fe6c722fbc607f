/*
 * Qt Test suite for TfrmRightFormHelp, the module picker, once per backend. It checks which
 * modules and sub-modules the picker offers for fuserId, with an empty id offering every valid
 * one, and how choosing a sub-module by double-click or Enter appends to CDS_Sel. It also checks
 * that a sub-module id already chosen is refused with a message, and how OK, Close, Escape and
 * Enter end the dialog. Helpers find grid columns by header caption.
 */
#include "FavouriteSite.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "widgets/U_RightFormHelp.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// "module: sub-module, sub-module" for every module the picker offers, walking the module grid.
QStringList offered(TfrmRightFormHelp &picker)
{
    QStringList result;
    QAbstractItemModel *modules = picker.moduleGrid()->model();
    QAbstractItemModel *subs = picker.subModuleGrid()->model();
    // Returns -1 for an unknown caption; index(row, -1) is then invalid and reads as an empty
    // string.
    const auto column = [](QAbstractItemModel *model, const QString &caption) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        }
        return -1;
    };
    for (int row = 0; row < modules->rowCount(); ++row) {
        // Making a module row current refreshes the sub-module grid, which is read right after for
        // that module.
        picker.moduleGrid()->setCurrentIndex(modules->index(row, column(modules, QStringLiteral("模块组名称"))));
        QStringList names;
        for (int sub = 0; sub < subs->rowCount(); ++sub)
            names << subs->index(sub, column(subs, QStringLiteral("模块名称"))).data().toString();
        // One entry per module, e.g. "采购: 采购入库, 采购订单".
        result << modules->index(row, column(modules, QStringLiteral("模块组名称"))).data().toString() + QStringLiteral(": ")
                + names.join(QStringLiteral(", "));
    }
    return result;
}

// Selects the module row of the grid and chooses its sub-module row as a double-click does.
void choose(TfrmRightFormHelp &picker, int moduleRow, int subRow)
{
    QTableView *modules = picker.moduleGrid();
    // Keeps each grid's current column, so only the row changes.
    modules->setCurrentIndex(modules->model()->index(moduleRow, modules->currentIndex().column()));
    QTableView *subs = picker.subModuleGrid();
    const QModelIndex index = subs->model()->index(subRow, subs->currentIndex().column());
    const QRect cell = subs->visualRect(index);
    // A failed QVERIFY returns from choose only; the failure is recorded and the calling test goes
    // on.
    QVERIFY(cell.isValid());
    // A double-click as the system delivers it: a click, then the second press as a double-click.
    QTest::mouseClick(subs->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(subs->viewport(), Qt::LeftButton, {}, cell.center());
}

// Walks CDS_Sel from first to eof, which leaves its cursor at the end, and formats each row as
// "moduleId/ModulesubID formName".
QStringList selection(TfrmRightFormHelp &picker)
{
    QStringList rows;
    MemTable &sel = picker.CDS_Sel;
    for (sel.first(); !sel.eof(); sel.next())
        rows << sel.value(QStringLiteral("moduleId")).toString() + u'/' + sel.value(QStringLiteral("ModulesubID")).toString()
                + u' ' + sel.value(QStringLiteral("formName")).toString();
    return rows;
}

} // namespace

class TestRightFormHelp : public QObject
{
    Q_OBJECT

private slots:
    void offersModulesTheUserMayUse_data();
    void offersModulesTheUserMayUse();
    void refusesAChosenSubModuleId_data();
    void refusesAChosenSubModuleId();
    void okNeedsASelection_data();
    void okNeedsASelection();
};

void TestRightFormHelp::offersModulesTheUserMayUse_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QStringList>("expected");
    QStringList reports;
    // Padded to two digits, e.g. 报表01 to 报表22, matching the sub-module names in the seed.
    for (int i = 1; i <= 22; ++i)
        reports << QStringLiteral("报表%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString allReports = QStringLiteral("报表: ") + reports.join(QStringLiteral(", "));
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // Invalid sub-modules never; sub-modules in Idx order.
        QTest::addRow("%s everything", b) << backend << ""
                                          << QStringList{"采购: 采购入库, 采购订单", "销售: 销售订单, 销售出库",
                                                         "库存: 库存查询明细", allReports};
        // CG02 through a role; XS01 directly, which gives no right on CG01 of the same sub-module id.
        QTest::addRow("%s direct and role rights", b) << backend << "U1"
                                                      << QStringList{"采购: 采购入库", "销售: 销售订单"};
        QTest::addRow("%s blanks around the user", b) << backend << " U1 "
                                                      << QStringList{"采购: 采购入库", "销售: 销售订单"};
        QTest::addRow("%s no rights", b) << backend << "U9" << QStringList{};
    }
}

void TestRightFormHelp::offersModulesTheUserMayUse()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, userId);
    QFETCH(QStringList, expected);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());

    TfrmRightFormHelp picker(test.db());
    picker.fuserId = userId;
    picker.show();
    QCOMPARE(picker.windowTitle(), QStringLiteral("用户模块"));
    QCOMPARE(offered(picker), expected);
    QCOMPARE(picker.subModuleGrid()->model()->rowCount() > 0, !expected.isEmpty());
}

void TestRightFormHelp::refusesAChosenSubModuleId_data()
{
    // These rows carry only the backend.
    TestDatabase::addBackendColumn();
}

void TestRightFormHelp::refusesAChosenSubModuleId()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    MessageRecorder messages;

    // fuserId is left unset, so every valid module is offered, as in the "everything" case.
    TfrmRightFormHelp picker(test.db());
    picker.show();
    choose(picker, 0, 1); // 采购订单, CG/01
    QCOMPARE(messages.count(), 0);
    // Choosing the same sub-module again is refused with a message naming the module already
    // chosen.
    choose(picker, 0, 1);
    QCOMPARE(messages.texts(), QStringList{"已存在模块：采购订单"});
    QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
    // The same sub-module id under another module counts as chosen.
    choose(picker, 1, 0); // 销售订单, XS/01
    QCOMPARE(messages.texts(), (QStringList{"已存在模块：采购订单", "已存在模块：销售订单"}));

    // Enter on a sub-module chooses it too.
    QTableView *subs = picker.subModuleGrid();
    subs->setFocus();
    // XS/02 has a sub-module id not chosen yet, so Enter adds it with no message.
    subs->setCurrentIndex(subs->model()->index(1, subs->currentIndex().column())); // 销售出库
    QTest::keyClick(subs, Qt::Key_Return);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(selection(picker), (QStringList{"CG/01 采购订单", "XS/02 销售出库"}));
    QCOMPARE(picker.selectionGrid()->model()->rowCount(), 2);
    QVERIFY(picker.isVisible()); // Enter chose; it did not end the dialog
}

void TestRightFormHelp::okNeedsASelection_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("chooseFirst");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("result");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // OK with nothing chosen keeps the picker open and its result Rejected.
        QTest::addRow("%s ok with nothing chosen", b) << backend << false << "ok" << true << int(QDialog::Rejected);
        QTest::addRow("%s ok with a choice", b) << backend << true << "ok" << false << int(QDialog::Accepted);
        QTest::addRow("%s close with a choice", b) << backend << true << "close" << false << int(QDialog::Rejected);
        QTest::addRow("%s escape with a choice", b) << backend << true << "escape" << false << int(QDialog::Rejected);
        QTest::addRow("%s enter on ok", b) << backend << true << "enter" << false << int(QDialog::Accepted);
    }
}

void TestRightFormHelp::okNeedsASelection()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, chooseFirst);
    QFETCH(QString, end);
    QFETCH(bool, visible);
    QFETCH(int, result);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());

    TfrmRightFormHelp picker(test.db());
    picker.fuserId = QStringLiteral("U1");
    picker.show();
    // Waits until the picker is on screen so visualRect in choose gives a real cell for the
    // clicks.
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    if (chooseFirst)
        choose(picker, 0, 0);
    if (end == QLatin1String("ok")) {
        QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    } else if (end == QLatin1String("close")) {
        QTest::mouseClick(picker.closeButton(), Qt::LeftButton);
    } else if (end == QLatin1String("escape")) {
        QTest::keyClick(picker.subModuleGrid(), Qt::Key_Escape);
    } else {
        picker.okButton()->setFocus();
        QTest::keyClick(picker.okButton(), Qt::Key_Return);
    }
    QCOMPARE(picker.isVisible(), visible);
    QCOMPARE(picker.result(), result);
    // Ending with Close or Escape leaves the choice in CDS_Sel; only the dialog result says
    // whether it was accepted.
    QCOMPARE(picker.CDS_Sel.recordCount(), chooseFirst ? 1 : 0);
}

QTEST_MAIN(TestRightFormHelp)
#include "tst_rightformhelp.moc"
