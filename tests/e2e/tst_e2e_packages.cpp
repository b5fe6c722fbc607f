/*
 * Builds the Debian packages with scripts/package, unpacks each with dpkg-deb into one temporary
 * root, and then tries them as a workstation would. One test checks the installed layout, prepares
 * a SQLite site served by a link server, and runs the launcher through setpriv as uid 65534,
 * checking that the shell runs and writes from the user's own copy. The other builds a plug-in
 * outside the tree with CMake against the unpacked usr prefix and loads it. initTestCase has to
 * run first, since both tests read m_root, which it fills; it skips the whole class unless
 * PV_TEST_PACKAGES=1 and the process runs as root.
 */
#include "E2eSession.h"
#include "LinkdProcess.h"

#include "platform/ProgramFolder.h"
#include "shell/PluginLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used as both the user id and the group id, for chown and for setpriv alike.
constexpr uid_t Nobody = 65534;
const QString Site = QStringLiteral("demo");
const QString Account = QStringLiteral("LIXM");
const QString Password = QStringLiteral("Li@123");

// Runs a program to its end; empty when it exited with 0, else what it wrote.
QString run(const QString &program, const QStringList &arguments, int timeoutMs = 600000,
            const QString &workingFolder = {})
{
    // With the channels merged, the returned text carries stderr as well as stdout, in the order
    // written.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    // A timeout (10 minutes by default), a crash or a nonzero exit code all give the failure text,
    // including whatever output was read before it.
    const bool ended = process.waitForFinished(timeoutMs);
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed:\n") + output;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the missing parent folders first, so that paths under etc/palvenor/demo can be
    // written into a freshly unpacked root.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A folder the user "nobody" owns.
void makeUserFolder(const QString &path)
{
    QVERIFY(QDir().mkpath(path));
    // Owner and group both become nobody, so that the shell run through setpriv can write here;
    // chown needs root, which initTestCase checks.
    QVERIFY(::chown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0);
}

// The processes of the user session, ended when the test ends.
struct SessionProcesses
{
    QList<qint64> pids;
    ~SessionProcesses()
    {
        // SIGKILL on destruction, so the launcher ends even when a QVERIFY leaves the test
        // function early.
        for (qint64 pid : std::as_const(pids))
            ::kill(pid_t(pid), SIGKILL);
    }
};

} // namespace

// The Debian packages as a workstation gets them: made by scripts/package, unpacked into a
// root of their own, the shell run by the launcher as a user other than root, and a
// plug-in built outside the tree against the SDK package. Building the packages takes a
// while: runs only when PV_TEST_PACKAGES=1.
class tst_E2ePackages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void launcherRunsTheInstalledShellAsAUser();
    void pluginBuiltAgainstTheSdkPackageLoads();

private:
    QTemporaryDir m_root;
    QString m_packages;
};

void tst_E2ePackages::initTestCase()
{
    if (qEnvironmentVariable("PV_TEST_PACKAGES") != QLatin1String("1"))
        QSKIP("set PV_TEST_PACKAGES=1 to build and try the Debian packages");
    if (::geteuid() != 0)
        QSKIP("needs root, to run the launcher as another user");
    // The packaging script inherits this environment, so it finds the build folder under the name
    // it reads.
    qputenv("PV_BUILD_DIR", qgetenv("PV_BINARY_DIR"));
    // The build of all packages gets up to one hour.
    const QString made = run(qEnvironmentVariable("PV_SOURCE_DIR") + QStringLiteral("/scripts/package"), {}, 3600000);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    m_packages = qEnvironmentVariable("PV_BINARY_DIR") + QStringLiteral("/packages");
    const QStringList debs = QDir(m_packages).entryList({QStringLiteral("*.deb")});
    // Exactly three packages are expected; the SDK test relies on the headers and CMake files
    // being among them.
    QCOMPARE(debs.size(), 3);
    // The user must be able to reach the installed files.
    QVERIFY(QFile::setPermissions(m_root.path(), QFile::permissions(m_root.path()) | QFileDevice::ReadOther
                                                     | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    // dpkg-deb -x only extracts the files; it runs no maintainer scripts and leaves the system's
    // dpkg database alone.
    for (const QString &deb : debs) {
        const QString unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_packages + QLatin1Char('/') + deb, m_root.path()});
        QVERIFY2(unpacked.isEmpty(), qPrintable(unpacked));
    }
}

void tst_E2ePackages::launcherRunsTheInstalledShellAsAUser()
{
    const QString installed = m_root.filePath(QStringLiteral("usr/lib/palvenor"));
    QVERIFY(QFileInfo(m_root.filePath(QStringLiteral("usr/bin/palvenor-linkd"))).isExecutable());
    QVERIFY(QFileInfo::exists(m_root.filePath(QStringLiteral("usr/lib/systemd/system/palvenor-linkd.service"))));
    QVERIFY(QFileInfo::exists(m_root.filePath(QStringLiteral("usr/share/applications/palvenor.desktop"))));
    for (const QString &program : {QStringLiteral("palvenor"), QStringLiteral("palvenor-admin"),
                                   QStringLiteral("PalvenMainUpdate"), QStringLiteral("pvupdatemain")})
        QVERIFY2(QFileInfo(installed + QLatin1Char('/') + program).isExecutable(), qPrintable(program));

    // The site: its database (written by the user's shell), the link server, its settings.
    QTemporaryDir work;
    // Other-execute lets nobody pass through the work folder to the db and data folders below it.
    QVERIFY(QFile::setPermissions(work.path(), QFile::permissions(work.path()) | QFileDevice::ExeOther));
    const QString dbFolder = work.filePath(QStringLiteral("db"));
    makeUserFolder(dbFolder);
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + dbFolder + QStringLiteral("/site.db");
    const QString admin = installed + QStringLiteral("/palvenor-admin");
    QString failed = run(admin, {QStringLiteral("db"), QStringLiteral("init"), QStringLiteral("--connection"), connection});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Demo data is loaded with the installed folder given as the modules location.
    failed = run(admin, {QStringLiteral("db"), QStringLiteral("demo"), QStringLiteral("--connection"), connection,
                         QStringLiteral("--modules"), installed});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The admin tool created site.db as root; handing it to nobody lets the user's shell write to
    // it.
    QVERIFY(::chown(QFile::encodeName(dbFolder + QStringLiteral("/site.db")).constData(), Nobody, Nobody) == 0);
    LinkdProcess linkd;
    // One config line maps the key 0 to the same SQLite connection.
    linkd.writeConfig("0=" + connection.toUtf8() + '\n');
    QVERIFY2(linkd.start(), linkd.log().constData());
    writeFile(m_root.filePath(QStringLiteral("etc/palvenor/") + Site + QStringLiteral("/SYSTEMSET.INI")),
              QStringLiteral("[SERVER]\r\n服务器地址=127.0.0.1\r\n服务器地址类型=0\r\n服务器端口=%1\r\n")
                  .arg(linkd.port())
                  .toUtf8());
    // The site name chosen here decides both the settings folder above and the user folder checked
    // below, data/palvenor/demo.
    writeFile(m_root.filePath(QStringLiteral("etc/palvenor/palvenor.conf")), "site=" + Site.toUtf8() + '\n');

    // The launcher as the user "nobody", with a data folder of its own.
    const QString data = work.filePath(QStringLiteral("data"));
    makeUserFolder(data);
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    // The shell runs as another user, outside the test's session bus.
    QProcessEnvironment environment = session.display().environment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    // HOME and XDG_DATA_HOME both point at the fresh data folder, so the user copy lands there.
    environment.insert(QStringLiteral("HOME"), data);
    QProcess launcher;
    launcher.setProcessEnvironment(environment);
    launcher.setStandardOutputFile(work.filePath(QStringLiteral("launcher.log")));
    // Both streams go to one log, stderr appended, so the log can be shown when no login dialog
    // appears.
    launcher.setStandardErrorFile(work.filePath(QStringLiteral("launcher.log")), QIODevice::Append);
    launcher.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                                               QStringLiteral("--clear-groups"), m_root.filePath(QStringLiteral("usr/bin/palvenor"))});
    QVERIFY(launcher.waitForStarted());
    SessionProcesses userProcesses;
    // The pid is recorded right after the start, so the launcher is killed however the test ends.
    userProcesses.pids.append(launcher.processId());

    const Desktop &desktop = session.desktop();
    const QString login = desktop.waitForWindow(E2eSession::LoginWindow, 120000);
    QFile log(work.filePath(QStringLiteral("launcher.log")));
    QVERIFY2(!login.isEmpty(), log.open(QIODevice::ReadOnly) ? log.readAll().constData() : "no login dialog");
    // In a new user folder the account box is empty and has the focus.
    QVERIFY(session.typeLogIn(Account, Password));
    const QString mainWindow = desktop.waitForWindow(E2eSession::MainWindow, 120000);
    QVERIFY(!mainWindow.isEmpty());

    // The shell ran from the user's copy and wrote there, not into the installed files.
    const QString userFolder = data + QStringLiteral("/palvenor/") + Site;
    // The shell writes TiShi.INI some time after login, so the test polls for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(userFolder + QStringLiteral("/TiShi.INI")), 30000);
    QCOMPARE(QFileInfo(userFolder + QStringLiteral("/TiShi.INI")).ownerId(), Nobody);
    // The executable behind the main window's process must be the copy in the user folder, not the
    // one under usr/lib.
    QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(desktop.windowPid(mainWindow))),
             userFolder + QStringLiteral("/palvenor"));
    QVERIFY(!QFileInfo::exists(installed + QStringLiteral("/TiShi.INI")));
}

void tst_E2ePackages::pluginBuiltAgainstTheSdkPackageLoads()
{
    QTemporaryDir build;
    QString failed = run(QStringLiteral("cmake"), {QStringLiteral("-S"), qEnvironmentVariable("PV_SOURCE_DIR") + QStringLiteral("/tests/fixtures/outside-plugin"),
                                                   QStringLiteral("-B"), build.path(), QStringLiteral("-DCMAKE_PREFIX_PATH=") + m_root.filePath(QStringLiteral("usr"))});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    failed = run(QStringLiteral("cmake"), {QStringLiteral("--build"), build.path()});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // pkg-config names the same header folder.
    QVERIFY(QFileInfo::exists(m_root.filePath(QStringLiteral("usr/share/pkgconfig/palvenor.pc"))));

    // The loader looks in the program folder, so it points at the build output for this one load.
    const QString previous = ProgramFolder::path();
    ProgramFolder::setPath(build.path());
    PluginLoader loader;
    const PluginLoadResult loaded = loader.load(QStringLiteral("PvOutside.dll"));
    // Restored before any check, so that a failed load does not leave later code looking in the
    // temporary build folder.
    ProgramFolder::setPath(previous);
    QVERIFY2(loaded.status == PluginLoadStatus::Loaded, qPrintable(loaded.reason));
    // Only the bits above the low 16 are compared; for example 0x00010003 >> 16 gives 1.
    QCOMPARE(loaded.sdkVersion >> 16, 1u);
}

QTEST_GUILESS_MAIN(tst_E2ePackages)
#include "tst_e2e_packages.moc"
