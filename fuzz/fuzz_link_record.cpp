// The link record decoders of both ends on any bytes: the server reads a request's code
// and text length, the workstation a reply's text in the code page. Records of another
// size are refused; any code and text of at most 255 bytes make a record that reads back.
#include "FuzzSupport.h"

#include "data/LinkRecord.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    scratchFolder();

    try {
        const qint32 code = LinkRecord::code(input);
        const int length = LinkRecord::textLength(input);
        const QByteArray text = LinkRecord::text(input);
        FUZZ_CHECK(input.size() == LinkRecord::Size, QString::number(input.size()));
        FUZZ_CHECK(length >= 0 && length <= LinkRecord::MaxTextLength, QString::number(length));
        FUZZ_CHECK(text == input.mid(5, length), QString::number(length));
        // What the workstation makes of the reply's text.
        FUZZ_CHECK(!CodePage::toUnicode(text).isNull() || text.isEmpty(), QString::number(length));
        FUZZ_CHECK(LinkRecord::code(LinkRecord::request(code)) == code, QString::number(code));
    } catch (const AppError &) {
        FUZZ_CHECK(input.size() != LinkRecord::Size, QStringLiteral("a full record was refused"));
    }

    if (input.size() >= 4) {
        const qint32 code = qFromLittleEndian<qint32>(input.constData());
        const QByteArray text = input.mid(4, LinkRecord::MaxTextLength);
        const QByteArray reply = LinkRecord::reply(code, text);
        FUZZ_CHECK(reply.size() == LinkRecord::Size, QString::number(reply.size()));
        FUZZ_CHECK(LinkRecord::code(reply) == code && LinkRecord::text(reply) == text, QString::number(code));
        FUZZ_CHECK(reply.mid(5 + text.size()).count('\0') == reply.size() - 5 - text.size(),
                   QStringLiteral("the fill is not zero"));
        try {
            const QByteArray tooLong = input.mid(4) + QByteArray(LinkRecord::MaxTextLength + 1, 'x');
            LinkRecord::reply(code, tooLong);
            fuzzFail("a reply text over 255 bytes is refused");
        } catch (const AppError &) {
        }
    }
    return 0;
}
