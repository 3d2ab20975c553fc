#include "QVMaskBitmap.h"

#include <QFile>

#include <png.h>

namespace {

// The file's samples when it is an 8-bit grey PNG without alpha, else a null image.
QImage readGreyPng(const QByteArray &data)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), size_t(data.size())))
        return {};
    QImage grey;
    // Grey without alpha, gamma or a profile comes out sample for sample.
    const bool plainGrey = (png.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_LINEAR)) == 0
                           && png.colormap_entries == 256 && !(png.flags & PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB);
    if (plainGrey && png.width > 0 && png.height > 0 && png.width <= 16384 && png.height <= 16384) {
        png.format = PNG_FORMAT_GRAY;
        grey = QImage(int(png.width), int(png.height), QImage::Format_Grayscale8);
        if (!grey.isNull()
            && !png_image_finish_read(&png, nullptr, grey.bits(), png_int_32(grey.bytesPerLine()), nullptr))
            grey = QImage();
    }
    png_image_free(&png);
    return grey;
}

} // namespace

QImage QVMaskBitmap::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    const QImage grey = readGreyPng(data);
    return grey.isNull() ? QImage::fromData(data) : grey;
}
