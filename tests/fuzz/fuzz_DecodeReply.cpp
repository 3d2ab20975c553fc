// libFuzzer target: the decoding helper's reply, as the application parses it. The first byte
// picks the request the reply answers (each operation, a few bounds); the rest is the reply.
// Whatever the bytes, the parse ends in a result that keeps its promises: an image only when
// it is the size the request implies, well formed, or an error.
//
// With TANDREL_FUZZ_SEEDS=DIR set, the target first writes valid replies into DIR as a corpus.

#include "DecodeProtocol.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>

#include <cstdlib>

namespace protocol = platform::decodeprotocol;

namespace {

protocol::Request requestFor(unsigned char choice)
{
    protocol::Request request;
    switch (choice % 3) {
    case 0:
        request.operation = protocol::Operation::DecodeFile;
        break;
    case 1:
        request.operation = protocol::Operation::DecodeData;
        break;
    default:
        request.operation = protocol::Operation::Rasterize;
        request.pixels = QSize(8 + choice % 5, 4 + choice % 7);
        break;
    }
    request.maxSide = (choice / 3) % 2 ? 16 : platform::kMaxUsedSide;
    return request;
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    int n = 0;
    auto seed = [&](unsigned char choice, const platform::ImageLoadResult &result) {
        QFile file(QDir(folder).filePath(QStringLiteral("reply-%1").arg(n++)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(1, char(choice)) + protocol::encodeReply(result));
    };
    QImage small(8, 4, platform::kCanvasFormat);
    small.fill(QColor(10, 20, 30, 128));
    platform::ImageLoadResult ok;
    ok.image = platform::Image(small);
    seed(0, ok);
    seed(2, ok); // a drawing of 8 x 4
    QImage fitted(16, 5, platform::kCanvasFormat);
    fitted.fill(Qt::red);
    fitted.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    platform::ImageLoadResult reduced;
    reduced.image = platform::Image(fitted, QSizeF(3000, 1000));
    reduced.image.representations().first().sourcePixels = QSize(3000, 1000);
    reduced.image.representations().first().sourceColorModel = QStringLiteral("CMYK");
    seed(3, reduced);
    seed(0, platform::ImageLoadResult::failure(platform::ImageError::TooLarge, QSize(20000, 20000)));
    seed(1, platform::ImageLoadResult::failure(platform::ImageError::Damaged));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Set and empty (as the fuzzing run after the seeding one has it) writes nothing: an empty
    // folder name would be the current directory.
    if (const char *folder = std::getenv("TANDREL_FUZZ_SEEDS"); folder && *folder)
        writeSeeds(QString::fromLocal8Bit(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const protocol::Request request = requestFor(data[0]);
    const QByteArrayView reply(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const platform::ImageLoadResult result = protocol::parseReply(reply, request);
    if (result.ok()) {
        const platform::ImageRep &rep = result.image.representations().first();
        const QSize expected = request.operation == protocol::Operation::Rasterize
                                   ? request.pixels
                                   : platform::fittedPixelSize(rep.sourcePixels.isValid() ? rep.sourcePixels
                                                                                          : rep.bitmap.size(),
                                                               request.maxSide);
        if (rep.bitmap.size() != expected || rep.bitmap.format() != platform::kCanvasFormat)
            std::abort();
    } else if (result.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
