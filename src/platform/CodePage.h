#pragma once

#include <QByteArray>
#include <QString>

// The workstation's 8-bit code page: link replies, profile files written by other
// programs of the suite and the cipher's input are texts in it.
namespace CodePage {

// Default "CP936" (GBK).
QByteArray name();
// Throws AppError when the platform does not know the code page.
void setName(const QByteArray &codePageName);

// Characters the code page cannot hold become '?'.
QByteArray fromUnicode(QStringView text);
QString toUnicode(QByteArrayView bytes);

} // namespace CodePage
