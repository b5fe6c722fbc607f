#pragma once

#include <QByteArrayView>
#include <QString>

// Which workstation a login came from, as written to the log. Background work: no
// function here shows a message or throws; a failure gives the empty or failure text.

// The dotted IPv4 address of the host name, the last of its address list; empty text
// when the name does not resolve.
QString GetLocalIP();
// The MAC text of the first adapter (lowest interface index) that is up, is not the
// loopback and has a six-byte hardware address; "mac not found" when there is none.
QString GetNetbiosMac();
// The MAC text of the adapter with this interface index, when it is such an adapter;
// "mac not found" otherwise.
QString GetAdapterMac(int adapterNumber);

namespace MachineIdentity {

inline constexpr char16_t macNotFound[] = u"mac not found";

// "XX-XX-XX-XX-XX-XX" in upper case for six bytes; macNotFound for any other length.
QString macText(QByteArrayView address);

} // namespace MachineIdentity
