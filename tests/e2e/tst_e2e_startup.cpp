#include "E2eSession.h"
#include "E2eSite.h"

#include <QFile>
#include <QTest>

enum class StartupFault { LinkServerDown, DatabaseFileMissing, DatabaseNotInitialised };
Q_DECLARE_METATYPE(StartupFault)

// A site that is not ready: the user gets one box with the step's message and a line that
// says what is wrong and what to do, in Chinese, with Qt's own buttons in Chinese; after it
// the shell ends, without a login and without a second box.
class tst_E2eStartup : public QObject
{
    Q_OBJECT

private slots:
    void oneBoxNamesTheCause_data();
    void oneBoxNamesTheCause();
};

namespace {

const QString ErrorBoxes = QStringLiteral("^(错误信息|提示信息)$");

} // namespace

void tst_E2eStartup::oneBoxNamesTheCause_data()
{
    QTest::addColumn<StartupFault>("fault");
    QTest::addColumn<QString>("caption");
    // {port}: the link server's port, {file}: the database file.
    QTest::addColumn<QString>("text");

    QTest::newRow("link server down") << StartupFault::LinkServerDown << QStringLiteral("错误信息")
                                      << QStringLiteral("连接通讯服务器失败！\n通讯服务器 127.0.0.1 端口 {port} "
                                                        "拒绝连接，请确认通讯服务器已启动");
    QTest::newRow("database file missing")
        << StartupFault::DatabaseFileMissing << QStringLiteral("提示信息")
        << QStringLiteral("数据库连接错误！\n数据库文件 {file} 不存在，请由管理员检查 linkd.ini 中的路径，"
                          "或运行 palvenor-admin db init 创建它");
    QTest::newRow("database not initialised")
        << StartupFault::DatabaseNotInitialised << QStringLiteral("提示信息")
        << QStringLiteral("数据库连接错误！\n数据库尚未初始化，请由管理员运行 palvenor-admin db init");
}

void tst_E2eStartup::oneBoxNamesTheCause()
{
    QFETCH(StartupFault, fault);
    QFETCH(QString, caption);
    QFETCH(QString, text);

    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    switch (fault) {
    case StartupFault::LinkServerDown:
        QVERIFY(site.stopLinkServer());
        break;
    case StartupFault::DatabaseFileMissing:
        QVERIFY(QFile::remove(site.databaseFile()));
        break;
    case StartupFault::DatabaseNotInitialised: {
        // As an administrator leaves it who made the file but never ran db init.
        QFile empty(site.databaseFile());
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        break;
    }
    }
    const QString expected = text.replace(QStringLiteral("{port}"), QString::number(site.linkPort()))
                                 .replace(QStringLiteral("{file}"), site.databaseFile());

    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startShell(site.program()), qPrintable(session.errorText()));
    const Desktop &desktop = session.desktop();
    const QString box = desktop.waitForWindow(ErrorBoxes, 60000);
    QVERIFY2(!box.isEmpty(), qPrintable(session.shell().output()));
    QCOMPARE(desktop.windows(ErrorBoxes), QStringList{box});
    QVERIFY2(desktop.windows(QStringLiteral("^") + caption + u'$') == QStringList{box}, qPrintable(caption));
    QVERIFY2(!session.waitForControl(expected, QStringLiteral("label")).isNull(), qPrintable(expected));
    QVERIFY(desktop.windows(E2eSession::LoginWindow).isEmpty());

    // Qt's own button, in Chinese without a devchs.ini; it ends the shell with no box after it.
    QVERIFY(!QFile::exists(site.path() + QStringLiteral("/devchs.ini")));
    QVERIFY(session.press(QStringLiteral("确定")));
    QCOMPARE(session.shell().waitForExit(30000), 0);
    QVERIFY(desktop.windows(ErrorBoxes).isEmpty());
}

QTEST_GUILESS_MAIN(tst_E2eStartup)
#include "tst_e2e_startup.moc"
