#pragma once

#include <QString>

class Database;

// Serial numbers from the stored procedure Get_SY_MaxBH, which keeps them unique under
// concurrent callers. Windows call GetMaxBH (data/widgets), which reports a failure.
namespace SerialNumbers {

// The procedure's MaxBH, trimmed; empty when it gives no row or a blank number.
// Throws DbError when the call fails.
QString fetchMaxBH(Database &db, const QString &bhType, const QString &prefix, const QString &status, int length);

} // namespace SerialNumbers
