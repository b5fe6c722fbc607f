/*
 * Validates the counter length and calls Get_SY_MaxBH through ProcedureCall, reading back its
 * MaxBH column. lengthFromText and lengthRefusal let a caller check typed text against the same
 * range and word the same message.
 */
#include "SerialNumbers.h"

#include "ProcedureCall.h"
#include "platform/AppError.h"

#include <QSqlRecord>

namespace SerialNumbers {

bool isValidLength(qint64 length)
{
    return length >= MinLength && length <= MaxLength;
}

std::optional<int> lengthFromText(const QString &text)
{
    bool ok = false;
    const qlonglong length = text.trimmed().toLongLong(&ok);
    // Text such as "7x" or blank text fails the conversion, while "0" or "51" converts but falls
    // outside the range. Both cases give no value.
    if (!ok || !isValidLength(length))
        return std::nullopt;
    // The cast keeps the value, since only 1 to 50 reach it.
    return static_cast<int>(length);
}

QString lengthRefusal(const QString &given)
{
    constexpr qsizetype Shown = 24; // the message stays one readable line
    // Long input is cut: a 30-character value shows its first 24 characters followed by "...".
    return QStringLiteral("Get_SY_MaxBH: @Len must be a whole number from %1 to %2, not \"%3\"")
        .arg(MinLength)
        .arg(MaxLength)
        .arg(given.size() > Shown ? given.left(Shown) + QStringLiteral("...") : given);
}

QString fetchMaxBH(Database &db, const QString &bhType, const QString &prefix, const QString &status, int length)
{
    if (!isValidLength(length))
        throw AppError(lengthRefusal(QString::number(length)));
    QSqlQuery result = ProcedureCall::run(db, QStringLiteral("Get_SY_MaxBH"),
                                          {{QStringLiteral("@BHstr"), prefix},
                                           {QStringLiteral("@BHType"), bhType},
                                           {QStringLiteral("@Len"), length},
                                           {QStringLiteral("@status"), status}});
    if (!result.next())
        return {};
    // If the result has no MaxBH column, indexOf gives -1, whose value is an invalid QVariant that
    // reads as an empty string.
    return result.value(result.record().indexOf(QStringLiteral("MaxBH"))).toString().trimmed();
}

} // namespace SerialNumbers
