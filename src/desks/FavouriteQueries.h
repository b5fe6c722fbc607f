#pragma once

#include <QString>

class Database;

// What the favourites desk reads besides the favourites themselves.
namespace FavouriteQueries {
// partPic1FileName (trimmed) of the sy_module_ChartFlow row for the sub-module key
// (module id followed by sub-module id); empty when there is none. DbError on failure.
QString chartFlowPicture(Database &db, const QString &subModuleKey);
} // namespace FavouriteQueries
