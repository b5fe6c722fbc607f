/*
 * Builds the values of one module launch from a row, reading each column by name and trimming the
 * texts.
 */
#include "LaunchValues.h"

#include "RowReader.h"

LaunchValues LaunchValues::fromRecord(const RowReader &row)
{
    LaunchValues values;
    values.formType = row.value(QStringLiteral("FormType")).toInt();
    values.formName = row.text(QStringLiteral("FormName")).trimmed();
    // The list is filled in order, so formParas.at(0) holds FormPara1 and formParas.at(9) holds
    // FormPara10.
    for (int i = 1; i <= 10; ++i)
        values.formParas.append(row.text(QStringLiteral("FormPara") + QString::number(i)).trimmed());
    values.formPara = row.text(QStringLiteral("FormPara")).trimmed();
    values.formId = row.value(QStringLiteral("FormID")).toInt();
    values.formFile = row.text(QStringLiteral("FormFile")).trimmed();
    return values;
}
