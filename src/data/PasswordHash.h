#pragma once

#include <QByteArray>
#include <QString>

// The password hash text stored in SY_User.PassWord and compared at login: the trimmed
// password in the workstation code page, enciphered by JDAESExtend::EncryptString with the
// deployment's password key (AES-128, ECB, upper-case hex), trimmed. An empty (or blank)
// password is stored as empty text.
namespace PasswordHash {

QString passwordHashText(const QString &password, const QByteArray &passwordKey);

} // namespace PasswordHash
