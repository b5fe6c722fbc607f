/*
 * Finds the admin tool under the build folder named by PV_BINARY_DIR and runs it as a child
 * process, feeding the input on stdin and collecting its output and exit code into a Result.
 */
#include "AdminTool.h"

#include <QProcess>

namespace AdminTool {

QString program()
{
    return qEnvironmentVariable("PV_BINARY_DIR") + QStringLiteral("/bin/palvenor-admin");
}

Result run(const QStringList &arguments, const QByteArray &input, const QString &programPath)
{
    QProcess process;
    process.start(programPath, arguments);
    Result result;
    // If the process does not start within 10 s, or does not finish within 30 s and is killed, the
    // default Result is returned.
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // The exit code is set only on a normal exit, so a crash keeps the Result's default.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace AdminTool
