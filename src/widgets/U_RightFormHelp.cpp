/*
 * Builds a picker with three grids: module groups on the left, the current group's modules in the
 * middle, and the modules picked so far (CDS_Sel) on the right. Showing the dialog loads the
 * groups and selects the first, which loads its modules. A double-click or Enter on a module
 * appends it to CDS_Sel unless its ModulesubID is already there. OK accepts only once something
 * has been picked.
 */
#include "U_RightFormHelp.h"

#include "MemTableGrid.h"
#include "data/ModulePickerQueries.h"

#include "data/QueryHelpers.h"
#include "platform/EventGuard.h"
#include "platform/MessageBoxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Read-only and one whole row at a time; Tab leaves the grid instead of moving between cells.
QTableView *readOnlyGrid(QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setTabKeyNavigation(false);
    return view;
}

} // namespace

TfrmRightFormHelp::TfrmRightFormHelp(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("用户模块"));
    resize(900, 520);

    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(m_okButton);
    toolbar->addWidget(m_closeButton);
    toolbar->addStretch();

    m_moduleView = readOnlyGrid(this);
    m_subModuleView = readOnlyGrid(this);
    m_selectionView = readOnlyGrid(this);
    m_moduleView->setObjectName(QStringLiteral("tv1"));
    m_subModuleView->setObjectName(QStringLiteral("Tv2"));
    m_selectionView->setObjectName(QStringLiteral("Tv3"));
    m_moduleView->setFixedWidth(281);
    m_selectionView->setFixedWidth(279);

    // Each grid shows one field of its table; the other fields stay reachable through the MemTable
    // itself.
    m_moduleGrid = new MemTableGrid(m_modules, {{QStringLiteral("moduleName"), QStringLiteral("模块组名称")}}, this);
    m_subModuleGrid = new MemTableGrid(m_subModules, {{QStringLiteral("formName"), QStringLiteral("模块名称")}}, this);
    m_selectionGrid = new MemTableGrid(CDS_Sel, {{QStringLiteral("formName"), QStringLiteral("模块名称")}}, this);
    m_moduleGrid->attach(*m_moduleView);
    m_subModuleGrid->attach(*m_subModuleView);
    m_selectionGrid->attach(*m_selectionView);

    auto *grids = new QHBoxLayout;
    grids->addWidget(m_moduleView);
    grids->addWidget(m_subModuleView, 1);
    grids->addWidget(m_selectionView);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(grids, 1);

    setTabOrder(m_moduleView, m_subModuleView);
    setTabOrder(m_subModuleView, m_selectionView);
    setTabOrder(m_selectionView, m_okButton);
    setTabOrder(m_okButton, m_closeButton);

    // Connected after attach because a view has a selection model only once a model is set.
    connect(m_moduleView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { guarded(this, [&] { tv1FocusedRecordChanged(current); }); });
    connect(m_subModuleView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { guarded(this, [&] { Tv2DblClick(index); }); });
    m_subModuleView->installEventFilter(this);
    connect(m_okButton, &QPushButton::clicked, this, [this] { ToolButton1Click(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { TcloseClick(); });

    // Creates the fields of CDS_Sel before any show or pick can append to it.
    FormCreate();
}

TfrmRightFormHelp::~TfrmRightFormHelp() = default;

void TfrmRightFormHelp::FormCreate()
{
    // A pick fills only ModulesubID, formName and moduleId; Id and ModuFile are left unset here.
    CDS_Sel.create({{QStringLiteral("Id"), QMetaType(QMetaType::QString), 20},
                    {QStringLiteral("ModulesubID"), QMetaType(QMetaType::QString), 20},
                    {QStringLiteral("ModuFile"), QMetaType(QMetaType::QString), 40},
                    {QStringLiteral("formName"), QMetaType(QMetaType::QString), 50},
                    {QStringLiteral("moduleId"), QMetaType(QMetaType::QString), 20}});
}

void TfrmRightFormHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show requested by the program reloads, so restoring a minimised window does not
    // reload the grids.
    if (!event->spontaneous())
        guarded(this, [this] { LoadModules(); });
}

bool TfrmRightFormHelp::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a sub-module chooses it as a double-click does, and does not end the dialog.
    if (watched == m_subModuleView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded(this, [this] { Tv2DblClick(m_subModuleView->currentIndex()); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRightFormHelp::LoadModules()
{
    {
        // The suspender lasts only for the copy, so the grid sees the new rows before row 0 is
        // selected below.
        const MemTable::UpdateSuspender suspended(m_modules);
        QSqlQuery query = ModulePickerQueries::modules(m_db, fuserId);
        CopyFieldDefs(query, m_modules);
        CopyRecords(query, m_modules);
    }
    if (m_modules.isEmpty()) {
        // Still loads the modules with no current group, so the middle grid is refreshed as well.
        tv1FocusedRecordChanged({});
        return;
    }
    const QModelIndex first = m_moduleGrid->index(0, m_moduleGrid->columnOf(QStringLiteral("moduleName")));
    // setCurrentIndex emits nothing when the index is already current, so the handler is called
    // directly to reload that group's modules.
    if (m_moduleView->currentIndex() == first)
        tv1FocusedRecordChanged(first);
    else
        m_moduleView->setCurrentIndex(first);
    m_moduleView->setFocus();
}

void TfrmRightFormHelp::LoadSubModules()
{
    // recNo is 1-based; with no current record, the query gets an empty id.
    const QString moduleId = m_modules.recNo() > 0 ? m_modules.value(QStringLiteral("ModuleID")).toString() : QString();
    const MemTable::UpdateSuspender suspended(m_subModules);
    QSqlQuery query = ModulePickerQueries::subModules(m_db, moduleId, fuserId);
    CopyFieldDefs(query, m_subModules);
    CopyRecords(query, m_subModules);
}

void TfrmRightFormHelp::tv1FocusedRecordChanged(const QModelIndex &current)
{
    // Moves the table's current record to the row the view shows, which LoadSubModules then reads.
    if (current.isValid())
        m_modules.setRecNo(current.row() + 1);
    LoadSubModules();
    if (!m_subModules.isEmpty())
        m_subModuleView->setCurrentIndex(
            m_subModuleGrid->index(0, m_subModuleGrid->columnOf(QStringLiteral("formName"))));
}

void TfrmRightFormHelp::Tv2DblClick(const QModelIndex &index)
{
    // Also moves m_subModules to the clicked row, so the values read below are that module's.
    if (!index.isValid() || !m_subModules.setRecNo(index.row() + 1))
        return;
    const QString subId = m_subModules.value(QStringLiteral("ModulesubID")).toString().trimmed();
    const QString formName = m_subModules.value(QStringLiteral("formName")).toString();
    // Duplicates are matched by the trimmed ModulesubID only, not by name.
    if (CDS_Sel.locate({QStringLiteral("ModulesubID")}, {subId})) {
        MessageBoxes::show(this, QStringLiteral("已存在模块：") + formName.trimmed(), QStringLiteral("提示信息"),
                           MessageIcon::Information);
        return;
    }
    const MemTable::UpdateSuspender suspended(CDS_Sel);
    CDS_Sel.append();
    // The ids are stored trimmed; formName is stored as read, and only the message trims it.
    CDS_Sel.setValue(QStringLiteral("moduleId"), m_subModules.value(QStringLiteral("moduleId")).toString().trimmed());
    CDS_Sel.setValue(QStringLiteral("ModulesubID"), subId);
    CDS_Sel.setValue(QStringLiteral("formName"), formName);
    CDS_Sel.post();
}

void TfrmRightFormHelp::ToolButton1Click()
{
    // With nothing picked, OK does nothing and the dialog stays open.
    if (!CDS_Sel.isEmpty())
        accept();
}

void TfrmRightFormHelp::TcloseClick()
{
    reject();
}
