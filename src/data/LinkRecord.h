#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The two fixed 260-byte records of the link protocol. Offset 0: a signed 32-bit
// little-endian code; offset 4: the length n of the text field; offset 5: n bytes of
// code-page text, zero fill to the end. The request carries an empty text field; the
// reply carries the connection string.
namespace LinkRecord {

inline constexpr qsizetype Size = 260;
inline constexpr qsizetype MaxTextLength = 255;
// The port the link server listens on and workstations call unless configured otherwise.
inline constexpr quint16 DefaultPort = 47936;

QByteArray request(qint32 code);
// text must be at most MaxTextLength bytes (AppError otherwise).
QByteArray reply(qint32 code, QByteArrayView text);

// The readers expect a full record of Size bytes.
qint32 code(QByteArrayView record);
int textLength(QByteArrayView record);
QByteArray text(QByteArrayView record);

} // namespace LinkRecord
