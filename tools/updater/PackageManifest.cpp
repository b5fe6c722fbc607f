/*
 * parse() splits the bytes on '\n', drops a trailing '\r' and skips blank lines. It takes one
 * version line and matches every other line against the sha256sum form. toText() writes the
 * version first, then the files in path order with two blanks between hash and path.
 */
#include "PackageManifest.h"

#include "UpdateError.h"

#include <QList>
#include <QRegularExpression>

namespace {

const QByteArray VersionPrefix("version ");

[[noreturn]] void malformed(int lineNumber)
{
    throw UpdateError(QStringLiteral("更新包的清单第 %1 行无法识别").arg(lineNumber));
}

} // namespace

QString PackageManifest::fileName()
{
    return QStringLiteral("palvenor-manifest.txt");
}

PackageManifest PackageManifest::parse(const QByteArray &text)
{
    // No control characters in a path: a '\r' left at its end by a CRLF text would not
    // write back as the same path, and no program file has one.
    static const QRegularExpression fileLine(QStringLiteral("^([0-9a-fA-F]{64}) [ *]([^\\x00-\\x1f\\x7f]+)$"));
    PackageManifest manifest;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Counted from 1 and including blank lines, so the number matches the line as an editor
        // shows it.
        const int lineNumber = int(i) + 1;
        if (line.startsWith(VersionPrefix)) {
            if (!manifest.version.isEmpty())
                malformed(lineNumber);
            manifest.version = QString::fromUtf8(line.mid(VersionPrefix.size())).trimmed();
            continue;
        }
        const QRegularExpressionMatch match = fileLine.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            malformed(lineNumber);
        const QString path = match.captured(2);
        if (manifest.files.contains(path))
            throw UpdateError(QStringLiteral("更新包的清单两次列出 %1").arg(path));
        // Lower-cased so it compares equal to the toHex() output of QCryptographicHash.
        manifest.files.insert(path, match.captured(1).toLower().toLatin1());
    }
    if (manifest.version.isEmpty())
        throw UpdateError(QStringLiteral("更新包的清单没有写明版本号"));
    return manifest;
}

QByteArray PackageManifest::toText() const
{
    QByteArray text = VersionPrefix + version.toUtf8() + '\n';
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        text += it.value() + "  " + it.key().toUtf8() + '\n';
    return text;
}
