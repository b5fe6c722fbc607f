#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The workstation's 8-bit code page: link replies, profile files written by other
// programs of the suite and the cipher's input are texts in it.
namespace CodePage {

// Default "CP936" (GBK).
QByteArray name();
// Throws AppError when the platform does not know the code page.
void setName(const QByteArray &codePageName);

// Characters the code page cannot hold become '?'; invalid or cut byte sequences
// become U+FFFD.
QByteArray fromUnicode(QStringView text);
QString toUnicode(QByteArrayView bytes);

// The same conversions for texts that must arrive unchanged: no value when a character
// cannot be held or a byte sequence is invalid or cut.
std::optional<QByteArray> encode(QStringView text);
std::optional<QString> decode(QByteArrayView bytes);

} // namespace CodePage
