/*
 * Checks how ProgramFolder maps a name from settings or the database onto a file in the program
 * folder. With no path set, it falls back to the executable's directory. resolve matches each
 * existing component case-insensitively, accepts backslashes, doubled separators and dot
 * components, keeps components that don't exist as typed, and prefers an exact-case file when two
 * variants exist. It throws an AppError quoting the input for absolute, drive-letter, share or
 * parent-climbing names, while exists answers false for such names instead of throwing. Each
 * resolve case compares against a path inside a fresh TempProgramFolder, so that folder must be
 * the one resolve works in while it lives.
 */
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"

#include "TempProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void defaultIsExecutableFolder();
    void resolve_data();
    void resolve();
    void refused_data();
    void refused();
    void existsNeverThrows();
};

void TestProgramFolder::defaultIsExecutableFolder()
{
    // An empty path is expected to clear any earlier override, so path() must fall back to the
    // running executable's directory.
    ProgramFolder::setPath(QString());
    QCOMPARE(ProgramFolder::path(), QCoreApplication::applicationDirPath());
}

void TestProgramFolder::resolve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exact") << "SYSTEMSET.INI" << "SYSTEMSET.INI";
    QTest::newRow("file in other case") << "systemset.ini" << "SYSTEMSET.INI";
    // Both components differ in case from what is on disk: "Image" must find "image" and
    // "main_home.png" must find "Main_Home.PNG", and the result uses the stored spelling.
    QTest::newRow("backslash, both in other case") << "Image\\main_home.png" << "image/Main_Home.PNG";
    QTest::newRow("slash") << "IMAGE/main_home.png" << "image/Main_Home.PNG";
    QTest::newRow("nested folders") << "image\\FLOW\\a.png" << "image/flow/A.png";
    // Empty components from "//" and from the doubled backslash are expected to be dropped rather
    // than read as a root, leaving image/flow/A.png.
    QTest::newRow("doubled and trailing separators") << "image//flow\\\\A.png" << "image/flow/A.png";
    QTest::newRow("dot component") << ".\\image\\.\\main_home.png" << "image/Main_Home.PNG";
    // The existing folder takes its stored case ("image") even though the file inside it does not
    // exist yet.
    QTest::newRow("new file into existing folder") << "IMAGE\\new.png" << "image/new.png";
    // "Image" matches the existing folder, but "NewDir" matches nothing, so it and everything
    // after it keep the caller's spelling.
    QTest::newRow("new folder kept as given") << "Image\\NewDir\\x.txt" << "image/NewDir/x.txt";
    // Both "Twin.txt" and "twin.txt" exist, so an exact spelling must pick its own file rather
    // than the first case-insensitive match; the next row checks the other way round.
    QTest::newRow("exact variant wins") << "Twin.txt" << "Twin.txt";
    QTest::newRow("other exact variant wins") << "twin.txt" << "twin.txt";
    // Non-ASCII folder and file names go through the same matching; only the ".TXT" suffix differs
    // in case here.
    QTest::newRow("Chinese name") << "图片\\说明.TXT" << "图片/说明.txt";
}

void TestProgramFolder::resolve()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), "x");
    folder.writeFile(QStringLiteral("image/Main_Home.PNG"), "x");
    folder.writeFile(QStringLiteral("image/flow/A.png"), "x");
    folder.writeFile(QStringLiteral("Twin.txt"), "x");
    folder.writeFile(QStringLiteral("twin.txt"), "x");
    folder.writeFile(QStringLiteral("图片/说明.txt"), "x");

    // The expected value is relative to the temporary folder, while resolve is expected to return
    // the full path inside it.
    QCOMPARE(ProgramFolder::resolve(name), folder.filePath(expected));
}

void TestProgramFolder::refused_data()
{
    QTest::addColumn<QString>("name");

    // Every row here must be rejected before the file system is touched, whether or not the target
    // exists.
    QTest::newRow("absolute") << "/etc/passwd";
    QTest::newRow("absolute backslash") << "\\etc\\passwd";
    QTest::newRow("network share") << "\\\\server\\share\\a.ini";
    QTest::newRow("drive letter") << "C:\\Windows\\win.ini";
    QTest::newRow("drive letter, relative") << "d:a.ini";
    QTest::newRow("parent") << "..\\a.ini";
    QTest::newRow("parent in the middle") << "image/../../a.ini";
    // A trailing ".." climbs out just like one in front, because "image\\.." names the program
    // folder's parent entry.
    QTest::newRow("parent at the end") << "image\\..";
}

void TestProgramFolder::refused()
{
    QFETCH(QString, name);

    TempProgramFolder folder;
    try {
        ProgramFolder::resolve(name);
        QFAIL("no error");
    } catch (const AppError &error) {
        // Only AppError is caught, so any other exception type fails the test; the message must
        // quote the refused name exactly so the user can see which setting was wrong.
        QVERIFY2(error.message().contains(name), qPrintable(error.message()));
    }
}

void TestProgramFolder::existsNeverThrows()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("Image/login_home.png"), "x");

    QVERIFY(ProgramFolder::exists(QStringLiteral("image\\LOGIN_HOME.png")));
    QVERIFY(!ProgramFolder::exists(QStringLiteral("image\\missing.png")));
    // The parent folder followed by the program folder's own name points at an existing folder,
    // yet exists must answer false because the name climbs out; it must not throw as resolve does.
    QVERIFY(!ProgramFolder::exists(QStringLiteral("..\\") + QFileInfo(folder.path()).fileName()));
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
