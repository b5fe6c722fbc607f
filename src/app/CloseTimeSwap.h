#pragma once

class QDateTime;
class QString;

// Last-write time of an existing file in local time (GetFileTimes: the time-zone rules of
// that moment, as the module-file distribution writes it); invalid when there is no such file.
QDateTime GetFileLastWrite(const QString &path);

// Whether the main program mainName (relative to the program folder) and its copy under
// "image" both exist and the copy was written in a later minute. Throws AppError for a name
// that leaves the program folder.
bool isWaitingCopyNewer(const QString &mainName);

// The main window's close-time check: when pvupdate.INI SERVER/main names a file of the
// program folder and a copy of it under "image" was written in a later minute, starts the
// replacer pvupdatemain.exe (or pvupdatemain), detached and without arguments. True when
// the replacer started; the main window ignores the result. Never throws, shows nothing.
bool RunCloseTimeSwap();
