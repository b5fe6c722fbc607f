#include "SqliteProcedures.h"

#include "DbError.h"
#include "SqlScript.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {

using ProcedureTable = QHash<QString, QStringList>; // lower-case name -> batches

QString procedureNameOf(const QString &batch)
{
    static const QRegularExpression header(QStringLiteral("^[ \\t]*--[ \\t]*procedure:[ \\t]*([A-Za-z0-9_.]+)[ \\t]*\\r?$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = header.match(batch);
    return match.hasMatch() ? match.captured(1) : QString();
}

ProcedureTable parse(const QString &text, const QString &origin)
{
    ProcedureTable table;
    const QStringList batches = SqlScript::splitBatches(text);
    for (qsizetype i = 0; i < batches.size(); ++i) {
        const QString name = procedureNameOf(batches.at(i));
        if (name.isEmpty())
            throw AppError(QStringLiteral("%1: batch %2 does not begin with \"-- procedure: NAME\".").arg(origin).arg(i + 1));
        table[name.toLower()].append(batches.at(i));
    }
    return table;
}

// Copies under the lock: the cache may grow while another thread reads it.
ProcedureTable tableOf(const QString &filePath)
{
    static QMutex mutex;
    static QHash<QString, ProcedureTable> files;
    QMutexLocker lock(&mutex);
    auto found = files.constFind(filePath);
    if (found == files.cend())
        found = files.insert(filePath, parse(SqlScript::readFile(filePath), filePath));
    return *found;
}

} // namespace

namespace SqliteProcedures {

QStringList batches(const QString &filePath, const QString &procedureName)
{
    const ProcedureTable table = tableOf(filePath);
    const auto found = table.constFind(procedureName.toLower());
    if (found == table.cend())
        throw DbError(QStringLiteral("The stored procedure %1 does not exist.").arg(procedureName));
    return *found;
}

QStringList names(const QString &filePath)
{
    QStringList result = tableOf(filePath).keys();
    result.sort();
    return result;
}

} // namespace SqliteProcedures
