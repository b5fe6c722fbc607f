#pragma once

#include <QString>

// The folder this plug-in's library was loaded from. The shell loads plug-ins from its
// program folder only, so this is the shell's program folder, also where the process's
// executable lies elsewhere (a test's).
QString pluginLibraryFolder();

// Points the plug-in's own ProgramFolder (its copy of the platform library, private to the
// library) at pluginLibraryFolder(), so that the shell's code linked into the plug-in
// reads and writes the files of the program folder the shell uses.
void usePluginLibraryFolder();
