// The module-file distribution on SQLite and PostgreSQL:
//  - the check of 10,000 up-to-date common files (phase 2 of the update dialog), per file,
//    against one plain single-row query by key on the same table and connection;
//  - writing 200 MB of files (temporary file, time, rename), against `cp` of the same bytes;
//    and, for comparison, the whole update of those files from each database.
// PostgreSQL: the server that scripts/bench starts at PV_BENCH_PG_PORT, with the account of
// the test server; the databases are made as the tests make theirs.

#include "BenchTiming.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/Transaction.h"
#include "app/ModuleFileUpdater.h"
#include "widgets/U_FileUpdateProcess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int checkedFiles = 10000;
constexpr int writtenFiles = 100;
constexpr qsizetype writtenFileSize = 2000000;
constexpr int rounds = 3;
constexpr double checkTarget = 3.0;
constexpr double writeTarget = 0.5;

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

QList<QByteArray> randomContents()
{
    QList<QByteArray> contents;
    for (int i = 0; i < writtenFiles; ++i) {
        QByteArray bytes(writtenFileSize, Qt::Uninitialized);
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

// The whole update of the same files from the database, for comparison.
void benchUpdate(DbBackend backend, const QList<QByteArray> &contents, const CopyBaseline &copy)
{
    TestDatabase test(backend);
    Database &db = test.db();
    addCommonFiles(db, writtenFiles, [&contents](int i) { return contents.at(i); });
    QList<double> updateMs;
    for (int round = 0; round < rounds; ++round) {
        TempProgramFolder folder;
        updateMs << runCommonFiles(db);
        if (QDir(folder.path()).entryList(QDir::Files).size() != writtenFiles)
            qFatal("the update did not write every file");
    }
    const double update = BenchTiming::median(updateMs);
    std::printf("module-file update from %s, the same files: %.0f ms (%.0f MB/s): speed ratio to cp %.2f"
                " (reading the database included; no target)\n",
                backendName(backend), update, megabytes() / update * 1000, copy.ms / update);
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
    const QList<QByteArray> contents = randomContents();
    CopyBaseline copy;
    measureCopy(copy, contents);
    benchWrite(contents, copy);
    for (DbBackend backend : {DbBackend::Sqlite, DbBackend::Postgres})
        benchUpdate(backend, contents, copy);
    return 0;
}
