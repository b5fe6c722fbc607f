#pragma once

#include <QString>
#include <QStringList>

// The .sql files under db/: UTF-8 text whose batches are separated by lines holding only
// "GO" (any case, blanks around allowed). Each batch is sent as one statement.
namespace SqlScript {

// The file's text; throws AppError naming the file when it cannot be read.
QString readFile(const QString &path);
// The batches in file order, trimmed; batches holding only blanks and "--" comments are left out.
QStringList splitBatches(const QString &text);

} // namespace SqlScript
