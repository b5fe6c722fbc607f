#pragma once

#include <QList>
#include <QString>

// The processes that run a given program file, found through /proc: the updater and the
// replacer wait for the shell that started them to end before they touch its files.
namespace RunningProgram {

// Ids of the live processes (not zombies) whose executable is programPath, except this one.
QList<qint64> processesOf(const QString &programPath);
// Polls until none runs; false when one still runs after timeoutMs.
bool waitUntilEnded(const QString &programPath, int timeoutMs);

} // namespace RunningProgram
