/*
 * Checks that a shell started on a read-only site folder stops before the login. It shows one
 * error box from its own process and exits with code 1. Its stderr names the folder, and it leaves
 * the folder's entries as they were. Write bits are removed from the folder and a scope guard puts
 * them back. A touch probe first confirms that permissions really stop writes here.
 */
#include "E2eSession.h"
#include "E2eSite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <linux/capability.h>
#include <sys/prctl.h>

namespace {

// Root writes into any folder; without CAP_DAC_OVERRIDE in its bounding set the program it
// starts writes as the folder's permissions say, as any user does.
void withoutPermissionOverride(QProcess &process)
{
    // The modifier runs in the child between fork and exec, so only the started program loses the
    // capability and the test process keeps its own.
    process.setChildProcessModifier([] { prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0); });
}

QStringList entries(const QString &folder)
{
    // Hidden entries count too, and sorting by name keeps the before and after lists comparable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// An installed site's folder is read-only for its users: the shell says so in one box that
// names the folder and ends, before the link dialog and the login.
class tst_E2eProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyFolderIsRefusedBeforeTheLink();
};

void tst_E2eProgramFolder::readOnlyFolderIsRefusedBeforeTheLink()
{
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    const Desktop &desktop = session.desktop();

    const QStringList before = entries(site.path());
    const QFile::Permissions permissions = QFile::permissions(site.path());
    // Read and execute for owner, group and others, with no write bit.
    QVERIFY(QFile::setPermissions(site.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Runs on every exit from this function, including QSKIP and a failed check.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(site.path(), permissions); });

    QProcess probe;
    withoutPermissionOverride(probe);
    probe.start(QStringLiteral("touch"), {site.path() + QStringLiteral("/probe")});
    QVERIFY(probe.waitForFinished(10000));
    // The probe's touch succeeded, so a refusal by the shell would prove nothing here.
    if (probe.exitCode() == 0) {
        QFile::remove(site.path() + QStringLiteral("/probe"));
        QSKIP("file permissions do not stop writes of the programs this test starts");
    }

    QProcess shell;
    shell.setProcessEnvironment(session.environment());
    withoutPermissionOverride(shell);
    shell.start(site.program(), {});
    QVERIFY2(shell.waitForStarted(10000), qPrintable(shell.errorString()));
    const QString box = desktop.waitForWindow(QStringLiteral("^错误提示$"));
    if (box.isEmpty())
        QFAIL(shell.readAllStandardError().constData());
    // The box must belong to this shell, not to another process.
    QCOMPARE(desktop.windowPid(box), shell.processId());
    QVERIFY(desktop.windows(E2eSession::LoginWindow).isEmpty());

    desktop.focus(box);
    desktop.key(QStringLiteral("Return"));
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), 1);
    const QString output = QString::fromUtf8(shell.readAllStandardError());
    QVERIFY2(output.contains(QStringLiteral("palvenor.startup: The program folder %1 cannot be written").arg(site.path())),
             qPrintable(output));
    // The same entries as before show that the shell wrote nothing into the folder.
    QCOMPARE(entries(site.path()), before);
}

QTEST_GUILESS_MAIN(tst_E2eProgramFolder)
#include "tst_e2e_programfolder.moc"
