/*
 * Runs a real UpdateRun on a temporary program folder and feeds each progress callback into an
 * UpdaterWindow, then hands the window the run's outcome. One data row builds a package whose
 * listed checksum matches its file, and the other builds one whose checksum does not. After the
 * run the test checks three things: the progress bar never moved backwards, the status label
 * echoed each step, and the window hid itself when the update was applied or stayed open with its
 * close button and the reason when it was refused.
 */
#include "MarkerProgram.h"
#include "TempProgramFolder.h"
#include "TestPackage.h"

#include "UpdateRun.h"
#include "UpdaterWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class TestUpdaterWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsWhatTheRunDid_data();
    void showsWhatTheRunDid();
};

void TestUpdaterWindow::showsWhatTheRunDid_data()
{
    // When false, the package's listed checksum is overwritten, so the run must refuse it and the
    // window must keep showing why.
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QString>("text");

    QTest::newRow("applied: the window goes") << true << "已更新到版本 1.1";
    QTest::newRow("refused: the reason stays") << false << "与清单的校验值不符";
}

// A real run on a program folder of the test, its progress and outcome shown in the window.
void TestUpdaterWindow::showsWhatTheRunDid()
{
    QFETCH(bool, sound);
    QFETCH(QString, text);

    TempProgramFolder folder;
    writeMarkerProgram(folder, QStringLiteral("palvenor"), QStringLiteral("shell-started"));
    TestPackage package(QStringLiteral("1.1"));
    package.addFile(QStringLiteral("Demomods.so"), "new plug-in");
    // Sixty-four 'f' characters keep the listed value shaped like a hex SHA-256, but it differs
    // from the digest of "new plug-in", so the package is refused.
    if (!sound)
        package.setListedSha256(QStringLiteral("Demomods.so"), QByteArray(64, 'f'));
    // The empty .keep file is written first so that updateFile exists as a folder before the zip
    // is written into it.
    folder.writeFile(QStringLiteral("updateFile/.keep"), {});
    QVERIFY(package.write(folder.filePath(QStringLiteral("updateFile/palvenor.zip"))));

    UpdaterWindow window;
    window.show();
    // The window must really be exposed, or the later isVisible checks would say nothing about
    // whether showOutcome hid it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *status = window.findChild<QLabel *>(QStringLiteral("status"));
    auto *progress = window.findChild<QProgressBar *>(QStringLiteral("progress"));
    auto *close = window.findChild<QPushButton *>(QStringLiteral("close"));
    // The children are looked up by object name, and all three are verified before any of them is
    // dereferenced in the callback.
    QVERIFY(status && progress && close);

    QList<int> shown;
    UpdateRun run(5);
    const UpdateRun::Outcome outcome = run.run([&](int percent, const QString &step) {
        window.showProgress(percent, step);
        // Each bar value is recorded after the window handles the step; the list is checked below
        // to be non-decreasing.
        shown.append(progress->value());
        QCOMPARE(status->text(), step);
    });
    QVERIFY(!shown.isEmpty());
    QVERIFY(std::is_sorted(shown.cbegin(), shown.cend()));
    window.showOutcome(outcome);

    QVERIFY2(status->text().contains(text), qPrintable(status->text()));
    // An applied update closes the window, while a refusal keeps both the window and its close
    // button visible.
    QCOMPARE(window.isVisible(), !sound);
    QCOMPARE(close->isVisible(), !sound);
    if (sound)
        QCOMPARE(progress->value(), 100);
}

QTEST_MAIN(TestUpdaterWindow)
#include "tst_updaterwindow.moc"
