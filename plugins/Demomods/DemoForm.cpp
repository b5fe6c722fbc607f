/*
 * A widget that shows the launch arguments the host passed in, the newest sale orders, and a
 * button that opens a linked module. The constructor builds the layout, fills the argument table
 * and loads the orders at once. openLinkedModule looks up the module keyed by the first form
 * parameter, limited by the user's rights. It records that module on the user row, then has the
 * host launch it and posts a message. Each database step opens its own connection through
 * openPluginConnection under the plugin's name.
 */
#include "DemoForm.h"

#include "PluginConnection.h"
#include "data/ConnectionTarget.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/PermissionRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString PluginName = QStringLiteral("Demomods");
// Upper bound on the rows that loadOrders asks for, applied through the dialect's firstRows.
constexpr int OrderRows = 200;

// Where the form's data comes from, without the password the string may hold.
QString describeConnection(const QString &connectionString)
{
    // A string that does not parse lands in the catch and falls through to the fixed label below.
    try {
        const ConnectionTarget target = ConnectionTarget::fromConnectionString(connectionString);
        switch (target.backend) {
        case DbBackend::Sqlite:
            return QStringLiteral("SQLite ") + target.databaseName;
        case DbBackend::Postgres:
            return QStringLiteral("PostgreSQL %1:%2/%3").arg(target.hostName).arg(target.port).arg(target.databaseName);
        case DbBackend::SqlServer:
            // Only the host is shown here, because for SQL Server databaseName is the ODBC text,
            // which carries PWD.
            return QStringLiteral("SQL Server ") + target.hostName;
        }
    } catch (const DbError &) {
    }
    return QStringLiteral("(无法识别的连接)");
}

} // namespace

DemoForm::DemoForm(const HostClient &host, const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_args(args)
    , m_launchValues(new QTableWidget(this))
    , m_orderModel(new QStandardItemModel(this))
    , m_orders(new QTableView(this))
    , m_openLinked(new QPushButton(QStringLiteral("打开关联模块"), this))
{
    // Fixed object names let the widgets be found with findChild.
    m_launchValues->setObjectName(QStringLiteral("launchValues"));
    m_orders->setObjectName(QStringLiteral("orders"));
    m_openLinked->setObjectName(QStringLiteral("openLinkedModule"));

    auto *caption = new QLabel(args.title, this);
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    // The caption is 1.4 times the default size, for example 9 points becomes 12.6.
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.4);
    caption->setFont(captionFont);

    auto *grids = new QHBoxLayout;
    // Stretch factors 2 and 5 give the argument table 2/7 of the extra width and the orders 5/7.
    grids->addWidget(m_launchValues, 2);
    grids->addWidget(m_orders, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_openLinked);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);

    fillLaunchValues();
    m_orders->setModel(m_orderModel);
    m_orders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_orders->setSelectionBehavior(QAbstractItemView::SelectRows);
    loadOrders();

    // With no first form parameter there is no module to open, so the button is hidden.
    m_openLinked->setVisible(!linkedModuleKey().isEmpty());
    // Passing this as the context ties the connection to the form's lifetime.
    connect(m_openLinked, &QPushButton::clicked, this, [this] { m_host.guarded([this] { openLinkedModule(); }); });
}

QString DemoForm::linkedModuleKey() const
{
    // value(0) gives an empty string when formParas is empty.
    return m_args.formParas.value(0).trimmed();
}

void DemoForm::fillLaunchValues()
{
    QList<QPair<QString, QString>> rows = {
        {QStringLiteral("FormID"), QString::number(m_args.formId)},
        {QStringLiteral("FormType"), QString::number(m_args.formType)},
        {QStringLiteral("用户编号"), m_args.userId},
        {QStringLiteral("用户名称"), m_args.userName},
        {QStringLiteral("FormPara"), m_args.formPara},
        {QStringLiteral("标题"), m_args.title},
    };
    // Extra parameters are numbered from 1, so formParas[0] shows as FormPara1.
    for (int i = 0; i < m_args.formParas.size(); ++i)
        rows.append({QStringLiteral("FormPara") + QString::number(i + 1), m_args.formParas.at(i)});
    rows.append({QStringLiteral("数据库"), describeConnection(m_args.connectionString)});

    m_launchValues->setColumnCount(2);
    m_launchValues->setHorizontalHeaderLabels({QStringLiteral("启动参数"), QStringLiteral("值")});
    // The row count is set before the items so that every setItem call has a row to go into.
    m_launchValues->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        m_launchValues->setItem(row, 0, new QTableWidgetItem(rows.at(row).first));
        m_launchValues->setItem(row, 1, new QTableWidgetItem(rows.at(row).second));
    }
    m_launchValues->verticalHeader()->hide();
    m_launchValues->horizontalHeader()->setStretchLastSection(true);
    m_launchValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void DemoForm::loadOrders()
{
    const auto db = openPluginConnection(PluginName, m_args.connectionString);
    // Newest orders come first, ties ordered by OrderNo, and firstRows keeps only the first 200.
    const QString statement = db->dialect().firstRows(
        OrderRows, QStringLiteral("select OrderNo, OrderDate, Customer, SalesmanName, OrderQty, PlanQty, Amount"
                                  " from SD_SaleOrder order by OrderDate desc, OrderNo"));
    QSqlQuery query = DbQuery::run(*db, statement);
    // The seven labels also set the model's column count, which the loop below uses to read seven
    // values in select-list order.
    m_orderModel->setHorizontalHeaderLabels({QStringLiteral("订单号"), QStringLiteral("日期"), QStringLiteral("客户"),
                                             QStringLiteral("业务员"), QStringLiteral("订单数量"),
                                             QStringLiteral("计划数量"), QStringLiteral("金额")});
    while (query.next()) {
        QList<QStandardItem *> row;
        for (int column = 0; column < m_orderModel->columnCount(); ++column) {
            auto *item = new QStandardItem;
            // The value is stored as is, not as text, so numbers and dates keep their types in the
            // view.
            item->setData(query.value(column), Qt::DisplayRole);
            row.append(item);
        }
        m_orderModel->appendRow(row);
    }
}

void DemoForm::openLinkedModule()
{
    ModuleLaunch launch;
    {
        // The connection's lifetime ends at the closing brace, before the module is launched.
        const auto db = openPluginConnection(PluginName, m_args.connectionString);
        const SqlDialect &dialect = db->dialect();
        // The key joins the right-trimmed ModuleID and ModuleSubID, for example "AB  " and "01 "
        // give "AB01". It is compared with the first form parameter.
        const QString key = dialect.concat({dialect.rtrim(QStringLiteral("s.ModuleID")), dialect.rtrim(QStringLiteral("s.ModuleSubID"))});
        QString columns = QStringLiteral("s.FormFile, s.FormID, s.FormType, s.FormName, s.FormPara");
        // FormPara1 to FormPara10 fill columns 5 to 14, after the five fixed columns, so the sbID
        // alias is column 15.
        for (int i = 1; i <= 10; ++i)
            columns += QStringLiteral(", s.FormPara") + QString::number(i);
        QSqlQuery query = DbQuery::run(*db,
                                       QStringLiteral("select ") + columns + QStringLiteral(", ") + key
                                           + QStringLiteral(" as sbID from SY_ModuleSub s where ") + key
                                           + QStringLiteral(" = :moduleKey and ")
                                           + PermissionRules::anyRight(QStringLiteral("s"), QStringLiteral("userId"),
                                                                       QStringLiteral("roleUserId")),
                                       {{QStringLiteral("moduleKey"), linkedModuleKey()},
                                        {QStringLiteral("userId"), m_args.userId},
                                        {QStringLiteral("roleUserId"), m_args.userId}});
        // No row means either no module with that key or no right to it; the user is told and
        // nothing is launched or updated.
        if (!query.next()) {
            m_host.showMessage(QStringLiteral("对不起，您没有此模块的权限!"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
            return;
        }
        launch.formFile = query.value(0).toString().trimmed();
        launch.formId = query.value(1).toInt();
        launch.formType = query.value(2).toInt();
        launch.formName = query.value(3).toString().trimmed();
        launch.formPara = query.value(4).toString().trimmed();
        for (int i = 0; i < 10; ++i)
            launch.formParas.append(query.value(5 + i).toString().trimmed());
        const QString moduleKey = query.value(15).toString().trimmed();
        // The trimmed key of the found module is stored in the user's moduleInfo.
        DbQuery::execute(*db, QStringLiteral("update SY_User set moduleInfo = :moduleKey where UserID = :userId"),
                         {{QStringLiteral("moduleKey"), moduleKey}, {QStringLiteral("userId"), m_args.userId}});
    }
    // The module's window exists before the main window, on the message, looks for it.
    m_host.launchModule(launch);
    m_host.postMessage(PV_MSG_MODULE_OPENED);
}
