#pragma once

#include <QString>

#include <optional>

class Database;

// Close requests that other clients leave for a user in SY_CloseFormInfo.
namespace CloseRequestQueries {

// Deletes the user's requests filed in the last two days (server time), only those for
// `formCaption` when one is given; returns the number of rows deleted. DbError on failure.
int deleteRecent(Database &db, const QString &userId, const std::optional<QString> &formCaption = std::nullopt);

} // namespace CloseRequestQueries
