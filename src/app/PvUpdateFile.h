#pragma once

#include <QString>

// pvupdate.INI in the program folder, kept outside the shell: which main program may
// wait as a newer copy in the "image" folder. The shell only reads it.
namespace PvUpdateFile {

QString filePath();
bool exists();
// SERVER/main, default empty (also when the file is missing); not trimmed.
QString mainProgramName();
// Where a newer copy of the main program waits for the close-time swap, relative to the
// program folder: "image\\" + mainName (the module-file distribution writes it there).
QString waitingCopyName(const QString &mainName);

} // namespace PvUpdateFile
