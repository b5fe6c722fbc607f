/*
 * Runs the db and user groups, which open a database through Database with the ADO connection
 * string given by --connection. runDbCommand picks init, demo or call by its first argument, and
 * runUserCommand accepts only password. Each sub-command parses with parseWithConnection and
 * checks its positional arguments before opening the database. init and demo first locate the
 * folder of database files through findDbFolder. call writes a procedure's result set to out as
 * tab-separated lines, and password stores a new hash in SY_User inside a transaction.
 */
#include "DbCommands.h"

#include "AdminCommand.h"

#include "app/DeploymentSettings.h"
#include "data/Database.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/DemoData.h"
#include "data/PasswordHash.h"
#include "data/ProcedureCall.h"
#include "data/SchemaInstaller.h"
#include "data/SerialNumbers.h"
#include "data/Transaction.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

const QString DbUsage = QStringLiteral(
    "usage: db init --connection ADO [--db DIR] | db demo --connection ADO [--modules DIR] [--extra NAME ...] [--db DIR] | "
    "db call --connection ADO PROCEDURE [@name=value ...]");
const QString UserUsage = QStringLiteral("usage: user password --connection ADO USERID (password on standard input)");
const QString ConnectionName = QStringLiteral("palvenor-admin");

QCommandLineOption connectionOption()
{
    return QCommandLineOption(QStringLiteral("connection"), QString(), QStringLiteral("ADO"));
}

// The folder of the database files: --db DIR, else DbFolder's; false (reported) when
// there is none, naming where it was looked for.
QCommandLineOption dbFolderOption()
{
    return QCommandLineOption(QStringLiteral("db"), QString(), QStringLiteral("DIR"));
}

bool findDbFolder(const QCommandLineParser &parser, QTextStream &err)
{
    // An explicit --db is made absolute and replaces DbFolder's path before the test; without it
    // DbFolder's own path is tested.
    if (parser.isSet(QStringLiteral("db")))
        DbFolder::setPath(QFileInfo(parser.value(QStringLiteral("db"))).absoluteFilePath());
    if (QFileInfo(DbFolder::path()).isDir())
        return true;
    // With --db the message names that one folder; otherwise it names every place
    // DbFolder::candidates lists, joined by " nor ".
    const QStringList sought = parser.isSet(QStringLiteral("db")) ? QStringList{DbFolder::path()} : DbFolder::candidates();
    reportFailure(err, QStringLiteral("the database files (db/) are not in %1; give their folder with --db DIR "
                                      "(db/ of the source tree or of an installation)")
                           .arg(sought.join(QStringLiteral(" nor "))));
    return false;
}

// Parses the arguments after the sub-command; false after a usage error (reported).
bool parseWithConnection(QCommandLineParser &parser, const QStringList &args, const QString &usage, QTextStream &err)
{
    if (!parseGroupArguments(parser, args, err))
        return false;
    // A --connection of only spaces counts as missing, as does an absent one, since value() then
    // gives an empty string.
    if (parser.value(QStringLiteral("connection")).trimmed().isEmpty()) {
        reportFailure(err, QStringLiteral("--connection is missing; ") + usage);
        return false;
    }
    return true;
}

// One field of a result line: tabs and line breaks inside a value would split the line.
QString fieldText(const QVariant &value)
{
    // A null value gives an empty field.
    if (value.isNull())
        return {};
    QString text;
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        // Binary values print as uppercase hex: the bytes 0x0A 0xFF give "0x0AFF".
        text = QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Milliseconds appear only when nonzero: 12:30:05.250 keeps ".250", while 12:30:05.000
        // prints as 12:30:05.
        text = dateTime.toString(dateTime.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                        : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        break;
    }
    default:
        text = value.toString();
        break;
    }
    // "a\tb" becomes "a b", so each line keeps one tab fewer than it has columns.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

void writeResult(QSqlQuery &result, QTextStream &out)
{
    const QSqlRecord record = result.record();
    QStringList header;
    // The field names come from the record before next() runs, so a result with no rows still
    // prints its header line.
    for (int i = 0; i < record.count(); ++i)
        header << record.fieldName(i);
    out << header.join(u'\t') << '\n';
    while (result.next()) {
        QStringList fields;
        // The header's field count is reused, so every row has as many fields as the header.
        for (int i = 0; i < record.count(); ++i)
            fields << fieldText(result.value(i));
        out << fields.join(u'\t') << '\n';
    }
}

int runInit(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.addOptions({connectionOption(), dbFolderOption()});
    if (!parseWithConnection(parser, args, DbUsage, err))
        return AdminExit::Failure;
    if (!parser.positionalArguments().isEmpty())
        return reportFailure(err, DbUsage);
    if (!findDbFolder(parser, err))
        return AdminExit::Failure;
    Database db(parser.value(QStringLiteral("connection")), ConnectionName);
    // Only init asks for a database that does not exist yet to be created; demo and call do not
    // set this.
    db.setCreateIfMissing(true);
    db.open();
    SchemaInstaller::install(db);
    out << "schema and procedures installed (" << db.dialect().folderName() << ")\n";
    return AdminExit::Success;
}

int runDemo(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption modulesOption(QStringLiteral("modules"), QString(), QStringLiteral("DIR"));
    // A further dataset of db/demo (NAME.sql) loaded with the demo data; may be repeated.
    const QCommandLineOption extraOption(QStringLiteral("extra"), QString(), QStringLiteral("NAME"));
    parser.addOptions({connectionOption(), modulesOption, extraOption, dbFolderOption()});
    if (!parseWithConnection(parser, args, DbUsage, err))
        return AdminExit::Failure;
    if (!parser.positionalArguments().isEmpty())
        return reportFailure(err, DbUsage);
    if (!findDbFolder(parser, err))
        return AdminExit::Failure;
    // Without --modules, the folder of this executable is passed to DemoData::load as the modules
    // folder.
    const QString modules = parser.isSet(modulesOption) ? parser.value(modulesOption) : QCoreApplication::applicationDirPath();
    Database db(parser.value(QStringLiteral("connection")), ConnectionName);
    db.open();
    const QStringList extras = parser.values(extraOption);
    // Each --extra adds one NAME to extras, and the message lists them in the order given.
    if (DemoData::load(db, modules, DeploymentSettings::passwordKeyBytes(), extras) == DemoData::Outcome::AlreadyPresent)
        out << "demo data already present (user ADMIN exists); nothing changed\n";
    else if (extras.isEmpty())
        out << "demo data loaded\n";
    else
        out << "demo data loaded with " << extras.join(QStringLiteral(", ")) << '\n';
    return AdminExit::Success;
}

// Get_SY_MaxBH advances its counter before it shapes the number: a length it cannot use is
// refused here, before the database is touched, and a usable one goes in as an integer.
std::optional<QString> checkSerialNumberLength(const QString &procedure, ProcedureArgs &args)
{
    // Both the bare and the dbo-qualified name match, ignoring case; any other procedure passes
    // through unchanged.
    if (procedure.compare(QStringLiteral("Get_SY_MaxBH"), Qt::CaseInsensitive) != 0
        && procedure.compare(QStringLiteral("dbo.Get_SY_MaxBH"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    auto len = std::find_if(args.begin(), args.end(), [](const std::pair<QString, QVariant> &arg) {
        return arg.first.compare(QStringLiteral("@Len"), Qt::CaseInsensitive) == 0;
    });
    // A missing @Len is refused too, with lengthRefusal given an empty text.
    if (len == args.end())
        return SerialNumbers::lengthRefusal(QString());
    const std::optional<int> length = SerialNumbers::lengthFromText(len->second.toString());
    if (!length)
        return SerialNumbers::lengthRefusal(len->second.toString());
    // The parsed integer replaces the text value, so the procedure gets @Len as an int rather than
    // a string.
    len->second = *length;
    return std::nullopt;
}

int runCall(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.addOption(connectionOption());
    if (!parseWithConnection(parser, args, DbUsage, err))
        return AdminExit::Failure;
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return reportFailure(err, DbUsage);
    ProcedureArgs procedureArgs;
    for (const QString &argument : positional.mid(1)) {
        const qsizetype equals = argument.indexOf(u'=');
        // An argument needs '@' first and '=' at index 2 or later, which means at least one name
        // character: "@a=1" passes, while "@=1" and "a=1" fail. The value may be empty or hold
        // more '=', since only the first one splits.
        if (!argument.startsWith(u'@') || equals < 2)
            return reportFailure(err, QStringLiteral("\"%1\" is not @name=value; ").arg(argument) + DbUsage);
        // The name keeps its '@', so "@Len=8" gives ("@Len", "8"), and values stay strings.
        procedureArgs.append({argument.left(equals), argument.mid(equals + 1)});
    }
    if (const std::optional<QString> refusal = checkSerialNumberLength(positional.first(), procedureArgs))
        return reportFailure(err, *refusal);
    Database db(parser.value(QStringLiteral("connection")), ConnectionName);
    db.open();
    QSqlQuery result = ProcedureCall::run(db, positional.first(), procedureArgs);
    writeResult(result, out);
    return AdminExit::Success;
}

int runPassword(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.addOption(connectionOption());
    if (!parseWithConnection(parser, args, UserUsage, err))
        return AdminExit::Failure;
    if (parser.positionalArguments().size() != 1)
        return reportFailure(err, UserUsage);
    // Spaces around USERID are dropped before it is looked up and printed.
    const QString userId = parser.positionalArguments().constFirst().trimmed();

    // The password is read only after the arguments are checked, so a usage error leaves standard
    // input unread.
    const std::optional<QString> password = readPasswordFromStdin(err);
    if (!password)
        return AdminExit::Failure;

    Database db(parser.value(QStringLiteral("connection")), ConnectionName);
    db.open();
    // The existence check and the update run inside one transaction, which is committed only after
    // the update; the return for an unknown user happens before commit.
    Transaction transaction(db);
    const QVariantMap user{{QStringLiteral("id"), userId}};
    if (DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User where UserID = :id"), user).toInt() == 0)
        return reportFailure(err, QStringLiteral("no user \"%1\" in SY_User").arg(userId));
    DbQuery::execute(db, QStringLiteral("update SY_User set PassWord = :hash where UserID = :id"),
                     {{QStringLiteral("hash"), PasswordHash::passwordHashText(*password, DeploymentSettings::passwordKeyBytes())},
                      {QStringLiteral("id"), userId}});
    transaction.commit();
    out << "password of " << userId << " set\n";
    return AdminExit::Success;
}

} // namespace

int runDbCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // value(0) gives an empty string when args is empty; that matches no sub-command and yields
    // the usage.
    const QString sub = args.value(0);
    if (sub == u"init")
        return runInit(args.mid(1), out, err);
    if (sub == u"demo")
        return runDemo(args.mid(1), out, err);
    if (sub == u"call")
        return runCall(args.mid(1), out, err);
    return reportFailure(err, DbUsage);
}

int runUserCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // A missing first word, or any word other than password, gives the user usage.
    if (args.value(0) != u"password")
        return reportFailure(err, UserUsage);
    return runPassword(args.mid(1), out, err);
}
