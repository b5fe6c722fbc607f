#pragma once

#include <palvenor/plugin.h>

#include <QString>
#include <QStringList>

// The values of one GetDllForm call, copied into Qt types (the host's pointers are valid
// only during the call).
struct LaunchArgs
{
    int formId = 0;
    int formType = 0;
    QString userId;
    QString userName;
    QString formPara;
    QString title;
    QStringList formParas; // FormPara1 .. FormPara10
    QString connectionString;

    bool isCloseCommand() const { return formId == PV_FORM_ID_CLOSE; }
    // The close command carries the launch values of the form it closes, all but FormID.
    bool sameLaunchValues(const LaunchArgs &other) const;

    // formParas points at the ten pointers of FormPara1 .. FormPara10.
    static LaunchArgs fromCall(int32_t formId, int32_t formType, const char16_t *userId,
                               const char16_t *userName, const char16_t *formPara, const char16_t *title,
                               const char16_t *const formParas[10], const char16_t *connectionString);
};
