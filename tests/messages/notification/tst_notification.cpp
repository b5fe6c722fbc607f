/*
 * Tests the floating reminder window and the code that places, fades, caches and shows it.
 * TfrmFromXf10 draws a PNG from a temporary program folder, fades in over timer ticks, remembers
 * its screen position through the global tiShiParams and launches a module on double-click.
 * ReminderCheck polls sy_msg for the login user, picks the pending or idle picture, opens at most
 * one window, and closes it when nothing is pending, when the user dismisses it or when the query
 * fails. init() resets tiShiParams before every test so saved positions and module settings do not
 * carry over. The placement, opacity and settings rules are checked as pure functions against data
 * rows.
 */
#include "FakeLauncher.h"
#include "MessageRecorder.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include "app/SystemSettings.h"
#include "app/TiShiParams.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "messages/NotificationPicture.h"
#include "messages/NotificationPlacement.h"
#include "messages/ReminderCheck.h"
#include "messages/U_FromXf10.h"
#include "platform/ProfileFile.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

const QSize PictureSize(120, 60);

// A picture whose left quarter is fully transparent.
QByteArray pictureBytes(QRgb colour, QSize size = PictureSize)
{
    // For the 120 by 60 default the coloured rectangle starts at x = 30 and is 90 wide, leaving
    // columns 0 to 29 transparent.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(QRect(size.width() / 4, 0, size.width() * 3 / 4, size.height()), QColor::fromRgba(colour));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writePictures(const TempProgramFolder &folder)
{
    // fxct1 is the picture used while reminders are pending and fxct2 the one used when none are,
    // as reminderCheck shows. Each has a different colour.
    folder.writeFile(QStringLiteral("Image/fxct1.PNG"), pictureBytes(qRgba(230, 90, 12, 255)));
    folder.writeFile(QStringLiteral("Image/fxct2.PNG"), pictureBytes(qRgba(40, 140, 60, 255)));
}

void resetTiShi()
{
    // tiShiParams() is process-wide state that the window reads and writes, so every test starts
    // from default values.
    tiShiParams() = TiShiParams();
}

// Finds every top-level notification window, to prove a repeated check does not open a second one.
QList<TfrmFromXf10 *> notificationWindows()
{
    QList<TfrmFromXf10 *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TfrmFromXf10 *>(widget))
            windows << window;
    }
    return windows;
}

// Pending by default; the insert supplies no filltime.
void addReminder(Database &db, const QString &user, const QString &status = QStringLiteral("待处理"))
{
    DbQuery::execute(db,
                     QStringLiteral("insert into sy_msg (msg, fillUserName, toUserId, dealstatus) "
                                    "values ('外销合同待审批', '李晓梅', :to, :status)"),
                     {{QStringLiteral("to"), user}, {QStringLiteral("status"), status}});
}

void handleReminders(Database &db)
{
    // Marks every message handled, whoever it was sent to, which empties the pending list for all
    // users.
    DbQuery::execute(db, QStringLiteral("update sy_msg set dealstatus = '已处理'"));
}

// LIXM with one pending reminder and the notification window's pictures.
struct PendingReminder
{
    // The members are built in declaration order, so test exists before launcher takes the address
    // of its database.
    explicit PendingReminder(DbBackend backend)
        : test(backend)
        , launcher(&test.db())
    {
        writePictures(folder);
        launcher.loginContext.userId = QStringLiteral("LIXM");
        addReminder(test.db(), QStringLiteral("LIXM"));
    }

    TestDatabase test;
    TempProgramFolder folder;
    FakeLauncher launcher;
};

} // namespace

class TestNotification : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetTiShi(); }

    void placement_data();
    void placement();
    void opacity_data();
    void opacity();
    void fadeEndState();
    void missingPicture();
    void transparency();
    void twiceSizePicture_data();
    void twiceSizePicture();
    void positionShownAndSaved();
    void doubleClick_data();
    void doubleClick();
    void reminderCheck_data() { TestDatabase::addBackendColumn(); }
    void reminderCheck();
    void dismissedUntilANewReminder_data();
    void dismissedUntilANewReminder();
    void failingCheckClosesWindow_data() { TestDatabase::addBackendColumn(); }
    void failingCheckClosesWindow();
    void reminderSetting_data();
    void reminderSetting();
};

void TestNotification::placement_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QPoint>("expected");
    const QRect area(0, 0, 1280, 760);
    const QSize small(160, 120);
    // Default placement sits at right − max(200, width), bottom − max(200, height). For 160 by 120
    // in 1280 by 760 that gives 1080, 560, and for 240 wide in 1366 by 768 it gives 1126, 568.
    QTest::newRow("no saved position") << area << small << QPoint(0, 0) << QPoint(1080, 560);
    QTest::newRow("saved inside") << area << small << QPoint(300, 200) << QPoint(300, 200);
    // A coordinate past the last 50 pixels, or not positive, falls back to its default alone. Here
    // x 1240 becomes 1080 while y 200 is kept.
    QTest::newRow("left within the last 50") << area << small << QPoint(1280 - 40, 200) << QPoint(1080, 200);
    QTest::newRow("top within the last 50") << area << small << QPoint(300, 760 - 49) << QPoint(300, 560);
    QTest::newRow("negative") << area << small << QPoint(-30, -5) << QPoint(1080, 560);
    QTest::newRow("one") << area << small << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("work area below a panel") << QRect(0, 30, 1280, 730) << small << QPoint(0, 0) << QPoint(1080, 560);
    QTest::newRow("work area right of a panel") << QRect(64, 0, 1216, 760) << small << QPoint(1250, 0) << QPoint(1080, 560);
    // A window larger than the default inset stands wholly inside, at the bottom right.
    const QSize picture(240, 120);
    QTest::newRow("240 wide, 1366x768") << QRect(0, 0, 1366, 768) << picture << QPoint(0, 0) << QPoint(1126, 568);
    QTest::newRow("240 wide, 1920x1080") << QRect(0, 0, 1920, 1080) << picture << QPoint(0, 0) << QPoint(1680, 880);
    QTest::newRow("plain box 288x185") << area << QSize(288, 185) << QPoint(0, 0) << QPoint(992, 560);
    // A coordinate exactly 50 from the edge is kept but pulled in so the window fits. For example
    // 1230 becomes 1280 − 240 = 1040, and 710 becomes 760 − 120 = 640.
    QTest::newRow("left exactly W-50, moved in") << area << picture << QPoint(1280 - 50, 200) << QPoint(1040, 200);
    QTest::newRow("top exactly H-50, moved in") << area << picture << QPoint(300, 760 - 50) << QPoint(300, 640);
    // A window bigger than the area goes to the area's top-left corner, and the containment check
    // below is skipped for it.
    QTest::newRow("larger than the work area") << QRect(10, 20, 200, 100) << picture << QPoint(0, 0) << QPoint(10, 20);
}

void TestNotification::placement()
{
    QFETCH(QRect, workArea);
    QFETCH(QSize, window);
    QFETCH(QPoint, saved);
    QFETCH(QPoint, expected);
    const QPoint place = NotificationPlacement::place(saved, workArea, window);
    QCOMPARE(place, expected);
    if (window.width() <= workArea.width() && window.height() <= workArea.height())
        QVERIFY(workArea.contains(QRect(place, window)));
}

void TestNotification::opacity_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("alpha");
    // The rows expect percent × 255 / 100 rounded. For example 1 gives 2.55 → 3, 50 gives 127.5 →
    // 128 and 99 gives 252.45 → 252. Anything outside 0 to 100 gives fully opaque.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 3;
    QTest::newRow("50") << 50 << 128;
    QTest::newRow("99") << 99 << 252;
    QTest::newRow("100") << 100 << 255;
    QTest::newRow("below 0") << -1 << 255;
    QTest::newRow("above 100") << 101 << 255;
}

void TestNotification::opacity()
{
    QFETCH(int, percent);
    QFETCH(int, alpha);
    TempProgramFolder folder;
    writePictures(folder);
    FakeLauncher launcher;
    TfrmFromXf10 window(launcher, folder.filePath(QStringLiteral("Image/fxct1.PNG")));
    QVERIFY(window.ShowImage(window.picturePath(), percent));
    QCOMPARE(int(window.blend().constantAlpha), alpha);
}

void TestNotification::fadeEndState()
{
    TempProgramFolder folder;
    writePictures(folder);
    FakeLauncher launcher;
    TfrmFromXf10 window(launcher, folder.filePath(QStringLiteral("Image/fxct1.PNG")));
    // Created transparent, at the picture's size, with the fade running.
    QCOMPARE(window.timeCount(), 0);
    QCOMPARE(int(window.blend().constantAlpha), 0);
    QCOMPARE(window.size(), PictureSize);
    QVERIFY(window.isFading());
    QCOMPARE(window.windowTitle(), QStringLiteral("悬浮"));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.windowType(), Qt::Tool);
    QVERIFY(window.isWindow());

    // Each timer tick advances the count by one, and the window stays fully opaque after the last
    // fade step. The literal 101 below assumes FadeSteps is 100, with the extra tick ending the
    // fade.
    for (int step = 1; step <= TfrmFromXf10::FadeSteps; ++step) {
        window.tmr1Timer();
        QCOMPARE(window.timeCount(), step);
        QVERIFY(window.isFading());
    }
    QCOMPARE(int(window.blend().constantAlpha), 255);
    window.tmr1Timer();
    QCOMPARE(window.timeCount(), 101);
    QVERIFY(!window.isFading());
    QCOMPARE(int(window.blend().constantAlpha), 255);
    // One decode for the whole fade.
    QCOMPARE(window.pictureCache().decodeCount(), 1);
    // No compositor here: the transparent quarter of the picture is cut away.
    QVERIFY(!window.usesPerPixelAlpha());
    // With the left 30 columns transparent, x = 5 falls outside the mask and x = 115 inside.
    QVERIFY(!window.mask().contains(QPoint(5, 30)));
    QVERIFY(window.mask().contains(QPoint(PictureSize.width() - 5, 30)));
}

// Without the picture file the window takes PlainSize, runs the same number of ticks to end its
// fade and decodes nothing.
void TestNotification::missingPicture()
{
    TempProgramFolder folder;
    FakeLauncher launcher;
    TfrmFromXf10 window(launcher, folder.filePath(QStringLiteral("Image/fxct1.PNG")));
    QCOMPARE(window.size(), TfrmFromXf10::PlainSize);
    for (int step = 1; step <= TfrmFromXf10::FadeSteps + 1; ++step)
        window.tmr1Timer();
    QCOMPARE(window.timeCount(), 101);
    QVERIFY(!window.isFading());
    QCOMPARE(window.size(), TfrmFromXf10::PlainSize);
    QCOMPARE(window.pictureCache().decodeCount(), 0);
}

// Per-pixel mode uses a translucent background instead of a mask, so the mask stays empty.
void TestNotification::transparency()
{
    TempProgramFolder folder;
    writePictures(folder);
    FakeLauncher launcher;
    TfrmFromXf10 perPixel(launcher, folder.filePath(QStringLiteral("Image/fxct1.PNG")), nullptr,
                          TfrmFromXf10::Transparency::PerPixel);
    QVERIFY(perPixel.usesPerPixelAlpha());
    QVERIFY(perPixel.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(perPixel.mask().isEmpty());
    QCOMPARE(perPixel.size(), PictureSize);
}

// A twice-size file is read for any ratio above 1 in these rows, and only if it exists; otherwise
// the normal file is used at ratio 1.
void TestNotification::twiceSizePicture_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("twiceSizeShipped");
    QTest::addColumn<bool>("twiceSizeRead");

    QTest::newRow("100 %") << 1.0 << true << false;
    QTest::newRow("150 %") << 1.5 << true << true;
    QTest::newRow("200 %") << 2.0 << true << true;
    QTest::newRow("200 %, no twice-size file") << 2.0 << false << false;
}

void TestNotification::twiceSizePicture()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, twiceSizeShipped);
    QFETCH(bool, twiceSizeRead);

    TempProgramFolder folder;
    writePictures(folder);
    const QRgb twiceSizeColour = qRgba(20, 60, 200, 255);
    if (twiceSizeShipped)
        folder.writeFile(QStringLiteral("Image/fxct1@2x.PNG"), pictureBytes(twiceSizeColour, PictureSize * 2));
    NotificationPicture cache;
    const QImage &picture = cache.picture(folder.filePath(QStringLiteral("Image/fxct1.PNG")), ratio);
    // Either file takes the same room on the screen; the twice-size one has the pixels for it.
    QCOMPARE(picture.deviceIndependentSize().toSize(), PictureSize);
    QCOMPARE(picture.devicePixelRatio(), twiceSizeRead ? 2.0 : 1.0);
    // The top-right pixel lies in the opaque part, and its colour tells which file was decoded
    // because the twice-size file uses a third colour.
    QCOMPARE(picture.pixel(picture.width() - 1, 0) == twiceSizeColour, twiceSizeRead);
    // A second request for the same path and ratio comes from the cache, so decodeCount stays at
    // 1.
    cache.picture(folder.filePath(QStringLiteral("Image/fxct1.PNG")), ratio);
    QCOMPARE(cache.decodeCount(), 1);
}

void TestNotification::positionShownAndSaved()
{
    TempProgramFolder folder;
    writePictures(folder);
    folder.writeFile(QStringLiteral("wav/新消息.wav"), QByteArray());
    // The stored position is used as given because 300, 200 is inside the screen.
    tiShiParams().windowLeft = 300;
    tiShiParams().windowTop = 200;
    FakeLauncher launcher;
    auto *window = new TfrmFromXf10(launcher, folder.filePath(QStringLiteral("Image/fxct1.PNG")));
    window->show();
    QCOMPARE(window->pos(), QPoint(300, 200));
    window->move(420, 310);
    QPointer<TfrmFromXf10> guard(window);
    // Closing destroys the window, as the guard turning null shows, and writes its last position.
    // Resetting and calling ReadTiShiParam proves the position came back from the file, not from
    // memory.
    window->close();
    QTRY_VERIFY(guard.isNull());

    resetTiShi();
    ReadTiShiParam();
    QCOMPARE(tiShiParams().windowLeft, 420);
    QCOMPARE(tiShiParams().windowTop, 310);

    // The next window comes back there.
    TfrmFromXf10 next(launcher, folder.filePath(QStringLiteral("Image/fxct1.PNG")));
    next.show();
    QCOMPARE(next.pos(), QPoint(420, 310));
}

void TestNotification::doubleClick_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<int>("keyNo");
    QTest::addColumn<QString>("moduleFile");
    QTest::addColumn<int>("formId");
    QTest::addColumn<bool>("launched");
    QTest::addColumn<QString>("formName");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // The padded " Notice.dll " with form id 7 matches rows 0901 and 0902 but not 0903, whose
        // form id is 8. The expected row is 0902 because its Idx of 5 beats 1.
        QTest::addRow("%s highest Idx", name) << backend << 1 << QStringLiteral(" Notice.dll ") << 7 << true
                                              << QStringLiteral("通知二");
        // With fkeyNo 0 the double-click only restores the application and launches nothing.
        QTest::addRow("%s key off", name) << backend << 0 << QStringLiteral("Notice.dll") << 7 << false << QString();
        // An unmatched module still launches, but with an empty form name and form id 0.
        QTest::addRow("%s no such module", name) << backend << 1 << QStringLiteral("XXX.dll") << 100000 << true
                                                 << QString();
    }
}

void TestNotification::doubleClick()
{
    QFETCH(DbBackend, backend);
    QFETCH(int, keyNo);
    QFETCH(QString, moduleFile);
    QFETCH(int, formId);
    QFETCH(bool, launched);
    QFETCH(QString, formName);
    TestDatabase test(backend);
    DbQuery::execute(test.db(),
                     QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, "
                                    "FormPara, FormPara1, Idx, IsValid, warSql) values "
                                    "('09', '0901', '通知一', 'Notice.dll', 7, 0, 'TZ1', '', 1, 1, ''), "
                                    "('09', '0902', '通知二', 'Notice.dll', 7, 1, 'TZ2', '0101', 5, 1, ''), "
                                    "('09', '0903', '通知三', 'Notice.dll', 8, 0, 'TZ3', '', 9, 1, '')"));
    TempProgramFolder folder;
    writePictures(folder);
    tiShiParams().moduleFile = moduleFile;
    tiShiParams().moduleFormId = formId;
    FakeLauncher launcher(&test.db());
    QWidget application;
    application.showMinimized();
    QVERIFY(application.isMinimized());
    TfrmFromXf10 window(launcher, folder.filePath(QStringLiteral("Image/fxct1.PNG")), &application);
    window.fkeyNo = keyNo;
    window.show();
    // The double-click at the picture's centre has to restore the minimized parent whatever the
    // row, and the window stays open afterwards.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(60, 30));

    QVERIFY(!application.isMinimized());
    QCOMPARE(launcher.launches.size(), launched ? 1 : 0);
    if (launched) {
        const LaunchValues &values = launcher.launches.first().values;
        QVERIFY(launcher.launches.first().byInitDllEvt);
        QCOMPARE(values.formName, formName);
        QCOMPARE(values.formId, formName.isEmpty() ? 0 : 7);
        if (!formName.isEmpty()) {
            QCOMPARE(values.formFile, QStringLiteral("Notice.dll"));
            QCOMPARE(values.formType, 1);
            QCOMPARE(values.formPara, QStringLiteral("TZ2"));
            // FormPara1 arrives as the first entry of formParas.
            QCOMPARE(values.formParas.value(0), QStringLiteral("0101"));
        }
    }
    QVERIFY(window.isVisible());
}

void TestNotification::reminderCheck()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    TempProgramFolder folder;
    writePictures(folder);
    FakeLauncher launcher(&db);
    launcher.loginContext.userId = QStringLiteral("LIXM");
    launcher.loginContext.userName = QStringLiteral("李晓梅");
    addReminder(db, QStringLiteral("ZHAOQ"));

    // The check does nothing until start(). Its Timer2Timer ticks are called by hand here so every
    // poll is explicit.
    ReminderCheck check(launcher, nullptr);
    QCOMPARE(check.isActive(), false);
    check.start();
    QVERIFY(check.isActive());
    const int opens = db.openCount();

    // Someone else's reminder only: nothing floats.
    check.Timer2Timer();
    QVERIFY(!check.notificationWindow());
    // With only another user's reminder pending, no window opens and fImage points to the idle
    // picture.
    QVERIFY(check.fImage.endsWith(QStringLiteral("Image/fxct2.PNG")));

    addReminder(db, QStringLiteral("LIXM"));
    check.Timer2Timer();
    QPointer<TfrmFromXf10> window = check.notificationWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->fkeyNo, 1);
    QVERIFY(check.fImage.endsWith(QStringLiteral("Image/fxct1.PNG")));
    QCOMPARE(window->picturePath(), check.fImage);
    QCOMPARE(window->size(), PictureSize);

    // Still pending: the same window, no second one.
    check.Timer2Timer();
    // A second poll while the reminder is still pending reuses the window.
    QCOMPARE(check.notificationWindow(), window.data());
    QCOMPARE(notificationWindows().size(), 1);

    window->move(500, 400);
    // Once nothing is pending the next poll closes the window, switches back to the idle picture
    // and saves the moved position to TiShi.INI under Image1.
    handleReminders(db);
    check.Timer2Timer();
    QTRY_VERIFY(window.isNull());
    QVERIFY(!check.notificationWindow());
    QVERIFY(check.fImage.endsWith(QStringLiteral("Image/fxct2.PNG")));
    const ProfileFile tiShi(folder.filePath(QStringLiteral("TiShi.INI")));
    QCOMPARE(tiShi.readInteger(QStringLiteral("Image1"), QStringLiteral("左边距离"), 0), 500);
    QCOMPARE(tiShi.readInteger(QStringLiteral("Image1"), QStringLiteral("高度距离"), 0), 400);

    // The checks left the working connection alone.
    QCOMPARE(db.openCount(), opens);
    QVERIFY(db.isOpen());
}

void TestNotification::dismissedUntilANewReminder_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("byMark"); // the close mark, or the context menu's "关闭提醒"
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s close mark", name) << backend << true;
        QTest::addRow("%s context menu", name) << backend << false;
    }
}

// Dismissed by the user, the window stays away while the same reminders are pending and
// comes back with a new one.
void TestNotification::dismissedUntilANewReminder()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, byMark);
    PendingReminder site(backend);
    Database &db = site.test.db();
    ReminderCheck check(site.launcher, nullptr);
    check.Timer2Timer();
    QPointer<TfrmFromXf10> window = check.notificationWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));

    if (byMark) {
        QTest::mouseClick(window.data(), Qt::LeftButton, {}, window->closeMark().center());
    } else {
        auto *dismiss = window->findChild<QAction *>(QStringLiteral("dismissReminder"));
        QCOMPARE(dismiss->text(), QStringLiteral("关闭提醒"));
        QVERIFY(window->actions().contains(dismiss));
        dismiss->trigger();
    }
    QTRY_VERIFY(window.isNull());
    // After a dismissal the same pending set does not reopen the window, but one more reminder
    // does.
    check.Timer2Timer();
    QVERIFY(!check.notificationWindow());

    addReminder(db, QStringLiteral("LIXM"));
    check.Timer2Timer();
    QVERIFY(check.notificationWindow());
}

void TestNotification::failingCheckClosesWindow()
{
    QFETCH(DbBackend, backend);
    PendingReminder site(backend);
    Database &db = site.test.db();
    ReminderCheck check(site.launcher, nullptr);
    check.Timer2Timer();
    QPointer<TfrmFromXf10> window = check.notificationWindow();
    QVERIFY(window);

    MessageRecorder boxes;
    // A failed poll closes the window silently. Unlike the history dialog's failure, no message
    // box appears.
    DbQuery::execute(db, QStringLiteral("drop table sy_msg"));
    check.Timer2Timer();
    QTRY_VERIFY(window.isNull());
    QCOMPARE(boxes.count(), 0);
}

void TestNotification::reminderSetting_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("desktop"); // the desktop's own switch
    // A missing file or missing key counts as on. The "[server]" row shows the section name
    // matches regardless of case.
    QTest::newRow("no file") << QByteArray() << true << true;
    QTest::newRow("no key") << QByteArray("[SERVER]\r\n是否自动更新=1\r\n") << true << true;
    QTest::newRow("off") << QByteArray("[SERVER]\r\n是否消息提醒=0\r\n") << false << true;
    QTest::newRow("on") << QByteArray("[server]\r\n是否消息提醒=1\r\n") << true << true;
    // The desktop switch is read on its own and does not change the "是否消息提醒" result.
    QTest::newRow("desktop off") << QByteArray("[SERVER]\r\n是否消息提醒=1\r\n桌面消息提醒=0\r\n") << true << false;
}

void TestNotification::reminderSetting()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, expected);
    QFETCH(bool, desktop);
    TempProgramFolder folder;
    if (!content.isEmpty())
        folder.writeFile(QStringLiteral("SYSTEMSET.INI"), content);
    QCOMPARE(SystemSettings::reminderCheck(), expected);
    QCOMPARE(SystemSettings::desktopReminders(), desktop);
}

QTEST_MAIN(TestNotification)
#include "tst_notification.moc"
