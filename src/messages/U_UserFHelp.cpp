/*
 * A modal user picker. The first show loads the users from AssignmentQueries::pickableUsers into
 * an in-memory table, and the grid displays that table. Typing in either filter edit builds a
 * filter text from the edits' names and tags and applies it to the table; refresh reloads the
 * list, then applies the filter again. Choosing or double-clicking a row accepts only while the
 * table has rows, and the opener then reads UserID() and UserName() of the current row. Each
 * button, edit and grid handler runs inside guarded, so an error is reported instead of leaving
 * the event loop.
 */
#include "U_UserFHelp.h"

#include "AssignmentQueries.h"
#include "MemGridModel.h"
#include "MemGridView.h"
#include "data/QueryHelpers.h"
#include "widgets/FilterTextBuilder.h"
#include "platform/EventGuard.h"
#include "shell/ModuleLauncher.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFrmUserFHelp::TFrmUserFHelp(ModuleLauncher &launcher, QWidget *parent)
    : QDialog(parent)
    , m_launcher(launcher)
{
    setObjectName(QStringLiteral("FrmUserFHelp"));
    setWindowTitle(QStringLiteral("员工信息"));
    resize(540, 542);
    // Centres the dialog on the primary screen, using the size set just above; when there is no
    // screen the dialog keeps its position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_toolbar = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_toolbar);
    buttons->setContentsMargins(0, 0, 0, 0);
    QPushButton *refresh = addButton(QStringLiteral("TBRafresh"), QStringLiteral("刷新"), &TFrmUserFHelp::TBRafreshClick);
    QPushButton *find = addButton(QStringLiteral("TBFind"), QStringLiteral("过滤"), &TFrmUserFHelp::TBFindClick);
    QPushButton *choose = addButton(QStringLiteral("ToolButton1"), QStringLiteral("选择"), &TFrmUserFHelp::ToolButton1Click);
    QPushButton *close = addButton(QStringLiteral("TBClose"), QStringLiteral("关闭"), &TFrmUserFHelp::TBCloseClick);
    buttons->addStretch();
    // Enter in the filter edits or the grid chooses the current user.
    choose->setDefault(true);

    // The edits are named after the columns they filter (BuildFilterText).
    m_filterStrip = new QWidget(this);
    m_filterStrip->setObjectName(QStringLiteral("filterStrip"));
    auto *filters = new QHBoxLayout(m_filterStrip);
    filters->setContentsMargins(0, 0, 0, 0);
    const auto addEdit = [this, filters](const QString &name, const QString &label) {
        auto *edit = new QLineEdit(m_filterStrip);
        edit->setObjectName(name);
        // Both edits carry PatternTag and neither carries ExactTag. BuildFilterText reads the tag
        // to decide how each edit's text is matched.
        edit->setProperty("tag", PatternTag);
        auto *caption = new QLabel(label, m_filterStrip);
        caption->setBuddy(edit);
        filters->addWidget(caption);
        filters->addWidget(edit);
        // Each change to either edit filters the list again at once, through UserIDChange.
        connect(edit, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { UserIDChange(); }); });
        return edit;
    };
    m_userId = addEdit(QStringLiteral("UserID"), QStringLiteral("员工编号"));
    m_userName = addEdit(QStringLiteral("UserName"), QStringLiteral("员工名称"));

    auto *model = new MemGridModel(m_users,
                                   {{QStringLiteral("UserID"), QStringLiteral("编号"), 131},
                                    {QStringLiteral("userName"), QStringLiteral("名称"), 209}},
                                   {}, {}, this);
    m_tv1 = new MemGridView(model, this);
    m_tv1->setObjectName(QStringLiteral("tv1"));
    m_tv1->setAccessibleName(QStringLiteral("员工列表"));
    // A double-click on empty space gives an invalid index and is ignored.
    connect(m_tv1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            guarded(this, [this] { Tv1CellDblClick(); });
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_filterStrip);
    layout->addWidget(m_tv1, 1);

    // The Tab order runs through the filter edits, the grid, choose, close, refresh and find, so
    // the list is reached before the toolbar.
    setTabOrder(m_userId, m_userName);
    setTabOrder(m_userName, m_tv1);
    setTabOrder(m_tv1, choose);
    setTabOrder(choose, close);
    setTabOrder(close, refresh);
    setTabOrder(refresh, find);
    m_userId->setFocus();
}

TFrmUserFHelp::~TFrmUserFHelp()
{
    // The grid asks its model while QWidget's destructor hides it, after the table (a
    // member) is gone: the grid goes first.
    delete m_tv1;
}

QString TFrmUserFHelp::UserID() const
{
    // Before the first load the table has no UserID field, so the check returns an empty string
    // instead of reading a missing field.
    return m_users.fieldIndex(QStringLiteral("UserID")) < 0 ? QString() : m_users.value(QStringLiteral("UserID")).toString();
}

QString TFrmUserFHelp::UserName() const
{
    return m_users.fieldIndex(QStringLiteral("UserName")) < 0 ? QString() : m_users.value(QStringLiteral("UserName")).toString();
}

void TFrmUserFHelp::InitHelpList()
{
    // The field definitions are copied before the records so the table has its columns when the
    // rows arrive. This runs on the first show and on each refresh.
    QSqlQuery query = AssignmentQueries::pickableUsers(m_launcher.database());
    CopyFieldDefs(query, m_users);
    CopyRecords(query, m_users);
}

void TFrmUserFHelp::TBRafreshClick()
{
    InitHelpList();
    // The reloaded list is narrowed by what the filter edits still hold.
    TBFindClick();
}

void TFrmUserFHelp::TBFindClick()
{
    // Nothing to filter before the list was loaded.
    if (m_users.fieldCount() == 0)
        return;
    // The filter text is built from every edit of the strip, with its current contents, on each
    // call.
    ApplyFilter(m_users, BuildFilterText(m_filterStrip, ExactTag, PatternTag));
}

void TFrmUserFHelp::ToolButton1Click()
{
    // An empty list leaves the dialog open, whether nothing loaded or the filter matched no rows,
    // so the dialog never ends with OK when there is no current row.
    if (!m_users.isEmpty())
        accept();
}

void TFrmUserFHelp::Tv1CellDblClick()
{
    // A double-click follows the same rule as the choose button.
    ToolButton1Click();
}

void TFrmUserFHelp::TBCloseClick()
{
    reject();
}

void TFrmUserFHelp::UserIDChange()
{
    TBFindClick();
}

void TFrmUserFHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads the list; a later show keeps the table as it was.
    if (m_shown)
        return;
    m_shown = true;
    // The load is guarded like the other handlers, so a failing query is reported and the dialog
    // stays open.
    guarded(this, [this] { FormShow(); });
}

void TFrmUserFHelp::FormShow()
{
    InitHelpList();
}

QPushButton *TFrmUserFHelp::addButton(const QString &name, const QString &text, void (TFrmUserFHelp::*handler)())
{
    auto *button = new QPushButton(text, m_toolbar);
    button->setObjectName(name);
    m_toolbar->layout()->addWidget(button);
    // The member pointer is called on this, so one helper wires every toolbar button through the
    // guard.
    connect(button, &QPushButton::clicked, this, [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
    return button;
}
