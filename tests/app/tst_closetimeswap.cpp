/*
 * Tests the close-time swap, which reads pvupdate.INI for the main program name, compares the
 * installed file with a copy in an image folder and, when the copy is newer, starts a replacer
 * program from the program folder. Each case builds a temporary program folder with an optional
 * ini, installed file, image copy and replacer, and stamps modification times relative to one base
 * time. It then checks the returned decision and whether the replacer left its marker file.
 * GetFileLastWrite is tested on its own for returning local wall-clock time across seasons and an
 * invalid time for a missing file.
 */
#include "MarkerProgram.h"
#include "TempProgramFolder.h"

#include "app/CloseTimeSwap.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <ctime>

namespace {

// Name of the file the marker program writes when it runs, so its presence proves the replacer was
// started.
const QString ReplacerMarker = QStringLiteral("replacer-ran");

// Reference time that each case shifts by whole seconds to make the installed file or the image
// copy newer.
const QDateTime BaseTime(QDate(2026, 3, 2), QTime(10, 0, 5));

// Writes placeholder bytes, then stamps the modification time; setFileTime needs the file open. A
// failing QVERIFY here returns only from this helper, but the test is still recorded as failed.
void writeFileAt(const TempProgramFolder &folder, const QString &name, const QDateTime &lastWrite)
{
    folder.writeFile(name, "program bytes");
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(lastWrite, QFileDevice::FileModificationTime));
}

} // namespace

class TestCloseTimeSwap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void lastWriteIsLocalTime();
    void lastWriteOfMissingFileIsInvalid();
    void swap_data();
    void swap();
};

void TestCloseTimeSwap::initTestCase()
{
    // A zone with daylight-saving time, so that summer and winter times differ.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C runtime pick up the changed TZ at once, before any local-time conversion
    // in the cases.
    tzset();
}

void TestCloseTimeSwap::lastWriteIsLocalTime()
{
    TempProgramFolder folder;
    // Written in summer, read in another season: still the local time it was written at.
    const QDateTime summer(QDate(2026, 7, 1), QTime(10, 30, 40));
    writeFileAt(folder, QStringLiteral("palvenor"), summer);

    // The file was stamped with a summer local time, so if the read-back used the offset of the
    // season the test runs in, the hour would differ by one.
    const QDateTime lastWrite = GetFileLastWrite(folder.filePath(QStringLiteral("palvenor")));

    QCOMPARE(lastWrite.timeSpec(), Qt::LocalTime);
    QCOMPARE(lastWrite.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QStringLiteral("2026-07-01 10:30:40"));
}

void TestCloseTimeSwap::lastWriteOfMissingFileIsInvalid()
{
    TempProgramFolder folder;
    // The file is never created, so there is no time to read and the result is an invalid
    // QDateTime.
    QVERIFY(!GetFileLastWrite(folder.filePath(QStringLiteral("missing"))).isValid());
}

void TestCloseTimeSwap::swap_data()
{
    QTest::addColumn<QString>("pvupdate"); // null: no pvupdate.INI
    QTest::addColumn<int>("mainSeconds"); // last write of the installed file after BaseTime; -1: missing
    QTest::addColumn<int>("imageSeconds"); // the same for the copy in the image folder
    QTest::addColumn<QString>("imageFolder");
    QTest::addColumn<QString>("replacer"); // file name in the program folder, empty for none
    QTest::addColumn<bool>("expected");

    const QString ini = QStringLiteral("[SERVER]\r\nmain=palvenor\r\n");
    const QString image = QStringLiteral("image");
    const QString exe = QStringLiteral("pvupdatemain.exe");

    QTest::newRow("newer copy in image") << ini << 0 << 60 << image << exe << true;
    QTest::newRow("replacer without .exe") << ini << 0 << 60 << image << "pvupdatemain" << true;
    QTest::newRow("image folder in capitals") << ini << 0 << 60 << "Image" << exe << true;
    QTest::newRow("section and key in other case")
        << "[server]\r\nMAIN=palvenor\r\n" << 0 << 60 << image << exe << true;
    // Base 10:00:05 against 10:00:55 lies in one minute and gives no swap, while the 60-second
    // rows cross into 10:01:05 and do, so only a difference in minutes counts as newer.
    QTest::newRow("same minute, seconds differ") << ini << 0 << 50 << image << exe << false;
    QTest::newRow("older copy in image") << ini << 60 << 0 << image << exe << false;
    QTest::newRow("missing image file") << ini << 0 << -1 << image << exe << false;
    QTest::newRow("missing main file") << ini << -1 << 60 << image << exe << false;
    QTest::newRow("replacer missing") << ini << 0 << 60 << image << "" << false;
    // A null QString means no ini is written at all, while the next row writes an empty one.
    QTest::newRow("no pvupdate.INI") << QString() << 0 << 60 << image << exe << false;
    QTest::newRow("empty pvupdate.INI") << "" << 0 << 60 << image << exe << false;
    QTest::newRow("main of blanks") << "[SERVER]\r\nmain=   \r\n" << 0 << 60 << image << exe << false;
    // A main name that climbs out of the program folder is refused even though a newer image copy
    // exists.
    QTest::newRow("main outside the program folder")
        << "[SERVER]\r\nmain=..\\palvenor\r\n" << 0 << 60 << image << exe << false;
}

void TestCloseTimeSwap::swap()
{
    QFETCH(QString, pvupdate);
    QFETCH(int, mainSeconds);
    QFETCH(int, imageSeconds);
    QFETCH(QString, imageFolder);
    QFETCH(QString, replacer);
    QFETCH(bool, expected);

    TempProgramFolder folder;
    // isNull rather than isEmpty is what separates the "no file" row from the "empty file" row.
    if (!pvupdate.isNull())
        folder.writeFile(QStringLiteral("pvupdate.INI"), pvupdate.toUtf8());
    if (mainSeconds >= 0)
        writeFileAt(folder, QStringLiteral("palvenor"), BaseTime.addSecs(mainSeconds));
    if (imageSeconds >= 0)
        writeFileAt(folder, imageFolder + QStringLiteral("/palvenor"), BaseTime.addSecs(imageSeconds));
    if (!replacer.isEmpty())
        writeMarkerProgram(folder, replacer, ReplacerMarker);

    // RunCloseTimeSwap takes no path, so it acts on the program folder that TempProgramFolder sets
    // up.
    QCOMPARE(RunCloseTimeSwap(), expected);

    if (expected) {
        // The replacer runs as a separate process and can write its marker after the call returns,
        // so QTRY_VERIFY polls until the file appears or the wait times out.
        QTRY_VERIFY(QFile::exists(folder.filePath(ReplacerMarker)));
        QCOMPARE(folder.readFile(ReplacerMarker), QByteArray("0\n"));
    } else {
        // When the swap is refused, the replacer must not have been started.
        QVERIFY(!QFile::exists(folder.filePath(ReplacerMarker)));
    }
}

QTEST_GUILESS_MAIN(TestCloseTimeSwap)
#include "tst_closetimeswap.moc"
