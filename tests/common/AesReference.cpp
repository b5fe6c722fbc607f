/*
 * Test helpers that build reference AES output outside the program's own cipher. pkcs7Padded pads
 * plain bytes to whole blocks, and opensslEncrypt pipes those blocks through the openssl command.
 * decodeBase64Lines turns the program's line-wrapped Base64 output back into raw bytes, so the two
 * can be compared byte for byte. Failures come back as empty bytes or nullopt, not exceptions.
 */
#include "AesReference.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace AesReference {

QByteArray pkcs7Padded(const QByteArray &bytes)
{
    // A size that is already a multiple of 16 gets a full extra block: 32 bytes gives padding 16,
    // and 35 bytes gives 16 - 3 = 13 bytes, each holding 13.
    const int padding = 16 - static_cast<int>(bytes.size() % 16);
    return bytes + QByteArray(padding, static_cast<char>(padding));
}

QByteArray opensslEncrypt(const QByteArray &keyBytes, const QByteArray &ivBytes, const QByteArray &blocks)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (program.isEmpty()) {
        qWarning("openssl command not found");
        return {};
    }
    // The mode follows from the IV alone: an empty IV means ECB, and any other means CBC.
    const bool cbc = !ivBytes.isEmpty();
    // The bit count comes from the key length, so a 24-byte key yields "-aes-192-cbc" or
    // "-aes-192-ecb".
    const QString cipher = QStringLiteral("-aes-%1-%2").arg(keyBytes.size() * 8).arg(cbc ? QStringLiteral("cbc") : QStringLiteral("ecb"));
    // -nopad is given because the caller pads the blocks itself; -K and -iv take raw hex rather
    // than a passphrase.
    QStringList arguments{QStringLiteral("enc"), cipher, QStringLiteral("-nopad"),
                          QStringLiteral("-K"), QString::fromLatin1(keyBytes.toHex())};
    if (cbc)
        arguments << QStringLiteral("-iv") << QString::fromLatin1(ivBytes.toHex());

    QProcess process;
    process.start(program, arguments);
    // All input is written and the channel closed, so openssl sees the end of its input and can
    // finish.
    process.write(blocks);
    process.closeWriteChannel();
    // A run over 30 seconds, a crash or a nonzero exit all end in empty bytes, with openssl's
    // stderr in the warning.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning("openssl enc failed: %s", process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

std::optional<QByteArray> decodeBase64Lines(const QByteArray &text)
{
    QByteArray joined;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype lineBreak = text.indexOf("\r\n", position);
        if (lineBreak < 0) {
            // A remainder of 76 or more characters with no CR LF is rejected, since only a shorter
            // last line may end bare.
            if (text.size() - position >= 76)
                return std::nullopt; // a complete last line lacks its CR LF
            joined += text.mid(position);
            break;
        }
        // Every line ended by CR LF must be exactly 76 characters; a 75-character line followed by
        // CR LF fails here.
        if (lineBreak - position != 76)
            return std::nullopt;
        joined += text.mid(position, 76);
        position = lineBreak + 2;
    }
    // A lone CR or LF inside a line is not found by the CR LF search, so it is caught after
    // joining.
    if (joined.contains('\n') || joined.contains('\r'))
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(joined, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace AesReference
