/*
 * A modal dialog that loads one module list into an in-memory table, shows it in a grid whose
 * order and custom caption cells can be edited, and writes additions, removals and edits back
 * through ModuleListQueries. The subclass says which list through description() and whose modules
 * the picker offers through pickerUserId(), and each database step asks for the description anew.
 * The grid's current row drives the table's cursor, and DeleteModule and SaveList rely on that
 * cursor. Add, remove and save catch every exception, log it through failed() and show a message
 * box. The list is loaded each time the program shows the dialog, so the caller must set
 * fPermitMaxCount and the subclass's fields before exec().
 */
#include "ModuleListEditor.h"

#include "widgets/MemTableGrid.h"
#include "widgets/U_RightFormHelp.h"

#include "app/LoginContext.h"
#include "data/QueryHelpers.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "shell/ModuleLauncher.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTime>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Title of every message box this editor shows.
const QString InfoCaption = QStringLiteral("提示信息");

// order_idx as typed in the grid: empty counts as 0, anything else must be a whole number.
int orderNumber(const QVariant &value)
{
    // Surrounding blanks are ignored: " 12 " gives 12, "" gives 0, and "1a" throws. SaveList
    // catches the throw before it calls save, so one bad cell stops the whole save and nothing is
    // written.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int order = text.toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("The order number \"%1\" is not a whole number").arg(text));
    return order;
}

} // namespace

// Builds the toolbar, the hint and the grid over m_list. Nothing is read from the database here;
// the list stays empty until the dialog is shown.
ModuleListEditor::ModuleListEditor(ModuleLauncher &launcher, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_launcher(launcher)
{
    setWindowTitle(caption);
    resize(640, 480);

    m_saveButton = new QPushButton(QStringLiteral("保存设置"), this);
    m_addButton = new QPushButton(QStringLiteral("添加模块"), this);
    m_deleteButton = new QPushButton(QStringLiteral("移除模块"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto *toolbar = new QHBoxLayout;
    for (QPushButton *button : {m_saveButton, m_addButton, m_deleteButton, m_closeButton}) {
        button->setFlat(true);
        toolbar->addWidget(button);
    }
    toolbar->addStretch();
    // The sign that a save went through (a failure has its message box).
    m_saveStatus = new QLabel(this);
    m_saveStatus->setObjectName(QStringLiteral("saveStatus"));
    toolbar->addWidget(m_saveStatus);

    m_hint = new QLabel(this);
    m_hint->setTextFormat(Qt::RichText);
    m_hint->setFrameShape(QFrame::StyledPanel);
    m_hint->setContentsMargins(8, 6, 8, 6);

    m_gridView = new QTableView(this);
    m_gridView->setObjectName(QStringLiteral("cxGrid1"));
    m_gridView->setAccessibleName(QStringLiteral("模块列表"));
    m_gridView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing any key over a cell starts editing it, so an order number can be typed straight over
    // the old one.
    m_gridView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid for the toolbar; Enter walks the cells.
    m_gridView->setTabKeyNavigation(false);
    // The filter takes Enter in the grid away from the view and moves to the next editable cell
    // instead (see eventFilter).
    m_gridView->installEventFilter(this);
    // Only the order and custom caption columns can be edited. formName comes from the join in
    // ModuleListQueries::list and is shown only.
    m_gridModel = new MemTableGrid(m_list,
                                   {{.field = QStringLiteral("order_Idx"), .caption = QStringLiteral("序号"), .editable = true},
                                    {.field = QStringLiteral("formName"), .caption = QStringLiteral("模块名称")},
                                    {.field = QStringLiteral("custom_caption"), .caption = QStringLiteral("自定义名称"), .editable = true}},
                                   this);
    m_gridModel->attach(*m_gridView);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(m_hint);
    layout->addWidget(m_gridView, 1);

    // Matches the Tab behaviour set above: grid, then the four toolbar buttons from left to right.
    setTabOrder(m_gridView, m_saveButton);
    setTabOrder(m_saveButton, m_addButton);
    setTabOrder(m_addButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_closeButton);

    // Keeps m_list's cursor on the grid's current row, so DeleteModule removes the entry the user
    // sees as current. recNo counts from 1, so grid row 0 is record 1. An invalid index leaves the
    // cursor where it was.
    connect(m_gridView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_list.setRecNo(current.row() + 1);
            });
    // Save, add and delete run inside guarded; close runs without it.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { TsaveClick(); }); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { TAddRptClick(); }); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { TDeleteClick(); }); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { TcloseClick(); });

    FormCreate();
}

ModuleListEditor::~ModuleListEditor() = default;

void ModuleListEditor::FormCreate()
{
    m_gridView->setFocus();
}

void ModuleListEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Only shows that the program triggers reload the list, so each exec() starts from the
    // database.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void ModuleListEditor::FormShow()
{
    // The limit is the caller's, so the hint names it rather than a fixed number.
    m_hint->setText(QStringLiteral("<b>温馨提示：</b>最多可以添加%1项").arg(fPermitMaxCount));
    InitList();
}

void ModuleListEditor::InitList()
{
    {
        // The suspender lives only inside these braces, so it has ended before the grid's current
        // index is set below.
        const MemTable::UpdateSuspender suspended(m_list);
        // The query is built from description() as the subclass's fields stand now.
        QSqlQuery query = ModuleListQueries::list(m_launcher.database(), description());
        CopyFieldDefs(query, m_list);
        CopyRecords(query, m_list);
    }
    // On a non-empty list the order cell of the first row becomes current, so typing edits that
    // order number at once. An empty list gets no current index.
    if (!m_list.isEmpty())
        m_gridView->setCurrentIndex(m_gridModel->index(0, m_gridModel->columnOf(QStringLiteral("order_Idx"))));
}

// Walks every row of the picker's selection, which leaves the selection's cursor at its end. The
// order 0 and empty caption are only placeholders: add numbers the new rows itself, starting at
// the list's count plus one. For example, with 4 entries the new modules get 5, 6 and so on, and
// modules already held use up no number. The login's user name is written as filler. Any exception
// is logged and shown, and the method returns false.
bool ModuleListEditor::AddModules(MemTable &selection)
{
    try {
        QList<ModuleListEntry> modules;
        for (selection.first(); !selection.eof(); selection.next())
            modules.append({selection.value(QStringLiteral("moduleId")).toString(),
                            selection.value(QStringLiteral("ModulesubID")).toString(), 0, {}});
        ModuleListQueries::add(m_launcher.database(), description(), modules, m_list.recordCount() + 1,
                               m_launcher.login().userName);
        return true;
    } catch (...) {
        failed(QStringLiteral("add modules to"), QStringLiteral("保存失败！"));
        return false;
    }
}

// Uses the table's current row, which the grid's selection keeps up to date. Any exception is
// logged and shown, and the method returns false.
bool ModuleListEditor::DeleteModule()
{
    try {
        ModuleListQueries::remove(m_launcher.database(), description(),
                                  m_list.value(QStringLiteral("module_id")).toString(),
                                  m_list.value(QStringLiteral("sub_module_id")).toString());
        return true;
    } catch (...) {
        failed(QStringLiteral("remove a module from"), QStringLiteral("移除失败！"));
        return false;
    }
}

bool ModuleListEditor::SaveList()
{
    // The loop below moves the cursor through every record. Remembering it lets the grid's current
    // entry stay put whether the save succeeds or fails.
    const int current = m_list.recNo();
    try {
        QList<ModuleListEntry> entries;
        for (m_list.first(); !m_list.eof(); m_list.next())
            entries.append({m_list.value(QStringLiteral("module_id")).toString(),
                            m_list.value(QStringLiteral("sub_module_id")).toString(),
                            orderNumber(m_list.value(QStringLiteral("order_Idx"))),
                            m_list.value(QStringLiteral("custom_caption")).toString()});
        // Restored before the database call, because the call may throw. The catch below restores
        // it as well for a throw from orderNumber.
        m_list.setRecNo(current);
        ModuleListQueries::save(m_launcher.database(), description(), entries);
        return true;
    } catch (...) {
        m_list.setRecNo(current);
        failed(QStringLiteral("save"), QStringLiteral("保存失败！"));
        return false;
    }
}

// Called only from inside a catch block, where std::current_exception() gives the exception being
// handled. Logs the table of the list and the error text, then shows the message.
void ModuleListEditor::failed(const QString &what, const QString &message)
{
    qCWarning(lcDesks).noquote() << "Could not" << what << "the module list of" << description().table << ':'
                                 << errorText(std::current_exception());
    MessageBoxes::show(this, message, InfoCaption, MessageIcon::Information);
}

void ModuleListEditor::TsaveClick()
{
    // An empty list saves nothing. The status label changes only when SaveList succeeds, so a
    // failed save leaves the time of the last good one.
    if (!m_list.isEmpty() && SaveList())
        m_saveStatus->setText(QStringLiteral("已保存 ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void ModuleListEditor::TAddRptClick()
{
    // The limit is checked against the count before picking. The picker itself does not limit how
    // many modules can be chosen.
    if (m_list.recordCount() >= fPermitMaxCount) {
        MessageBoxes::show(this, QStringLiteral("已到达最大限制个数!"), InfoCaption, MessageIcon::Information);
        return;
    }
    TfrmRightFormHelp picker(m_launcher.database(), this);
    picker.fuserId = pickerUserId();
    // On acceptance and a successful add, the whole list is reloaded so that the new rows appear
    // with their formName and their numbers.
    if (picker.exec() == QDialog::Accepted && AddModules(picker.CDS_Sel))
        InitList();
}

void ModuleListEditor::TDeleteClick()
{
    if (m_list.isEmpty())
        return;
    // Nothing happens unless the user confirms with Ok.
    if (MessageBoxes::show(this, QStringLiteral("确定要移除吗?"), InfoCaption, MessageIcon::Question,
                           MessageButtons::OkCancel)
        != MessageAnswer::Ok)
        return;
    // The entry leaves the in-memory table only after the database delete has succeeded. A failure
    // leaves both the table and the database as they were.
    if (DeleteModule())
        m_list.remove();
}

void ModuleListEditor::TcloseClick()
{
    close();
}

bool ModuleListEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_gridView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Also reached by an Enter that an open cell editor passed on after committing.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed here, so the view never handles it itself.
            moveToNextCell();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Moves through the columns in the header's visual order, so columns the user has moved are
// honoured. Hidden and non-editable cells are skipped, and the walk wraps to the first visual
// column of the next row. Example with order, name, caption: from order in row 0 it goes to
// caption in row 0 (name is read-only), then to order in row 1.
void ModuleListEditor::moveToNextCell()
{
    const QModelIndex current = m_gridView->currentIndex();
    if (!current.isValid())
        return;
    // The editable cells in the grid's order, row by row; the last one stays.
    const QHeaderView *header = m_gridView->horizontalHeader();
    int row = current.row();
    int visual = header->visualIndex(current.column());
    while (true) {
        if (++visual >= header->count()) {
            // Past the last row there is no editable cell left, so the current cell stays where it
            // is.
            if (++row >= m_gridModel->rowCount())
                return;
            visual = 0;
        }
        const int column = header->logicalIndex(visual);
        const QModelIndex next = m_gridModel->index(row, column);
        if (!header->isSectionHidden(column) && (m_gridModel->flags(next) & Qt::ItemIsEditable)) {
            m_gridView->setCurrentIndex(next);
            return;
        }
    }
}
