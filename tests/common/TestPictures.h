#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// A bitmap file's bytes: one colour, so that each picture a test stores is a real picture.
QByteArray bitmapOfColour(const QColor &colour, const QSize &size = QSize(48, 48));
