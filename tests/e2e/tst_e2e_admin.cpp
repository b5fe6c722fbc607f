#include "E2eSession.h"
#include "E2eSite.h"
#include "FileContents.h"
#include "data/DbQuery.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Message = QStringLiteral("^提示信息");

// The module the administrator adds: a form of the sales system, last in its order, whose
// plug-in file is a library no workstation has yet.
const QString ModuleId = QStringLiteral("01");
const QString ModuleSubId = QStringLiteral("0109");
const QString ModuleName = QStringLiteral("出货看板");
const QString LibraryFile = QStringLiteral("Qianlu.so");
// The name it is published and received under, as the catalogue names plug-in files.
const QString PublishedFile = QStringLiteral("Qianlu.dll");
const QString User = QStringLiteral("ZHAOQ");
const QString UserPassword = QStringLiteral("Zhao@123");
// The sales flow, the desk's second group.
const QString FlowGroup = QStringLiteral("fg001");

} // namespace

// A site administers itself through its own windows: the administrator adds a module and
// publishes its plug-in file, gives a user the right on it and links a flow-chart button to
// it; the user, logging in on another workstation, receives the file and opens the module
// from his navigation bar and from the button.
class tst_E2eAdmin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void administratorSetsUpAModuleForAUser();

private:
    // Confirms the message that the last action shows.
    bool confirmMessage();
    int count(const QString &sql);

    E2eSite m_site{DbBackend::Sqlite};
    E2eSession m_session;
    QString m_workstation;
    QTemporaryDir m_localFiles;
};

void tst_E2eAdmin::initTestCase()
{
    QVERIFY2(m_site.make(), qPrintable(m_site.errorText()));
    // The reminders after login would cover the windows the test drives.
    m_site.switchOffReminders();
    m_workstation = m_site.makeWorkstation();
    QVERIFY2(!m_workstation.isEmpty(), qPrintable(m_site.errorText()));
    QVERIFY(QFile::copy(m_site.path() + QStringLiteral("/Demomods.so"), m_localFiles.filePath(LibraryFile)));
    QVERIFY2(m_session.start(), qPrintable(m_session.errorText()));
}

bool tst_E2eAdmin::confirmMessage()
{
    const Desktop &desktop = m_session.desktop();
    const QString message = desktop.waitForWindow(Message);
    if (message.isEmpty())
        return false;
    desktop.focus(message);
    desktop.key(QStringLiteral("Return"));
    return desktop.waitUntilGone(Message);
}

int tst_E2eAdmin::count(const QString &sql)
{
    const QVariantMap values{{QStringLiteral("moduleId"), ModuleId}, {QStringLiteral("subId"), ModuleSubId},
                             {QStringLiteral("user"), User},         {QStringLiteral("group"), FlowGroup},
                             {QStringLiteral("name"), ModuleName},   {QStringLiteral("file"), PublishedFile}};
    QVariantMap params;
    for (const QString &name : DbQuery::placeholderNames(sql))
        params.insert(name, values.value(name));
    return DbQuery::scalar(m_site.db(), sql, params).toInt();
}

void tst_E2eAdmin::administratorSetsUpAModuleForAUser()
{
    const Desktop &desktop = m_session.desktop();
    QVERIFY2(m_session.startLoggedIn(m_site.program(), QStringLiteral("ADMIN"), QStringLiteral("Admin@123")),
             qPrintable(m_session.errorText()));

    QVERIFY(count(QStringLiteral("select count(*) from SY_ModuleSub where ModuleSubID = :subId")) == 0);
    // "模块配置": on the catalogue page (Alt+M) the first system, sales, is chosen; "新增模块"
    // starts a new form of it: its id, name and window number, then "保存模块".
    QVERIFY(m_session.runCommand(QStringLiteral("模块配置")));
    QVERIFY2(!m_session.waitForModule(QStringLiteral("模块设置")).isEmpty(), qPrintable(m_session.shell().output()));
    QVERIFY(m_session.keysOpen({QStringLiteral("alt+m")}, QStringLiteral("模块设置")));
    QVERIFY(m_session.press(QStringLiteral("新增模块")));
    QVERIFY(m_session.fill(QStringLiteral("模块编号 ModuleSubID："), ModuleSubId));
    QVERIFY(m_session.fill(QStringLiteral("模块名称 FormName："), ModuleName));
    QVERIFY(m_session.fill(QStringLiteral("窗体号 FormID："), QStringLiteral("60")));
    QVERIFY(m_session.press(QStringLiteral("保存模块")));
    QTRY_COMPARE(count(QStringLiteral("select count(*) from SY_ModuleSub where ModuleID = :moduleId and ModuleSubID = :subId"
                                      " and FormName = :name and FormID = 60 and IsValid = 1")),
                 1);
    // The publishing page (Alt+F): "浏览..." and the library's full path typed into the file
    // dialog; then its name, no sub-folder, the type "模块文件" (Home), the new form ticked
    // as its owner and "发布".
    QVERIFY(m_session.keysOpen({QStringLiteral("alt+f")}, QStringLiteral("模块设置")));
    QVERIFY(m_session.press(QStringLiteral("浏览...")));
    const QString chooser = desktop.waitForWindow(QStringLiteral("^选择要发布的文件$"));
    QVERIFY2(!chooser.isEmpty(), qPrintable(m_session.shell().output()));
    desktop.focus(chooser);
    desktop.type(m_localFiles.filePath(LibraryFile));
    desktop.key(QStringLiteral("Return"));
    QVERIFY(desktop.waitUntilGone(QStringLiteral("^选择要发布的文件$")));
    QVERIFY(m_session.fill(QStringLiteral("文件名 FileName："), PublishedFile));
    QVERIFY(m_session.fill(QStringLiteral("子文件夹 FilePath："), QString()));
    QVERIFY(m_session.focusControl(QStringLiteral("类型 FileType：")));
    desktop.key(QStringLiteral("Home"));
    QVERIFY(m_session.focusControl(QStringLiteral("所属模块：")));
    QVERIFY(m_session.stepFocusTo(QStringLiteral("%1/%2  %3（）").arg(ModuleId, ModuleSubId, ModuleName),
                                  QStringLiteral("Down")));
    desktop.key(QStringLiteral("space"));
    QVERIFY(m_session.press(QStringLiteral("发布")));
    QVERIFY2(confirmMessage(), qPrintable(m_session.shell().output()));
    // The file is stored whole as a module file of the root folder, the new form (and only
    // it) names it as its plug-in file.
    QCOMPARE(DbQuery::scalar(m_site.db(),
                             QStringLiteral("select Files from PV_FileUpdate where FileName = :file and FilePath = ''"
                                            " and FileType = '模块'"),
                             {{QStringLiteral("file"), PublishedFile}})
                 .toByteArray(),
             fileContents(m_localFiles.filePath(LibraryFile)));
    QCOMPARE(count(QStringLiteral("select count(*) from SY_ModuleSub where FormFile = :file")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from SY_ModuleSub where ModuleID = :moduleId and ModuleSubID = :subId"
                                  " and FormName = :name and FormFile = :file and IsValid = 1")),
             1);

    // "权限管理": the user chosen in the account list; the filter (Alt+F) narrows the tree to
    // the new form, whose box is ticked (Space); then "保存".
    const int rightsBefore = count(QStringLiteral("select count(*) from SY_Purview where UserID = :user"));
    QVERIFY(m_session.runCommand(QStringLiteral("权限管理")));
    QVERIFY2(!m_session.waitForModule(QStringLiteral("权限控制")).isEmpty(), qPrintable(m_session.shell().output()));
    QVERIFY(m_session.click(User, QStringLiteral("cell")));
    QVERIFY(m_session.keysOpen({QStringLiteral("alt+f")}, QStringLiteral("权限控制")));
    desktop.type(ModuleName);
    QVERIFY(m_session.click(ModuleName, QStringLiteral("tree item")));
    desktop.key(QStringLiteral("space"));
    QVERIFY(m_session.press(QStringLiteral("保存")));
    QVERIFY2(confirmMessage(), qPrintable(m_session.shell().output()));
    QCOMPARE(count(QStringLiteral("select count(*) from SY_Purview where UserID = :user and ModuleID = :moduleId"
                                  " and ModuleSubID = :subId")),
             1);
    QCOMPARE(count(QStringLiteral("select count(*) from SY_Purview where UserID = :user")), rightsBefore + 1);

    // The flow designer from the desk's chart link of the sales flow: a new button linked
    // to the form through the module picker (the form chosen with Enter, then "确定");
    // Ctrl+S saves.
    QVERIFY(m_session.keysOpen({QStringLiteral("ctrl+2")}, QStringLiteral("导航模式")));
    QVERIFY(m_session.stepFocusTo(QStringLiteral("销售流程"), QStringLiteral("Down")));
    QVERIFY(m_session.press(QStringLiteral("流程图设置")));
    const QString designer = desktop.waitForWindow(QStringLiteral("^流程设计 - 销售流程$"));
    QVERIFY2(!designer.isEmpty(), qPrintable(m_session.shell().output()));
    const int buttonsBefore = count(QStringLiteral("select count(*) from sy_flowGroup_ctrls where groupId = :group"));
    QVERIFY(m_session.press(QStringLiteral("添加按钮")));
    QVERIFY(m_session.press(QStringLiteral("选择模块…")));
    QVERIFY2(!desktop.waitForWindow(QStringLiteral("^用户模块$")).isEmpty(), qPrintable(m_session.shell().output()));
    QVERIFY(m_session.click(ModuleName, QStringLiteral("cell")));
    desktop.key(QStringLiteral("Return"));
    QVERIFY(m_session.press(QStringLiteral("确定")));
    QVERIFY(desktop.waitUntilGone(QStringLiteral("^用户模块$")));
    desktop.focus(designer);
    desktop.key(QStringLiteral("ctrl+s"));
    QVERIFY2(desktop.waitUntilGone(QStringLiteral("^流程设计")), qPrintable(m_session.shell().output()));
    QCOMPARE(count(QStringLiteral("select count(*) from sy_flowGroup_ctrls where groupId = :group")), buttonsBefore + 1);
    QCOMPARE(count(QStringLiteral("select count(*) from sy_flowGroup_ctrls where groupId = :group"
                                  " and itemType = 'TFlatSpeedButton' and LinkmoduleSubId = :moduleId || :subId"
                                  " and itemCaption = :name")),
             1);

    // The user on the other workstation, which lacks the file until he logs in.
    QVERIFY(m_session.endShell());
    const QString arrived = m_workstation + QLatin1Char('/') + PublishedFile;
    QVERIFY(!QFileInfo::exists(arrived));
    QVERIFY2(m_session.startLoggedIn(m_workstation + QStringLiteral("/palvenor"), User, UserPassword),
             qPrintable(m_session.errorText()));
    QCOMPARE(fileContents(arrived), fileContents(m_localFiles.filePath(LibraryFile)));

    // The desk's sales flow: the new button, the chart's first, opens the form.
    QVERIFY(m_session.keysOpen({QStringLiteral("ctrl+2")}, QStringLiteral("导航模式")));
    QVERIFY(m_session.stepFocusTo(QStringLiteral("销售流程"), QStringLiteral("Down")));
    QVERIFY(m_session.stepFocusTo(ModuleName));
    QVERIFY2(m_session.keysOpen({QStringLiteral("Return")}, ModuleName), qPrintable(m_session.shell().output()));

    // The navigation bar: its filter keeps the form, Enter opens it.
    QVERIFY(m_session.keysOpen({QStringLiteral("ctrl+2")}, QStringLiteral("导航模式")));
    QVERIFY2(m_session.openFromFilter(ModuleName, ModuleName), qPrintable(m_session.shell().output()));
}

QTEST_GUILESS_MAIN(tst_E2eAdmin)
#include "tst_e2e_admin.moc"
