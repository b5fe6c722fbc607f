/*
 * Reads the link server's configuration file into a LinkConfig, collecting a problem line for
 * every fault instead of stopping at the first. Loader walks the file's entries in order, sends
 * [server] keys to the address, port and time-out parsers and [codes] keys to readCode, and passes
 * over entries of any other section. Section and key names are compared without regard to case. It
 * remembers the server keys and request codes already seen so that a repeat is reported. The
 * config returned holds whatever parsed; callers judge it by whether the problem list stayed
 * empty.
 */
#include "LinkConfig.h"

#include "data/LinkRecord.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"

#include <QFileInfo>
#include <QSet>

namespace {

const QString serverSection = QStringLiteral("server");
const QString codesSection = QStringLiteral("codes");
const QString defaultKey = QStringLiteral("default");
const QString addressKey = QStringLiteral("address");
const QString portKey = QStringLiteral("port");
const QString timeoutKey = QStringLiteral("request_timeout_ms");

// Makes [SERVER] and Port match [server] and port.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes the whole file in one read: a site may list thousands of request codes. Every
// key line counts, also a second one of the same name or in a second section of the
// same name, so that a key given twice is reported instead of one of them being ignored.
class Loader
{
public:
    Loader(const QString &filePath, QStringList &problems)
        : m_filePath(filePath)
        , m_problems(problems)
    {
    }

    LinkConfig load()
    {
        const QFileInfo info(m_filePath);
        // A missing file and a directory give this one problem and LinkConfig's defaults; the
        // "[codes] holds no connection string" line is not added on top.
        if (!info.isFile() || !info.isReadable()) {
            m_problems << QStringLiteral("the file does not exist or cannot be read");
            return m_config;
        }
        const QList<ProfileValue> entries = ProfileFile(m_filePath).entries();
        for (const ProfileValue &entry : entries) {
            if (sameName(entry.section, serverSection))
                readServerKey(entry);
            else if (sameName(entry.section, codesSection))
                readCode(entry);
        }
        // Set by any entry of a [codes] section, even a faulty one, so a section of only bad lines
        // reports those lines and not this one.
        if (!m_sawCodes)
            m_problems << QStringLiteral("[codes] holds no connection string");
        return m_config;
    }

private:
    void readServerKey(const ProfileValue &entry)
    {
        const QString &key = entry.key;
        if (!sameName(key, addressKey) && !sameName(key, portKey) && !sameName(key, timeoutKey)) {
            m_problems << QStringLiteral("[server] unknown key \"%1\"").arg(key);
            return;
        }
        // Keys are stored lowercased, so Port after port counts as a repeat; the second one is
        // reported and its value is not read.
        if (m_serverKeys.contains(key.toLower())) {
            m_problems << QStringLiteral("[server] key \"%1\" is given twice").arg(key);
            return;
        }
        m_serverKeys.insert(key.toLower());
        if (sameName(key, addressKey))
            readAddress(entry.value.trimmed());
        else if (sameName(key, portKey))
            readPort(entry.value);
        else
            readTimeout(entry.value);
    }

    void readAddress(const QString &text)
    {
        // Only a literal IPv4 or IPv6 address passes; a host name is not resolved and is reported
        // like any other bad text.
        if (!m_config.address.setAddress(text))
            m_problems << QStringLiteral("[server] address: \"%1\" is not an IP address").arg(text);
    }

    void readPort(const QString &text)
    {
        const std::optional<qint32> port = ProfileFile::parseInteger(text);
        // Port 0 is taken; -1 or 65536 is reported and the default port stays.
        if (port && *port >= 0 && *port <= 65535)
            m_config.port = static_cast<quint16>(*port);
        else
            m_problems << QStringLiteral("[server] port: \"%1\" is not a port number (0 to 65535)").arg(text);
    }

    void readTimeout(const QString &text)
    {
        const std::optional<qint32> timeout = ProfileFile::parseInteger(text);
        // Zero or a negative number is reported and the default of 10000 ms stays.
        if (timeout && *timeout > 0)
            m_config.requestTimeoutMs = *timeout;
        else
            m_problems << QStringLiteral("[server] request_timeout_ms: \"%1\" is not a positive number").arg(text);
    }

    void readCode(const ProfileValue &entry)
    {
        m_sawCodes = true;
        const QString &key = entry.key;
        // The text is checked before the key, so a bad key with a bad string gives two problem
        // lines.
        const std::optional<QByteArray> text = readText(key, entry.value);
        if (sameName(key, defaultKey)) {
            // A second default is reported even when the first one's text was refused, since
            // m_sawDefault is set either way.
            if (m_sawDefault)
                m_problems << QStringLiteral("[codes] key \"%1\" is given twice").arg(key);
            else if (text)
                m_config.defaultText = *text;
            m_sawDefault = true;
            return;
        }
        // The same integer syntax as the client's address type setting.
        const std::optional<qint32> parsed = ProfileFile::parseInteger(key);
        if (!parsed) {
            m_problems << QStringLiteral("[codes] key \"%1\" is not a request code (a 32-bit integer)").arg(key);
            return;
        }
        const qint32 code = *parsed;
        // Codes are compared after parsing, so "16" and "0x10" collide: the problem names both
        // keys and code 16, while "16" given twice is reported as given twice.
        const auto earlier = m_keyOfCode.constFind(code);
        if (earlier != m_keyOfCode.constEnd()) {
            if (*earlier == key)
                m_problems << QStringLiteral("[codes] key \"%1\" is given twice").arg(key);
            else
                m_problems << QStringLiteral("[codes] keys \"%1\" and \"%2\" name the same request code %3")
                                  .arg(*earlier, key)
                                  .arg(code);
            return;
        }
        // The code is recorded even when its text was refused, so a later key naming the same code
        // is still reported.
        m_keyOfCode.insert(code, key);
        if (text)
            m_config.texts.insert(code, *text);
    }

    // The connection string as it goes on the wire; empty with a problem line when it cannot.
    std::optional<QByteArray> readText(const QString &key, const QString &connectionString)
    {
        // A client trims the reply: a blank string would reach it as no string at all.
        if (connectionString.trimmed().isEmpty()) {
            m_problems << QStringLiteral("[codes] %1: the connection string is empty").arg(key);
            return std::nullopt;
        }
        // Plug-ins get the string zero-terminated and drivers take C strings: a NUL cuts it short.
        if (connectionString.contains(QChar(0))) {
            m_problems << QStringLiteral("[codes] %1: the connection string holds a NUL character").arg(key);
            return std::nullopt;
        }
        // Encoding and decoding back is the check: a character the code page lacks does not come
        // back equal to the original string.
        const QByteArray encoded = CodePage::fromUnicode(connectionString);
        const QString codeName = QString::fromLatin1(CodePage::name());
        if (CodePage::toUnicode(encoded) != connectionString) {
            m_problems << QStringLiteral("[codes] %1: the connection string has characters that code page %2 cannot hold")
                              .arg(key, codeName);
            return std::nullopt;
        }
        // The limit counts encoded bytes, not characters, so in a multi-byte code page a string
        // can pass as characters yet fail here.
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

    QString m_filePath;
    QStringList &m_problems;
    LinkConfig m_config;
    // Lowercased names of the [server] keys already read.
    QSet<QString> m_serverKeys;
    // Each request code mapped to the key spelling that first named it, for the duplicate
    // messages.
    QHash<qint32, QString> m_keyOfCode;
    bool m_sawCodes = false;
    bool m_sawDefault = false;
};

} // namespace

// A listed code wins; an unlisted one gets the default, or an empty array when there is no
// default.
QByteArray LinkConfig::textFor(qint32 code) const
{
    const auto found = texts.constFind(code);
    if (found != texts.constEnd())
        return *found;
    return defaultText.value_or(QByteArray());
}

LinkConfig LinkConfig::load(const QString &filePath, QStringList &problems)
{
    // The Loader lives only for this call; its problems reference appends straight to the caller's
    // list.
    return Loader(filePath, problems).load();
}
