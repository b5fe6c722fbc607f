/*
 * Builds the names the server shows for a connection. of() and forPurpose() both pass their text
 * through cleaned(), which first cuts it to MaxLength characters and then turns each character
 * outside the kept set into '?'.
 */
#include "ClientName.h"

#include <QSysInfo>

namespace {

constexpr qsizetype MaxLength = 63;

bool isKept(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' || u == u'@'
        || u == u'.' || u == u'_' || u == u'-';
}

QString cleaned(const QString &text)
{
    // The cut comes before the replacement, so a 70-character name keeps its first 63 characters.
    QString name = text.left(MaxLength);
    for (QChar &c : name) {
        if (!isKept(c))
            c = u'?';
    }
    return name;
}

} // namespace

namespace ClientName {

QString workstation()
{
    return QSysInfo::machineHostName();
}

QString of(const QString &userId)
{
    const QString user = userId.trimmed();
    // A user id of " zq " on host WS-07 gives "palvenor zq@WS-07". An empty or blank id gives
    // "palvenor WS-07".
    return cleaned(QStringLiteral("palvenor ") + (user.isEmpty() ? workstation() : user + u'@' + workstation()));
}

QString forPurpose(const QString &name, const QString &purpose)
{
    return cleaned(name + u' ' + purpose);
}

} // namespace ClientName
