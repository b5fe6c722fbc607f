/*
 * Gets a serial number through SerialNumbers::fetchMaxBH and treats a thrown error like an empty
 * result: a warning is logged for the error, and either way an information box names the prefix
 * and false is returned.
 */
#include "GetMaxBH.h"

#include "data/SerialNumbers.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"

#include <exception>

bool GetMaxBH(Database &db, QString &maxBH, const QString &bhType, const QString &prefix, const QString &status,
              int length, QWidget *parent)
{
    try {
        maxBH = SerialNumbers::fetchMaxBH(db, bhType, prefix, status, length);
    } catch (const std::exception &error) {
        qCWarning(lcDb) << "Get_SY_MaxBH" << bhType << prefix << "failed:" << error.what();
        // Cleared so that a failed call reaches the same empty-result branch below.
        maxBH.clear();
    }
    if (!maxBH.isEmpty())
        return true;
    MessageBoxes::show(parent, QStringLiteral("无法生成自动编号(") + prefix + u')', QStringLiteral("提示信息"),
                       MessageIcon::Information);
    return false;
}
