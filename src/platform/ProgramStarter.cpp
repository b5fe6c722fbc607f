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
        return QProcess::startDetached(absolutePath, args, program.absolutePath());
    } catch (...) {
        return false;
    }
}

} // namespace ProgramStarter
