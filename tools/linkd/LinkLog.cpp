/*
 * Formats the line with the program prefix, encodes it as UTF-8, then writes it to stderr and
 * flushes it.
 */
#include "LinkLog.h"

#include <QString>

#include <cstdio>

void linkLog(const QString &line)
{
    const QByteArray text = QStringLiteral("palvenor-linkd: %1\n").arg(line).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}
