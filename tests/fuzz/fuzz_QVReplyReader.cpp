// libFuzzer target: the device reply reader fed arbitrary bytes, cut into pieces the input
// itself chooses, reply after reply. It must never crash, never take more than it is given and
// keep its bounds; a complete reply always has a status code.

#include "QVReplyReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of the pieces (1 to 256 bytes).
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QVReplyReader reader;
    reader.start();
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const QByteArrayView chunk = bytes.sliced(offset, qMin(piece, bytes.size() - offset));
        const qsizetype used = reader.feed(chunk);
        check(used >= 0 && used <= chunk.size());
        check(reader.lineLimit() > 0);
        check(reader.lineLimit() <= QVReplyReader::kMaximumBodyLength + 2);
        offset += used;
        switch (reader.state()) {
        case QVReplyReader::State::Reading:
            check(used == chunk.size());
            break;
        case QVReplyReader::State::Complete: {
            const QVariantMap response = reader.response();
            check(!response.value(QStringLiteral("statusCode")).toString().isEmpty());
            check(response.value(QStringLiteral("body")).toByteArray().size() <= QVReplyReader::kMaximumBodyLength);
            reader.start();
            break;
        }
        case QVReplyReader::State::Dropped:
        case QVReplyReader::State::Failed:
            reader.start();
            break;
        case QVReplyReader::State::Idle:
            check(false);
            break;
        }
    }
    return 0;
}
