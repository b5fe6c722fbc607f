/*
 * Hands a palvenor-admin command line to the group whose name matches its first argument,
 * searching the table from adminCommandGroups in order, and gives the groups shared helpers.
 * runAdminCommand answers help and unknown names itself, passes the arguments after the name to
 * the group's runner, and turns an AppError from that runner into one line on err. reportFailure,
 * readPasswordFromStdin and parseGroupArguments keep every group's error line and option parsing
 * the same.
 */
#include "AdminCommand.h"

#include "platform/AppError.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

void writeUsage(QTextStream &out)
{
    out << "usage:\n";
    for (const AdminCommandGroup &group : adminCommandGroups()) {
        // A usage text may hold several lines; each one gets its own prefix, so the "ini" entry
        // prints as two lines.
        for (const QString &line : QString::fromUtf8(group.usage).split(u'\n'))
            out << "  palvenor-admin " << line << '\n';
    }
}

QString groupNames()
{
    QStringList names;
    for (const AdminCommandGroup &group : adminCommandGroups())
        names << QString::fromUtf8(group.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

int runAdminCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty())
        return reportFailure(err, QStringLiteral("no command given (one of %1; see --help)").arg(groupNames()));
    const QString &name = args.first();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        writeUsage(out);
        return AdminExit::Success;
    }
    for (const AdminCommandGroup &group : adminCommandGroups()) {
        if (name != QString::fromUtf8(group.name))
            continue;
        // An AppError thrown by the runner becomes one error line and exit code AdminExit::Failure
        // instead of leaving this function.
        try {
            return group.run(args.mid(1), out, err);
        } catch (const AppError &error) {
            return reportFailure(err, error.message());
        }
    }
    return reportFailure(err, QStringLiteral("unknown command \"%1\" (one of %2; see --help)").arg(name, groupNames()));
}

int reportFailure(QTextStream &err, const QString &message)
{
    // One line, whatever the message holds.
    err << "palvenor-admin: " << QString(message).replace(u'\n', u' ') << '\n';
    err.flush();
    return AdminExit::Failure;
}

std::optional<QString> readPasswordFromStdin(QTextStream &err)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        reportFailure(err, QStringLiteral("cannot read standard input"));
        return std::nullopt;
    }
    const QString password = QString::fromUtf8(input.readLine()).trimmed();
    if (password.isEmpty()) {
        reportFailure(err, QStringLiteral("no password on standard input"));
        return std::nullopt;
    }
    return password;
}

bool parseGroupArguments(QCommandLineParser &parser, const QStringList &args, QTextStream &err)
{
    // In this mode a single-dash word such as -key is read as the long option key, not as the
    // letters k, e and y.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // QCommandLineParser treats the first entry as the program name, so one is put in front;
    // without it the group's first argument would be dropped.
    if (parser.parse(QStringList{QStringLiteral("palvenor-admin")} + args))
        return true;
    reportFailure(err, parser.errorText());
    return false;
}
