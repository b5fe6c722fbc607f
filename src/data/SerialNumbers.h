#pragma once

#include <QString>

#include <optional>

class Database;

// Serial numbers from the stored procedure Get_SY_MaxBH, which keeps them unique under
// concurrent callers. Windows call GetMaxBH (widgets), which reports a failure.
namespace SerialNumbers {

// The number of digits Get_SY_MaxBH pads the counter to. Outside this range the procedure
// refuses without advancing the counter: an absurd length would give an empty or
// million-character number.
constexpr int MinLength = 1;
constexpr int MaxLength = 50;

bool isValidLength(qint64 length);
// A length typed as text (blanks around allowed); no value unless it is a whole number
// from MinLength to MaxLength.
std::optional<int> lengthFromText(const QString &text);
// What a refused length is told, naming the value.
QString lengthRefusal(const QString &given);

// The procedure's MaxBH, trimmed; empty when it gives no row or a blank number.
// Throws AppError for a length outside MinLength..MaxLength before calling the procedure,
// DbError when the call fails.
QString fetchMaxBH(Database &db, const QString &bhType, const QString &prefix, const QString &status, int length);

} // namespace SerialNumbers
