/*
 * Copies the raw UTF-16 pointers of one host call into owned Qt values and compares launches. Null
 * pointers become empty texts, and the comparison leaves out formId so that a close command can be
 * matched to the form it closes.
 */
#include "LaunchArgs.h"

namespace {

// The host never passes null; a foreign host might, and an empty text is what it means.
QString text(const char16_t *value)
{
    // Without a length, fromUtf16 reads up to the null terminator.
    return value ? QString::fromUtf16(value) : QString();
}

} // namespace

bool LaunchArgs::sameLaunchValues(const LaunchArgs &other) const
{
    // formId is left out here; find adds that check itself.
    return formType == other.formType && userId == other.userId && userName == other.userName
        && formPara == other.formPara && title == other.title && formParas == other.formParas
        && connectionString == other.connectionString;
}

LaunchArgs LaunchArgs::fromCall(int32_t formId, int32_t formType, const char16_t *userId,
                                const char16_t *userName, const char16_t *formPara, const char16_t *title,
                                const char16_t *const formParas[10], const char16_t *connectionString)
{
    LaunchArgs args;
    args.formId = formId;
    args.formType = formType;
    args.userId = text(userId);
    args.userName = text(userName);
    args.formPara = text(formPara);
    args.title = text(title);
    // Always appends exactly ten entries, so the caller must pass ten pointers, any of which may
    // be null.
    for (int i = 0; i < 10; ++i)
        args.formParas.append(text(formParas[i]));
    args.connectionString = text(connectionString);
    return args;
}
