/*
 * Converts between Unicode and the workstation's code page through iconv, opening a new converter
 * for the current name on every call. The name is a process-wide value behind a mutex. Readers
 * take a copy and convert without holding the lock, so a concurrent setName affects only later
 * calls. Encoding feeds one code point at a time, so a character the page cannot hold can be
 * replaced with '?' or refused. Decoding runs in one pass and skips one bad byte at a time. An
 * unknown page name surfaces as AppError from every entry point.
 */
#include "CodePage.h"

#include "AppError.h"

#include <QList>
#include <QMutex>

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

struct CodePageState
{
    QMutex mutex;
    QByteArray name = QByteArrayLiteral("CP936");
};

CodePageState &state()
{
    // The state is built on first use, and that first construction is thread-safe.
    static CodePageState instance;
    return instance;
}

struct IconvCloser
{
    void operator()(iconv_t *cd) const
    {
        // Closes the iconv descriptor, then frees the heap copy that the unique_ptr holds.
        iconv_close(*cd);
        delete cd;
    }
};
using Converter = std::unique_ptr<iconv_t, IconvCloser>;

Converter openConverter(const char *to, const char *from, const QByteArray &codePageName)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw AppError(QStringLiteral("Unknown code page: %1").arg(QString::fromLatin1(codePageName)));
    return Converter(new iconv_t(cd));
}

// Converts one unit; returns false when the target cannot hold it.
bool convertUnit(iconv_t cd, const char *input, size_t inputSize, QByteArray &output)
{
    char buffer[16];
    char *in = const_cast<char *>(input);
    char *out = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inputSize, &out, &outLeft) == static_cast<size_t>(-1))
        return false;
    // Only the bytes iconv actually produced are appended; a failed unit appends nothing.
    output.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    return true;
}

enum class Mismatch { Replace, Refuse };

std::optional<QByteArray> convertFromUnicode(const QByteArray &pageName, QStringView text, Mismatch mismatch)
{
    const Converter converter = openConverter(pageName.constData(), "UTF-32LE", pageName);
    QByteArray result;
    // Two bytes per character is only a first reservation; the array grows as needed.
    result.reserve(text.size() * 2);
    for (const uint codePoint : text.toUcs4()) {
        if (!convertUnit(*converter, reinterpret_cast<const char *>(&codePoint), sizeof codePoint, result)) {
            if (mismatch == Mismatch::Refuse)
                return std::nullopt;
            // Resets the converter's shift state after the failed code point, before the next one
            // is converted.
            iconv(*converter, nullptr, nullptr, nullptr, nullptr);
            result.append('?');
        }
    }
    return result;
}

std::optional<QString> convertToUnicode(const QByteArray &pageName, QByteArrayView bytes, Mismatch mismatch)
{
    const Converter converter = openConverter("UTF-16LE", pageName.constData(), pageName);
    QByteArray utf16;
    // The output room is twice the input plus 8 bytes; for example, 3 input bytes get 14 bytes.
    utf16.resize(bytes.size() * 2 + 8);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char *out = utf16.data();
    size_t outLeft = static_cast<size_t>(utf16.size());
    while (inLeft > 0) {
        if (iconv(*converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen: two UTF-16 bytes per input byte at most
        if (mismatch == Mismatch::Refuse)
            return std::nullopt;
        // An invalid or incomplete sequence becomes U+FFFD and decoding goes on.
        ++in;
        --inLeft;
        // If no room is left for U+FFFD, the bad byte is still skipped but nothing is written for
        // it. The replacement is written little-endian.
        if (outLeft >= 2) {
            *out++ = static_cast<char>(0xFD);
            *out++ = static_cast<char>(0xFF);
            outLeft -= 2;
        }
        // Resets the shift state so decoding restarts cleanly after the skipped byte.
        iconv(*converter, nullptr, nullptr, nullptr, nullptr);
    }
    // Trims the unused room. For example, 14 bytes with 4 left keep 10 bytes, which is 5 UTF-16
    // units.
    utf16.resize(utf16.size() - static_cast<qsizetype>(outLeft));
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

} // namespace

namespace CodePage {

QByteArray name()
{
    QMutexLocker locker(&state().mutex);
    return state().name;
}

void setName(const QByteArray &codePageName)
{
    // The converter only checks the name and is closed at once; when the name is unknown this
    // throws, and the old name stays.
    openConverter("UTF-32LE", codePageName.constData(), codePageName); // throws for an unknown page
    QMutexLocker locker(&state().mutex);
    state().name = codePageName;
}

QByteArray fromUnicode(QStringView text)
{
    // value() cannot fail here, because Replace mode always returns a value.
    return convertFromUnicode(name(), text, Mismatch::Replace).value();
}

QString toUnicode(QByteArrayView bytes)
{
    return convertToUnicode(name(), bytes, Mismatch::Replace).value();
}

std::optional<QByteArray> encode(QStringView text)
{
    // Returns no value as soon as one character cannot be held; nothing partial comes back.
    return convertFromUnicode(name(), text, Mismatch::Refuse);
}

std::optional<QString> decode(QByteArrayView bytes)
{
    // Returns no value at the first invalid or cut byte sequence.
    return convertToUnicode(name(), bytes, Mismatch::Refuse);
}

} // namespace CodePage
