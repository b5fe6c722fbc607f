/*
 * Lists the flow groups in a read-only grid and drives the new, modify and delete commands. The
 * rows live in m_groups, a MemTable that FlowGroupQueries::list refills on each query.
 * MemTableGrid shows that table in the QTableView, and the grid's current-row signal keeps the
 * table's record number in step with the grid. Showing the dialog runs the first query. New and
 * modify open TfrmFlowGroupInput modally, and modify and delete act on the group of the current
 * record. The first query and every button handler run inside guarded(this, ...).
 */
#include "U_FlowGroupList.h"

#include "FlowGroupQueries.h"
#include "U_FlowGroupInput.h"

#include "data/QueryHelpers.h"
#include "widgets/MemTableGrid.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "shell/ModuleLauncher.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {

// The caption of both the delete question and the failure box.
const QString Caption = QStringLiteral("提示信息");

// The grid's columns in display order, each as a field name and then header text. Visible and
// valid are shown as check boxes, and valid is marked hidden, so it is loaded but not shown.
QList<GridColumn> listColumns()
{
    return {
        {QStringLiteral("OrderIdx"), QStringLiteral("序号")},
        {QStringLiteral("groupId"), QStringLiteral("编号")},
        {QStringLiteral("System"), QStringLiteral("系统类型")},
        {QStringLiteral("flowCaption"), QStringLiteral("名称")},
        {QStringLiteral("normalPicName"), QStringLiteral("默认图片名称")},
        {QStringLiteral("hotPicName"), QStringLiteral("选择图片名称")},
        {.field = QStringLiteral("Visible"), .caption = QStringLiteral("是否显示"), .check = true},
        {.field = QStringLiteral("valid"), .caption = QStringLiteral("是否停用"), .check = true, .hidden = true},
    };
}

} // namespace

// m_model keeps a reference to m_groups. m_groups is declared before m_model, so the table already
// exists when the model is built.
TfrmFlowGroupList::TfrmFlowGroupList(ModuleLauncher &launcher, QWidget *parent)
    : QDialog(parent)
    , m_launcher(launcher)
    , m_model(new MemTableGrid(m_groups, listColumns(), this))
    , m_grid(new QTableView(this))
{
    setWindowTitle(QStringLiteral("流程组列表"));
    m_grid->setAccessibleName(windowTitle());
    resize(820, 480);

    // The grid comes first in the tab order, then the toolbar's buttons from left to right.
    auto *toolbar = new QHBoxLayout;
    addButton(*toolbar, QStringLiteral("TQry"), QStringLiteral("查询"), &TfrmFlowGroupList::TQryClick);
    addButton(*toolbar, QStringLiteral("btnNewSys"), QStringLiteral("新增"), &TfrmFlowGroupList::btnNewSysClick);
    // Enter in the grid modifies the current group.
    addButton(*toolbar, QStringLiteral("btnModSys"), QStringLiteral("修改"), &TfrmFlowGroupList::btnModSysClick)->setDefault(true);
    addButton(*toolbar, QStringLiteral("btnDelSys"), QStringLiteral("删除"), &TfrmFlowGroupList::btnDelSysClick);
    addButton(*toolbar, QStringLiteral("TClose"), QStringLiteral("关闭"), &TfrmFlowGroupList::TCloseClick);
    toolbar->addStretch();

    // FormCreate: the grid fills the window below the toolbar.
    m_grid->setObjectName(QStringLiteral("grid"));
    m_model->attach(*m_grid);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the read-only grid for the buttons; the arrows move in it.
    m_grid->setTabKeyNavigation(false);
    // The grid's rows count from 0 and the table's record numbers from 1. Row 2 becoming current
    // makes record 3 current.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_groups.setRecNo(current.row() + 1); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(m_grid);
    m_grid->setFocus();
}

// The grid and its model read m_groups: they go before it does.
TfrmFlowGroupList::~TfrmFlowGroupList()
{
    delete m_grid;
    delete m_model;
}

// Parents the button to the dialog, adds it to the toolbar and connects its click to the given
// member function. The call goes through a pointer-to-member, wrapped in guarded.
QPushButton *TfrmFlowGroupList::addButton(QHBoxLayout &toolbar, const QString &name, const QString &text,
                                          void (TfrmFlowGroupList::*handler)())
{
    auto *button = new QPushButton(text, this);
    toolbar.addWidget(button);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
    return button;
}

void TfrmFlowGroupList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show that the program asks for, through exec or show, runs the query. A spontaneous
    // show from the window system, such as a restore after minimizing, does not query again.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TfrmFlowGroupList::FormShow()
{
    TQryClick();
}

void TfrmFlowGroupList::TQryClick()
{
    {
        // The suspender lives until the inner block closes, so the field definitions and the rows
        // are both replaced before selectRecord runs.
        MemTable::UpdateSuspender suspended(m_groups);
        QSqlQuery query = FlowGroupQueries::list(m_launcher.database());
        CopyFieldDefs(query, m_groups);
        CopyRecords(query, m_groups);
    }
    // Passes on whatever current record the refill left in the table, so that the grid shows the
    // same record.
    selectRecord(m_groups.recNo());
}

void TfrmFlowGroupList::selectRecord(int recNo)
{
    // An empty table has no record to make current, and the grid is left without a current index.
    if (m_groups.isEmpty())
        return;
    m_groups.setRecNo(recNo);
    // The index is taken from recNo() as read back from the table, not from the argument, so the
    // grid follows the record the table actually settled on.
    m_grid->setCurrentIndex(m_model->index(m_groups.recNo() - 1, 0));
}

void TfrmFlowGroupList::btnNewSysClick()
{
    // fGroupId stays empty, so the dialog creates a group. The list is queried again whether the
    // dialog was accepted or not.
    TfrmFlowGroupInput dialog(m_launcher, this);
    dialog.exec();
    TQryClick();
}

void TfrmFlowGroupList::btnModSysClick()
{
    if (m_groups.isEmpty())
        return;
    // The position is kept before the dialog runs, so that after the refresh the same row number
    // is selected again.
    const int recNo = m_groups.recNo();
    TfrmFlowGroupInput dialog(m_launcher, this);
    // The id is trimmed, so padding in the stored value does not reach the dialog.
    dialog.fGroupId = m_groups.value(QStringLiteral("groupId")).toString().trimmed();
    // A cancelled edit leaves the list as it is and runs no query.
    if (dialog.exec() != QDialog::Accepted)
        return;
    TQryClick();
    selectRecord(recNo);
}

void TfrmFlowGroupList::btnDelSysClick()
{
    if (m_groups.isEmpty())
        return;
    // Only an explicit OK deletes. Cancel, or closing the box, returns without touching the
    // database.
    if (MessageBoxes::show(this, QStringLiteral("确定要删除当前流程吗?"), Caption, MessageIcon::Question, MessageButtons::OkCancel)
        != MessageAnswer::Ok)
        return;
    const QString groupId = m_groups.value(QStringLiteral("groupId")).toString().trimmed();
    // A failure is logged with the group id and the error text, and the user sees a short box. The
    // list is then left without a new query.
    try {
        FlowGroupQueries::remove(m_launcher.database(), groupId);
    } catch (const std::exception &) {
        qCWarning(lcDesks).noquote() << "The flow group" << groupId << "cannot be deleted:" << errorText(std::current_exception());
        MessageBoxes::show(this, QStringLiteral("删除失败!"), Caption, MessageIcon::Information);
        return;
    }
    TQryClick();
}

void TfrmFlowGroupList::TCloseClick()
{
    // Closing rejects the dialog, and that is the result exec returns to the caller.
    reject();
}
