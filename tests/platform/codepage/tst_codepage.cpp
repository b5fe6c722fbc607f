/*
 * Tests CodePage, which holds one code page name for the whole process, CP936 unless setName picks
 * another. It offers lenient conversions that put '?' or U+FFFD where a character has no match,
 * and strict encode and decode that return no value in those cases. The strict tests reuse the
 * lenient rows and decide from the lenient result whether a value is expected. Because setName
 * changes shared state, cleanup puts CP936 back after every test function.
 */
#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void defaultIsCp936();
    void fromUnicode_data();
    void fromUnicode();
    void toUnicode_data();
    void toUnicode();
    void strictEncode_data();
    void strictEncode();
    void strictDecode_data();
    void strictDecode();
    void otherCodePage();
    void unknownCodePageRefused();
};

void TestCodePage::cleanup()
{
    // cleanup runs after each test function, so a test such as otherCodePage cannot leave CP1252
    // in place for the next one.
    CodePage::setName("CP936");
}

void TestCodePage::defaultIsCp936()
{
    QCOMPARE(CodePage::name(), QByteArray("CP936"));
}

// Expected bytes from: printf '...' | iconv -f UTF-8 -t CP936 | xxd -p
void TestCodePage::fromUnicode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("ASCII") << "Abc 123" << QByteArray("Abc 123");
    QTest::newRow("Chinese") << "企业管理软件" << QByteArray::fromHex("c6f3d2b5b9dcc0edc8edbcfe");
    // These two-byte characters have a second byte in the ASCII range, which must stay part of the
    // character.
    QTest::newRow("second byte ] and \\") << "乚乗" << QByteArray::fromHex("815d815c");
    QTest::newRow("euro sign of CP936") << "€" << QByteArray::fromHex("80");
    // The emoji is two UTF-16 units but one character, and it yields a single '?'.
    QTest::newRow("emoji becomes ?") << "a\U0001F600b" << QByteArray("a?b");
    QTest::newRow("Hangul becomes ?") << "가中" << QByteArray::fromHex("3fd6d0");
    // Each character that cannot be encoded gets its own '?'.
    QTest::newRow("several unrepresentable") << "ĀĀ" << QByteArray("??");
}

void TestCodePage::fromUnicode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(CodePage::fromUnicode(text), expected);
}

void TestCodePage::toUnicode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("Chinese") << QByteArray::fromHex("c6f3d2b5b9dcc0edc8edbcfe") << "企业管理软件";
    QTest::newRow("second byte ]") << QByteArray::fromHex("5b815d5d") << "[乚]";
    // A lead byte cut off at the end decodes to one U+FFFD after the text before it.
    QTest::newRow("cut sequence") << QByteArray::fromHex("41c6") << "A\uFFFD";
    // An invalid byte is replaced, and decoding goes on with the next byte.
    QTest::newRow("invalid lead byte then text") << QByteArray::fromHex("ff41") << "\uFFFDA";
}

void TestCodePage::toUnicode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(CodePage::toUnicode(bytes), expected);
}

// What the lenient forms would replace gives no value; everything else converts alike.
void TestCodePage::strictEncode_data()
{
    fromUnicode_data();
}

void TestCodePage::strictEncode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    const std::optional<QByteArray> strict = CodePage::encode(text);
    // A '?' in the lenient result marks a substitution, and in that case encode must give no
    // value.
    if (expected.contains('?'))
        QCOMPARE(strict, std::nullopt);
    else
        QCOMPARE(strict, std::optional<QByteArray>(expected));
}

void TestCodePage::strictDecode_data()
{
    toUnicode_data();
}

void TestCodePage::strictDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const std::optional<QString> strict = CodePage::decode(bytes);
    if (expected.contains(QChar(0xFFFD)))
        QCOMPARE(strict, std::nullopt);
    else
        QCOMPARE(strict, std::optional<QString>(expected));
}

void TestCodePage::otherCodePage()
{
    CodePage::setName("CP1252");
    // CP1252 is single-byte: é has a byte, while the Chinese character becomes '?'.
    QCOMPARE(CodePage::fromUnicode(u"café中"), QByteArray("caf\xE9?"));
    QCOMPARE(CodePage::toUnicode("caf\xE9"), QStringLiteral("café"));
}

void TestCodePage::unknownCodePageRefused()
{
    // A name no codec knows throws AppError, and the next line shows the previous name stays in
    // effect.
    QVERIFY_THROWS_EXCEPTION(AppError, CodePage::setName("NO-SUCH-PAGE"));
    QCOMPARE(CodePage::name(), QByteArray("CP936"));
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
