/*
 * Tests OpenFormRegistry, which appends module key and caption pairs as rows of a MemTable and
 * answers lookups by key and by caption. The data-driven case shows that a stored key keeps at
 * most 20 characters and a caption at most 60, so a longer value is found only by its cut form.
 * Lookups compare exactly and return the first matching row, and an append never replaces an
 * earlier row.
 */
#include "data/MemTable.h"
#include "shell/OpenFormRegistry.h"

#include <QTest>

class tst_OpenFormRegistry : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void cutsValuesToTheirWidths_data();
    void cutsValuesToTheirWidths();
    void captionLookupFindsFirstRegistration();
    void rowsAreOnlyAppended();
};

void tst_OpenFormRegistry::startsEmpty()
{
    const OpenFormRegistry registry;
    QCOMPARE(registry.table().recordCount(), 0);
    // Even the empty key is not found while the registry has no rows.
    QVERIFY(!registry.containsModule(QString()));
    QVERIFY(!registry.moduleIdOfCaption(QStringLiteral("我的首页")));
}

void tst_OpenFormRegistry::cutsValuesToTheirWidths_data()
{
    QTest::addColumn<QString>("moduleId");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("foundByFullKey");
    QTest::addColumn<bool>("foundByFullCaption");

    const QString key20 = QStringLiteral("M").repeated(20);
    const QString caption60 = QStringLiteral("模").repeated(60);
    // The home page row has an empty key, which is still stored and found.
    QTest::newRow("home page") << QString() << QStringLiteral("我的首页") << true << true;
    QTest::newRow("key of 20") << key20 << QStringLiteral("销售订单") << true << true;
    // On append the 21st character is dropped, so the full 21-character key no longer matches.
    QTest::newRow("key of 21") << key20 + u'X' << QStringLiteral("销售订单") << false << true;
    QTest::newRow("caption of 60") << QStringLiteral("0101") << caption60 << true << true;
    QTest::newRow("caption of 61") << QStringLiteral("0101") << caption60 + u'块' << true << false;
}

void tst_OpenFormRegistry::cutsValuesToTheirWidths()
{
    QFETCH(QString, moduleId);
    QFETCH(QString, caption);
    QFETCH(bool, foundByFullKey);
    QFETCH(bool, foundByFullCaption);

    OpenFormRegistry registry;
    registry.append(moduleId, caption);
    QCOMPARE(registry.containsModule(moduleId), foundByFullKey);
    // The first 20 characters find the row in every case, whether the key was cut or not.
    QCOMPARE(registry.containsModule(moduleId.left(20)), true);
    QCOMPARE(registry.moduleIdOfCaption(caption).has_value(), foundByFullCaption);
    // Looking up the caption cut to 60 characters returns the key cut to 20, as stored.
    QCOMPARE(registry.moduleIdOfCaption(caption.left(60)), std::optional<QString>(moduleId.left(20)));
}

void tst_OpenFormRegistry::captionLookupFindsFirstRegistration()
{
    OpenFormRegistry registry;
    registry.append(QStringLiteral("0102"), QStringLiteral("订单"));
    registry.append(QStringLiteral("0203"), QStringLiteral("订单"));
    QVERIFY(registry.containsModule(QStringLiteral("0102")));
    QVERIFY(registry.containsModule(QStringLiteral("0203")));
    // Both rows share one caption; the lookup returns the earlier row's key.
    QCOMPARE(registry.moduleIdOfCaption(QStringLiteral("订单")), std::optional<QString>(QStringLiteral("0102")));
    // Captions compare exactly.
    QVERIFY(!registry.moduleIdOfCaption(QStringLiteral("订单 ")));
    QVERIFY(!registry.containsModule(QStringLiteral("0102 ")));
}

void tst_OpenFormRegistry::rowsAreOnlyAppended()
{
    OpenFormRegistry registry;
    registry.append(QStringLiteral("0101"), QStringLiteral("客户资料"));
    registry.append(QStringLiteral("0102"), QStringLiteral("销售订单"));
    // Appending key 0101 again adds a third row instead of updating the first.
    registry.append(QStringLiteral("0101"), QStringLiteral("客户资料(新)"));
    QCOMPARE(registry.table().recordCount(), 3);
    QCOMPARE(registry.moduleIdOfCaption(QStringLiteral("销售订单")), std::optional<QString>(QStringLiteral("0102")));
    QCOMPARE(registry.moduleIdOfCaption(QStringLiteral("客户资料")), std::optional<QString>(QStringLiteral("0101")));
}

QTEST_GUILESS_MAIN(tst_OpenFormRegistry)
#include "tst_openformregistry.moc"
