#include "ProgramStarter.h"

#include "AppError.h"
#include "LogCategories.h"

#include <QFileInfo>
#include <QProcess>

namespace ProgramStarter {

bool startProgram(const QString &absolutePath, const QStringList &args)
{
    try {
        const QFileInfo program(absolutePath);
        if (!program.isAbsolute()) {
            qCWarning(lcStartup).noquote() << "Not started, the path is not absolute:" << absolutePath;
            return false;
        }
        QProcess process;
        process.setProgram(absolutePath);
        process.setArguments(args);
        process.setWorkingDirectory(program.absolutePath());
        // The new program outlives us: our terminal or pipe may be gone by the time it
        // writes, and a write to a closed pipe would kill it.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (process.startDetached())
            return true;
        qCWarning(lcStartup).noquote() << "Cannot start" << absolutePath << ':' << process.errorString();
        return false;
    } catch (...) {
        qCWarning(lcStartup).noquote() << "Cannot start" << absolutePath << ':' << errorText(std::current_exception());
        return false;
    }
}

} // namespace ProgramStarter
