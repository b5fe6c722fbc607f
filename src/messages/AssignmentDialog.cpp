/*
 * Drives the administration dialog of one per-user assignment table. The left grid lists the users
 * with rows in the kind's table, and the right grid lists every candidate with a check column;
 * both grids sit on in-memory tables filled from AssignmentQueries. The first show loads the left
 * list and then the right list for its current user. Moving to another left row reloads the right
 * list, and so does a click on the row that was already current, which an event filter detects by
 * recording the row before the press. Save turns the checked rows into column values and replaces
 * the user's rows; delete removes them and reloads both lists.
 */
#include "AssignmentDialog.h"

#include "MemGridView.h"
#include "U_UserFHelp.h"
#include "data/QueryHelpers.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "shell/ModuleLauncher.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString UserIdField = QStringLiteral("UserID");
const QString SelField = QStringLiteral("sel");
const QString InformationCaption = QStringLiteral("提示信息");
// tbyhdeleteClick returns without asking when the current left user has this id.
const QString Administrator = QStringLiteral("ADMIN");

} // namespace

// kind.table is dereferenced here, so it must be set; m_kind only refers to kind, so kind must
// outlive the dialog.
AssignmentDialog::AssignmentDialog(ModuleLauncher &launcher, const AssignmentKind &kind, QWidget *parent)
    : QDialog(parent)
    , m_launcher(launcher)
    , m_kind(kind)
    , m_queries(launcher.database(), *kind.table)
{
    setWindowTitle(kind.caption);
    resize(kind.clientSize);

    m_toolbar = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_toolbar);
    buttons->setContentsMargins(0, 0, 0, 0);
    QPushButton *choose = addButton(QStringLiteral("tbyhup"), QStringLiteral("用户选择"), &AssignmentDialog::tbyhupClick);
    QPushButton *save = addButton(QStringLiteral("tbqx"), kind.saveText, &AssignmentDialog::tbqxClick);
    QPushButton *remove = addButton(QStringLiteral("tbyhdelete"), kind.deleteText, &AssignmentDialog::tbyhdeleteClick);
    QPushButton *close = addButton(QStringLiteral("tbclose"), QStringLiteral("关闭"), &AssignmentDialog::tbcloseClick);
    buttons->addStretch();

    // The two empty arguments sit where the right grid passes its group field and caption, so the
    // left list is not grouped.
    auto *users = new MemGridModel(m_users,
                                   {{UserIdField, QStringLiteral("编号"), 98},
                                    {QStringLiteral("UserName"), QStringLiteral("名称"), 109}},
                                   {}, {}, this);
    m_tv1 = new MemGridView(users, this);
    m_tv1->setObjectName(QStringLiteral("tv1"));
    m_tv1->setAccessibleName(QStringLiteral("用户列表"));
    m_tv1->setFixedWidth(245);
    // The filter runs before the view handles a press, which lets eventFilter read the row that
    // was current before the click.
    m_tv1->viewport()->installEventFilter(this);
    connect(m_tv1, &MemGridView::currentRecordChanged, this, [this] { guarded(this, [this] { InitAssignList(); }); });
    // Example: row 2 is current and the user clicks row 2, so m_rowBeforePress is 2 and
    // tv1CellClick reloads. A click on row 4 reloads through currentRecordChanged, and because 2
    // differs from 4 there is no second load.
    connect(m_tv1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on another row has reloaded the list through the row change already.
        if (index.row() == m_rowBeforePress)
            guarded(this, [this] { tv1CellClick(); });
    });

    // The check column comes first and reads the candidate statements' sel field; the kind's own
    // columns follow it.
    QList<MemGridModel::Column> assignColumns{{SelField, QStringLiteral("选择"), 50, true}};
    assignColumns += kind.assignColumns;
    auto *assign = new MemGridModel(m_assign, assignColumns, kind.groupField, kind.groupCaption, this);
    m_tv2 = new MemGridView(assign, this);
    m_tv2->setObjectName(QStringLiteral("tv2"));
    m_tv2->setAccessibleName(QStringLiteral("分配列表"));
    m_tv2->setContextMenuPolicy(Qt::ActionsContextMenu);
    addMenuItem(QStringLiteral("N1"), QStringLiteral("全选"), &AssignmentDialog::N1Click);
    addMenuItem(QStringLiteral("N2"), QStringLiteral("全不选"), &AssignmentDialog::N2Click);

    // The right list takes the space right of the left list.
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_tv1);
    lists->addWidget(m_tv2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addLayout(lists, 1);

    setTabOrder(m_tv1, m_tv2);
    setTabOrder(m_tv2, choose);
    setTabOrder(choose, save);
    setTabOrder(save, remove);
    setTabOrder(remove, close);
    m_tv1->setFocus();
}

AssignmentDialog::~AssignmentDialog()
{
    // The grids ask their models while QWidget's destructor hides them, after the tables
    // (members) are gone: the grids go first, without this dialog watching them.
    m_tv1->viewport()->removeEventFilter(this);
    delete m_tv1;
    delete m_tv2;
}

// Field definitions are copied before the records, so the table's fields follow the query's
// columns.
void AssignmentDialog::InitUserList()
{
    QSqlQuery query = m_queries.assignedUsers();
    CopyFieldDefs(query, m_users);
    CopyRecords(query, m_users);
}

void AssignmentDialog::InitAssignList()
{
    // With no left user the right list keeps whatever it held.
    if (m_users.isEmpty())
        return;
    QSqlQuery query = m_queries.candidates(currentUserId());
    CopyFieldDefs(query, m_assign);
    CopyRecords(query, m_assign);
}

// The user id is read before the try, so the log line can name it. An AppError from markedItems (a
// missing field) or from the replace is logged, and the caller gets false.
bool AssignmentDialog::SaveAssign()
{
    const QString userId = currentUserId();
    try {
        const QList<QStringList> marked = markedItems();
        m_queries.replaceAssignments(userId, marked);
        return true;
    } catch (const AppError &error) {
        qCWarning(lcMessages).noquote() << "Saving the rows of" << m_kind.table->name << "for" << userId
                                        << "failed:" << error.message();
        return false;
    }
}

void AssignmentDialog::tv1CellClick()
{
    InitAssignList();
}

void AssignmentDialog::tbyhupClick()
{
    TFrmUserFHelp picker(m_launcher, this);
    if (picker.exec() == QDialog::Accepted)
        addPickedUser(picker.UserID().trimmed(), picker.UserName().trimmed());
}

void AssignmentDialog::tbqxClick()
{
    // Nothing is saved and no message appears when either list is empty. An empty right list would
    // otherwise turn into a save that deletes all of the user's rows.
    if (m_users.isEmpty() || m_assign.isEmpty())
        return;
    if (SaveAssign())
        MessageBoxes::show(this, QStringLiteral("数据保存成功！"), InformationCaption, MessageIcon::None);
    else
        MessageBoxes::show(this, QStringLiteral("数据保存失败！"), InformationCaption, MessageIcon::Error);
}

void AssignmentDialog::tbyhdeleteClick()
{
    if (m_users.isEmpty())
        return;
    const QString userId = currentUserId();
    if (userId == Administrator)
        return;
    if (MessageBoxes::show(this, QStringLiteral("请确定要删除此权限吗？"), QStringLiteral("警告信息!"), MessageIcon::Warning,
                           MessageButtons::OkCancel)
        != MessageAnswer::Ok)
        return;
    try {
        // A single delete statement with no confirmation beyond the question above; a failure
        // leaves both lists as they were.
        m_queries.deleteAssignments(userId);
    } catch (const AppError &error) {
        qCWarning(lcMessages).noquote() << "Deleting the rows of" << m_kind.table->name << "for" << userId
                                        << "failed:" << error.message();
        MessageBoxes::show(this, QStringLiteral("删除失败！"), QStringLiteral("错误信息"), MessageIcon::Error);
        return;
    }
    // The user has no rows left, so reloading the left list drops them, and the right list follows
    // the new current row.
    InitUserList();
    InitAssignList();
}

void AssignmentDialog::tbcloseClick()
{
    close();
}

void AssignmentDialog::N1Click()
{
    markAll(true);
}

void AssignmentDialog::N2Click()
{
    markAll(false);
}

void AssignmentDialog::addPickedUser(const QString &userId, const QString &userName)
{
    // The picked user goes in as a new row whether or not the left list already holds that id.
    // InitAssignList reads the table's current row, so the row is posted and the grid follows the
    // table first.
    m_users.append();
    m_users.setValue(UserIdField, userId);
    m_users.setValue(QStringLiteral("UserName"), userName);
    m_users.post();
    m_tv1->followTable();
    InitAssignList();
}

void AssignmentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs again each time the dialog is shown, for example after a restore; the lists
    // are loaded only on the first.
    if (m_shown)
        return;
    m_shown = true;
    guarded(this, [this] { FormShow(); });
}

bool AssignmentDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tv1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_rowBeforePress = m_tv1->currentIndex().row();
    return QDialog::eventFilter(watched, event);
}

void AssignmentDialog::FormShow()
{
    InitUserList();
    InitAssignList();
}

QString AssignmentDialog::currentUserId() const
{
    return m_users.value(UserIdField).toString().trimmed();
}

// Field indexes are resolved once, in the order of the table's columns, and a missing one throws
// before any row is read. For the permissions table each checked row yields its ModuleID and
// ModuleSubID values in that order, matching the :v0 and :v1 placeholders of the insert.
QList<QStringList> AssignmentDialog::markedItems() const
{
    const int sel = m_assign.fieldIndex(SelField);
    QList<int> fields;
    for (const AssignmentTable::Column &column : m_kind.table->columns) {
        fields.append(m_assign.fieldIndex(column.listField));
        if (fields.constLast() < 0)
            throw AppError(QStringLiteral("The right list has no field %1").arg(column.listField));
    }

    QList<QStringList> marked;
    for (int row = 0; row < m_assign.recordCount(); ++row) {
        // sel holds 1 or 0 from the statement, or the value set through the check column; both
        // convert with toBool.
        if (!m_assign.data(m_assign.index(row, sel)).toBool())
            continue;
        QStringList values;
        for (const int field : fields)
            values.append(m_assign.data(m_assign.index(row, field)).toString().trimmed());
        marked.append(values);
    }
    return marked;
}

// Marks are set by walking the table cursor and posting each row; afterwards the cursor is back on
// the first row.
void AssignmentDialog::markAll(bool selected)
{
    if (m_assign.isEmpty())
        return;
    m_assign.first();
    while (!m_assign.eof()) {
        m_assign.setValue(SelField, selected);
        m_assign.post();
        m_assign.next();
    }
    m_assign.first();
}

// Buttons are added to the toolbar layout in call order, and the stretch added after them keeps
// them left-aligned. Each handler is a member pointer run inside guarded.
QPushButton *AssignmentDialog::addButton(const QString &name, const QString &text, void (AssignmentDialog::*handler)())
{
    auto *button = new QPushButton(text, m_toolbar);
    button->setObjectName(name);
    m_toolbar->layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
    return button;
}

// m_tv2 uses ActionsContextMenu, so each action added here becomes an entry of its right-click
// menu.
QAction *AssignmentDialog::addMenuItem(const QString &name, const QString &text, void (AssignmentDialog::*handler)())
{
    auto *action = new QAction(text, m_tv2);
    action->setObjectName(name);
    m_tv2->addAction(action);
    connect(action, &QAction::triggered, this, [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
    return action;
}
