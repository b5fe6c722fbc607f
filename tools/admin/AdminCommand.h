#pragma once

#include <QStringList>

#include <optional>
#include <span>

class QCommandLineParser;
class QString;
class QTextStream;

// A command group of palvenor-admin. Its runner gets the arguments after the group's
// name, writes results to out and complaints to err, and returns the exit code.
using AdminCommandRunner = int (*)(const QStringList &args, QTextStream &out, QTextStream &err);

struct AdminCommandGroup
{
    const char *name;
    AdminCommandRunner run;
    // One or more lines, each a command line after "palvenor-admin ".
    const char *usage;
};

namespace AdminExit {
constexpr int Success = 0;
// A usage error, a bad file, or any other failure of the command.
constexpr int Failure = 2;
} // namespace AdminExit

// The registered groups, in the order the usage lists them (AdminCommandTable.cpp).
std::span<const AdminCommandGroup> adminCommandGroups();

// Runs the command line without the program name.
int runAdminCommand(const QStringList &args, QTextStream &out, QTextStream &err);

// Writes "palvenor-admin: <message>" as one line to err and returns AdminExit::Failure.
int reportFailure(QTextStream &err, const QString &message);

// Reads a password from the first line of standard input, trimmed as the login trims what
// is typed; from there it stays out of the process list and the shell history. When there
// is none, writes why to err and returns no value.
std::optional<QString> readPasswordFromStdin(QTextStream &err);

// Parses a group's arguments; "--" ends the options, so a text may begin with '-'.
// On a usage error writes it to err and returns false.
bool parseGroupArguments(QCommandLineParser &parser, const QStringList &args, QTextStream &err);
