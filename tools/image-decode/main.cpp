// image-decode FILE: opens FILE the way the application opens a source image and prints its
// size as WxH (pixels for a bitmap, points for a PDF or EPS document). Exits 1 with the error
// message when the file cannot be opened. Used by tests and bench/decode.
//
// No QCoreApplication is made: decoding needs none, and the benchmark times the whole process.

#include "ImageSource.h"

#include <QFile>

#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: image-decode FILE\n");
        return 2;
    }
    const platform::ImageLoadResult result =
        platform::ImageSource::loadFile(QFile::decodeName(argv[1]));
    if (!result.ok()) {
        std::fprintf(stderr, "image-decode: %s\n", result.error.toLocal8Bit().constData());
        return 1;
    }
    const platform::ImageRep &rep = result.image.representations().constFirst();
    if (rep.isBitmap()) {
        std::printf("%dx%d\n", rep.bitmap.width(), rep.bitmap.height());
    } else {
        const QSizeF size = result.image.size();
        std::printf("%dx%d\n", int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    return 0;
}
