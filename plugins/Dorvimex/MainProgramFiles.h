#pragma once

#include <QString>
#include <QStringList>

// The main program's own files among what an update wrote. The main program is the one
// pvupdate.INI SERVER/main names (the close-time swap's) and the running program; its file
// counts in the program folder itself and as the copy that waits under "image" for the
// swap when the program closes. Either takes effect only when the program starts again.
namespace MainProgramFiles {

// Absolute paths of those files, resolved in the program folder as it is now.
QStringList paths();

} // namespace MainProgramFiles
