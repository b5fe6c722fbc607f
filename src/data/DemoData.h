#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;
class SqlDialect;

// The demo site's data: db/demo/demo.sql (DbFolder), and optionally further datasets
// db/demo/NAME.sql that build on it, batches separated by GO lines, with placeholders that
// the loader replaces:
//   {{now}}, {{now:+N}}, {{now:-N}}  the backend's current local date-time, plus/minus N days (SQL text)
//   {{file:RELATIVE}}                the bytes of db/demo/RELATIVE, bound as a blob
//   {{module:NAME}}                  the bytes of the file NAME in the module folder, bound as a blob
//   {{password:TEXT}}                the password hash text of TEXT under the password key, bound as text
// File names may not leave their folder.
namespace DemoData {

enum class Outcome { Loaded, AlreadyPresent };

// Runs every batch of demo.sql, then of each extra dataset in order, in one transaction,
// unless the administrator row ADMIN is already in SY_User: then it changes nothing and
// says so. An extra dataset is named by a plain name (letters, digits, '-', '_'), e.g.
// "many-groups" for db/demo/many-groups.sql. Throws DbError/AppError; a failure loads nothing.
Outcome load(Database &db, const QString &moduleFolder, const QByteArray &passwordKey,
             const QStringList &extras = {});

struct Batch
{
    QString statement;
    QVariantMap params;
};

// One batch with its placeholders replaced: SQL text for the dates, :pv1, :pv2 ... for the
// bound values. Throws AppError for an unknown placeholder or a missing file.
Batch prepareBatch(const SqlDialect &dialect, const QString &batch, const QString &demoFolder,
                   const QString &moduleFolder, const QByteArray &passwordKey);

} // namespace DemoData
