// libFuzzer target: the decode entry point the decoding helper runs for the application
// (ImageSource::decodeData, bounded to the size the application uses), over any bytes. Inputs
// that look like PostScript only go through the EPS parser: Ghostscript would run each for up
// to its time-out, and is confined and limited in the helper instead.
//
// Whatever the bytes: no crash, no sanitizer report, and a result that keeps its promises (an
// image fitted into the bounds, or an error).

#include "EpsDocument.h"
#include "ImageSource.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (platform::EpsDocument::looksLike(bytes)) {
        (void)platform::EpsDocument::boundingBox(platform::EpsDocument::postScript(bytes));
        return 0;
    }
    // A small budget, so that inputs which declare big frames are refused quickly.
    const platform::DecodeBounds bounds{64, qint64(64) * 1024 * 1024};
    const platform::ImageLoadResult result = platform::ImageSource::decodeData(bytes, bounds);
    if (result.ok()) {
        const platform::ImageRep &rep = result.image.representations().first();
        if (!rep.isBitmap() || rep.bitmap.width() > bounds.maxSide || rep.bitmap.height() > bounds.maxSide
            || rep.bitmap.format() != platform::kCanvasFormat)
            std::abort();
    } else if (result.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
