/*
 * Tests TfrmFileUpdateProcess, the dialog that writes files stored in PV_FileUpdate rows into the
 * program folder, and ModuleFileUpdater::writeFile, which replaces a single file. Each case builds
 * a Site: a program folder redirected through ProgramFolder inside an outer temporary folder, and
 * a database seeded by RightsFixture, to which some cases add rows. UpdateFile handles one name,
 * UpdateModuleFiles is phase 1 for the user's modules and UpdateCommonFiles is phase 2; running
 * the dialog modally runs both. Results are read from the files on disk and their times, the
 * dialog's status label and progress bar, its written and failed lists, and the messages a
 * MessageRecorder caught.
 */
#include "widgets/U_FileUpdateProcess.h"

#include "app/ModuleFileUpdater.h"

#include "MessageRecorder.h"
#include "RightsFixture.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/LargeValueReader.h"
#include "app/FileTimes.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>

// The module-file distribution against a fresh SQLite file or PostgreSQL database per
// case, in the time zone Europe/Berlin (set by main before anything reads the zone), so
// that summer times are exercised.
class tst_FileUpdate : public QObject
{
    Q_OBJECT

private slots:
    // Each of these cases runs once per backend that TestDatabase offers.
    void missingFileIsWrittenWithTheRowsTime_data() { TestDatabase::addBackendColumn(); }
    void missingFileIsWrittenWithTheRowsTime();
    void existingFileByTheMinute_data();
    void existingFileByTheMinute();
    void imageFolderReceivesTheMainProgram_data();
    void imageFolderReceivesTheMainProgram();
    void nothingForEmptyNamesOrMissingRows_data() { TestDatabase::addBackendColumn(); }
    void nothingForEmptyNamesOrMissingRows();
    void reportTemplatesAreNotDistributed_data() { TestDatabase::addBackendColumn(); }
    void reportTemplatesAreNotDistributed();
    void userWithoutRights_data() { TestDatabase::addBackendColumn(); }
    void userWithoutRights();
    void fullRunClosesWithOk_data() { TestDatabase::addBackendColumn(); }
    void fullRunClosesWithOk();
    void phaseOneErrorLeavesTheDialogOpenUntilGivenUp_data() { TestDatabase::addBackendColumn(); }
    void phaseOneErrorLeavesTheDialogOpenUntilGivenUp();
    void phaseTwoErrorIsReported_data() { TestDatabase::addBackendColumn(); }
    void phaseTwoErrorIsReported();
    void refusedNamesAreNeverWritten_data();
    void refusedNamesAreNeverWritten();
    void failedWriteLeavesTheOldFileWhole_data() { TestDatabase::addBackendColumn(); }
    void failedWriteLeavesTheOldFileWhole();
    void largeFileIsWrittenWhole_data() { TestDatabase::addBackendColumn(); }
    void largeFileIsWrittenWhole();
    void summerTimeFileIsUpToDateAfterItWasWritten_data() { TestDatabase::addBackendColumn(); }
    void summerTimeFileIsUpToDateAfterItWasWritten();
    void queriesRunWithTheLongTimeOut();
    void replacedFileKeepsItsMode_data();
    void replacedFileKeepsItsMode();
};

namespace {

const QString informationCaption = QStringLiteral("提示信息");
// The edit time of the fixture's rows (RightsFixture): winter time in Berlin.
const QDateTime fixtureEdited(QDate(2024, 3, 4), QTime(10, 20, 30));

// A program folder inside an outer temporary folder, so that a file that escaped the
// program folder would be found beside it; the site database seeded with RightsFixture.
class Site
{
public:
    // Members initialise in declaration order, so outer exists before program takes its path; the
    // current program folder is saved before it is redirected and is put back by the destructor.
    explicit Site(DbBackend backend)
        : program(outer.path() + QStringLiteral("/program"))
        , previousFolder(ProgramFolder::path())
        , test(backend)
    {
        QDir().mkpath(program);
        ProgramFolder::setPath(program);
        RightsFixture::seed(test.db());
    }
    ~Site() { ProgramFolder::setPath(previousFolder); }

    Database &db() { return test.db(); }
    QString path(const QString &relative) const { return program + u'/' + relative; }
    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        // A file that cannot be opened reads as empty, so a missing file compares equal to an
        // empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QDateTime lastWrite(const QString &relative) const { return QFileInfo(path(relative)).lastModified(); }
    // Creates missing parent folders, then sets the modification time the dialog compares with the
    // row's edit time.
    void writeLocal(const QString &relative, const QByteArray &content, const QDateTime &lastWrite) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush());
        QVERIFY(file.setFileTime(lastWrite, QFileDevice::FileModificationTime));
    }
    // Every file under the outer folder, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
        // Searching from the outer folder shows a file that escaped the program folder without the
        // "program/" prefix; sorting makes the lists comparable.
        QDirIterator it(outer.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(outer.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    void addRow(const QString &name, const QString &filePath, const QDateTime &edited, const QByteArray &content,
                const QString &type = QStringLiteral("模块"))
    {
        // The creation date is fixed; only the edit time varies between tests, as it decides
        // whether a local file is out of date.
        DbQuery::execute(db(),
                         QStringLiteral("insert into PV_FileUpdate (FileName, FilePath, FileCreateDate, FileEditDate,"
                                        " Files, FileType) values (:name, :path, :created, :edited, :bytes, :type)"),
                         {{QStringLiteral("name"), name},
                          {QStringLiteral("path"), filePath},
                          {QStringLiteral("created"), QDateTime(QDate(2024, 1, 2), QTime(9, 0))},
                          {QStringLiteral("edited"), edited},
                          {QStringLiteral("bytes"), content},
                          {QStringLiteral("type"), type}});
    }
    // Rows are matched by FileName alone, so every row of that name changes.
    void changeRow(const QString &name, const QDateTime &edited, const QByteArray &content)
    {
        DbQuery::execute(db(),
                         QStringLiteral("update PV_FileUpdate set FileEditDate = :edited, Files = :bytes"
                                        " where FileName = :name"),
                         {{QStringLiteral("name"), name}, {QStringLiteral("edited"), edited},
                          {QStringLiteral("bytes"), content}});
    }

    QTemporaryDir outer;
    QString program;
    QString previousFolder;
    TestDatabase test;
    // The user who logs in, whose module files phase 1 brings up to date.
    QString userId;
};

QString statusText(TfrmFileUpdateProcess &dialog)
{
    // Both helpers find the dialog's widgets by their object names.
    return dialog.findChild<QLabel *>(QStringLiteral("statusPanel"))->text();
}

int progress(TfrmFileUpdateProcess &dialog)
{
    return dialog.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value();
}

QString failedText(const QString &name)
{
    // The message the dialog shows when it cannot write a file, built around the name as stored.
    return QStringLiteral("读取文件") + name + QStringLiteral("失败!");
}

// Runs the dialog modally as the login does; a dialog that never closes ends after 30 s
// with the result -1.
int runModal(TfrmFileUpdateProcess &dialog)
{
    // The timer is parented to the dialog and goes with it; -1 cannot be confused with Accepted
    // (1) or Rejected (0).
    QTimer::singleShot(30000, &dialog, [&dialog] { dialog.done(-1); });
    return dialog.exec();
}

// Limits the size of files this process writes; the signal the kernel sends for a
// larger write is ignored, so the write fails with EFBIG instead.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Only the soft limit changes; the destructor puts the saved pair back.
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process; with it ignored, a write past the limit fails with
        // EFBIG.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

void tst_FileUpdate::missingFileIsWrittenWithTheRowsTime()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    // The fixture has a row for xs.so, so the file is written although no local copy exists.
    QVERIFY(dialog.UpdateFile(QStringLiteral("xs.so")));

    QCOMPARE(site.read(QStringLiteral("xs.so")), QByteArray("content of xs.so"));
    QCOMPARE(site.lastWrite(QStringLiteral("xs.so")), fixtureEdited);
    QCOMPARE(GetFileTimes(site.path(QStringLiteral("xs.so"))).lastWrite, fixtureEdited);
    // 16 is the length of "content of xs.so".
    QCOMPARE(GetFileTimes(site.path(QStringLiteral("xs.so"))).size, qint64(16));
    QCOMPARE(messages.count(), 0);
    // Nothing else was written anywhere under the outer folder.
    QCOMPARE(site.allFiles(), QStringList{QStringLiteral("program/xs.so")});
}

void tst_FileUpdate::existingFileByTheMinute_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QTime>("localTime");
    QTest::addColumn<bool>("written");
    // The stored edit time is 10:20:30.
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s older, same minute", b) << backend << QTime(10, 20, 5) << false;
        QTest::addRow("%s newer, same minute", b) << backend << QTime(10, 20, 59) << false;
        QTest::addRow("%s previous minute", b) << backend << QTime(10, 19, 59) << true;
        QTest::addRow("%s an hour older", b) << backend << QTime(9, 20, 30) << true;
        QTest::addRow("%s next minute", b) << backend << QTime(10, 21, 0) << false;
    }
}

void tst_FileUpdate::existingFileByTheMinute()
{
    QFETCH(DbBackend, backend);
    QFETCH(QTime, localTime);
    QFETCH(bool, written);
    Site site(backend);
    const QDateTime local(fixtureEdited.date(), localTime);
    site.writeLocal(QStringLiteral("cg.so"), "old", local);
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QCOMPARE(dialog.UpdateFile(QStringLiteral("cg.so")), written);

    QCOMPARE(site.read(QStringLiteral("cg.so")), written ? QByteArray("content of cg.so") : QByteArray("old"));
    // A written file takes the row's edit time, not the time of writing.
    QCOMPARE(site.lastWrite(QStringLiteral("cg.so")), written ? fixtureEdited : local);
    QCOMPARE(messages.count(), 0);
}

void tst_FileUpdate::imageFolderReceivesTheMainProgram_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("existingFolder");
    QTest::addColumn<QString>("target");
    // The main program is the test binary itself, so its name comes from the running executable.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s new folder", b) << backend << QString() << QStringLiteral("image/") + program;
        // An existing IMAGE folder is used as it is spelled, rather than a lowercase one being
        // made beside it.
        QTest::addRow("%s existing folder in capitals", b)
            << backend << QStringLiteral("IMAGE") << QStringLiteral("IMAGE/") + program;
    }
}

void tst_FileUpdate::imageFolderReceivesTheMainProgram()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, existingFolder);
    QFETCH(QString, target);
    Site site(backend);
    if (!existingFolder.isEmpty())
        QDir(site.program).mkdir(existingFolder);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The spaces around " image " are dropped, and the main program's row goes into the image
    // folder instead of over the running program.
    site.addRow(program, QStringLiteral(" image "), QDateTime(QDate(2024, 2, 1), QTime(8, 0)), "new main program",
                QStringLiteral("公用"));
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QVERIFY(dialog.UpdateFile(program));

    QCOMPARE(site.read(target), QByteArray("new main program"));
    QVERIFY(!QFileInfo::exists(site.path(program)));
    QCOMPARE(messages.count(), 0);
}

void tst_FileUpdate::nothingForEmptyNamesOrMissingRows()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QVERIFY(!dialog.UpdateFile(QString()));
    QVERIFY(!dialog.UpdateFile(QStringLiteral("kc.so")));
    // A name that would leave the program folder is no error while there is no row for it.
    QVERIFY(!dialog.UpdateFile(QStringLiteral("..\\nothing.so")));

    QCOMPARE(messages.count(), 0);
    // No file was created anywhere under the outer folder.
    QCOMPARE(site.allFiles(), QStringList());
}

void tst_FileUpdate::reportTemplatesAreNotDistributed()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    // A report template row of the common type, which phase 2 must skip.
    site.addRow(QStringLiteral("other.fr3"), QString(), fixtureEdited, "template", QStringLiteral("公用"));
    // U3 has no module rights in the fixture, so phase 1 writes nothing for this user.
    site.userId = QStringLiteral("U3");
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QVERIFY(dialog.UpdateModuleFiles());
    QVERIFY(dialog.UpdateCommonFiles());

    // Only the fixture's common.dll, placed under image.
    QCOMPARE(site.allFiles(), QStringList{QStringLiteral("program/image/common.dll")});
    QCOMPARE(messages.count(), 0);
}

void tst_FileUpdate::userWithoutRights()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    site.userId = QStringLiteral("U3");
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);
    // The status text shown before any phase runs.
    QCOMPARE(statusText(dialog), QStringLiteral("正在检查是否有文件需要更新..."));

    QVERIFY(dialog.UpdateModuleFiles());
    QCOMPARE(statusText(dialog), QStringLiteral("文件更新完毕!"));
    // Phase 1 with nothing to write ends with its done text and the bar at 0.
    QCOMPARE(progress(dialog), 0);
    QCOMPARE(site.allFiles(), QStringList());

    QVERIFY(dialog.UpdateCommonFiles());
    QCOMPARE(site.allFiles(), QStringList{QStringLiteral("program/image/common.dll")});
    QCOMPARE(statusText(dialog), QStringLiteral("正在更新文件：common.dll"));
    // The last status names the file written, and the single common file fills the bar to 100.
    QCOMPARE(progress(dialog), 100);
    QCOMPARE(messages.count(), 0);
}

void tst_FileUpdate::fullRunClosesWithOk()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    // Spaces around the id; the outcome below is the one expected for U1.
    site.userId = QStringLiteral(" U1 ");
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QCOMPARE(runModal(dialog), int(QDialog::Accepted));

    // U1: xs.so and cg.so directly (zz.so's system is missing), xs2.so and kc.so through
    // its role without rows; then the common file.
    QCOMPARE(site.allFiles(), (QStringList{QStringLiteral("program/cg.so"), QStringLiteral("program/image/common.dll"),
                                           QStringLiteral("program/xs.so")}));
    QCOMPARE(progress(dialog), 100);
    QCOMPARE(messages.count(), 0);
    // What was written, as its rows name it, for the on-demand update's list.
    QStringList written;
    for (const WrittenModuleFile &file : dialog.writtenFiles()) {
        // Each entry's path is the program folder joined with FilePath and FileName, or with
        // FileName alone when FilePath is empty.
        QCOMPARE(file.path, site.path(file.filePath.isEmpty() ? file.fileName : file.filePath + u'/' + file.fileName));
        QCOMPARE(file.editDate, fixtureEdited);
        written << file.filePath + u'|' + file.fileName;
    }
    written.sort();
    // After sorting, "image|common.dll" comes first because "i" sorts before "|".
    QCOMPARE(written, (QStringList{QStringLiteral("image|common.dll"), QStringLiteral("|cg.so"), QStringLiteral("|xs.so")}));
    QCOMPARE(dialog.failedFiles().size(), 0);
    QCOMPARE(dialog.failedPhases(), QStringList());
}

void tst_FileUpdate::phaseOneErrorLeavesTheDialogOpenUntilGivenUp()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    site.userId = QStringLiteral("U1");
    // Without the role rights table, phase 1's query fails.
    DbQuery::execute(site.db(), QStringLiteral("drop table sy_role_right"));
    TfrmFileUpdateProcess dialog(site.db(), site.userId);
    const MessageRecorder restoresTheHandler;
    QList<MessageRequest> shown;
    bool openWhileRunning = false;
    // The handler runs while the message is up, during the phases, which is when the dialog must
    // refuse to close.
    MessageBoxes::setHandler([&](QWidget *, const MessageRequest &request) {
        shown << request;
        // The phases are running: neither Escape nor closing the window ends the dialog.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        openWhileRunning = dialog.isVisible();
        return MessageAnswer::Ok;
    });
    auto *giveUp = dialog.findChild<QPushButton *>(QStringLiteral("giveUpButton"));
    bool openAfterThePhases = false;
    QTimer poll;
    // Polls every 50 ms; once the give-up button shows, the dialog must still be open and not
    // accepted, and the click ends it with Rejected.
    connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!giveUp->isVisible())
            return;
        openAfterThePhases = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        giveUp->click();
    });
    poll.start(50);

    // Rejected, not the -1 of runModal's time-out, so the give-up click ended the dialog.
    QCOMPARE(runModal(dialog), int(QDialog::Rejected));

    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("自动更新文件时发生错误!"));
    QCOMPARE(shown.first().caption, informationCaption);
    QVERIFY(openWhileRunning);
    QVERIFY(openAfterThePhases);
    // Phase 2 still ran.
    QCOMPARE(site.allFiles(), QStringList{QStringLiteral("program/image/common.dll")});
}

void tst_FileUpdate::phaseTwoErrorIsReported()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    site.userId = QStringLiteral("U1");
    // Without FileType, phase 2's query fails while phase 1 still writes cg.so and xs.so, and the
    // dialog still closes with Accepted.
    DbQuery::execute(site.db(), QStringLiteral("alter table PV_FileUpdate drop column FileType"));
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QCOMPARE(runModal(dialog), int(QDialog::Accepted));

    QCOMPARE(messages.texts(), QStringList{QStringLiteral("更新公用文件时发生错误!")});
    QCOMPARE(messages.last().caption, informationCaption);
    // failedPhases holds the same text the message showed.
    QCOMPARE(dialog.failedPhases(), QStringList{QStringLiteral("更新公用文件时发生错误!")});
    QCOMPARE(site.allFiles(), (QStringList{QStringLiteral("program/cg.so"), QStringLiteral("program/xs.so")}));
}

void tst_FileUpdate::refusedNamesAreNeverWritten_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filePath");
    // "<outer>" stands for the folder that holds the program folder.
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s name climbs out", b) << backend << "..\\evil.so" << "";
        QTest::addRow("%s name climbs out through a folder", b) << backend << "sub/../../evil.so" << "";
        QTest::addRow("%s path climbs out", b) << backend << "evil.so" << "..";
        QTest::addRow("%s path climbs out further down", b) << backend << "evil.so" << "image\\..\\..\\out";
        QTest::addRow("%s absolute path", b) << backend << "evil.so" << "<outer>";
        QTest::addRow("%s absolute name", b) << backend << "<outer>/evil.so" << "";
        QTest::addRow("%s drive letter", b) << backend << "C:\\evil.so" << "";
        QTest::addRow("%s tab in the name", b) << backend << "evil\t.so" << "";
        QTest::addRow("%s line break in the path", b) << backend << "evil.so" << "image\nx";
        QTest::addRow("%s DEL in the name", b) << backend << "evil\x7f.so" << "";
        // 198 times "e" plus ".so" gives 201 characters.
        QTest::addRow("%s 201 characters", b) << backend << QString(198, u'e') + QStringLiteral(".so") << "";
        // The site's own files are refused as targets even though they lie inside the program
        // folder.
        QTest::addRow("%s the site's settings", b) << backend << "SYSTEMSET.INI" << "";
        // A path of "." does not get round the refusal.
        QTest::addRow("%s the reminder settings through .", b) << backend << "tishi.ini" << ".";
        QTest::addRow("%s the log", b) << backend << "palvenor.log" << "";
    }
}

void tst_FileUpdate::refusedNamesAreNeverWritten()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, fileName);
    QFETCH(QString, filePath);
    Site site(backend);
    // "<outer>" becomes the absolute outer path, so the absolute rows point beside the program
    // folder.
    fileName.replace(QStringLiteral("<outer>"), site.outer.path());
    filePath.replace(QStringLiteral("<outer>"), site.outer.path());
    site.addRow(fileName, filePath, fixtureEdited, "escaped", QStringLiteral("公用"));
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    // A refused name returns false and shows exactly one message.
    QVERIFY(!dialog.UpdateFile(fileName));

    QCOMPARE(messages.texts(), QStringList{failedText(fileName)});
    QCOMPARE(messages.last().caption, informationCaption);
    QCOMPARE(site.allFiles(), QStringList());
    // Nothing named evil.so may appear at the filesystem root either.
    QVERIFY(!QFileInfo::exists(QDir::rootPath() + QStringLiteral("evil.so")));
}

void tst_FileUpdate::failedWriteLeavesTheOldFileWhole()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    const QDateTime oldTime(QDate(2024, 1, 1), QTime(12, 0));
    site.writeLocal(QStringLiteral("xs.so"), "old library", oldTime);
    // The limit falls in the second piece read from the database.
    const QByteArray content(2 * LargeValueReader::PieceBytes, 'x');
    site.changeRow(QStringLiteral("xs.so"), fixtureEdited, content);
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    bool written = true;
    {
        // One piece plus 64 KiB: the first piece fits and the write fails partway through the
        // second; the limit ends with this block, before the retry below.
        const FileSizeLimit limit(LargeValueReader::PieceBytes + 64 * 1024);
        written = dialog.UpdateFile(QStringLiteral("xs.so"));
    }

    QVERIFY(!written);
    QCOMPARE(messages.texts(), QStringList{failedText(QStringLiteral("xs.so"))});
    // The failure is recorded once, and both its file name and its reason name xs.so.
    QCOMPARE(dialog.failedFiles().size(), 1);
    QCOMPARE(dialog.failedFiles().first().fileName, QStringLiteral("xs.so"));
    QVERIFY2(dialog.failedFiles().first().reason.contains(QStringLiteral("xs.so")), qPrintable(dialog.failedFiles().first().reason));
    QCOMPARE(dialog.writtenFiles().size(), 0);
    // The old content and time remain, and no other file is left beside xs.so.
    QCOMPARE(site.read(QStringLiteral("xs.so")), QByteArray("old library"));
    QCOMPARE(site.lastWrite(QStringLiteral("xs.so")), oldTime);
    QCOMPARE(site.allFiles(), QStringList{QStringLiteral("program/xs.so")});

    // Without the limit the same row is written.
    QVERIFY(dialog.UpdateFile(QStringLiteral("xs.so")));
    QVERIFY(site.read(QStringLiteral("xs.so")) == content);
}

// A file of several pieces arrives whole and in order, with the row's time.
void tst_FileUpdate::largeFileIsWrittenWhole()
{
    QFETCH(DbBackend, backend);
    Site site(backend);
    // Two full pieces plus 3 bytes, so the last piece is short.
    QByteArray content(2 * LargeValueReader::PieceBytes + 3, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i % 251);
    site.addRow(QStringLiteral("big.so"), QString(), fixtureEdited, content);
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QVERIFY(dialog.UpdateFile(QStringLiteral("big.so")));

    QVERIFY(site.read(QStringLiteral("big.so")) == content);
    QCOMPARE(site.lastWrite(QStringLiteral("big.so")), fixtureEdited);
    QCOMPARE(messages.count(), 0);
    // The second call writes nothing, since the file now carries the row's time.
    QVERIFY(!dialog.UpdateFile(QStringLiteral("big.so")));
}

void tst_FileUpdate::summerTimeFileIsUpToDateAfterItWasWritten()
{
    QFETCH(DbBackend, backend);
    const QDateTime summer(QDate(2024, 7, 15), QTime(10, 20, 30));
    // Berlin is two hours ahead of UTC in July.
    QCOMPARE(summer.offsetFromUtc(), 2 * 3600);
    Site site(backend);
    site.addRow(QStringLiteral("summer.so"), QString(), summer, "summer 1");
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QVERIFY(dialog.UpdateFile(QStringLiteral("summer.so")));
    // 10:20:30 at +2 is 08:20:30 UTC.
    QCOMPARE(site.lastWrite(QStringLiteral("summer.so")).toUTC(), QDateTime(QDate(2024, 7, 15), QTime(8, 20, 30), Qt::UTC));
    // GetFileTimes gives back the row's local time unchanged.
    QCOMPARE(GetFileTimes(site.path(QStringLiteral("summer.so"))).lastWrite, summer);
    // Up to date right after writing: the summer offset does not make the file look older than the
    // row.
    QVERIFY(!dialog.UpdateFile(QStringLiteral("summer.so")));

    // A version edited half an hour later is newer, not hidden behind a shifted local time.
    site.changeRow(QStringLiteral("summer.so"), summer.addSecs(30 * 60), "summer 2");
    // The row now says 10:50:30 local, later than the file's time, so it is written again.
    QVERIFY(dialog.UpdateFile(QStringLiteral("summer.so")));
    QCOMPARE(site.read(QStringLiteral("summer.so")), QByteArray("summer 2"));
    QCOMPARE(messages.count(), 0);
}

// The server session is the only place that shows the command time-out.
void tst_FileUpdate::queriesRunWithTheLongTimeOut()
{
    // PostgreSQL only, since statement_timeout is a PostgreSQL session setting.
    Site site(DbBackend::Postgres);
    site.userId = QStringLiteral("U1");
    MessageRecorder messages;
    TfrmFileUpdateProcess dialog(site.db(), site.userId);

    QVERIFY(dialog.UpdateModuleFiles());

    QSqlQuery show(site.db().sqlDatabase());
    QVERIFY(show.exec(QStringLiteral("show statement_timeout")) && show.next());
    // PostgreSQL shows a statement time-out of 300 seconds as "5min".
    QCOMPARE(show.value(0).toString(), QStringLiteral("5min"));
}

void tst_FileUpdate::replacedFileKeepsItsMode_data()
{
    QTest::addColumn<uint>("mode");
    QTest::newRow("library 0755") << 0755u;
    QTest::newRow("group only 0640") << 0640u;
    // Replacing needs only the folder: a library the site made read-only is still brought up to date.
    QTest::newRow("read-only library 0555") << 0555u;
}

void tst_FileUpdate::replacedFileKeepsItsMode()
{
    QFETCH(uint, mode);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("xs.so"));
    QFile old(path);
    // 11 is the length of "old library".
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old library") == 11);
    old.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);

    // The updater's write alone, without dialog or database.
    ModuleFileUpdater::writeFile(path, "new library", fixtureEdited);

    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Masking with 07777 compares permission and special bits only, not the file-type bits.
    QCOMPARE(info.st_mode & 07777, mode_t(mode));
    // Reopening the same path reads whatever now sits there, the replacement.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("new library"));
    QCOMPARE(QFileInfo(path).lastModified(), fixtureEdited);
    // No temporary file is left in the folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("xs.so")});
}

int main(int argc, char **argv)
{
    // Before anything reads the zone: a zone with summer time.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library take up the new TZ at once.
    tzset();
    QApplication app(argc, argv);
    tst_FileUpdate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fileupdate.moc"
