#pragma once

#include <QByteArray>

// The text cipher of stored passwords: AES over the UTF-8 form of a code-page text,
// PKCS#7 padding, ECB or CBC, written as upper-case hexadecimal or Base64. The output
// is a storage format (the PassWord column) and must stay byte-exact.
namespace JDAESExtend {

enum KeySize : quint8 { Key128 = 0, Key192 = 1, Key256 = 2 };
enum CipherMode : quint8 { ModeECB = 0, ModeCBC = 1 };
enum OutputForm : quint8 { FormHex = 1, FormBase64 = 0 };

// Texts are 8-bit texts in the workstation code page. An unsupported key size or cipher
// mode gives empty text. A key text longer than the key size and an IV text longer than
// 16 bytes are cut to that length, as if the buffer had been filled from their start.
QByteArray EncryptString(const QByteArray &plainText, const QByteArray &keyText, quint8 keySize,
                         quint8 cipherMode, const QByteArray &ivText, quint8 outputForm);

} // namespace JDAESExtend
