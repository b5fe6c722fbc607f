/*
 * Tests the favourites desk frame TframeCommUseDesk against the FavouriteSite data on each test
 * backend. A DeskSite seeds the database and logs a FakeLauncher in as U1, filling its catalogue
 * with U1's modules. It also writes three bitmaps into a temporary program folder and adds two
 * chart flow rows. Each test sets U1's favourites, builds the frame on the launcher, sizes it and
 * calls InitModuleButton. It then reads buttons by number for captions, geometry, pictures and
 * what a press launches; calling InitModuleButton again after the favourites change reuses the
 * buttons already made.
 */
#include "FakeLauncher.h"
#include "FavouriteSite.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "TestPictures.h"

#include "data/DbQuery.h"
#include "desks/FlatPictureButton.h"
#include "desks/U_CommUseDesk.h"
#include "shell/ModuleCatalog.h"

#include <QFileInfo>
#include <QTest>

#include <algorithm>

namespace {

// The favourite kind the desk shows; in buttonsShowTheFavourites a row of another kind gets no
// button.
const QString Business = QStringLiteral("业务");

struct DeskSite
{
    // Members are initialised in declaration order, folder, test, launcher, so the launcher
    // receives the database pointer after the database exists.
    explicit DeskSite(DbBackend backend)
        : test(backend)
        , launcher(&test.db())
    {
        FavouriteSite::seed(test.db());
        launcher.loginContext.userId = QStringLiteral("U1");
        // The catalogue is filled once, at construction, from the rights seed gave U1: XS01
        // directly and CG02 through role R1.
        ModuleCatalog::fill(test.db(), QStringLiteral("U1"), launcher.catalogue);
        folder.writeFile(QStringLiteral("Image/常用默认1.bmp"), bitmapOfColour(Qt::red));
        folder.writeFile(QStringLiteral("Image/常用默认2.bmp"), bitmapOfColour(Qt::green));
        folder.writeFile(QStringLiteral("Image/chart/xs01.bmp"), bitmapOfColour(Qt::blue));
        // The XS01 row stores a path with surrounding spaces, backslashes and an upper-case file
        // name, while the file on disk is lower-case; the second row has a null sub-module id.
        DbQuery::execute(test.db(), QStringLiteral("insert into sy_module_ChartFlow (tosubModuleId, partPic1FileName)"
                                                   " values ('XS01', ' image\\chart\\XS01.bmp '), (null, 'image\\chart\\none.bmp')"));
    }

    void setFavourites(const QString &userId, const QStringList &keys)
    {
        // Replaces all of the user's favourites. Each key splits into its first two characters as
        // the module and the rest as the sub-module, and its position gives the order from 1, so
        // KC09 in second place becomes module KC, sub 09, order 2.
        DbQuery::execute(test.db(), QStringLiteral("delete from sy_user_common_module where user_Id = :u"), {{"u", userId}});
        for (int i = 0; i < keys.size(); ++i)
            FavouriteSite::addFavourite(test.db(), userId, keys.at(i).left(2), keys.at(i).mid(2), Business, i + 1);
    }

    // Canonical path of a file in the program folder, empty when the file does not exist.
    QString picture(const QString &relative) const { return QFileInfo(folder.filePath(relative)).canonicalFilePath(); }

    TempProgramFolder folder;
    TestDatabase test;
    FakeLauncher launcher;
};

QString canonical(const QString &path)
{
    // Empty stays empty, so a button without a picture compares equal to QString().
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

QStringList visibleCaptions(const TframeCommUseDesk &frame)
{
    QStringList captions;
    // Buttons are numbered from 1. Missing or hidden ones are skipped, and isVisibleTo works
    // without the frame ever being shown.
    for (int number = 1; number <= TframeCommUseDesk::MaxButtons; ++number) {
        const FlatPictureButton *button = frame.moduleButton(number);
        if (button && button->isVisibleTo(&frame))
            captions << button->text();
    }
    return captions;
}

} // namespace

class TestCommUseDesk : public QObject
{
    Q_OBJECT

private slots:
    void PadCaption_data();
    void PadCaption();
    void buttonsShowTheFavourites_data();
    void buttonsShowTheFavourites();
    void picturesFollowTheOrder_data();
    void picturesFollowTheOrder();
    void atMostTwentyButtons_data();
    void atMostTwentyButtons();
    void clickOpensTheModule_data();
    void clickOpensTheModule();
};

void TestCommUseDesk::PadCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("padded");
    // Pads with trailing spaces up to the width and never cuts: a four-character caption gains two
    // spaces at width 6 and stays whole at width 2.
    QTest::newRow("shorter") << "销售订单" << 6 << "销售订单  ";
    QTest::newRow("equal") << "销售订单" << 4 << "销售订单";
    QTest::newRow("longer") << "销售订单" << 2 << "销售订单";
    QTest::newRow("empty") << "" << 3 << "   ";
}

void TestCommUseDesk::PadCaption()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, padded);
    QCOMPARE(TframeCommUseDesk::PadCaption(text, width), padded);
}

void TestCommUseDesk::buttonsShowTheFavourites_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pitch");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // The pitch is the frame width over five, rounded, less 20. 1000 gives 180; 1012 gives
        // 202.4, rounded to 202, so 182; 1013 gives 203, so 183; 693 gives 138.6, rounded to 139,
        // so 119.
        QTest::addRow("%s width 1000", b) << backend << 1000 << 180;
        QTest::addRow("%s fifth rounded down", b) << backend << 1012 << 182; // 202.4
        QTest::addRow("%s fifth rounded up", b) << backend << 1013 << 183;   // 202.6
        // The frame on a 1366-pixel screen: the pitch is below the buttons' 180, which narrow to it.
        QTest::addRow("%s 1366 screen", b) << backend << 693 << 119;
    }
}

void TestCommUseDesk::buttonsShowTheFavourites()
{
    QFETCH(DbBackend, backend);
    QFETCH(int, width);
    QFETCH(int, pitch);
    DeskSite site(backend);
    // Three favourites of the shown kind, with CG02 first.
    site.setFavourites(QStringLiteral("U1"), {QStringLiteral("CG02"), QStringLiteral("KC09"), QStringLiteral("XS01")});
    // XS02 is added under another kind and XS99 names no sub-module; neither gets a button.
    FavouriteSite::addFavourite(site.test.db(), QStringLiteral("U1"), QStringLiteral("XS"), QStringLiteral("02"),
                                QStringLiteral("报表"), 1);
    FavouriteSite::addFavourite(site.test.db(), QStringLiteral("U1"), QStringLiteral("XS"), QStringLiteral("99"), Business, 4);

    TframeCommUseDesk frame(site.launcher);
    frame.resize(width, 500);
    QVERIFY(!frame.InitModuleButton());
    // The longest caption has 6 characters: every caption is padded to 12, after one space.
    QCOMPARE(visibleCaptions(frame), (QStringList{" 采购入库        ", " 库存查询明细      ", " 销售订单        "}));
    for (int column = 0; column < 3; ++column) {
        const FlatPictureButton *button = frame.moduleButton(column + 1);
        // Buttons run left to right from x 10 at the pitch, at y 50 with height 55. The width is
        // 180 unless the pitch is narrower, as with the 693-pixel frame.
        QCOMPARE(button->geometry(), QRect(10 + pitch * column, 50, std::min(180, pitch), 55));
        QCOMPARE(button->property("tag").toInt(), 8);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }
    // Only as many buttons are made as there are favourites shown.
    QVERIFY(!frame.moduleButton(4));
}

void TestCommUseDesk::picturesFollowTheOrder_data()
{
    TestDatabase::addBackendColumn();
}

void TestCommUseDesk::picturesFollowTheOrder()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    site.setFavourites(QStringLiteral("U1"), {QStringLiteral("CG02"), QStringLiteral("KC09"), QStringLiteral("XS01")});
    TframeCommUseDesk frame(site.launcher);
    frame.resize(1000, 500);
    frame.InitModuleButton();
    const QString second = site.picture(QStringLiteral("Image/常用默认2.bmp"));
    const QString first = site.picture(QStringLiteral("Image/常用默认1.bmp"));
    const QString own = site.picture(QStringLiteral("Image/chart/xs01.bmp"));
    // The stored path comes back trimmed of its spaces, with backslashes and case as stored; CG02
    // has no chart row and gets an empty string.
    QCOMPARE(frame.GetChartFlowPic(QStringLiteral("XS01")), QStringLiteral("image\\chart\\XS01.bmp"));
    QCOMPARE(frame.GetChartFlowPic(QStringLiteral("CG02")), QString());
    // A module without its own picture takes a default by column: buttons 1 and 3 are odd and take
    // default 2, button 2 takes default 1. XS01 on button 3 takes its own picture, which resolves
    // to the lower-case file on disk.
    QCOMPARE(canonical(frame.moduleButton(1)->pictureFile()), second); // odd column
    QCOMPARE(canonical(frame.moduleButton(2)->pictureFile()), first);  // even column
    QCOMPARE(canonical(frame.moduleButton(3)->pictureFile()), own);
    QVERIFY(!frame.moduleButton(3)->icon().isNull());

    // The buttons that exist take the pictures of the modules now in their places.
    site.setFavourites(QStringLiteral("U1"), {QStringLiteral("XS01"), QStringLiteral("CG02"), QStringLiteral("KC09")});
    frame.InitModuleButton();
    QCOMPARE(canonical(frame.moduleButton(1)->pictureFile()), own);
    QCOMPARE(canonical(frame.moduleButton(2)->pictureFile()), first);
    QCOMPARE(canonical(frame.moduleButton(3)->pictureFile()), second);

    // Without the default pictures a button shows none rather than an old one.
    QVERIFY(QFile::remove(second));
    frame.InitModuleButton();
    // Button 3 now holds KC09 in an odd column; with default 2 deleted, it must have no picture
    // and a null icon.
    QCOMPARE(canonical(frame.moduleButton(3)->pictureFile()), QString());
    QVERIFY(frame.moduleButton(3)->icon().isNull());
}

void TestCommUseDesk::atMostTwentyButtons_data()
{
    TestDatabase::addBackendColumn();
}

void TestCommUseDesk::atMostTwentyButtons()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend);
    QStringList keys;
    // Keys run from BB22 down to BB01, the reverse of the sub ids.
    for (int i = 22; i >= 1; --i)
        keys << QStringLiteral("BB%1").arg(i, 2, 10, QLatin1Char('0'));
    site.setFavourites(QStringLiteral("U1"), keys);
    TframeCommUseDesk frame(site.launcher);
    frame.resize(1000, 500);
    frame.InitModuleButton();
    const QStringList captions = visibleCaptions(frame);
    // Only the first 20 in favourite order get buttons, BB22 down to BB03; BB02 and BB01 are
    // dropped.
    QCOMPARE(captions.size(), 20);
    // These captions have four characters, padded to eight after one space, twice the longest as
    // with six padded to twelve above.
    QCOMPARE(captions.first(), QStringLiteral(" 报表22    "));
    QCOMPARE(captions.last(), QStringLiteral(" 报表03    "));
    QVERIFY(!frame.moduleButton(21));
    // Five buttons per row, at a pitch of 180 across and 85 down: button 20 is row 3, column 4, at
    // (730, 305), and button 6 starts row 1 at (10, 135).
    QCOMPARE(frame.moduleButton(20)->geometry().topLeft(), QPoint(10 + 180 * 4, 50 + 85 * 3));
    QCOMPARE(frame.moduleButton(6)->geometry().topLeft(), QPoint(10, 135));

    // Fewer favourites later: the rest are hidden and lose their captions.
    site.setFavourites(QStringLiteral("U1"), keys.mid(0, 2));
    frame.InitModuleButton();
    QCOMPARE(visibleCaptions(frame), (QStringList{" 报表22    ", " 报表21    "}));
    QCOMPARE(frame.moduleButton(3)->text(), QString());
    // With no favourites, every button is hidden.
    site.setFavourites(QStringLiteral("U1"), {});
    frame.InitModuleButton();
    QCOMPARE(visibleCaptions(frame), QStringList{});
}

void TestCommUseDesk::clickOpensTheModule_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("tab"); // empty: nothing opens
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // Button 1 is CG02, reached through role R1. Button 3 is XS01, a direct right, pressed
        // with Enter. Button 2 is KC09, shown although U1 holds no right to it and so not in the
        // catalogue.
        QTest::addRow("%s role right", b) << backend << 1 << false << "CG02";
        QTest::addRow("%s direct right, by Enter", b) << backend << 3 << true << "XS01";
        // The button is shown, but the user no longer has the module.
        QTest::addRow("%s not in the catalogue", b) << backend << 2 << false << "";
    }
}

void TestCommUseDesk::clickOpensTheModule()
{
    QFETCH(DbBackend, backend);
    QFETCH(int, button);
    QFETCH(bool, byKey);
    QFETCH(QString, tab);
    DeskSite site(backend);
    site.setFavourites(QStringLiteral("U1"), {QStringLiteral("CG02"), QStringLiteral("KC09"), QStringLiteral("XS01")});
    TframeCommUseDesk frame(site.launcher);
    frame.resize(1000, 500);
    frame.InitModuleButton();
    FlatPictureButton *pressed = frame.moduleButton(button);
    if (byKey)
        QTest::keyClick(pressed, Qt::Key_Return);
    else
        QTest::mouseClick(pressed, Qt::LeftButton);
    // An empty tab means the press must neither launch anything nor add a tab.
    if (tab.isEmpty()) {
        QVERIFY(site.launcher.launches.isEmpty());
        QVERIFY(site.launcher.tabs.isEmpty());
        return;
    }
    // Exactly one launch and one tab, keyed by the module id. The button's caption without its
    // padding serves as both the tab caption and the form name.
    QCOMPARE(site.launcher.launches.size(), 1);
    QCOMPARE(site.launcher.tabs.size(), 1);
    QCOMPARE(site.launcher.tabs.first().moduleId, tab);
    QCOMPARE(site.launcher.tabs.first().caption, pressed->text().trimmed());
    QCOMPARE(site.launcher.launches.first().values.formName, pressed->text().trimmed());
}

QTEST_MAIN(TestCommUseDesk)
#include "tst_commusedesk.moc"
