#pragma once

#include <QString>
#include <QStringList>

// Starts the programs that outlive the shell: the updater, the close-time replacer and
// the shell itself for a new login.
namespace ProgramStarter {

// Starts the program detached, with its own folder as working folder and its standard
// input, output and error on the null device. False when the path is not absolute or the
// program cannot be started; never throws.
bool startProgram(const QString &absolutePath, const QStringList &args = {});

} // namespace ProgramStarter
