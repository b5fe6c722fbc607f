/*
 * Loads the demo datasets. Each file is split into batches, each batch has its {{...}}
 * placeholders turned into SQL date text or bound values, and every batch runs through DbQuery
 * inside one transaction. load() first looks for the ADMIN user and changes nothing when it
 * exists, so a second load adds no rows.
 */
#include "DemoData.h"

#include "Database.h"
#include "DbFolder.h"
#include "DbQuery.h"
#include "PasswordHash.h"
#include "SqlDialect.h"
#include "SqlScript.h"
#include "Transaction.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QRegularExpression>

namespace DemoData {
namespace {

// Each demo batch may run this long, ten times DbQuery's default.
constexpr int DemoTimeoutSeconds = 300;

QByteArray fileBytes(const QString &folder, const QString &relativeName, const QString &placeholder)
{
    const QString path = ProgramFolder::resolveIn(folder, relativeName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: cannot read %2: %3").arg(placeholder, path, file.errorString()));
    return file.readAll();
}

QString nowExpression(const SqlDialect &dialect, const QString &argument, const QString &placeholder)
{
    // {{now}} has no argument group and so a null argument; {{now:}} gives an empty one, which
    // fails the pattern below.
    if (argument.isNull())
        return dialect.currentDateTime();
    // A sign and one to five digits: {{now:+7}} becomes the dialect's date-time plus 7 days, while
    // {{now:7}} throws.
    static const QRegularExpression days(QStringLiteral("^[+-][0-9]{1,5}$"));
    if (!days.match(argument).hasMatch())
        throw AppError(QStringLiteral("%1: the days must be written +N or -N.").arg(placeholder));
    return dialect.currentDateTimePlusDays(argument.toInt());
}

} // namespace

Batch prepareBatch(const SqlDialect &dialect, const QString &batch, const QString &demoFolder,
                   const QString &moduleFolder, const QByteArray &passwordKey)
{
    static const QRegularExpression placeholderPattern(QStringLiteral("\\{\\{([A-Za-z]+)(?::([^}]*))?\\}\\}"));
    Batch result;
    // The end of the text already copied into the statement; the text between matches is appended
    // unchanged.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = placeholderPattern.globalMatch(batch);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result.statement += QStringView(batch).mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        const QString placeholder = match.captured(0);
        const QString kind = match.captured(1);
        const QString argument = match.captured(2);
        if (kind == u"now") {
            result.statement += nowExpression(dialect, argument, placeholder);
            continue;
        }
        // Numbered by the values bound so far, so dates take no number: {{file:a}} {{now}}
        // {{password:x}} become :pv1, date text, :pv2.
        const QString name = QStringLiteral("pv") + QString::number(result.params.size() + 1);
        if (kind == u"file")
            result.params.insert(name, fileBytes(demoFolder, argument, placeholder));
        else if (kind == u"module")
            result.params.insert(name, fileBytes(moduleFolder, argument, placeholder));
        else if (kind == u"password")
            result.params.insert(name, PasswordHash::passwordHashText(argument, passwordKey));
        else
            throw AppError(QStringLiteral("Unknown placeholder %1 in the demo data.").arg(placeholder));
        result.statement += u':' + name;
    }
    // The text after the last placeholder, or the whole batch when there is none.
    result.statement += QStringView(batch).mid(copied);
    return result;
}

namespace {

// db/demo/NAME.sql of an extra dataset; the name may not reach another folder or file.
QString extraFile(const QString &demoFolder, const QString &name)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // demo itself is refused because demo.sql always loads first.
    if (!plainName.match(name).hasMatch() || name == u"demo")
        throw AppError(QStringLiteral("\"%1\" is not the name of an extra demo dataset.").arg(name));
    return demoFolder + u'/' + name + QStringLiteral(".sql");
}

void runFile(Database &db, const QString &file, const QString &demoFolder, const QString &moduleFolder,
             const QByteArray &passwordKey)
{
    const QStringList batches = SqlScript::splitBatches(SqlScript::readFile(file));
    for (qsizetype i = 0; i < batches.size(); ++i) {
        const Batch batch = prepareBatch(db.dialect(), batches.at(i), demoFolder, moduleFolder, passwordKey);
        try {
            DbQuery::execute(db, batch.statement, batch.params, DemoTimeoutSeconds);
        } catch (const AppError &error) {
            // The message gains the file and the 1-based batch number; the rethrown error is a
            // plain AppError.
            throw AppError(QStringLiteral("%1, batch %2: %3").arg(file).arg(i + 1).arg(error.message()));
        }
    }
}

} // namespace

Outcome load(Database &db, const QString &moduleFolder, const QByteArray &passwordKey, const QStringList &extras)
{
    const QString demoFolder = DbFolder::path() + QStringLiteral("/demo");
    QStringList files{demoFolder + QStringLiteral("/demo.sql")};
    // Extra names are checked before the database is touched, so a bad name throws even when the
    // data is already there.
    for (const QString &extra : extras)
        files << extraFile(demoFolder, extra);

    const QVariant admins = DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User where UserID = :id"),
                                            {{QStringLiteral("id"), QStringLiteral("ADMIN")}});
    if (admins.toInt() > 0)
        return Outcome::AlreadyPresent;

    // The commit is reached only after every batch of every file has run; any throw leaves before
    // it.
    Transaction transaction(db);
    for (const QString &file : files)
        runFile(db, file, demoFolder, moduleFolder, passwordKey);
    transaction.commit();
    return Outcome::Loaded;
}

} // namespace DemoData
