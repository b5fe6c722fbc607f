#include "MarkerProgram.h"

#include "TempProgramFolder.h"

#include <QFile>
#include <QTest>

void writeMarkerProgram(const TempProgramFolder &folder, const QString &programName, const QString &markerName)
{
    // The marker appears whole (written, then renamed), so a test can read it as soon as it exists.
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "cd \"$(dirname \"$0\")\" && echo \"$#\" > '%1.part' && mv '%1.part' '%1'\n")
                               .arg(markerName);
    folder.writeFile(programName, script.toUtf8());
    if (!QFile::setPermissions(folder.filePath(programName), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        QFAIL(qPrintable(QStringLiteral("cannot make %1 executable").arg(programName)));
}
