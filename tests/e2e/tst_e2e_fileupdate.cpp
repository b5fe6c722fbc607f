#include "E2eSession.h"
#include "E2eSite.h"
#include "FileContents.h"
#include "data/DbQuery.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

namespace {

const QString ProgressWindow = QStringLiteral("^文件更新进度$");
const QString NoticeBox = QStringLiteral("^提示信息$");

} // namespace

class tst_E2eFileUpdate : public QObject
{
    Q_OBJECT

private slots:
    void filesPublishedAfterTheLoginArriveOnDemand();
};

// A sales user logs in (the login's update brings the folder up to date); then a common
// file and a new main program for the close-time swap are published, and "自动更新" brings
// both and tells the user to restart.
void tst_E2eFileUpdate::filesPublishedAfterTheLoginArriveOnDemand()
{
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    QFile pvupdate(site.path() + QStringLiteral("/pvupdate.INI"));
    QVERIFY(pvupdate.open(QIODevice::WriteOnly) && pvupdate.write("[SERVER]\r\nmain=palvenor\r\n") > 0);
    pvupdate.close();
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startLoggedIn(site.program(), QStringLiteral("LIXM"), QStringLiteral("Li@123")),
             qPrintable(session.errorText()));
    const Desktop &desktop = session.desktop();

    const auto publish = [&site](const QString &name, const QString &folder, const QByteArray &content) {
        DbQuery::execute(site.db(),
                         QStringLiteral("insert into PV_FileUpdate (FileName, FilePath, FileCreateDate, FileEditDate,"
                                        " Files, FileType) values (:name, :path, :now, :now, :bytes, '公用')"),
                         {{QStringLiteral("name"), name},
                          {QStringLiteral("path"), folder},
                          {QStringLiteral("now"), QDateTime::currentDateTime()},
                          {QStringLiteral("bytes"), content}});
    };
    publish(QStringLiteral("说明.txt"), QStringLiteral("docs"), "published after the login");
    publish(QStringLiteral("palvenor"), QStringLiteral("image"), "the next main program");

    QVERIFY(session.runCommand(QStringLiteral("自动更新")));
    QVERIFY2(!desktop.waitForWindow(ProgressWindow).isEmpty(), qPrintable(session.shell().output()));
    const QString notice = desktop.waitForWindow(NoticeBox);
    QVERIFY2(!notice.isEmpty(), qPrintable(session.shell().output()));

    QVERIFY(desktop.windows(ProgressWindow).isEmpty());
    QCOMPARE(fileContents(site.path() + QStringLiteral("/docs/说明.txt")), QByteArray("published after the login"));
    // The site's pictures folder is "Image": the row's "image" lands in it.
    QCOMPARE(fileContents(site.path() + QStringLiteral("/Image/palvenor")), QByteArray("the next main program"));
    desktop.focus(notice);
    desktop.key(QStringLiteral("Return"));
    QVERIFY(desktop.waitUntilGone(NoticeBox));
}

QTEST_GUILESS_MAIN(tst_E2eFileUpdate)
#include "tst_e2e_fileupdate.moc"
