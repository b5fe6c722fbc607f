/*
 * Builds and reads the fixed-size link records: a little-endian code, then a one-byte text length,
 * then the text, zero-filled up to Size.
 */
#include "LinkRecord.h"

#include "platform/AppError.h"

#include <QtEndian>

namespace {

constexpr qsizetype LengthOffset = 4;
constexpr qsizetype TextOffset = 5;

QByteArray record(qint32 code, QByteArrayView text)
{
    QByteArray result(LinkRecord::Size, '\0');
    qToLittleEndian(code, result.data());
    // The length fits in one byte because reply() allows at most 255 bytes of text. A request
    // stores 0 here.
    result[LengthOffset] = static_cast<char>(static_cast<quint8>(text.size()));
    std::copy(text.begin(), text.end(), result.begin() + TextOffset);
    return result;
}

// Every reader checks the size first, so the reads at offsets 4 and 5 stay inside the record.
void requireFullRecord(QByteArrayView record)
{
    if (record.size() != LinkRecord::Size)
        throw AppError(QStringLiteral("A link record has %1 bytes, not %2").arg(record.size()).arg(LinkRecord::Size));
}

} // namespace

namespace LinkRecord {

QByteArray request(qint32 code)
{
    return record(code, {});
}

QByteArray reply(qint32 code, QByteArrayView text)
{
    if (text.size() > MaxTextLength)
        throw AppError(QStringLiteral("A link reply text has %1 bytes, more than %2").arg(text.size()).arg(MaxTextLength));
    return record(code, text);
}

qint32 code(QByteArrayView record)
{
    requireFullRecord(record);
    return qFromLittleEndian<qint32>(record.data());
}

int textLength(QByteArrayView record)
{
    requireFullRecord(record);
    return static_cast<quint8>(record[LengthOffset]);
}

QByteArray text(QByteArrayView record)
{
    // The longest text, 255 bytes from offset 5, ends at byte 260, the end of the record.
    return record.sliced(TextOffset, textLength(record)).toByteArray();
}

} // namespace LinkRecord
