/*
 * Tests DistributedFile::refusalOf, which classifies a relative file name into a Refusal reason or
 * None. The rows cover accepted names, a 200-character limit that counts folders too, C0, DEL and
 * C1 control characters, names that leave the folder, and site file names matched without regard
 * to case, anywhere in the path. The check also requires describe to return text exactly for the
 * refusals.
 */
#include "platform/DistributedFile.h"

#include <QTest>

// Q_DECLARE_METATYPE lets Refusal be used as a QTest data column.
Q_DECLARE_METATYPE(DistributedFile::Refusal)

// The rule for the names the module-file update writes and the publishing stores.
class tst_DistributedFile : public QObject
{
    Q_OBJECT

private slots:
    void refusalOf_data();
    void refusalOf();
};

void tst_DistributedFile::refusalOf_data()
{
    using Refusal = DistributedFile::Refusal;
    QTest::addColumn<QString>("name");
    QTest::addColumn<Refusal>("refusal");

    QTest::newRow("library") << QStringLiteral("Sales.dll") << Refusal::None;
    QTest::newRow("picture in a sub-folder") << QStringLiteral("image\\flow\\流程.bmp") << Refusal::None;
    // 196 characters plus ".dll" is exactly 200, which is still accepted. The next row, at 201, is
    // refused.
    QTest::newRow("200 characters") << QStringLiteral("a").repeated(196) + QStringLiteral(".dll") << Refusal::None;

    QTest::newRow("201 characters") << QStringLiteral("a").repeated(197) + QStringLiteral(".dll") << Refusal::TooLong;
    // Fifty "sub\" folders make 200 characters, and with "x.dll" the name is 205. The folders
    // count toward the limit.
    QTest::newRow("long through its folder") << QStringLiteral("sub\\").repeated(50) + QStringLiteral("x.dll")
                                             << Refusal::TooLong;
    QTest::newRow("tab") << QStringLiteral("Sales\t.dll") << Refusal::ControlCharacter;
    QTest::newRow("line break") << QStringLiteral("Sales\n.dll") << Refusal::ControlCharacter;
    QTest::newRow("DEL") << QStringLiteral("Sales\x7f.dll") << Refusal::ControlCharacter;
    QTest::newRow("C1 control") << QStringLiteral("Sales") + QChar(0x85) + QStringLiteral(".dll")
                                << Refusal::ControlCharacter;
    QTest::newRow("control character in the folder") << QStringLiteral("ima\rge\\x.bmp") << Refusal::ControlCharacter;
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << Refusal::LeavesFolder;
    QTest::newRow("drive") << QStringLiteral("C:\\x.dll") << Refusal::LeavesFolder;
    // The first ".." goes back to the folder itself and the second goes above it.
    QTest::newRow("climbing") << QStringLiteral("image\\..\\..\\x.dll") << Refusal::LeavesFolder;
    QTest::newRow("SYSTEMSET.INI") << QStringLiteral("SYSTEMSET.INI") << Refusal::SiteFile;
    QTest::newRow("TiShi.INI, other case") << QStringLiteral("tishi.ini") << Refusal::SiteFile;
    QTest::newRow("linkd.ini") << QStringLiteral("linkd.ini") << Refusal::SiteFile;
    // A leading ".\" and a doubled separator of either slash still lead to the site file.
    QTest::newRow("pvupdate.INI through .\\") << QStringLiteral(".\\pvupdate.INI") << Refusal::SiteFile;
    QTest::newRow("pvupdate.INI through a doubled separator") << QStringLiteral("./\\PVUPDATE.ini") << Refusal::SiteFile;
    QTest::newRow("the log") << QStringLiteral("palvenor.log") << Refusal::SiteFile;
    // A rotated log with a numeric suffix is a site file too.
    QTest::newRow("an older log") << QStringLiteral("Palvenor.log.1") << Refusal::SiteFile;
    // The same rule as the program package's: a site file's name in any folder.
    QTest::newRow("settings file's name in a sub-folder") << QStringLiteral("image\\SYSTEMSET.INI") << Refusal::SiteFile;
    QTest::newRow("the updater's journal") << QStringLiteral("PalvenMainUpdate.journal") << Refusal::SiteFile;
    QTest::newRow("the crash marker") << QStringLiteral("palvenor.crashed") << Refusal::SiteFile;
}

void tst_DistributedFile::refusalOf()
{
    QFETCH(QString, name);
    QFETCH(DistributedFile::Refusal, refusal);

    QCOMPARE(DistributedFile::refusalOf(name), refusal);
    // describe gives an empty text for None and a non-empty one for every refusal.
    QCOMPARE(DistributedFile::describe(refusal).isEmpty(), refusal == DistributedFile::Refusal::None);
}

QTEST_GUILESS_MAIN(tst_DistributedFile)
#include "tst_distributedfile.moc"
