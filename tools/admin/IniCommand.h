#pragma once

#include <QStringList>

class QTextStream;

// ini get FILE SECTION KEY [--default D] [--int|--bool] and ini set FILE SECTION KEY VALUE.
int runIniCommand(const QStringList &args, QTextStream &out, QTextStream &err);
