#pragma once

#include <QString>

// The folder of the running program. Every file name of the shell is relative to it,
// may use '\' or '/', and matches existing folders and files without regard to case.
class ProgramFolder
{
public:
    // Absolute path without a trailing separator.
    static QString path();
    // Tests point the program folder at a temporary folder; an empty path returns to the
    // folder of the executable.
    static void setPath(const QString &absolutePath);

    // Resolves a relative name under the program folder (see resolveIn).
    static QString resolve(const QString &relativeName);
    // False, never an exception, for names that are refused.
    static bool exists(const QString &relativeName);

    // Creates a file in the folder and replaces it with another, as the shell's own writes
    // do (profile files, module files, the log). Empty when that works; otherwise the
    // system's reason. Leaves nothing behind.
    static QString writeCheckFailure(const QString &folder);

    // False for a name that resolveIn refuses: absolute, a drive letter, a ".." component
    // ('\\' or '/' separated). What the file update writes must pass this test.
    static bool staysInside(const QString &relativeName);

    // Resolves a relative name under baseFolder: each component is matched to what exists
    // without regard to case; components that do not exist are kept as given, so a new
    // file goes into the existing folder whose name matches. An absolute name, a drive
    // letter or a ".." component throws AppError naming the input.
    static QString resolveIn(const QString &baseFolder, const QString &relativeName);
};
