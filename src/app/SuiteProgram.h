#pragma once

class QString;

// Starts a program of the suite from the program folder, detached and without arguments:
// its file name as the suite names it ("pvupdatemain.exe") first, then the same name
// without ".exe", as a Linux installation ships it. True when one of them started.
bool startSuiteProgram(const QString &fileName);
