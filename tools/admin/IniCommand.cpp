/*
 * Implements the ini admin command: runIniCommand picks get or set from the first argument and
 * hands the rest to runGet or runSet. Each parses its options with parseGroupArguments and checks
 * the count of positional arguments before it touches ProfileFile. get first insists that the file
 * is readable and decodes without trouble, then prints the value as a string, an integer or a 0/1
 * bool. set writes one key with no such checks on the file.
 */
#include "IniCommand.h"

#include "AdminCommand.h"

#include "platform/ProfileFile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace {

const QString GetUsage = QStringLiteral("usage: ini get FILE SECTION KEY [--default D] [--int|--bool]");
const QString SetUsage = QStringLiteral("usage: ini set FILE SECTION KEY VALUE");

// The profile reader treats an unreadable file as empty; here it is a mistake to report.
bool checkReadable(const QString &filePath, QTextStream &err)
{
    const QFileInfo info(filePath);
    // A missing file passes, so get prints the default for it; only a path that exists yet is a
    // directory or cannot be read is refused.
    if (!info.exists() || (info.isFile() && info.isReadable()))
        return true;
    reportFailure(err, QStringLiteral("cannot read %1: not a readable file").arg(filePath));
    return false;
}

int runGet(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption defaultOption(QStringLiteral("default"), QString(), QStringLiteral("D"));
    const QCommandLineOption intOption(QStringLiteral("int"));
    const QCommandLineOption boolOption(QStringLiteral("bool"));
    parser.addOptions({defaultOption, intOption, boolOption});
    if (!parseGroupArguments(parser, args, err))
        return AdminExit::Failure;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 3)
        return reportFailure(err, GetUsage);
    if (parser.isSet(intOption) && parser.isSet(boolOption))
        return reportFailure(err, QStringLiteral("--int and --bool exclude each other; ") + GetUsage);

    const QString &filePath = positional.at(0);
    if (!checkReadable(filePath, err))
        return AdminExit::Failure;
    const ProfileFile file(filePath);
    // The shell reads such a file with replacement characters; here that is worth saying.
    if (const std::optional<QString> problem = file.decodingProblem())
        return reportFailure(err, QStringLiteral("cannot read %1: %2").arg(filePath, *problem));
    const QString defaultText = parser.value(defaultOption);
    if (!parser.isSet(intOption) && !parser.isSet(boolOption)) {
        out << file.readString(positional.at(1), positional.at(2), defaultText) << '\n';
        return AdminExit::Success;
    }

    // Without --default the numeric default is 0, so --bool falls back to false; a default such as
    // "abc" is refused before any key is read.
    qint32 defaultNumber = 0;
    if (parser.isSet(defaultOption)) {
        const std::optional<qint32> parsed = ProfileFile::parseInteger(defaultText);
        if (!parsed)
            return reportFailure(err, QStringLiteral("--default \"%1\" is not an integer").arg(defaultText));
        defaultNumber = *parsed;
    }
    // The bool default is any nonzero default number, e.g. --default 2 gives true, and the result
    // is printed as 1 or 0, not as text.
    if (parser.isSet(intOption))
        out << file.readInteger(positional.at(1), positional.at(2), defaultNumber) << '\n';
    else
        out << (file.readBool(positional.at(1), positional.at(2), defaultNumber != 0) ? 1 : 0) << '\n';
    return AdminExit::Success;
}

int runSet(const QStringList &args, QTextStream &err)
{
    QCommandLineParser parser;
    if (!parseGroupArguments(parser, args, err))
        return AdminExit::Failure;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 4)
        return reportFailure(err, SetUsage);
    // Only whitespace makes SECTION or KEY blank here; VALUE may be empty or blank.
    if (positional.at(1).trimmed().isEmpty() || positional.at(2).trimmed().isEmpty())
        return reportFailure(err, QStringLiteral("SECTION and KEY must not be blank; ") + SetUsage);
    ProfileFile(positional.at(0)).writeString(positional.at(1), positional.at(2), positional.at(3));
    return AdminExit::Success;
}

} // namespace

int runIniCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // args.value(0) gives an empty string when args is empty, which falls through to the combined
    // usage message.
    const QString action = args.value(0);
    if (action == u"get")
        return runGet(args.mid(1), out, err);
    if (action == u"set")
        return runSet(args.mid(1), err);
    return reportFailure(err, QStringLiteral("ini needs get or set; ") + GetUsage + QStringLiteral("; ") + SetUsage);
}
