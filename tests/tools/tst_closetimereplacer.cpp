/*
 * Tests a replacer program that, started from a program folder, overwrites the installed main
 * program with a newer copy kept in the folder's "Image" subfolder. Each case gets its own
 * temporary folder from makeFolder: the replacer binary copied from PV_BINARY_DIR, an optional
 * pvupdate.INI naming the main program, the installed file, and a copy dated ten minutes ahead.
 * replace then changes that folder as its setup column says, runs the replacer through
 * runReplacer, and checks the exit code, content, mode and time of the installed file, and that no
 * leftover files remain. waitsForTheShellToEnd keeps a process running from the main program file
 * and expects the replacer to wait until that process ends.
 */
#include "StopProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// File name of the replacer, both under PV_BINARY_DIR/bin and inside each test folder.
const QString Replacer = QStringLiteral("pvupdatemain");
// Owner read, write and execute, group read and execute, nothing for others; replace compares the
// installed file's mode against this after each run.
const QFileDevice::Permissions InstalledMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ExeGroup;

// Creates missing parent folders first, so "Image/palvenor" can be written without making "Image"
// beforehand; an existing file is truncated. A failed QVERIFY returns only from this helper, but
// the failure is still recorded for the test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An unreadable or missing file yields an empty array, which matches neither "installed" nor
// "newer copy", so a lost file fails the content check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCloseTimeReplacer : public QObject
{
    Q_OBJECT

private slots:
    void replace_data();
    void replace();
    void waitsForTheShellToEnd();

private:
    // Runs the replacer of folder; its exit code, -1 when it did not end normally.
    static int runReplacer(QProcess &replacer, const QString &folder);
    static void makeFolder(const QTemporaryDir &dir, const QString &mainName);
};

// Channels are forwarded so the replacer's output shows in the test log. After 60 s without an
// exit, the process goes to stopProcess before -1 is returned. A crash also gives -1, so it can
// never match the expected 0 or 1.
int TestCloseTimeReplacer::runReplacer(QProcess &replacer, const QString &folder)
{
    replacer.setProcessChannelMode(QProcess::ForwardedChannels);
    replacer.start(folder + QLatin1Char('/') + Replacer, {});
    if (!replacer.waitForFinished(60000)) {
        stopProcess(replacer);
        return -1;
    }
    return replacer.exitStatus() == QProcess::NormalExit ? replacer.exitCode() : -1;
}

// The replacer in a program folder whose pvupdate.INI names mainName (none when null),
// with the installed main program and its newer copy under "Image".
void TestCloseTimeReplacer::makeFolder(const QTemporaryDir &dir, const QString &mainName)
{
    // The replacer is started from this folder with no arguments (see runReplacer), so the files
    // it works on are the ones laid out here next to it.
    QVERIFY(QFile::copy(qEnvironmentVariable("PV_BINARY_DIR") + QStringLiteral("/bin/") + Replacer, dir.filePath(Replacer)));
    // A null name writes no file; an empty QString still writes one, with an empty "main=" value,
    // which is the "no main name" row.
    if (!mainName.isNull())
        writeFile(dir.filePath(QStringLiteral("pvupdate.INI")), "[SERVER]\r\nmain=" + mainName.toUtf8() + "\r\n");
    writeFile(dir.filePath(QStringLiteral("palvenor")), "installed");
    // A known mode is set so replace can check that the replacer keeps it.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("palvenor")), InstalledMode));
    writeFile(dir.filePath(QStringLiteral("Image/palvenor")), "newer copy");
    QFile copy(dir.filePath(QStringLiteral("Image/palvenor")));
    QVERIFY(copy.open(QIODevice::ReadWrite));
    // The file must be open before setFileTime can work. The copy is dated 600 s ahead, e.g.
    // installed at 12:00:05 and copy at 12:10:05, well outside the minute that the "same minute"
    // row expects to be refused.
    QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addSecs(600), QFileDevice::FileModificationTime));
}

void TestCloseTimeReplacer::replace_data()
{
    // A null string here means makeFolder writes no INI; an empty string means an INI whose main
    // value is empty.
    QTest::addColumn<QString>("mainName"); // null: no pvupdate.INI
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("replaced");

    const QString main = QStringLiteral("palvenor");
    // Rows with exit code 0 and nothing replaced expect the replacer to finish quietly with
    // nothing to do; rows with exit code 1 expect a refusal that leaves the folder untouched.
    QTest::newRow("newer copy waits") << main << "" << 0 << true;
    QTest::newRow("name in other letter case") << "PALVENOR" << "" << 0 << true;
    QTest::newRow("no pvupdate.INI") << QString() << "" << 0 << false;
    QTest::newRow("no main name") << "" << "" << 0 << false;
    // The INI value is two blanks in quotes, which the row expects to count as no name.
    QTest::newRow("blank main name") << "\"  \"" << "" << 0 << false;
    QTest::newRow("no copy under image") << main << "no copy" << 0 << false;
    QTest::newRow("read-only main program") << main << "read-only" << 1 << false;
    QTest::newRow("name climbing out") << "../palvenor" << "" << 1 << false;
    QTest::newRow("copy is a link") << main << "link" << 1 << false;
    QTest::newRow("copy is a folder") << main << "folder" << 1 << false;
    QTest::newRow("copy is a named pipe") << main << "fifo" << 1 << false;
    QTest::newRow("copy written in the same minute") << main << "same minute" << 1 << false;
    QTest::newRow("copy older than the program") << main << "older" << 1 << false;
}

void TestCloseTimeReplacer::replace()
{
    QFETCH(QString, mainName);
    QFETCH(QString, setup);
    QFETCH(int, exitCode);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    makeFolder(dir, mainName);
    const QString installed = dir.filePath(QStringLiteral("palvenor"));
    const QString copy = dir.filePath(QStringLiteral("Image/palvenor"));
    if (setup == QLatin1String("no copy"))
        QVERIFY(QFile::remove(copy));
    // Always created, but only the "link" setup puts a file in it; it is removed when the test
    // ends.
    QTemporaryDir outside;
    if (setup == QLatin1String("link")) {
        // A newer file elsewhere, reached through a link under "Image".
        QVERIFY(QFile::rename(copy, outside.filePath(QStringLiteral("palvenor"))));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("palvenor")), copy));
    } else if (setup == QLatin1String("folder")) {
        QVERIFY(QFile::remove(copy));
        QVERIFY(QDir().mkpath(copy));
    } else if (setup == QLatin1String("fifo")) {
        QVERIFY(QFile::remove(copy));
        // Creates a named pipe with mode 0644 where the copy was; the row expects exit 1 within
        // the 60 s limit.
        QCOMPARE(::mkfifo(QFile::encodeName(copy).constData(), 0644), 0);
    } else if (setup == QLatin1String("same minute") || setup == QLatin1String("older")) {
        QFile copyFile(copy);
        QVERIFY(copyFile.open(QIODevice::ReadWrite));
        const QDateTime installedTime = QFileInfo(installed).lastModified();
        // Installed time cut back to the start of its minute: 12:00:37 gives 12:00:00, so the
        // copy's date falls in the same minute, 37 s earlier.
        const QDateTime sameMinute = installedTime.addSecs(-installedTime.time().second());
        // "older" dates the copy one hour before the installed file.
        QVERIFY(copyFile.setFileTime(setup == QLatin1String("older") ? installedTime.addSecs(-3600) : sameMinute,
                                     QFileDevice::FileModificationTime));
    }
    // The mode the installed file must keep; only the "read-only" row changes it.
    QFileDevice::Permissions mode = InstalledMode;
    if (setup == QLatin1String("read-only")) {
        // Owner read and execute with no write and no group bits; the row expects exit 1 and the
        // file unchanged.
        mode = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        QVERIFY(QFile::setPermissions(installed, mode));
    }

    QProcess replacer;
    QCOMPARE(runReplacer(replacer, dir.path()), exitCode);

    QCOMPARE(readFile(installed), replaced ? QByteArray("newer copy") : QByteArray("installed"));
    // The "user" bits (0x0700) repeat the owner bits for whoever runs the test.
    QCOMPARE(QFile::permissions(installed) & ~QFileDevice::Permissions(0x0700), mode);
    if (replaced) {
        // After a replacement the installed file carries the copy's modification time.
        QCOMPARE(QFileInfo(installed).lastModified(), QFileInfo(copy).lastModified());
        // The copy stays in "Image" unchanged, so it is copied, not moved.
        QCOMPARE(readFile(copy), QByteArray("newer copy"));
    }
    // In every row, including refusals, no file left behind may match these patterns, hidden ones
    // included.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.pvupdate-*"), QStringLiteral("PalvenMainUpdate.*")},
                                        QDir::AllEntries | QDir::Hidden),
             QStringList());
}

// Started while the shell's window closes: the program file is replaced once it ended.
void TestCloseTimeReplacer::waitsForTheShellToEnd()
{
    QTemporaryDir dir;
    makeFolder(dir, QStringLiteral("palvenor"));
    const QString installed = dir.filePath(QStringLiteral("palvenor"));
    // The result is not checked; the copy below fails if the old file is still there.
    QFile::remove(installed);
    // A sleep binary takes the main program's place, so a running process executes the very file
    // that should be replaced.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), installed));
    QVERIFY(QFile::setPermissions(installed, InstalledMode));
    QProcess shell;
    shell.start(installed, {QStringLiteral("600")});
    QVERIFY(shell.waitForStarted());

    QProcess replacer;
    replacer.setProcessChannelMode(QProcess::ForwardedChannels);
    replacer.start(dir.filePath(Replacer), {});
    QVERIFY(replacer.waitForStarted());
    // The replacer must still be running after one second and must not have touched the file while
    // the process runs.
    QVERIFY(!replacer.waitForFinished(1000));
    QVERIFY(readFile(installed) != QByteArray("newer copy"));
    // Only once the process has stopped may the replacer finish, with exit 0 and the newer content
    // in place.
    stopProcess(shell);

    QVERIFY(replacer.waitForFinished(30000));
    QCOMPARE(replacer.exitCode(), 0);
    QCOMPARE(readFile(installed), QByteArray("newer copy"));
}

QTEST_GUILESS_MAIN(TestCloseTimeReplacer)
#include "tst_closetimereplacer.moc"
