/*
 * Resolves devchs.ini in the program folder; exists() wants a regular file, so a folder with that
 * name counts as absent.
 */
#include "TranslationFile.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace TranslationFile {

QString filePath()
{
    return ProgramFolder::resolve(QStringLiteral("devchs.ini"));
}

bool exists()
{
    return QFileInfo(filePath()).isFile();
}

} // namespace TranslationFile
