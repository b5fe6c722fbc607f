#pragma once

#include <QString>

// pvupdate.INI in the program folder, kept outside the shell: which main program may
// wait as a newer copy in the "image" folder. The shell only reads it.
namespace PvUpdateFile {

QString filePath();
bool exists();
// SERVER/main, default empty (also when the file is missing); not trimmed.
QString mainProgramName();

} // namespace PvUpdateFile
