/*
 * Checks ProgramStarter::startProgram on a POSIX system, using small shell scripts named like
 * executables. A started program must run detached, with its own folder as the working directory
 * and its arguments passed intact, spaces and non-ASCII text included. It must also keep running
 * when this process's standard streams lead to a pipe nobody reads, with /dev/null as the child's
 * streams. Missing, non-executable, relative and empty paths must make it return false. The
 * scripts write to a temporary name and then rename, so polling for the result file never sees a
 * half-written file.
 */
#include "platform/ProgramStarter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdio>

#include <unistd.h>

namespace {

// Writes its working folder and its arguments into out.txt.
constexpr const char *EchoArguments
    = "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > out.tmp && mv out.tmp out.txt\n";

// Points this process's standard input, output and error at a pipe whose reading end is
// closed, as when the terminal or test harness that started it has gone; restores them
// when it goes out of scope.
class BrokenStandardStreams
{
public:
    // stdout and stderr are flushed first so output already buffered still reaches the real
    // streams before they are replaced. If pipe() fails, nothing is redirected and m_saved stays
    // all -1, so the destructor has nothing to undo. The reading end is closed at once, so any
    // write to the redirected streams fails as a broken pipe.
    BrokenStandardStreams()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        ::close(ends[0]);
        for (int stream = 0; stream < 3; ++stream) {
            // A duplicate of each of descriptors 0, 1 and 2 is kept before dup2 replaces it, so
            // the destructor can put the original back.
            m_saved[stream] = ::dup(stream);
            ::dup2(ends[1], stream);
        }
        ::close(ends[1]);
    }

    ~BrokenStandardStreams()
    {
        for (int stream = 0; stream < 3; ++stream) {
            // -1 marks a stream that was never redirected, either because pipe() failed or because
            // dup() failed for that descriptor.
            if (m_saved[stream] < 0)
                continue;
            ::dup2(m_saved[stream], stream);
            ::close(m_saved[stream]);
        }
    }

    // Copying would restore the same descriptors twice and close the saved duplicates twice.
    BrokenStandardStreams(const BrokenStandardStreams &) = delete;
    BrokenStandardStreams &operator=(const BrokenStandardStreams &) = delete;

private:
    // Saved duplicates of descriptors 0, 1 and 2, in that order; -1 means there is nothing to
    // restore.
    std::array<int, 3> m_saved{-1, -1, -1};
};

} // namespace

class TestProgramStarter : public QObject
{
    Q_OBJECT

private slots:
    void startsDetachedInItsFolder();
    void outlivesClosedStandardStreams();
    void refused_data();
    void refused();

private:
    // Writes a "#!/bin/sh" script into the shared temporary folder and returns its full path, or
    // an empty string if the file cannot be opened.
    QString writeScript(const QString &name, QFile::Permissions permissions, const char *body = EchoArguments);

    QTemporaryDir m_dir;
};

QString TestProgramStarter::writeScript(const QString &name, QFile::Permissions permissions, const char *body)
{
    const QString path = m_dir.filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QByteArray("#!/bin/sh\n") + body);
    script.close();
    // Permissions are set after the content is written, so the script can be written whatever
    // permissions it is given; the "not executable" case ends up as a real file without execute
    // bits.
    script.setPermissions(permissions);
    return path;
}

void TestProgramStarter::startsDetachedInItsFolder()
{
    const QString program = writeScript(QStringLiteral("PalvenMainUpdate.exe"),
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // "two words" checks that an argument containing a space arrives as one argument, and the
    // non-ASCII argument checks that its text reaches the script unchanged.
    QVERIFY(ProgramStarter::startProgram(program, {QStringLiteral("two words"), QStringLiteral("中文")}));

    QFile out(m_dir.filePath(QStringLiteral("out.txt")));
    // The program runs detached, so the test only learns it ran by polling for the file its script
    // renames into place, waiting up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(out.exists(), 10000);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // The first line comes from pwd and must be the script's own folder, not the test's working
    // directory; each later line is one argument in brackets.
    QCOMPARE(QString::fromUtf8(out.readAll()), m_dir.path() + QStringLiteral("\n[two words]\n[中文]\n"));
}

void TestProgramStarter::outlivesClosedStandardStreams()
{
    // Writes to its standard output and error first, as the updater or a new shell may;
    // a write to a closed pipe would end it before the marker.
    const QString program = writeScript(QStringLiteral("pvupdatemain.exe"),
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
                                        "set -e\n"
                                        "streams=\"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\"\n"
                                        "echo started\n"
                                        "echo started >&2\n"
                                        "echo \"$streams\" > streams.tmp\n"
                                        "mv streams.tmp streams.txt\n");
    // started is declared outside the block so the streams are restored before QVERIFY reports
    // anything.
    bool started = false;
    {
        // startProgram runs while descriptors 0 to 2 of this process lead to the closed pipe; the
        // destructor restores them at the closing brace.
        const BrokenStandardStreams broken;
        started = ProgramStarter::startProgram(program);
    }
    QVERIFY(started);

    QFile streams(m_dir.filePath(QStringLiteral("streams.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(streams.exists(), 10000);
    QVERIFY(streams.open(QIODevice::ReadOnly));
    // The child must get /dev/null on all three descriptors. Because the script uses set -e, a
    // failed echo would stop it before streams.txt appears, and the wait above would time out.
    QCOMPARE(streams.readAll(), QByteArray("/dev/null /dev/null /dev/null\n"));
}

void TestProgramStarter::refused_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.exe"));
    // The script exists but was written without any execute bit.
    QTest::newRow("not executable") << writeScript(QStringLiteral("plain.exe"), QFile::ReadOwner | QFile::WriteOwner);
    // A bare name must be refused rather than searched for in the working directory or on PATH.
    QTest::newRow("relative") << "pvupdatemain.exe";
    QTest::newRow("empty") << "";
}

void TestProgramStarter::refused()
{
    QFETCH(QString, path);
    QVERIFY(!ProgramStarter::startProgram(path));
}

QTEST_GUILESS_MAIN(TestProgramStarter)
#include "tst_programstarter.moc"
