#pragma once

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QWidget>

class QPushButton;
class QStandardItemModel;
class QTableView;
class QTableWidget;

// A demo business form: the values it was launched with, and a grid of the latest sales
// orders read through its own connection. When FormPara1 holds a module key, the button
// "打开关联模块" opens that module as a plug-in does: it records the key in the user's
// SY_User.moduleInfo, has the host launch the module, and posts PV_MSG_MODULE_OPENED so
// that the main window gives it a tab.
class DemoForm : public QWidget
{
    Q_OBJECT

public:
    DemoForm(const HostClient &host, const LaunchArgs &args, QWidget *parent = nullptr);

    // The module key that "打开关联模块" opens; empty when the form has none.
    QString linkedModuleKey() const;

private:
    void fillLaunchValues();
    void loadOrders();
    void openLinkedModule();

    HostClient m_host;
    LaunchArgs m_args;
    QTableWidget *m_launchValues;
    QStandardItemModel *m_orderModel;
    QTableView *m_orders;
    QPushButton *m_openLinked;
};
