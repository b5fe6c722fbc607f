#include "ProgramStarter.h"

#include <QFileInfo>
#include <QProcess>

namespace ProgramStarter {

bool startProgram(const QString &absolutePath, const QStringList &args)
{
    try {
        const QFileInfo program(absolutePath);
        if (!program.isAbsolute())
            return false;
        QProcess process;
        process.setProgram(absolutePath);
        process.setArguments(args);
        process.setWorkingDirectory(program.absolutePath());
        // The new program outlives us: our terminal or pipe may be gone by the time it
        // writes, and a write to a closed pipe would kill it.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        return process.startDetached();
    } catch (...) {
        return false;
    }
}

} // namespace ProgramStarter
