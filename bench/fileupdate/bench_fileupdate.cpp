// The module-file distribution on SQLite and PostgreSQL:
//  - the check of 10,000 up-to-date common files (phase 2 of the update dialog), per file,
//    against one plain single-row query by key on the same table and connection;
//  - writing 200 MB of files (temporary file, time, rename), against `cp` of the same bytes;
//  - the whole update of those files from each database, each round on a fresh connection
//    as at a login, alternating with a run of `cp` of the same files: the median of the
//    rounds' speed ratios, with their spread and the part that reading the database takes;
//  - the growth of the resident memory while one 200 MB file is brought up to date.
// PostgreSQL: the server that scripts/bench starts at PV_BENCH_PG_PORT, with the account of
// the test server; the databases are made as the tests make theirs.

#include "BenchTiming.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/ModuleFileQueries.h"
#include "data/Transaction.h"
#include "app/ModuleFileUpdater.h"
#include "widgets/U_FileUpdateProcess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <functional>

namespace {

constexpr int checkedFiles = 10000;
constexpr int writtenFiles = 100;
constexpr qsizetype writtenFileSize = 2000000;
constexpr int rounds = 3;
constexpr int updateRounds = 5;
constexpr double checkTarget = 3.0;
constexpr double writeTarget = 0.5;
constexpr double updateTarget = 0.3;
constexpr qsizetype largeFileSize = 200 * 1000 * 1000;
constexpr double memoryTargetMb = 64;

const QDateTime edited(QDate(2024, 3, 4), QTime(10, 20, 30));

double megabytes()
{
    return double(writtenFiles) * writtenFileSize / 1e6;
}

const char *backendName(DbBackend backend)
{
    return backend == DbBackend::Sqlite ? "SQLite" : "PostgreSQL";
}

QString fileName(int index)
{
    return QStringLiteral("lib%1.so").arg(index, 5, 10, QLatin1Char('0'));
}

void addCommonFiles(Database &db, int count, const std::function<QByteArray(int)> &content)
{
    Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        DbQuery::execute(db,
                         QStringLiteral("insert into PV_FileUpdate (FileName, FilePath, FileCreateDate, FileEditDate,"
                                        " Files, FileType) values (:name, :path, :created, :edited, :bytes, :type)"),
                         {{QStringLiteral("name"), fileName(i)},
                          {QStringLiteral("path"), QStringLiteral("")},
                          {QStringLiteral("created"), edited},
                          {QStringLiteral("edited"), edited},
                          {QStringLiteral("bytes"), content(i)},
                          {QStringLiteral("type"), QStringLiteral("公用")}});
    }
    transaction.commit();
}

bool writeFile(const QString &path, const QByteArray &content, const QDateTime &lastWrite)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush()
        && (!lastWrite.isValid() || file.setFileTime(lastWrite, QFileDevice::FileModificationTime));
}

// Phase 2 of the dialog over the common files; phase 1 first, for a user without rights,
// so that the dialog's start timer is off.
double runCommonFiles(Database &db)
{
    TfrmFileUpdateProcess dialog(db, QStringLiteral("nobody"));
    dialog.UpdateModuleFiles();
    return BenchTiming::timeMs([&] { dialog.UpdateCommonFiles(); });
}

void benchCheck(DbBackend backend)
{
    TempProgramFolder folder;
    TestDatabase test(backend);
    Database &db = test.db();
    addCommonFiles(db, checkedFiles, [](int) { return QByteArray("library"); });
    for (int i = 0; i < checkedFiles; ++i) {
        if (!writeFile(folder.filePath(fileName(i)), "library", edited))
            qFatal("cannot write %s", qPrintable(fileName(i)));
    }
    QList<double> checkMs;
    QList<double> queryMs;
    for (int round = 0; round < rounds; ++round) {
        checkMs << runCommonFiles(db) / checkedFiles;
        queryMs << BenchTiming::timeMs([&] {
            for (int i = 0; i < checkedFiles; ++i) {
                QSqlQuery query = DbQuery::run(
                    db, QStringLiteral("select FilePath from PV_FileUpdate where FileName = :name"),
                    {{QStringLiteral("name"), fileName(i)}});
                query.next();
            }
        }) / checkedFiles;
    }
    if (QDir(folder.path()).entryList(QDir::Files).size() != checkedFiles)
        qFatal("the check wrote files");
    const double check = BenchTiming::median(checkMs);
    const double query = BenchTiming::median(queryMs);
    std::printf("module-file check, %s, %d up-to-date files: %.3f ms per file, single-row query %.3f ms:"
                " %.2f queries' worth (target <= %.1f)\n",
                backendName(backend), checkedFiles, check, query, check / query, checkTarget);
}

double runCp(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    return BenchTiming::timeMs([&] {
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-r"), from + QStringLiteral("/."), to});
        if (!cp.waitForFinished(-1) || cp.exitCode() != 0)
            qFatal("cp failed");
    });
}

QList<QByteArray> randomContents(int count, qsizetype size)
{
    QList<QByteArray> contents;
    for (int i = 0; i < count; ++i) {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        contents << bytes;
    }
    return contents;
}

// cp of the same files, measured in the same run: the files to copy and the median time.
struct CopyBaseline
{
    QTemporaryDir source;
    double ms = 0;
};

void measureCopy(CopyBaseline &baseline, const QList<QByteArray> &contents)
{
    for (int i = 0; i < writtenFiles; ++i) {
        if (!writeFile(baseline.source.filePath(fileName(i)), contents.at(i), {}))
            qFatal("cannot write %s", qPrintable(fileName(i)));
    }
    QList<double> cpMs;
    for (int round = 0; round < rounds; ++round) {
        const QTemporaryDir target;
        cpMs << runCp(baseline.source.path(), target.path());
    }
    baseline.ms = BenchTiming::median(cpMs);
}

// The distribution's own write (temporary file, time, rename) of the bytes in memory.
void benchWrite(const QList<QByteArray> &contents, const CopyBaseline &copy)
{
    QList<double> writeMs;
    for (int round = 0; round < rounds; ++round) {
        const QTemporaryDir target;
        writeMs << BenchTiming::timeMs([&] {
            for (int i = 0; i < writtenFiles; ++i)
                ModuleFileUpdater::writeFile(target.filePath(fileName(i)), contents.at(i), edited);
        });
    }
    const double write = BenchTiming::median(writeMs);
    std::printf("module-file write, %.0f MB in %d files: %.0f ms (%.0f MB/s), cp %.0f ms (%.0f MB/s):"
                " speed ratio %.2f (target >= %.1f)\n",
                megabytes(), writtenFiles, write, megabytes() / write * 1000, copy.ms, megabytes() / copy.ms * 1000,
                copy.ms / write, writeTarget);
}

// The whole update of the same files from each database against cp, round by round.
void benchUpdate(const QList<QByteArray> &contents, const CopyBaseline &copy)
{
    struct Backend
    {
        DbBackend backend;
        std::unique_ptr<TestDatabase> test;
        QList<double> ratios;
        QList<double> updateMs;
        QList<double> readMs;
    };
    QList<Backend *> backends;
    Backend sqlite{DbBackend::Sqlite, std::make_unique<TestDatabase>(DbBackend::Sqlite), {}, {}, {}};
    Backend postgres{DbBackend::Postgres, std::make_unique<TestDatabase>(DbBackend::Postgres), {}, {}, {}};
    backends << &sqlite << &postgres;
    for (Backend *backend : backends)
        addCommonFiles(backend->test->db(), writtenFiles, [&contents](int i) { return contents.at(i); });
    for (int round = 0; round < updateRounds; ++round) {
        const QTemporaryDir cpTarget;
        const double cpMs = runCp(copy.source.path(), cpTarget.path());
        for (Backend *backend : backends) {
            // A fresh connection, as at a login: nothing of an earlier round is cached in it.
            const std::unique_ptr<Database> db = backend->test->openConnection(QStringLiteral("round%1").arg(round));
            TempProgramFolder folder;
            backend->updateMs << runCommonFiles(*db);
            if (QDir(folder.path()).entryList(QDir::Files).size() != writtenFiles)
                qFatal("the update did not write every file");
            backend->ratios << cpMs / backend->updateMs.last();
            backend->readMs << BenchTiming::timeMs([&db] {
                for (int i = 0; i < writtenFiles; ++i)
                    ModuleFileQueries::readContent(*db, fileName(i), [](QByteArrayView) {});
            });
        }
    }
    for (const Backend *backend : backends) {
        const double update = BenchTiming::median(backend->updateMs);
        const double ratio = BenchTiming::median(backend->ratios);
        const auto [lowest, highest] = BenchTiming::range(backend->ratios);
        std::printf("module-file update from %s, the same files: %.0f ms (%.0f MB/s), reading the database alone"
                    " %.0f ms: speed ratio to cp %.2f, median of %d rounds, rounds %.2f to %.2f, load average %.1f"
                    " (target >= %.1f: %s)\n",
                    backendName(backend->backend), update, megabytes() / update * 1000,
                    BenchTiming::median(backend->readMs), ratio, updateRounds, lowest, highest,
                    BenchTiming::loadAverage(), updateTarget, ratio >= updateTarget ? "met" : "MISSED");
    }
}

// Megabytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
double statusMb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    qFatal("no %s in /proc/self/status", key.constData());
}

// The peak of the resident memory while one large file is brought up to date, above the
// resident memory before. On PostgreSQL the file goes in in pieces: Qt's driver sends
// bytes as escaped text, several times the size of the file.
void benchMemory(DbBackend backend)
{
    TestDatabase test(backend);
    Database &db = test.db();
    if (backend == DbBackend::Sqlite) {
        addCommonFiles(db, 1, [](int) { return randomContents(1, largeFileSize).constFirst(); });
    } else {
        const QByteArray piece = randomContents(1, largeFileSize / 10).constFirst();
        addCommonFiles(db, 1, [](int) { return QByteArray(""); });
        for (int i = 0; i < 10; ++i) {
            DbQuery::execute(db, QStringLiteral("update PV_FileUpdate set Files = Files || :piece"),
                             {{QStringLiteral("piece"), piece}});
        }
    }
    const std::unique_ptr<Database> fresh = test.openConnection(QStringLiteral("memory"));
    TempProgramFolder folder;
    // Memory that earlier work freed goes back first, so that the update cannot hide its own
    // growth in it.
    malloc_trim(0);
    // Writing 5 resets the peak (VmHWM) to the resident memory of now.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        qFatal("cannot reset the peak of the resident memory");
    clearRefs.close();
    const double before = statusMb("VmRSS:");
    runCommonFiles(*fresh);
    const double growth = statusMb("VmHWM:") - before;
    if (QFileInfo(folder.filePath(fileName(0))).size() != largeFileSize)
        qFatal("the update did not write the large file");
    std::printf("module-file update of one %.0f MB file from %s: resident memory grew by %.0f MB at its peak"
                " (target <= %.0f MB: %s)\n",
                largeFileSize / 1e6, backendName(backend), growth, memoryTargetMb,
                growth <= memoryTargetMb ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    // TestDatabase finds db/ and the server through the environment of a test run.
    qputenv("PV_SOURCE_DIR", PV_SOURCE_DIR);
    const QByteArray port = qgetenv("PV_BENCH_PG_PORT");
    if (port.isEmpty())
        qFatal("PV_BENCH_PG_PORT is not set (scripts/bench starts a PostgreSQL server)");
    qputenv("PV_TEST_PG_PORT", port);
    // The dialog is never shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (DbBackend backend : {DbBackend::Sqlite, DbBackend::Postgres})
        benchCheck(backend);
    const QList<QByteArray> contents = randomContents(writtenFiles, writtenFileSize);
    CopyBaseline copy;
    measureCopy(copy, contents);
    benchWrite(contents, copy);
    benchUpdate(contents, copy);
    for (DbBackend backend : {DbBackend::Sqlite, DbBackend::Postgres})
        benchMemory(backend);
    return 0;
}
