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

    QTest::newRow("nothing listens") << false << "Connection refused";
    QTest::newRow("server never answers") << true << "did not answer within 300 ms";
}

void tst_FailureLog::linkFailureNamesTheServer()
{
    QFETCH(bool, listening);
    QFETCH(QString, reason);

    QTcpServer silent;
    QList<QTcpSocket *> accepted;
    connect(&silent, &QTcpServer::newConnection, this, [&] { accepted << silent.nextPendingConnection(); });
    const quint16 port = listening && silent.listen(QHostAddress::LocalHost) ? silent.serverPort() : closedPort();
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"),
                     "[SERVER]\n服务器地址=127.0.0.1\n服务器端口=" + QByteArray::number(port) + "\n服务器地址类型=7\n");

    MessageRecorder messages;
    LogRecorder log;
    TfrmLink link;
    link.setReplyTimeout(300);
    QCOMPARE(link.exec(), int(QDialog::Rejected));

    QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接通讯服务器失败！")});
    const QString linkLog = log.textOf(QStringLiteral("palvenor.link"));
    QVERIFY2(linkLog.contains(QStringLiteral("127.0.0.1 port %1 (request code 7)").arg(port)), qPrintable(linkLog));
    QVERIFY2(linkLog.contains(reason), qPrintable(linkLog));
}

void tst_FailureLog::databaseFailureNamesTheTarget_data()
{
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    const QString pgPort = qEnvironmentVariable("PV_TEST_PG_PORT");
    const QString wrongPassword = QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=postgres;"
                                                 "User ID=palvenor;Password=%2")
                                      .arg(pgPort, Password);
    QTest::newRow("postgres password refused")
        << wrongPassword << wrongPassword.left(wrongPassword.indexOf(Password)) + QStringLiteral("***")
        << "password authentication failed for user \"palvenor\"";
    const QString refused = QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=erp;User ID=u;"
                                           "Password=\"%2;x\";Connect Timeout=5")
                                .arg(closedPort())
                                .arg(Password);
    QTest::newRow("postgres server not there")
        << refused << refused.left(refused.indexOf(u'"')) + QStringLiteral("***;Connect Timeout=5") << "refused";
    QTest::newRow("sqlite file missing") << QStringLiteral("Provider=SQLite;Data Source=site/none.db;Pwd=%1").arg(Password)
                                         << "Provider=SQLite;Data Source=site/none.db;Pwd=***" << "does not exist";
    QTest::newRow("sql server with integrated security")
        << QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=srv01,1433;Password=%1").arg(Password)
        << "Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=srv01,1433;Password=***"
        << "integrated Windows security";
    QTest::newRow("no connection string from the link step") << QString() << "(no connection string)"
                                                              << "Provider is missing";
}

void tst_FailureLog::databaseFailureNamesTheTarget()
{
    QFETCH(QString, connectionString);
    QFETCH(QString, target);
    QFETCH(QString, reason);

    TempProgramFolder folder;
    MessageRecorder messages;
    LogRecorder log;
    TfrmMain window;
    window.ADOConnString = connectionString;
    QVERIFY(!window.ConnectDatabase());

    QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库连接错误！")});
    const QString dbLog = log.textOf(QStringLiteral("palvenor.db"));
    QVERIFY2(dbLog.contains(target), qPrintable(dbLog));
    QVERIFY2(dbLog.contains(reason), qPrintable(dbLog));
    QVERIFY2(!log.allText().contains(QStringLiteral("Secr3t")), qPrintable(log.allText()));
}

QTEST_MAIN(tst_FailureLog)
#include "tst_failurelog.moc"
