/*
 * Turns a .sql file into the batches that are sent one by one. readFile decodes the file as UTF-8
 * and drops a leading byte-order mark. splitBatches cuts the text at GO lines, trims each piece
 * and keeps only the pieces that hold some SQL.
 */
#include "SqlScript.h"

#include "platform/AppError.h"

#include <QFile>
#include <QRegularExpression>

namespace SqlScript {
namespace {

// An empty batch, such as the text after a final GO, also passes, because it has no line that
// holds anything else.
bool holdsOnlyComments(const QString &batch)
{
    const QStringList lines = batch.split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QStringLiteral("--")))
            return false;
    }
    return true;
}

} // namespace

QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList splitBatches(const QString &text)
{
    // Matches whole lines only, and the optional \r lets files with CRLF line ends split too.
    static const QRegularExpression separator(QStringLiteral("^[ \\t]*GO[ \\t]*\\r?$"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::MultilineOption);
    QStringList batches;
    const QStringList parts = text.split(separator);
    for (const QString &part : parts) {
        const QString batch = part.trimmed();
        if (!holdsOnlyComments(batch))
            batches << batch;
    }
    return batches;
}

} // namespace SqlScript
