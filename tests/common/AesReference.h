#pragma once

#include <QByteArray>

#include <optional>

// An AES reference independent of our cipher: the openssl command-line tool.
namespace AesReference {

// PKCS#7 padding to a whole number of 16-byte blocks (1 to 16 bytes added).
QByteArray pkcs7Padded(const QByteArray &bytes);

// Encrypts whole blocks with `openssl enc -aes-<bits>-<ecb|cbc> -nopad`. keyBytes must be
// 16, 24 or 32 bytes; ivBytes 16 bytes for CBC and empty for ECB. Returns the raw cipher
// bytes, or empty bytes (with a warning) when the tool is missing or fails.
QByteArray opensslEncrypt(const QByteArray &keyBytes, const QByteArray &ivBytes, const QByteArray &blocks);

// Decodes the Base64 form of the cipher: lines of 76 characters, each complete line
// followed by CR LF (the last one too), a shorter last line without it. nullopt when the
// text breaks that layout or is not Base64.
std::optional<QByteArray> decodeBase64Lines(const QByteArray &text);

} // namespace AesReference
