/*
 * Identifies the workstation by its host's IPv4 address and by the MAC text of a network adapter.
 * Both adapter functions run usableAdapters afresh on each call, and none of the public functions
 * shares any other state. Each public function catches any exception, logs it under the login
 * category and returns empty text or the not-found text, so a caller never sees a failure.
 */
#include "MachineIdentity.h"

#include "AppError.h"
#include "LogCategories.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>

namespace {

// Interface index -> hardware address of the adapters that can identify the workstation.
std::map<int, QByteArray> usableAdapters()
{
    // The map is keyed by interface index, so iteration starts at the lowest index. If an index
    // appears twice, the first entry stays because emplace does not overwrite.
    std::map<int, QByteArray> adapters;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        qCInfo(lcLogin).noquote() << "The network adapters cannot be listed:" << qt_error_string(errno);
        return adapters;
    }
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // Only the link-layer (AF_PACKET) entries carry the hardware address. The IPv4 and IPv6
        // entries of the same interface are skipped.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
        const QByteArray address(reinterpret_cast<const char *>(link->sll_addr), link->sll_halen);
        // Drops an all-zero address and any address whose length is not six bytes.
        if (address.size() == 6 && address != QByteArray(6, '\0'))
            adapters.emplace(link->sll_ifindex, address);
    }
    freeifaddrs(list);
    return adapters;
}

QString localIp()
{
    char hostName[HOST_NAME_MAX + 1] = {};
    // One byte is held back so that the zero-filled buffer stays terminated even when a long name
    // is cut short.
    if (gethostname(hostName, sizeof hostName - 1) != 0) {
        qCInfo(lcLogin).noquote() << "The host name cannot be read:" << qt_error_string(errno);
        return {};
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    if (const int failure = getaddrinfo(hostName, nullptr, &hints, &addresses); failure != 0) {
        qCInfo(lcLogin).noquote() << "The host name" << hostName << "has no IPv4 address:" << gai_strerror(failure);
        return {};
    }
    // Each address that converts overwrites the previous one, so the last one in the list is
    // returned. The text stays empty when none converts.
    QString last;
    for (const addrinfo *entry = addresses; entry; entry = entry->ai_next) {
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
            last = QString::fromLatin1(text);
    }
    freeaddrinfo(addresses);
    return last;
}

} // namespace

QString GetLocalIP()
{
    try {
        return localIp();
    } catch (...) {
        qCWarning(lcLogin).noquote() << "The local address cannot be read:" << errorText(std::current_exception());
        return {};
    }
}

QString GetNetbiosMac()
{
    try {
        const std::map<int, QByteArray> adapters = usableAdapters();
        if (adapters.empty())
            return QString::fromUtf16(MachineIdentity::macNotFound);
        // Looks up the lowest index again through GetAdapterMac, which lists the adapters a second
        // time.
        return GetAdapterMac(adapters.begin()->first);
    } catch (...) {
        qCWarning(lcLogin).noquote() << "The adapter address cannot be read:" << errorText(std::current_exception());
        return QString::fromUtf16(MachineIdentity::macNotFound);
    }
}

QString GetAdapterMac(int adapterNumber)
{
    try {
        const std::map<int, QByteArray> adapters = usableAdapters();
        const auto found = adapters.find(adapterNumber);
        // An index that is not a usable adapter gives an empty view, which macText answers with
        // the not-found text.
        return MachineIdentity::macText(found == adapters.end() ? QByteArrayView() : QByteArrayView(found->second));
    } catch (...) {
        qCWarning(lcLogin).noquote() << "The address of adapter" << adapterNumber
                                     << "cannot be read:" << errorText(std::current_exception());
        return QString::fromUtf16(MachineIdentity::macNotFound);
    }
}

namespace MachineIdentity {

QString macText(QByteArrayView address)
{
    if (address.size() != 6)
        return QString::fromUtf16(macNotFound);
    // For example, the bytes 00 1a 2b 3c 4d 5e become "00-1A-2B-3C-4D-5E".
    return QString::fromLatin1(address.toByteArray().toHex('-').toUpper());
}

} // namespace MachineIdentity
