#include "PasswordHash.h"

#include "JDAESExtend.h"
#include "platform/CodePage.h"

namespace PasswordHash {
namespace {

// ECB does not use the IV; the cipher call still takes one of 16 characters.
const QByteArray UnusedIvText = QByteArrayLiteral("0000000000000000");

} // namespace

QString passwordHashText(const QString &password, const QByteArray &passwordKey)
{
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QByteArray cipher = JDAESExtend::EncryptString(CodePage::fromUnicode(trimmed), passwordKey,
                                                         JDAESExtend::Key128, JDAESExtend::ModeECB,
                                                         UnusedIvText, JDAESExtend::FormHex);
    return QString::fromLatin1(cipher).trimmed();
}

} // namespace PasswordHash
