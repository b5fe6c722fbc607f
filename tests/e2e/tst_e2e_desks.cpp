#include "E2eSession.h"
#include "E2eSite.h"
#include "data/DbQuery.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString Account = QStringLiteral("LIXM");
const QString FlowDesk = QStringLiteral("导航模式");
const QString OperatorDesk = QStringLiteral("我的桌面");
const QString ModuleArea = QStringLiteral("模块区");
constexpr int GroupBarWidth = 257;
constexpr int StripHeight = 120;
constexpr int LeftHalfWidth = 340;

// Where the screenshots of the desks go, for a person to look at.
QString screenshotPath(const QString &name)
{
    QDir folder(qEnvironmentVariable("PV_BINARY_DIR", QDir::tempPath()));
    folder.mkpath(QStringLiteral("e2e-screens"));
    return folder.filePath(QStringLiteral("e2e-screens/") + name + QStringLiteral(".png"));
}

} // namespace

class tst_E2eDesks : public QObject
{
    Q_OBJECT

private slots:
    void desksFillTheModuleArea_data();
    void desksFillTheModuleArea();
};

void tst_E2eDesks::desksFillTheModuleArea_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("homePage");
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        const QByteArray size = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height());
        QTest::addRow("%s, home page behind", size.constData()) << screen << true;
        // A site whose home-page plug-in is missing: no module window when the desks open.
        QTest::addRow("%s, no module window", size.constData()) << screen << false;
    }
}

void tst_E2eDesks::desksFillTheModuleArea()
{
    QFETCH(QSize, screen);
    QFETCH(bool, homePage);
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    site.switchOffReminders();
    if (!homePage) {
        // Neither beside the program nor among the module files the login brings down.
        QVERIFY(QFile::remove(QDir(site.path()).filePath(QStringLiteral("Talbrook.so"))));
        DbQuery::execute(site.db(), QStringLiteral("delete from PV_FileUpdate where FileName = 'Talbrook.dll'"));
    }
    E2eSession session(screen);
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startShell(site.program()), qPrintable(session.errorText()));
    QVERIFY(session.logIn(Account, QStringLiteral("Li@123")));
    if (homePage)
        QVERIFY2(!session.waitForModule().isEmpty(), qPrintable(session.shell().output()));
    else
        QVERIFY2(!session.desktop().waitForWindow(QStringLiteral("^企业管理软件$"), 60000).isEmpty(),
                 qPrintable(session.shell().output()));
    const QRect area = session.placeOf(ModuleArea);
    QVERIFY(!area.isEmpty());
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-"));

    // The flow desk covers the whole module area, without a title bar of its own; the flow
    // desk selects the first tab.
    QVERIFY2(session.keysOpen({QStringLiteral("ctrl+2")}, FlowDesk), qPrintable(session.shell().output()));
    const QRect desk = session.placeOf(FlowDesk, QStringLiteral("frame"));
    QCOMPARE(desk, area);
    if (homePage)
        QCOMPARE(session.activeModuleTab(), E2eSession::HomePage);
    else
        QVERIFY2(session.moduleTabs().isEmpty(), qPrintable(session.moduleTabs().join(u',')));
    // The favourites frame and the report strip where the desk's size puts them.
    const int canvasLeft = desk.left() + GroupBarWidth;
    const int canvasWidth = desk.width() - GroupBarWidth;
    const QRect favourites = session.placeOf(QStringLiteral("我的常用模块"));
    QCOMPARE(favourites, QRect(canvasLeft + 20, desk.top() + 2, canvasWidth - 192, desk.height() - 166));
    const QRect strip = session.placeOf(QStringLiteral("统计查询栏"));
    QCOMPARE(strip, QRect(canvasLeft, desk.bottom() - StripHeight + 1, canvasWidth, StripHeight));
    // The first favourite lies whole inside the frame, where the user can reach it.
    const QRect favourite = session.placeOf(QStringLiteral("销售订单"), QStringLiteral("push button"));
    QVERIFY2(favourites.contains(favourite), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(favourite.x()).arg(favourite.y())
                                                             .arg(favourite.width()).arg(favourite.height())));
    QVERIFY(session.desktop().screenshot(screenshotPath(row + QStringLiteral("-flowdesk"))));

    // The operator desk covers it too; its tiles and messages stand at its left edge.
    QVERIFY2(session.keysOpen({QStringLiteral("ctrl+3")}, OperatorDesk), qPrintable(session.shell().output()));
    QCOMPARE(session.placeOf(OperatorDesk, QStringLiteral("frame")), area);
    const QRect tile = session.placeOf(QStringLiteral("销售发货"), QStringLiteral("label"));
    QVERIFY(!tile.isEmpty());
    QVERIFY(tile.left() >= area.left() && tile.right() < area.left() + LeftHalfWidth);
    QVERIFY(session.desktop().screenshot(screenshotPath(row + QStringLiteral("-operatordesk"))));

    // Back to the flow desk: in front again, still over the whole area.
    QVERIFY(session.keysOpen({QStringLiteral("ctrl+2")}, FlowDesk));
    QCOMPARE(session.placeOf(FlowDesk, QStringLiteral("frame")), area);
}

QTEST_GUILESS_MAIN(tst_E2eDesks)
#include "tst_e2e_desks.moc"
