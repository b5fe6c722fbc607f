/*
 * Checks EncryptString against an independent AES reference and pins down its edge rules.
 * Selectors are key size 0, 1 or 2, mode 0 (ECB) or 1 (CBC), and form 1 (hex) or 0 (Base64). The
 * expected cipher encrypts the UTF-8 text with PKCS#7 padding, a key zero-filled or cut to the key
 * size and, in CBC only, an IV zero-filled or cut to 16 bytes. Further tests fix the hex length
 * per block, Base64 line breaks, IV handling and the empty result for out-of-range selectors.
 */
#include "data/JDAESExtend.h"

#include "AesReference.h"

#include <QTest>

using JDAESExtend::EncryptString;

namespace {

const QByteArray PasswordKey = QByteArrayLiteral("qmv&7391)(~+=?|x");
const QByteArray FixedIv = QByteArrayLiteral("0123456789ABCDEF");

// Maps the key-size selector to key bytes: 0 gives 16, 1 gives 24, 2 gives 32, which the row names
// show as aes128, aes192 and aes256.
int keyBytesFor(int keySize)
{
    return 16 + 8 * keySize;
}

// Shapes a key or IV as the reference takes it: cut to size, then padded with zero bytes, so "abc"
// at size 5 becomes "abc" plus two zero bytes.
QByteArray zeroFilled(const QByteArray &text, int size)
{
    QByteArray buffer = text.left(size);
    buffer.append(size - buffer.size(), '\0');
    return buffer;
}

// Adds twelve rows for one text, one for each mix of three key sizes, two modes and two forms;
// plain goes to EncryptString, utf8 to the reference.
void addTextRows(const char *textName, const QByteArray &plain, const QByteArray &utf8)
{
    for (int keySize = 0; keySize <= 2; ++keySize) {
        for (int mode = 0; mode <= 1; ++mode) {
            for (const int form : {1, 0}) {
                QTest::addRow("%s aes%d %s %s", textName, keyBytesFor(keySize) * 8, mode ? "cbc" : "ecb",
                              form == 1 ? "hex" : "base64")
                    << plain << utf8 << PasswordKey << keySize << mode << FixedIv << form;
            }
        }
    }
}

} // namespace

class TestJDAESExtend : public QObject
{
    Q_OBJECT

private slots:
    void matchesIndependentAes_data();
    void matchesIndependentAes();
    void cipherLengthFollowsPadding_data();
    void cipherLengthFollowsPadding();
    void base64EndsFullLastLineWithLineBreak();
    void ecbIgnoresIv_data();
    void ecbIgnoresIv();
    void longKeyAndIvAreCut_data();
    void longKeyAndIvAreCut();
    void unsupportedSelectorsGiveEmptyText_data();
    void unsupportedSelectorsGiveEmptyText();
};

void TestJDAESExtend::matchesIndependentAes_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("keySize");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<int>("form");

    // "密码测试" in CP936 and in UTF-8: the cipher works on the UTF-8 form.
    const QByteArray gbk = QByteArray::fromHex("c3dcc2ebb2e2cad4");
    const QByteArray chineseUtf8 = QByteArray::fromHex("e5af86e7a081e6b58be8af95");
    addTextRows("empty", QByteArray(), QByteArray());
    addTextRows("15 bytes", "abcdefghijklmno", "abcdefghijklmno");
    addTextRows("16 bytes", "abcdefghijklmnop", "abcdefghijklmnop");
    addTextRows("31 bytes", QByteArray(31, 'x'), QByteArray(31, 'x'));
    addTextRows("chinese", gbk, chineseUtf8);
    // 100 bytes pad to 112, whose Base64 is exactly two lines of 76 characters.
    addTextRows("100 bytes", QByteArray(100, 'k'), QByteArray(100, 'k'));

    // Keys shorter than, equal to and longer than each key size; IVs of every length.
    for (int keySize = 0; keySize <= 2; ++keySize) {
        const int bytes = keyBytesFor(keySize);
        // Lengths 1 and bytes-1 are zero-filled, bytes is used as given and bytes+5 is cut, so for
        // aes128 the keys have 1, 15, 16 and 21 characters.
        for (const int keyLength : {1, bytes - 1, bytes, bytes + 5}) {
            for (int mode = 0; mode <= 1; ++mode) {
                QTest::addRow("key of %d for aes%d %s", keyLength, bytes * 8, mode ? "cbc" : "ecb")
                    << QByteArray("secret") << QByteArray("secret")
                    << QByteArray("KLMNOPQRSTUVWXYZ0123456789abcdefghij").left(keyLength) << keySize << mode
                    << FixedIv << 1;
            }
        }
    }
    // IVs of 0 to 15 bytes are zero-filled to 16 and the 20-byte one is cut, all with aes128 in
    // CBC.
    for (const int ivLength : {0, 1, 15, 16, 20}) {
        QTest::addRow("cbc iv of %d", ivLength) << QByteArray("secret text") << QByteArray("secret text")
                                                << PasswordKey << 0 << 1
                                                << QByteArray("zyxwvutsrqponmlkjihg").left(ivLength) << 1;
    }
}

void TestJDAESExtend::matchesIndependentAes()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, key);
    QFETCH(int, keySize);
    QFETCH(int, mode);
    QFETCH(QByteArray, iv);
    QFETCH(int, form);

    // ECB rows give the reference no IV, so a match there also shows the IV plays no part.
    const QByteArray expected = AesReference::opensslEncrypt(
        zeroFilled(key, keyBytesFor(keySize)), mode == 1 ? zeroFilled(iv, 16) : QByteArray(),
        AesReference::pkcs7Padded(utf8));
    // Without this, a failed reference and an empty EncryptString result could compare equal and
    // pass.
    QVERIFY(!expected.isEmpty());

    const QByteArray result = EncryptString(plain, key, quint8(keySize), quint8(mode), iv, quint8(form));
    if (form == 1)
        QCOMPARE(result, expected.toHex().toUpper());
    else
        QCOMPARE(AesReference::decodeBase64Lines(result), std::optional<QByteArray>(expected));
}

void TestJDAESExtend::cipherLengthFollowsPadding_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("hexLength");

    // Hex length is twice the padded length; PKCS#7 always adds 1 to 16 bytes, so 0 to 15 bytes
    // give 16 bytes (32 digits) and exactly 16 give 32 bytes (64 digits).
    QTest::newRow("empty") << QByteArray() << 32;
    QTest::newRow("1 byte") << QByteArray("a") << 32;
    QTest::newRow("15 bytes") << QByteArray(15, 'a') << 32;
    QTest::newRow("16 bytes add a whole block") << QByteArray(16, 'a') << 64;
    QTest::newRow("31 bytes") << QByteArray(31, 'a') << 64;
    QTest::newRow("32 bytes") << QByteArray(32, 'a') << 96;
    // Six CP936 bytes are nine UTF-8 bytes; six CP936 letters of two bytes each are 18.
    QTest::newRow("chinese counted in utf-8") << QByteArray::fromHex("d6d0cec4d6d0cec4d6d0") << 32;
    // Eighteen UTF-8 bytes pad to 32, giving 64 digits, where the twelve CP936 bytes alone would
    // pad to 16 and give 32.
    QTest::newRow("six chinese letters") << QByteArray::fromHex("d6d0cec4d6d0cec4d6d0cec4") << 64;
}

void TestJDAESExtend::cipherLengthFollowsPadding()
{
    QFETCH(QByteArray, plain);
    QFETCH(int, hexLength);

    const QByteArray hex = EncryptString(plain, PasswordKey, 0, 0, FixedIv, 1);
    QCOMPARE(hex.size(), hexLength);
    for (const char digit : hex)
        QVERIFY2((digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F'), hex.constData());
}

void TestJDAESExtend::base64EndsFullLastLineWithLineBreak()
{
    // 112 padded bytes are 152 Base64 characters, two full lines of 76, each followed by CR LF:
    // 156 bytes, so a last line that is exactly full still ends with its break.
    const QByteArray twoLines = EncryptString(QByteArray(100, 'k'), PasswordKey, 0, 0, FixedIv, 0);
    QCOMPARE(twoLines.size(), 2 * (76 + 2));
    QVERIFY(twoLines.endsWith("\r\n"));

    // One byte pads to 16, whose Base64 is 24 characters, shorter than a line, and no line break
    // is added.
    const QByteArray shortLine = EncryptString("k", PasswordKey, 0, 0, FixedIv, 0);
    QCOMPARE(shortLine.size(), 24);
    QVERIFY(!shortLine.contains('\r'));
}

void TestJDAESExtend::ecbIgnoresIv_data()
{
    QTest::addColumn<int>("keySize");
    QTest::newRow("aes128") << 0;
    QTest::newRow("aes192") << 1;
    QTest::newRow("aes256") << 2;
}

void TestJDAESExtend::ecbIgnoresIv()
{
    QFETCH(int, keySize);
    const QByteArray reference = EncryptString("password", PasswordKey, quint8(keySize), 0, FixedIv, 1);
    QCOMPARE(EncryptString("password", PasswordKey, quint8(keySize), 0, QByteArray(), 1), reference);
    QCOMPARE(EncryptString("password", PasswordKey, quint8(keySize), 0, "another iv text!", 1), reference);
    // The same IV does matter in CBC, so the comparison above can fail.
    QVERIFY(EncryptString("password", PasswordKey, quint8(keySize), 1, "another iv text!", 1)
            != EncryptString("password", PasswordKey, quint8(keySize), 1, FixedIv, 1));
}

void TestJDAESExtend::longKeyAndIvAreCut_data()
{
    QTest::addColumn<int>("keySize");
    QTest::newRow("aes128") << 0;
    QTest::newRow("aes192") << 1;
    QTest::newRow("aes256") << 2;
}

void TestJDAESExtend::longKeyAndIvAreCut()
{
    QFETCH(int, keySize);
    const QByteArray longKey = QByteArray("0123456789abcdefghijklmnopqrstuvwxyz!#");
    const QByteArray longIv = QByteArray("IV text that is longer than sixteen bytes");
    const int keyBytes = keyBytesFor(keySize);

    // A 38-byte key and a long IV must act as their first key-size bytes and first 16 bytes; the
    // second check shows that one byte fewer, zero-filled instead, changes the result, so the cut
    // falls exactly at the key size.
    QCOMPARE(EncryptString("text", longKey, quint8(keySize), 1, longIv, 1),
             EncryptString("text", longKey.left(keyBytes), quint8(keySize), 1, longIv.left(16), 1));
    QVERIFY(EncryptString("text", longKey, quint8(keySize), 1, longIv, 1)
            != EncryptString("text", longKey.left(keyBytes - 1), quint8(keySize), 1, longIv.left(16), 1));
}

void TestJDAESExtend::unsupportedSelectorsGiveEmptyText_data()
{
    QTest::addColumn<int>("keySize");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("form");

    QTest::newRow("key size 3") << 3 << 0 << 1;
    QTest::newRow("key size 255") << 255 << 1 << 0;
    QTest::newRow("mode 2") << 0 << 2 << 1;
    QTest::newRow("mode 255") << 2 << 255 << 0;
    QTest::newRow("both unsupported") << 7 << 9 << 1;
}

void TestJDAESExtend::unsupportedSelectorsGiveEmptyText()
{
    QFETCH(int, keySize);
    QFETCH(int, mode);
    QFETCH(int, form);
    QVERIFY(EncryptString("text", PasswordKey, quint8(keySize), quint8(mode), FixedIv, quint8(form)).isEmpty());
    // Empty plaintext would otherwise give a whole padding block, so the empty result comes from
    // the rejected selectors alone.
    QVERIFY(EncryptString(QByteArray(), PasswordKey, quint8(keySize), quint8(mode), FixedIv, quint8(form)).isEmpty());
}

QTEST_GUILESS_MAIN(TestJDAESExtend)
#include "tst_jdaesextend.moc"
