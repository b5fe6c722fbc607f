/*
 * Runs the hash, encrypt and maintenance-hash groups, each writing one result to out. hash and
 * encrypt parse options through parseGroupArguments, turn texts into bytes with
 * CodePage::fromUnicode, and call PasswordHash or JDAESExtend. maintenance-hash takes its password
 * from standard input instead of the command line. Usage errors go through reportFailure and give
 * AdminExit::Failure.
 */
#include "CipherCommands.h"

#include "AdminCommand.h"

#include "app/DeploymentSettings.h"
#include "data/JDAESExtend.h"
#include "data/PasswordHash.h"
#include "platform/CodePage.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <optional>

namespace {

const QString HashUsage = QStringLiteral("usage: hash [--key KEY] TEXT");
const QString EncryptUsage =
    QStringLiteral("usage: encrypt --key KEY --key-size N --mode N [--iv IV] --form N TEXT");

// A selector of EncryptString: one byte, given in decimal.
std::optional<quint8> selector(const QCommandLineParser &parser, const QCommandLineOption &option,
                               QTextStream &err)
{
    // The option's first name without dashes, used in messages: "key-size" gives "--key-size is
    // missing".
    const QString name = option.names().constFirst();
    if (!parser.isSet(option)) {
        reportFailure(err, QStringLiteral("--%1 is missing; ").arg(name) + EncryptUsage);
        return std::nullopt;
    }
    bool ok = false;
    // Base 10 is forced, so "0x10" fails rather than reading as 16. The check from 0 to 255 keeps
    // the quint8 cast from wrapping: 256 is refused instead of becoming 0.
    const int value = parser.value(option).toInt(&ok, 10);
    if (!ok || value < 0 || value > 255) {
        reportFailure(err, QStringLiteral("--%1 needs a number from 0 to 255").arg(name));
        return std::nullopt;
    }
    return quint8(value);
}

} // namespace

int runHashCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption keyOption(QStringLiteral("key"), QString(), QStringLiteral("KEY"));
    parser.addOption(keyOption);
    if (!parseGroupArguments(parser, args, err))
        return AdminExit::Failure;
    // Zero texts or more than one, as in "hash a b", give the usage line.
    if (parser.positionalArguments().size() != 1)
        return reportFailure(err, HashUsage);

    // Without --key: the site's key from SYSTEMSET.INI beside this program, as the login reads it.
    const QByteArray key = parser.isSet(keyOption) ? CodePage::fromUnicode(parser.value(keyOption))
                                                   : DeploymentSettings::passwordKeyBytes();
    out << PasswordHash::passwordHashText(parser.positionalArguments().constFirst(), key) << '\n';
    return AdminExit::Success;
}

int runEncryptCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption keyOption(QStringLiteral("key"), QString(), QStringLiteral("KEY"));
    const QCommandLineOption keySizeOption(QStringLiteral("key-size"), QString(), QStringLiteral("N"));
    const QCommandLineOption modeOption(QStringLiteral("mode"), QString(), QStringLiteral("N"));
    const QCommandLineOption ivOption(QStringLiteral("iv"), QString(), QStringLiteral("IV"));
    const QCommandLineOption formOption(QStringLiteral("form"), QString(), QStringLiteral("N"));
    parser.addOptions({keyOption, keySizeOption, modeOption, ivOption, formOption});
    if (!parseGroupArguments(parser, args, err))
        return AdminExit::Failure;
    if (parser.positionalArguments().size() != 1)
        return reportFailure(err, EncryptUsage);
    if (!parser.isSet(keyOption))
        return reportFailure(err, QStringLiteral("--key is missing; ") + EncryptUsage);
    const std::optional<quint8> keySize = selector(parser, keySizeOption, err);
    // The selectors are checked in the order key-size, mode, form and stop at the first bad one,
    // so only one message reaches err; form has a value only when all three are valid.
    const std::optional<quint8> mode = keySize ? selector(parser, modeOption, err) : std::nullopt;
    const std::optional<quint8> form = mode ? selector(parser, formOption, err) : std::nullopt;
    if (!form)
        return AdminExit::Failure;

    // Written unchanged: no line break is added, and Base64 keeps its CR LF.
    const QByteArray result = JDAESExtend::EncryptString(
        CodePage::fromUnicode(parser.positionalArguments().constFirst()),
        CodePage::fromUnicode(parser.value(keyOption)), *keySize, *mode,
        CodePage::fromUnicode(parser.value(ivOption)), *form);
    // fromLatin1 turns each result byte into exactly one character, with no UTF-8 decoding that
    // could reject or merge bytes.
    out << QString::fromLatin1(result);
    return AdminExit::Success;
}

int runMaintenanceHashCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The password is not taken as an argument; any argument at all is a usage error.
    if (!args.isEmpty())
        return reportFailure(err, QStringLiteral("usage: maintenance-hash (the password comes on standard input)"));
    const std::optional<QString> password = readPasswordFromStdin(err);
    if (!password)
        return AdminExit::Failure;
    out << DeploymentSettings::makeMaintenancePasswordHash(*password) << '\n';
    return AdminExit::Success;
}
