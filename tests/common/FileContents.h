#pragma once

#include <QByteArray>
#include <QString>

// What the file holds; empty when it cannot be read.
QByteArray fileContents(const QString &path);
