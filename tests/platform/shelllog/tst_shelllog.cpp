/*
 * Checks ShellLog and LogFile. Once ShellLog is installed on a folder, each enabled message is
 * appended to ShellLog::FileName as one line of time, level, category and text; debug messages
 * stay out unless a filter rule turns on their category. LogFile is expected to rotate into a
 * single ".1" file before it grows past RotateSize, to reopen its path when the file was renamed
 * away, and to fail, rather than create the folder, when the folder is missing. cleanup uninstalls
 * the handler and clears the filter rules after every test function, so a failed check cannot leak
 * either into the next test.
 */
#include "platform/LogCategories.h"
#include "platform/ShellLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

// The log file of the program folder: what reaches it, and that it stays within its size.
class tst_ShellLog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void messagesReachTheFile_data();
    void messagesReachTheFile();
    void rotatesAtOneMebibyteKeepingOneOldFile();
    void followsAFileMovedAway();
    void unwritableFolderLosesOnlyTheFileLine();
};

namespace {

// A file that cannot be opened reads as empty, so the checks that follow fail on a missing log
// instead of crashing.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void tst_ShellLog::cleanup()
{
    ShellLog::uninstall();
    QLoggingCategory::setFilterRules(QString());
}

void tst_ShellLog::messagesReachTheFile_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("warning") << QString() << int(QtWarningMsg) << true << QByteArray(" warning palvenor.db: 数据库 lost");
    QTest::newRow("info") << QString() << int(QtInfoMsg) << true << QByteArray(" info palvenor.db: 数据库 lost");
    // "lost" appears in every line the handler could write, so a false row checks that nothing at
    // all from this message reached the file.
    QTest::newRow("debug is off by default") << QString() << int(QtDebugMsg) << false << QByteArray("lost");
    QTest::newRow("debug turned on by a rule")
        << QStringLiteral("palvenor.db.debug=true") << int(QtDebugMsg) << true << QByteArray(" debug palvenor.db: 数据库 lost");
    QTest::newRow("debug of another category stays off")
        << QStringLiteral("palvenor.link.debug=true") << int(QtDebugMsg) << false << QByteArray("lost");
}

void tst_ShellLog::messagesReachTheFile()
{
    QFETCH(QString, rules);
    QFETCH(int, level);
    QFETCH(bool, written);
    QFETCH(QByteArray, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The rules are in place before the message is sent; an empty string leaves only the default
    // filtering.
    QLoggingCategory::setFilterRules(rules);
    ShellLog::install(folder.path());
    switch (level) {
    case QtWarningMsg: qCWarning(lcDb) << "数据库 lost"; break;
    case QtInfoMsg: qCInfo(lcDb) << "数据库 lost"; break;
    default: qCDebug(lcDb) << "数据库 lost"; break;
    }
    // The file is read only after uninstall, so the handler is no longer attached while the
    // content is checked.
    ShellLog::uninstall();

    const QByteArray content = fileContent(folder.filePath(QLatin1String(ShellLog::FileName)));
    QCOMPARE(content.contains(expected), written);
    if (written) {
        // One line, time first: "yyyy-MM-dd hh:mm:ss.zzz level category: text".
        QVERIFY(content.endsWith('\n'));
        // Exactly one newline: the message is neither split across lines nor written twice.
        QCOMPARE(content.count('\n'), 1);
        // The first 23 bytes are the timestamp: 10 for the date, 1 space, 8 for the time, 1 dot
        // and 3 for the milliseconds.
        QVERIFY2(QDateTime::fromString(QString::fromLatin1(content.left(23)), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                     .isValid(),
                 content.constData());
    }
}

void tst_ShellLog::rotatesAtOneMebibyteKeepingOneOldFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString current = folder.filePath(QLatin1String(ShellLog::FileName));
    const QString older = current + QStringLiteral(".1");
    // LogFile is used directly here, without installing ShellLog, so every write the test sees
    // comes from the appends below.
    LogFile log(current);

    // Lines of about 1 KiB; three mebibytes make two rotations.
    const QByteArray filler(1000, 'x');
    int lineNumber = 0;
    qint64 largestSize = 0;
    while (lineNumber < 3 * 1024) {
        QVERIFY(log.append(QByteArray("line " + QByteArray::number(++lineNumber) + ' ' + filler + '\n')));
        // The size is sampled after every append, so the largest value the current file ever
        // reached is recorded, not only its final size.
        largestSize = qMax(largestSize, QFileInfo(current).size());
    }

    // The file never passes RotateSize, and it got within 2048 bytes (about two lines) of it, so
    // rotation happens only when the next line would not fit.
    QVERIFY(largestSize <= LogFile::RotateSize);
    QVERIFY(largestSize > LogFile::RotateSize - 2048);
    // The same bounds hold for the old file, so it was full when it was rotated.
    QVERIFY(QFileInfo(older).size() <= LogFile::RotateSize);
    QVERIFY(QFileInfo(older).size() > LogFile::RotateSize - 2048);
    // Only two files remain after two rotations: the second rotation replaced ".1" instead of
    // keeping a third file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);

    // Nothing is lost at a rotation: the newest lines are in the file, the ones just before
    // them in the old file, and the oldest went with the first rotation.
    const QByteArray currentContent = fileContent(current);
    const QByteArray olderContent = fileContent(older);
    QVERIFY(currentContent.endsWith(QByteArray("line " + QByteArray::number(lineNumber) + ' ' + filler + '\n')));
    QVERIFY(currentContent.startsWith("line "));
    const int firstCurrent = currentContent.mid(5, currentContent.indexOf(' ', 5) - 5).toInt();
    // The old file ends with the line just before that one, so no line fell between the two files
    // at the last rotation.
    QVERIFY(olderContent.endsWith(QByteArray("line " + QByteArray::number(firstCurrent - 1) + ' ' + filler + '\n')));
    QVERIFY(!olderContent.startsWith("line 1 "));
}

void tst_ShellLog::followsAFileMovedAway()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QLatin1String(ShellLog::FileName));
    LogFile log(path);
    QVERIFY(log.append("first\n"));
    // As another shell of the same folder does when it rotates the file.
    QVERIFY(QFile::rename(path, path + QStringLiteral(".1")));
    QVERIFY(log.append("second\n"));
    QCOMPARE(fileContent(path), QByteArray("second\n"));
    QCOMPARE(fileContent(path + QStringLiteral(".1")), QByteArray("first\n"));
}

void tst_ShellLog::unwritableFolderLosesOnlyTheFileLine()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A folder that does not exist fails for every user, root included.
    const QString missing = folder.filePath(QStringLiteral("gone"));
    LogFile log(missing + u'/' + QLatin1String(ShellLog::FileName));
    // append must report the failure and must not create the missing folder.
    QVERIFY(!log.append("line\n"));

    // Installing on a missing folder must not stop messages from being handled.
    ShellLog::install(missing);
    // The warning is expected to reach the previous handler, standard error, even though the file
    // write fails; ignoreMessage both demands it and keeps it out of the test output.
    QTest::ignoreMessage(QtWarningMsg, "still on standard error");
    qCWarning(lcDb) << "still on standard error";
    ShellLog::uninstall();
    // Neither LogFile nor ShellLog created the folder while trying to write.
    QVERIFY(!QFileInfo::exists(missing));
}

QTEST_GUILESS_MAIN(tst_ShellLog)
#include "tst_shelllog.moc"
