#pragma once

#include <QString>

// devchs.ini in the program folder: the site's translation of the controls' built-in
// texts. Its presence switches the translation on; the shell reads nothing from it.
namespace TranslationFile {

QString filePath();
bool exists();

} // namespace TranslationFile
