/*
 * Builds and runs the message-history dialog. FormCreate lays out a date strip, a read-only grid
 * bound to a MemTable through MemTableGrid, and a count label aligned under the time column. The
 * first query runs queued after the dialog is shown, and later ones run on the query button. Each
 * query recreates the table, then copies the fields and rows of a history query into it; the model
 * reset that follows refreshes the count.
 */
#include "U_MsgList.h"

#include "MessageQueries.h"
#include "app/LoginContext.h"
#include "data/MemTable.h"
#include "widgets/MemTableGrid.h"
#include "data/QueryHelpers.h"
#include "platform/EventGuard.h"
#include "shell/ModuleLauncher.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Named once because both the grid's columns and the footer's alignment look it up.
const QString TimeField = QStringLiteral("filltime");

QDateEdit *dateField(const QString &name, const QDate &date, QWidget *parent)
{
    auto *field = new QDateEdit(date, parent);
    field->setObjectName(name);
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    field->setCalendarPopup(true);
    return field;
}

} // namespace

TfrmMsgList::TfrmMsgList(ModuleLauncher &launcher, QWidget *parent)
    : QDialog(parent)
    , m_launcher(launcher)
{
    FormCreate();
}

TfrmMsgList::~TfrmMsgList()
{
    // The grid's header reports its geometry while QWidget's destructor hides it, when
    // this is no longer a TfrmMsgList: the grid goes first.
    delete cxGrid1;
}

void TfrmMsgList::FormCreate()
{
    setObjectName(QStringLiteral("frmMsgList"));
    setWindowTitle(QStringLiteral("历史消息记录"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *strip = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("消息日期"), this);
    const QDate today = QDate::currentDate();
    // The range starts three days before today and ends today.
    begDate = dateField(QStringLiteral("begDate"), today.addDays(-3), this);
    endDate = dateField(QStringLiteral("endDate"), today, this);
    Tsave = new QPushButton(QStringLiteral("查询"), this);
    Tsave->setObjectName(QStringLiteral("Tsave"));
    Tclose = new QPushButton(QStringLiteral("关闭"), this);
    Tclose->setObjectName(QStringLiteral("Tclose"));
    strip->addWidget(label);
    strip->addWidget(begDate);
    strip->addWidget(new QLabel(QStringLiteral("--"), this));
    strip->addWidget(endDate);
    strip->addWidget(Tsave);
    strip->addWidget(Tclose);
    strip->addStretch();
    layout->addLayout(strip);

    m_messages = new MemTable(this);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAccessibleName(QStringLiteral("消息列表"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_columns = new MemTableGrid(*m_messages,
                                {{TimeField, QStringLiteral("消息时间"), 164},
                                 {QStringLiteral("fillUserName"), QStringLiteral("发起者"), 148},
                                 {QStringLiteral("msg"), QStringLiteral("消息标题"), 315},
                                 {QStringLiteral("dealstatus"), QStringLiteral("状态"), 136}},
                                this);
    m_columns->attach(*cxGrid1);
    layout->addWidget(cxGrid1, 1);

    footerCount = new QLabel(this);
    footerCount->setObjectName(QStringLiteral("footerCount"));
    layout->addWidget(footerCount);
    // The count is refreshed when the table's model resets and whenever the header's geometry
    // changes, so the label follows the time column's position and width.
    connect(m_messages, &QAbstractItemModel::modelReset, this, &TfrmMsgList::updateFooter);
    connect(cxGrid1->horizontalHeader(), &QHeaderView::geometriesChanged, this, &TfrmMsgList::updateFooter);
    // Sets the label before any query has run.
    updateFooter();

    // Only the query runs under guarded; the close button calls TcloseClick directly.
    connect(Tsave, &QPushButton::clicked, this, [this] { guarded(this, [this] { TsaveClick(); }); });
    connect(Tclose, &QPushButton::clicked, this, [this] { TcloseClick(); });

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // An 800 x 500 frame centred on the work area is the normal geometry the dialog returns to
        // when unmaximised; it opens maximised.
        QRect frame(QPoint(), QSize(800, 500));
        frame.moveCenter(screen->availableGeometry().center());
        setGeometry(frame);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMsgList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, do not run the query again.
    if (event->spontaneous())
        return;
    // Queried after the window is up, as the first show of a form runs.
    QMetaObject::invokeMethod(this, [this] { guarded(this, [this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TfrmMsgList::FormShow()
{
    QueryMsgList();
}

void TfrmMsgList::TsaveClick()
{
    QueryMsgList();
}

void TfrmMsgList::TcloseClick()
{
    close();
}

void TfrmMsgList::QueryMsgList()
{
    // The suspender is held across the create and both copies and is released as the function
    // ends.
    MemTable::UpdateSuspender suspended(*m_messages);
    // The table is emptied to no fields before the query, so a query that throws leaves an empty
    // grid instead of the previous rows.
    m_messages->create({});
    QSqlQuery result = MessageQueries::history(m_launcher.database(), begDate->date(), endDate->date(),
                                               m_launcher.login().userId);
    // The field definitions come from the result itself, so the table's columns are whatever
    // P_SELECT_MyNoticeList returns; the grid matches its columns by field name.
    CopyFieldDefs(result, *m_messages);
    CopyRecords(result, *m_messages);
}

void TfrmMsgList::updateFooter()
{
    footerCount->setText(QString::number(m_messages->recordCount()));
    // Under the time column, as a grid footer shows its count.
    const int column = m_columns->columnOf(TimeField);
    // A missing time field gives -1 and places the label at the grid's left edge.
    const int left = column >= 0 ? cxGrid1->columnViewportPosition(column) : 0;
    // max(0, left) keeps a negative position, such as a column scrolled out to the left, from
    // pulling the label left of the grid. With the grid at x 9, a 1-pixel frame and the time
    // column at 0, the count starts at 10.
    footerCount->setContentsMargins(cxGrid1->x() + cxGrid1->frameWidth() + std::max(0, left), 0, 0, 0);
}
