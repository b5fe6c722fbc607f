/*
 * Drives two start steps into failure and checks what each leaves behind: the link dialog pointed
 * at a port that refuses or never answers, and the main window's database connection given
 * connection strings that fail in different ways. MessageRecorder collects the boxes shown, and
 * LogRecorder collects the log by category. Each case checks that the box gives the user a cause
 * in their own language. It also checks that the log keeps the target and the driver's reason,
 * with any password replaced by "***".
 */
#include "login/U_Link.h"
#include "shell/U_Main.h"

#include "LogRecorder.h"
#include "MessageRecorder.h"
#include "TempProgramFolder.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// The link and database steps of the start keep their messages for the user, and the log
// gets the target and the driver's reason, never the password.
class tst_FailureLog : public QObject
{
    Q_OBJECT

private slots:
    void linkFailureNamesTheServer_data();
    void linkFailureNamesTheServer();
    void databaseFailureNamesTheTarget_data();
    void databaseFailureNamesTheTarget();
};

namespace {

const QString Password = QStringLiteral("Secr3t-Pw");

// A port on which nothing listens: taken from the system, then given back.
quint16 closedPort()
{
    // With no port given, the system picks a free local port; closing the server gives it back, so
    // a connection to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

void tst_FailureLog::linkFailureNamesTheServer_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("cause");

    QTest::newRow("nothing listens") << false << "Connection refused" << "拒绝连接，请确认通讯服务器已启动";
    QTest::newRow("server never answers") << true << "did not answer within 300 ms" << "没有应答，请确认通讯服务器已启动";
}

void tst_FailureLog::linkFailureNamesTheServer()
{
    QFETCH(bool, listening);
    QFETCH(QString, reason);
    QFETCH(QString, cause);

    // The server accepts each connection and keeps its socket, so the dialog's connect succeeds
    // and only the missing reply can fail it.
    QTcpServer silent;
    QList<QTcpSocket *> accepted;
    connect(&silent, &QTcpServer::newConnection, this, [&] { accepted << silent.nextPendingConnection(); });
    // Because of the short-circuit, the "nothing listens" row never starts the server and goes
    // straight to a closed port.
    const quint16 port = listening && silent.listen(QHostAddress::LocalHost) ? silent.serverPort() : closedPort();
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"),
                     "[SERVER]\n服务器地址=127.0.0.1\n服务器端口=" + QByteArray::number(port) + "\n服务器地址类型=7\n");

    MessageRecorder messages;
    LogRecorder log;
    TfrmLink link;
    // 300 ms keeps the test short and is the figure the second row expects in the log's reason.
    link.setReplyTimeout(300);
    QCOMPARE(link.exec(), int(QDialog::Rejected));

    // The box names the server and says what to do; the driver's English stays in the log.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接通讯服务器失败！\n通讯服务器 127.0.0.1 端口 %1 %2")
                                               .arg(port)
                                               .arg(cause)});
    // Only the link category is searched, so the driver's English reason must land there and not
    // in the box.
    const QString linkLog = log.textOf(QStringLiteral("palvenor.link"));
    QVERIFY2(linkLog.contains(QStringLiteral("127.0.0.1 port %1 (request code 7)").arg(port)), qPrintable(linkLog));
    QVERIFY2(linkLog.contains(reason), qPrintable(linkLog));
}

// A null databaseFile means no site.db is written; a non-null one, even an empty one, is written
// as site.db.
void tst_FailureLog::databaseFailureNamesTheTarget_data()
{
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QByteArray>("databaseFile");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    // The box's second line; {folder} stands for the program folder.
    QTest::addColumn<QString>("cause");

    // The first row needs a running PostgreSQL server whose port comes from the environment; the
    // password given to it is the wrong one.
    const QString pgPort = qEnvironmentVariable("PV_TEST_PG_PORT");
    const QString wrongPassword = QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=postgres;"
                                                 "User ID=palvenor;Password=%2")
                                      .arg(pgPort, Password);
    const QString serverCause = QStringLiteral("无法连接数据库服务器 127.0.0.1 端口 %1，请确认它已启动、账号和密码正确（原因见 palvenor.log）");
    // The expected target keeps the string up to the password and masks the rest, giving "...User
    // ID=palvenor;Password=***".
    QTest::newRow("postgres password refused")
        << wrongPassword << QByteArray() << wrongPassword.left(wrongPassword.indexOf(Password)) + QStringLiteral("***")
        << "password authentication failed for user \"palvenor\"" << serverCause.arg(pgPort);
    // The quoted password holds a semicolon. The expected target shows the whole quoted value
    // masked, so Password="Secr3t-Pw;x" becomes Password=*** and the following ";Connect
    // Timeout=5" is kept.
    const quint16 refusingPort = closedPort();
    const QString refused = QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=erp;User ID=u;"
                                           "Password=\"%2;x\";Connect Timeout=5")
                                .arg(refusingPort)
                                .arg(Password);
    QTest::newRow("postgres server not there")
        << refused << QByteArray() << refused.left(refused.indexOf(u'"')) + QStringLiteral("***;Connect Timeout=5")
        << "refused" << serverCause.arg(refusingPort);
    // The relative Data Source is resolved against the program folder, which is why the box names
    // {folder}/site/none.db.
    QTest::newRow("sqlite file missing")
        << QStringLiteral("Provider=SQLite;Data Source=site/none.db;Pwd=%1").arg(Password) << QByteArray()
        << "Provider=SQLite;Data Source=site/none.db;Pwd=***" << "does not exist"
        << "数据库文件 {folder}/site/none.db 不存在，请由管理员检查 linkd.ini 中的路径，或运行 palvenor-admin db init 创建它";
    QTest::newRow("sqlite file not a database")
        << QStringLiteral("Provider=SQLite;Data Source=site.db") << QByteArray("not a database, just text of some length")
        << "Provider=SQLite;Data Source=site.db" << "file is not a database"
        << "无法打开数据库文件 {folder}/site.db（原因见 palvenor.log）";
    QTest::newRow("sqlite database not initialised")
        << QStringLiteral("Provider=SQLite;Data Source=site.db") << QByteArray("")
        << "Provider=SQLite;Data Source=site.db" << "has no table SY_User"
        << "数据库尚未初始化，请由管理员运行 palvenor-admin db init";
    // A string asking for integrated Windows security is refused before any connection, and the
    // box points to linkd.ini.
    QTest::newRow("sql server with integrated security")
        << QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=srv01,1433;Password=%1").arg(Password)
        << QByteArray() << "Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=srv01,1433;Password=***"
        << "integrated Windows security"
        << "通讯服务器提供的连接字符串无法使用，请由管理员检查 linkd.ini（原因见 palvenor.log）";
    // An empty connection string is logged as "(no connection string)", and the box names request
    // code 0.
    QTest::newRow("no connection string from the link step")
        << QString() << QByteArray() << "(no connection string)" << "Provider is missing"
        << "通讯服务器没有为请求代码 0 提供连接字符串，请由管理员检查 linkd.ini 的 [codes]";
}

void tst_FailureLog::databaseFailureNamesTheTarget()
{
    QFETCH(QString, connectionString);
    QFETCH(QByteArray, databaseFile);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(QString, cause);

    TempProgramFolder folder;
    if (!databaseFile.isNull())
        folder.writeFile(QStringLiteral("site.db"), databaseFile);
    MessageRecorder messages;
    LogRecorder log;
    TfrmMain window;
    window.ADOConnString = connectionString;
    QVERIFY(!window.ConnectDatabase());

    // replace() changes cause in place, turning the {folder} marker into this test's temporary
    // path before the comparison.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库连接错误！\n") + cause.replace(QStringLiteral("{folder}"), folder.path())});
    const QString dbLog = log.textOf(QStringLiteral("palvenor.db"));
    QVERIFY2(dbLog.contains(target), qPrintable(dbLog));
    QVERIFY2(dbLog.contains(reason), qPrintable(dbLog));
    // The whole log is checked, not only the database category, so no other category may record
    // the password either.
    QVERIFY2(!log.allText().contains(QStringLiteral("Secr3t")), qPrintable(log.allText()));
}

QTEST_MAIN(tst_FailureLog)
#include "tst_failurelog.moc"
