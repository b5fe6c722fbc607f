/*
 * Tests MachineIdentity's MAC text formatting and its local IP and adapter MAC functions. The
 * expected values are built without the code under test: the IP comes from a host-name lookup, and
 * each adapter comes from the kernel's /sys/class/net entries. sysAdapters reads each interface's
 * flags, address and index into a SysAdapter. The adapter tests compare every interface against
 * it. The NetBIOS test picks the usable interface with the lowest index.
 */
#include "platform/MachineIdentity.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Six upper-case hex pairs joined by dashes, for example "0A-1B-2C-3D-4E-5F".
const QRegularExpression macPattern(QStringLiteral("^[0-9A-F]{2}(-[0-9A-F]{2}){5}$"));

QByteArray sysFile(const QString &interfaceName, const QString &entry)
{
    QFile file(QStringLiteral("/sys/class/net/%1/%2").arg(interfaceName, entry));
    // A missing or unreadable entry gives an empty array; trimmed drops the line break that ends
    // each sysfs value.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// IFF_UP (0x1) and IFF_LOOPBACK (0x8) as the kernel shows them, read apart from getifaddrs.
struct SysAdapter
{
    int index = 0;
    bool usable = false;
    QString expectedMac;
};

QList<SysAdapter> sysAdapters()
{
    QList<SysAdapter> result;
    const QStringList names = QDir(QStringLiteral("/sys/class/net")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // The flags entry is hexadecimal text, so it is parsed with base 16 before the bits are
        // tested.
        const int flags = sysFile(name, QStringLiteral("flags")).toInt(nullptr, 16);
        const QByteArray address = sysFile(name, QStringLiteral("address"));
        SysAdapter adapter;
        adapter.index = sysFile(name, QStringLiteral("ifindex")).toInt();
        // Usable means the interface is up, is not loopback, has a 17-character address
        // ("aa:bb:cc:dd:ee:ff") and that address is not all zero. Longer hardware addresses, such
        // as 20-byte ones, fail the length test.
        adapter.usable = (flags & 0x1) && !(flags & 0x8) && address.size() == 17 && address != "00:00:00:00:00:00";
        // Computed for every adapter, but only compared for usable ones. For example,
        // "0a:1b:2c:3d:4e:5f" becomes "0A-1B-2C-3D-4E-5F".
        adapter.expectedMac = QString::fromLatin1(address).toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
        result.append(adapter);
    }
    return result;
}

} // namespace

class TestMachineIdentity : public QObject
{
    Q_OBJECT

private slots:
    void macText_data();
    void macText();
    void localIpIsLastIpv4OfHostName();
    void adapterMacMatchesSystem();
    void netbiosMacIsFirstUsableAdapter();
    void unknownAdapter();
};

void TestMachineIdentity::macText_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper case pairs") << QByteArray::fromHex("0a1b2c3d4e5f") << "0A-1B-2C-3D-4E-5F";
    QTest::newRow("leading zeros kept") << QByteArray::fromHex("000102030405") << "00-01-02-03-04-05";
    QTest::newRow("all ones") << QByteArray::fromHex("ffffffffffff") << "FF-FF-FF-FF-FF-FF";
    // Any length other than six bytes gives the fixed "mac not found" text, with no partial
    // formatting.
    QTest::newRow("too short") << QByteArray::fromHex("0a1b2c3d4e") << "mac not found";
    QTest::newRow("too long (InfiniBand)") << QByteArray(20, '\x11') << "mac not found";
    QTest::newRow("empty") << QByteArray() << "mac not found";
}

void TestMachineIdentity::macText()
{
    QFETCH(QByteArray, address);
    QFETCH(QString, expected);
    QCOMPARE(MachineIdentity::macText(address), expected);
}

void TestMachineIdentity::localIpIsLastIpv4OfHostName()
{
    QString expected;
    // The loop keeps overwriting expected, so it ends as the last IPv4 address in resolution
    // order, or empty when there is none.
    const QList<QHostAddress> addresses = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            expected = address.toString();
    }

    const QString ip = GetLocalIP();
    QCOMPARE(ip, expected);
    // The dotted-quad shape is checked only when some address was found.
    if (!ip.isEmpty())
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$")).match(ip).hasMatch(), qPrintable(ip));
}

void TestMachineIdentity::adapterMacMatchesSystem()
{
    const QList<SysAdapter> adapters = sysAdapters();
    QVERIFY(!adapters.isEmpty());
    for (const SysAdapter &adapter : adapters) {
        const QString mac = GetAdapterMac(adapter.index);
        if (adapter.usable) {
            QCOMPARE(mac, adapter.expectedMac);
            QVERIFY(macPattern.match(mac).hasMatch());
        } else {
            // Down, loopback, zero-address and odd-length interfaces must all report "mac not
            // found".
            QCOMPARE(mac, QStringLiteral("mac not found"));
        }
    }
}

void TestMachineIdentity::netbiosMacIsFirstUsableAdapter()
{
    QString expected = QStringLiteral("mac not found");
    // Among usable adapters the lowest ifindex wins. If none is usable, the expected value stays
    // "mac not found".
    int lowest = INT_MAX;
    for (const SysAdapter &adapter : sysAdapters()) {
        if (adapter.usable && adapter.index < lowest) {
            lowest = adapter.index;
            expected = adapter.expectedMac;
        }
    }
    QCOMPARE(GetNetbiosMac(), expected);
}

void TestMachineIdentity::unknownAdapter()
{
    // Negative, zero and the largest int are indices that no interface listed here has.
    QCOMPARE(GetAdapterMac(-1), QStringLiteral("mac not found"));
    QCOMPARE(GetAdapterMac(0), QStringLiteral("mac not found"));
    QCOMPARE(GetAdapterMac(INT_MAX), QStringLiteral("mac not found"));
}

QTEST_GUILESS_MAIN(TestMachineIdentity)
#include "tst_machineidentity.moc"
