#include "LinkConfig.h"

#include "data/LinkRecord.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"

#include <QFileInfo>

namespace {

const QString serverSection = QStringLiteral("server");
const QString codesSection = QStringLiteral("codes");
const QString defaultKey = QStringLiteral("default");
const QString addressKey = QStringLiteral("address");
const QString portKey = QStringLiteral("port");
const QString timeoutKey = QStringLiteral("request_timeout_ms");

// An integer value in the profile reader's syntax; empty when it does not parse.
std::optional<qint32> readInteger(const ProfileFile &file, const QString &section, const QString &key)
{
    return ProfileFile::parseInteger(file.readString(section, key));
}

class Loader
{
public:
    Loader(const QString &filePath, QStringList &problems)
        : m_file(filePath)
        , m_problems(problems)
    {
    }

    LinkConfig load()
    {
        const QFileInfo info(m_file.filePath());
        if (!info.isFile() || !info.isReadable()) {
            m_problems << QStringLiteral("the file does not exist or cannot be read");
            return m_config;
        }
        readServer();
        readCodes();
        return m_config;
    }

private:
    void readServer()
    {
        const QStringList keys = m_file.keys(serverSection);
        for (const QString &key : keys) {
            if (key.compare(addressKey, Qt::CaseInsensitive) != 0 && key.compare(portKey, Qt::CaseInsensitive) != 0
                && key.compare(timeoutKey, Qt::CaseInsensitive) != 0)
                m_problems << QStringLiteral("[server] unknown key \"%1\"").arg(key);
        }
        if (keys.contains(addressKey, Qt::CaseInsensitive)) {
            const QString text = m_file.readString(serverSection, addressKey).trimmed();
            if (!m_config.address.setAddress(text))
                m_problems << QStringLiteral("[server] address: \"%1\" is not an IP address").arg(text);
        }
        if (keys.contains(portKey, Qt::CaseInsensitive)) {
            const std::optional<qint32> port = readInteger(m_file, serverSection, portKey);
            if (port && *port >= 0 && *port <= 65535)
                m_config.port = static_cast<quint16>(*port);
            else
                m_problems << QStringLiteral("[server] port: \"%1\" is not a port number (0 to 65535)")
                                  .arg(m_file.readString(serverSection, portKey));
        }
        if (keys.contains(timeoutKey, Qt::CaseInsensitive)) {
            const std::optional<qint32> timeout = readInteger(m_file, serverSection, timeoutKey);
            if (timeout && *timeout > 0)
                m_config.requestTimeoutMs = *timeout;
            else
                m_problems << QStringLiteral("[server] request_timeout_ms: \"%1\" is not a positive number")
                                  .arg(m_file.readString(serverSection, timeoutKey));
        }
    }

    void readCodes()
    {
        QHash<qint32, QString> keyOfCode;
        const QStringList keys = m_file.keys(codesSection);
        for (const QString &key : keys) {
            const std::optional<QByteArray> text = readText(key);
            if (key.compare(defaultKey, Qt::CaseInsensitive) == 0) {
                if (text)
                    m_config.defaultText = *text;
                continue;
            }
            // The same integer syntax as the client's address type setting.
            const std::optional<qint32> parsed = ProfileFile::parseInteger(key);
            if (!parsed) {
                m_problems << QStringLiteral("[codes] key \"%1\" is not a request code (a 32-bit integer)").arg(key);
                continue;
            }
            const qint32 code = *parsed;
            if (keyOfCode.contains(code)) {
                m_problems << QStringLiteral("[codes] keys \"%1\" and \"%2\" name the same request code %3")
                                  .arg(keyOfCode.value(code), key)
                                  .arg(code);
                continue;
            }
            keyOfCode.insert(code, key);
            if (text)
                m_config.texts.insert(code, *text);
        }
        if (keys.isEmpty())
            m_problems << QStringLiteral("[codes] holds no connection string");
    }

    // The connection string as it goes on the wire; empty with a problem line when it cannot.
    std::optional<QByteArray> readText(const QString &key)
    {
        const QString connectionString = m_file.readString(codesSection, key);
        const QByteArray encoded = CodePage::fromUnicode(connectionString);
        const QString codeName = QString::fromLatin1(CodePage::name());
        if (CodePage::toUnicode(encoded) != connectionString) {
            m_problems << QStringLiteral("[codes] %1: the connection string has characters that code page %2 cannot hold")
                              .arg(key, codeName);
            return std::nullopt;
        }
        if (encoded.size() > LinkRecord::MaxTextLength) {
            m_problems << QStringLiteral("[codes] %1: the connection string is %2 bytes in code page %3, more than %4")
                              .arg(key)
                              .arg(encoded.size())
                              .arg(codeName)
                              .arg(LinkRecord::MaxTextLength);
            return std::nullopt;
        }
        return encoded;
    }

    ProfileFile m_file;
    QStringList &m_problems;
    LinkConfig m_config;
};

} // namespace

QByteArray LinkConfig::textFor(qint32 code) const
{
    const auto found = texts.constFind(code);
    if (found != texts.constEnd())
        return *found;
    return defaultText.value_or(QByteArray());
}

LinkConfig LinkConfig::load(const QString &filePath, QStringList &problems)
{
    return Loader(filePath, problems).load();
}
