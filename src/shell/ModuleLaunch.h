#pragma once

#include "RowReader.h"

#include <QString>
#include <QStringList>

// The launch operations every window of the shell uses. They launch through the current
// plug-in host (the main window's) with the logged-in user and connection string of the
// login context, and throw AppError when no host exists.

// Loads the library and calls its GetDllForm; a library that cannot be opened is reported
// with "打不开文件" + fileName + "！".
void CallDllForm(const QString &fileName, int formId, const QString &formPara, int formType,
                 const QString &formName, const QStringList &formParas);
// Launches the launch record of the row (a MemTable positioned on it, or a query's
// record). Registers no tab: a caller that wants one calls ChgForm afterwards. Always true.
bool OpenModule(const RowReader &row);
// As OpenModule, with the close command (FormID 10000) instead of the row's FormID.
void CloseModule(const RowReader &row);
