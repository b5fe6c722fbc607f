#pragma once

#include <QString>
#include <QStringList>

class RowReader;

// The values of one module launch: a launch record's columns, or the explicit arguments
// of InitDllEvt.
struct LaunchValues
{
    QString formFile;
    int formId = 0;
    QString formPara;
    int formType = 0;
    QString formName;
    QStringList formParas; // FormPara1 .. FormPara10; missing entries are passed as empty

    // Reads the launch record of a row in the order FormType, FormName, FormPara1 ..
    // FormPara10, FormPara, FormID, FormFile, texts trimmed; FormPara11 is never read. A
    // missing column throws before anything else happens.
    static LaunchValues fromRecord(const RowReader &row);
};

// Who launches: the values of arguments 6, 7 and 20 of GetDllForm.
struct LaunchIdentity
{
    QString userId;
    QString userName;
    QString connectionString;
};
