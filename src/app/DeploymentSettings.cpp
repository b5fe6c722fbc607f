/*
 * Reads the SECURITY values from the system settings file and checks the maintenance password
 * against a PBKDF2-HMAC-SHA256 verifier. The verifier text is parsed into its iterations, salt and
 * hash. The typed password is derived with that salt and iteration count through OpenSSL, and the
 * result is compared with the stored hash in constant time. makeMaintenancePasswordHash writes the
 * same format with a fresh random salt and newIterations.
 */
#include "DeploymentSettings.h"

#include "SystemSettings.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>

namespace {

const QString security = QStringLiteral("SECURITY");
const QLatin1String scheme("pbkdf2-sha256");
constexpr int newIterations = 600000;
// Upper bound on the work a stored verifier may demand; parseVerifier rejects higher counts.
constexpr int maxIterations = 10000000;
constexpr int hashSize = 32;
constexpr int saltSize = 16;

// Verifier of the default maintenance password, made once; the password itself is not kept.
const QLatin1String defaultVerifier(
    "pbkdf2-sha256$600000$e22a99c0b85396d99661a93c74da6517$"
    "ba511f4012e1f6e9d9323a28d9f6ef478738621a17858069dc22fa77c86f1a38");

struct Verifier
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Verifier> parseVerifier(const QString &text)
{
    // The whole field must be whole pairs of hex digits, at least one pair, so fromHex loses
    // nothing and an empty salt is rejected.
    static const QRegularExpression hex(QStringLiteral("^([0-9a-fA-F]{2})+$"));
    // At most eight digits, so toInt cannot overflow (at most 99999999) before the
    // 1..maxIterations range check.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,8}$"));
    // Needs exactly four '$'-separated parts, e.g. scheme, "600000", 32 hex digits of salt and 64
    // of hash. An empty text splits into one part and fails.
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme || !decimal.match(parts[1]).hasMatch())
        return std::nullopt;
    const int iterations = parts[1].toInt();
    if (iterations < 1 || iterations > maxIterations)
        return std::nullopt;
    if (!hex.match(parts[2]).hasMatch() || !hex.match(parts[3]).hasMatch())
        return std::nullopt;
    // The salt length is not checked; only the hash must decode to hashSize bytes.
    Verifier verifier{iterations, QByteArray::fromHex(parts[2].toLatin1()), QByteArray::fromHex(parts[3].toLatin1())};
    if (verifier.hash.size() != hashSize)
        return std::nullopt;
    return verifier;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // Hashes the UTF-8 bytes, so the same text gives the same bytes whatever the workstation code
    // page is.
    const QByteArray secret = password.toUtf8();
    QByteArray hash(hashSize, Qt::Uninitialized);
    // On failure an empty array is returned; callers test its size.
    if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), hashSize, reinterpret_cast<unsigned char *>(hash.data()))
        != 1)
        return {};
    return hash;
}

} // namespace

namespace DeploymentSettings {

QString passwordKey()
{
    return SystemSettings::file().readString(security, QStringLiteral("PasswordKey"), QStringLiteral("qmv&7391)(~+=?|x"));
}

QByteArray passwordKeyBytes()
{
    // Converts the key with the workstation code page, not with UTF-8.
    return CodePage::fromUnicode(passwordKey());
}

QString maintenanceUser()
{
    return SystemSettings::file().readString(security, QStringLiteral("MaintenanceUser"), QStringLiteral("PVADMIN"));
}

QString maintenancePasswordHash()
{
    return SystemSettings::file().readString(security, QStringLiteral("MaintenancePasswordHash"), defaultVerifier);
}

bool matchesMaintenancePassword(const QString &typedTrimmed)
{
    const std::optional<Verifier> verifier = parseVerifier(maintenancePasswordHash());
    if (!verifier)
        return false;
    const QByteArray typed = derive(typedTrimmed, verifier->salt, verifier->iterations);
    // The size check catches an empty derive result before 32 bytes are read. CRYPTO_memcmp takes
    // the same time wherever the bytes differ.
    return typed.size() == hashSize && CRYPTO_memcmp(typed.constData(), verifier->hash.constData(), hashSize) == 0;
}

bool isMaintenanceLogin(const QString &accountTrimmed, const QString &passwordTrimmed)
{
    // An empty configured user fails before the slow derive runs.
    const QString user = maintenanceUser();
    // The slow hash runs only for the maintenance account id.
    return !user.isEmpty() && accountTrimmed == user && matchesMaintenancePassword(passwordTrimmed);
}

QString makeMaintenancePasswordHash(const QString &password)
{
    QByteArray salt(saltSize, Qt::Uninitialized);
    // A failed random source throws instead of producing a weak salt.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), saltSize) != 1)
        throw AppError(QStringLiteral("No random numbers for the password salt"));
    const QByteArray hash = derive(password, salt, newIterations);
    if (hash.isEmpty())
        throw AppError(QStringLiteral("The password hash could not be computed"));
    // Same layout that parseVerifier reads back: scheme, 600000, 32 hex digits of salt, 64 of
    // hash, joined by '$'.
    return scheme + QLatin1Char('$') + QString::number(newIterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

std::optional<LinkAddress> readOnlyCountLink()
{
    // Trimmed, so a value of only spaces also gives no link.
    const QString code = SystemSettings::file().readString(security, QStringLiteral("ReadOnlyRequestCode")).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return LinkAddress{SystemSettings::serverAddress(), SystemSettings::serverPort(), SystemSettings::linkRequestCode(code)};
}

} // namespace DeploymentSettings
