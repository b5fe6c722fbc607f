/*
 * Encrypts text with AES through OpenSSL. The text is converted from the code page to UTF-8 and
 * padded to whole blocks here, the key and IV are cut or zero-filled to size, and the cipher's own
 * padding is switched off. The result comes back as upper-case hex or as base64 split into lines.
 */
#include "JDAESExtend.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <openssl/evp.h>

#include <memory>

namespace JDAESExtend {
namespace {

constexpr int BlockSize = 16;
constexpr qsizetype Base64LineLength = 76;

QByteArray padPlainText(const QByteArray &plainText)
{
    QByteArray bytes = CodePage::toUnicode(plainText).toUtf8();
    // Always 1 to 16 bytes, each holding the count: 5 bytes gain eleven bytes of 11, and 16 bytes
    // gain a whole block of 16.
    const int padding = BlockSize - static_cast<int>(bytes.size() % BlockSize);
    bytes.append(padding, static_cast<char>(padding));
    return bytes;
}

const EVP_CIPHER *cipherFor(quint8 keySize, quint8 cipherMode)
{
    const bool ecb = cipherMode == ModeECB;
    switch (keySize) {
    case Key128: return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case Key192: return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case Key256: return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    // Any other key size gives null, which EncryptString turns into an empty result.
    default: return nullptr;
    }
}

// A zero-filled buffer of the given size with the start of text copied into it.
QByteArray zeroPadded(const QByteArray &text, int size)
{
    QByteArray buffer(size, '\0');
    // Longer text is cut: a 5-byte key for AES-128 becomes those 5 bytes and 11 zeros.
    std::copy_n(text.constData(), std::min<qsizetype>(text.size(), size), buffer.data());
    return buffer;
}

QByteArray encryptBlocks(const EVP_CIPHER *cipher, const QByteArray &key, const QByteArray &iv,
                         const QByteArray &padded)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                   &EVP_CIPHER_CTX_free);
    // One spare block of room; with padding off, the output is exactly the padded size.
    QByteArray cipherText(padded.size() + BlockSize, '\0');
    int written = 0;
    int finalWritten = 0;
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    // ECB passes no IV.
    const auto *ivBytes = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData());
    auto *out = reinterpret_cast<unsigned char *>(cipherText.data());
    if (!context
        || EVP_EncryptInit_ex(context.get(), cipher, nullptr, keyBytes, ivBytes) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1
        || EVP_EncryptUpdate(context.get(), out, &written,
                             reinterpret_cast<const unsigned char *>(padded.constData()),
                             static_cast<int>(padded.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        throw AppError(QStringLiteral("AES encryption failed"));
    }
    cipherText.resize(written + finalWritten);
    return cipherText;
}

QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray base64 = bytes.toBase64();
    QByteArray lines;
    lines.reserve(base64.size() + base64.size() / Base64LineLength * 2);
    for (qsizetype start = 0; start < base64.size(); start += Base64LineLength) {
        const QByteArray line = base64.mid(start, Base64LineLength);
        lines.append(line);
        // CRLF follows only a full 76-character line: 100 characters give 76, CRLF, 24, and
        // exactly 76 end with CRLF.
        if (line.size() == Base64LineLength)
            lines.append("\r\n");
    }
    return lines;
}

} // namespace

QByteArray EncryptString(const QByteArray &plainText, const QByteArray &keyText, quint8 keySize,
                         quint8 cipherMode, const QByteArray &ivText, quint8 outputForm)
{
    // Unknown modes and key sizes give an empty array rather than a throw.
    if (cipherMode != ModeECB && cipherMode != ModeCBC)
        return {};
    const EVP_CIPHER *cipher = cipherFor(keySize, cipherMode);
    if (!cipher)
        return {};
    const QByteArray key = zeroPadded(keyText, EVP_CIPHER_key_length(cipher));
    const QByteArray iv = cipherMode == ModeCBC ? zeroPadded(ivText, BlockSize) : QByteArray();
    const QByteArray cipherText = encryptBlocks(cipher, key, iv, padPlainText(plainText));
    if (outputForm == FormHex)
        return cipherText.toHex().toUpper();
    // Any form other than FormHex gives base64 lines.
    return base64Lines(cipherText);
}

} // namespace JDAESExtend
