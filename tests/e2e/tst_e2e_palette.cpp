/*
 * Logs a fresh SQLite site in as ADMIN and drives the module palette with the keyboard only.
 * Pinyin initials typed after Ctrl+K, then Enter, open a module. From the home page, the empty
 * palette's recent list reaches the module opened before the last. Each keysOpen waits for the
 * named window, and the shell's output is printed when one fails.
 */
#include "E2eSession.h"
#include "E2eSite.h"

#include <QDir>
#include <QTest>

namespace {

const QString SalesOrders = QStringLiteral("销售订单");
const QString Customers = QStringLiteral("客户资料");

} // namespace

class tst_E2ePalette : public QObject
{
    Q_OBJECT

private slots:
    void opensModulesByPinyinInitials();
};

void tst_E2ePalette::opensModulesByPinyinInitials()
{
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    site.switchOffReminders();
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startLoggedIn(site.program(), QStringLiteral("ADMIN"), QStringLiteral("Admin@123")),
             qPrintable(session.errorText()));

    // Ctrl+K puts the focus into the palette's box; Enter opens the best match.
    const QStringList salesKeys{QStringLiteral("ctrl+k"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("d"),
                                QStringLiteral("d"), QStringLiteral("Return")};
    // x, s, d, d are the pinyin initials of 销售订单, and k, h, z, l those of 客户资料.
    QVERIFY2(session.keysOpen(salesKeys, SalesOrders), qPrintable(session.shell().output()));
    const QStringList customerKeys{QStringLiteral("ctrl+k"), QStringLiteral("k"), QStringLiteral("h"),
                                   QStringLiteral("z"), QStringLiteral("l"), QStringLiteral("Return")};
    QVERIFY2(session.keysOpen(customerKeys, Customers), qPrintable(session.shell().output()));
    QCOMPARE(session.activeModuleTab(), Customers);

    // Opened empty, the palette lists the recent modules first, newest first: Down reaches
    // the one opened before the last.
    QVERIFY(session.keysOpen({QStringLiteral("ctrl+1")}, E2eSession::HomePage));
    // The recent list is 客户资料 then 销售订单, so one Down lands on 销售订单.
    QVERIFY2(session.keysOpen({QStringLiteral("ctrl+k"), QStringLiteral("Down"), QStringLiteral("Return")}, SalesOrders),
             qPrintable(session.shell().output()));
    QCOMPARE(session.activeModuleTab(), SalesOrders);
}

QTEST_GUILESS_MAIN(tst_E2ePalette)
#include "tst_e2e_palette.moc"
