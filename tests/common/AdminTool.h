#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the palvenor-admin of this build (PV_BINARY_DIR/bin) to its end.
namespace AdminTool {

struct Result
{
    int exitCode = -1; // -1 when the program did not start or did not end normally
    QByteArray out;
    QByteArray err;
};

QString program();
// programPath: a copy of the program elsewhere, to give it another program folder.
Result run(const QStringList &arguments, const QByteArray &input = {}, const QString &programPath = program());

} // namespace AdminTool
