/*
 * Averages a PNG's pixels in square boxes while libpng delivers the rows, so that besides the box
 * image only one row and one line of sums are held. decodeShrunk drives the steps in a fixed
 * order: readHeader picks the box size and the row format, readPixels relies on both to fill the
 * box image, and a smooth scale then gives the exact target size. The steps share one Work. An
 * error inside libpng, a failed read included, jumps back to the setjmp in decodeShrunk and ends
 * as Damaged.
 */
#include "PngStream.h"

#include "Image.h"
#include "ImageLogging.h"
#include "VipsBackend.h"

#include <QByteArray>

#include <cerrno>
#include <csetjmp>
#include <vector>

#include <png.h>
#include <unistd.h>

namespace platform::pngstream {

namespace {

void readFromFile(png_structp png, png_bytep into, png_size_t size)
{
    const int fd = *static_cast<int *>(png_get_io_ptr(png));
    png_size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size - done);
        // A signal may interrupt a read before any byte arrives; that is no error of the file, so
        // the read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file, a negative value any other read error. png_error does not
        // return, so n is positive below.
        if (n <= 0)
            png_error(png, "the file ends early");
        done += png_size_t(n);
    }
}

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    qCInfo(lcImage, "libpng: %s", message);
    // libpng requires that its error handler never returns; this jump ends in decodeShrunk.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Everything that outlives a jump out of libpng lives here, outside the frame that jumps.
struct Work {
    // libpng keeps a pointer to this field for readFromFile, so the Work must stay in place until
    // the read struct is destroyed.
    int fd = -1;
    QSize source;
    QSize box;  // the size after the box shrink
    int shrink = 1;
    bool grey = false;
    bool opaque = false;
    QByteArray profile;
    double ppmmX = 1.0, ppmmY = 1.0;
    std::vector<quint64> sums; // premultiplied A, R, G, B per box column
    std::vector<png_byte> row;
    QImage out;
};

// Divides by 255 with rounding and no division, for products of two bytes (up to 65025). For 200 *
// 128 = 25600: 25728 >> 8 is 100, and (25728 + 100) >> 8 gives 100, as 25600 / 255 = 100.4 does.
quint32 divide255(quint32 v)
{
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

// Reads the header; false when this reader leaves the file to the image engine.
bool readHeader(png_structp png, png_infop info, Work &work, int fitSide)
{
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    // Set before any return, because decodeShrunk checks the size even of a file that is not
    // handled. The cap leaves room in an int for the rounding up of the box size below.
    work.source = QSize(int(std::min<png_uint_32>(w, 1u << 30)), int(std::min<png_uint_32>(h, 1u << 30)));
    // Interlaced rows come in several passes, which the single top-to-bottom summing in readPixels
    // cannot take.
    if (interlace != PNG_INTERLACE_NONE)
        return false;
    work.grey = !(colour & PNG_COLOR_MASK_COLOR);
    work.opaque = !(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS);
    if (png_get_valid(png, info, PNG_INFO_iCCP)) {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep data = nullptr;
        png_uint_32 length = 0;
        png_get_iCCP(png, info, &name, &compression, &data, &length);
        if (work.grey)
            return false;
        // A deep copy: libpng's buffer goes away with the info struct, before decodeShrunk reads
        // the profile.
        work.profile = QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
    }
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x > 0 && y > 0) {
        work.ppmmX = x / 1000.0;
        work.ppmmY = y / 1000.0;
    }
    const QSize target = fittedPixelSize(work.source, fitSide);
    // The smaller ratio, rounded down, keeps the box image from being smaller than the target. A
    // 5000 x 3000 source with a 1200 x 720 target gives a shrink of 4 and a box image of 1250 x
    // 750.
    work.shrink = std::max(1, std::min(work.source.width() / target.width(), work.source.height() / target.height()));
    work.box = QSize((work.source.width() + work.shrink - 1) / work.shrink,
                     (work.source.height() + work.shrink - 1) / work.shrink);

    // Eight-bit RGBA rows, whatever the file holds.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Only rows without alpha get the 0xff; alpha from the file or from an expanded tRNS chunk is
    // kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // readPixels allocates exactly four bytes per pixel, so any other row size must be turned away
    // here.
    return png_get_rowbytes(png, info) == png_size_t(work.source.width()) * 4;
}

void readPixels(png_structp png, Work &work)
{
    const int w = work.source.width();
    const int h = work.source.height();
    const int s = work.shrink;
    const int bw = work.box.width();
    work.row.resize(size_t(w) * 4);
    work.sums.assign(size_t(bw) * 4, 0);
    work.out = QImage(work.box, kCanvasFormat);
    if (work.out.isNull())
        png_error(png, "no memory for the image");
    for (int y = 0; y < h; ++y) {
        png_read_row(png, work.row.data(), nullptr);
        const png_byte *p = work.row.data();
        quint64 *sum = work.sums.data();
        for (int x = 0; x < w; x += s) {
            const int end = std::min(w, x + s);
            quint64 a = 0, r = 0, g = 0, b = 0;
            if (work.opaque) {
                for (int i = x; i < end; ++i, p += 4) {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
                // The fourth byte of each pixel is 255 here, so the sum needs no reading.
                a = quint64(end - x) * 255;
            } else {
                for (int i = x; i < end; ++i, p += 4) {
                    const quint32 alpha = p[3];
                    // Weighting by alpha keeps the colour of transparent pixels out of the mean:
                    // opaque red beside fully transparent white averages to 128, 0, 0 with alpha
                    // 128, without a trace of white.
                    r += divide255(p[0] * alpha);
                    g += divide255(p[1] * alpha);
                    b += divide255(p[2] * alpha);
                    a += alpha;
                }
            }
            sum[0] += a;
            sum[1] += r;
            sum[2] += g;
            sum[3] += b;
            sum += 4;
        }
        // A line of boxes is finished after s rows, or earlier at the bottom of the image.
        if ((y + 1) % s != 0 && y + 1 != h)
            continue;
        const int rows = y % s + 1;
        auto *out = reinterpret_cast<QRgb *>(work.out.scanLine(y / s));
        for (int ox = 0; ox < bw; ++ox) {
            // Boxes at the right and bottom edges cover fewer pixels. For a 10 x 10 image and s =
            // 4, the last box has 2 columns and 2 rows, so n is 4.
            const quint64 n = quint64(std::min(w, (ox + 1) * s) - ox * s) * rows;
            quint64 *c = work.sums.data() + size_t(ox) * 4;
            const auto mean = [n](quint64 v) { return int((v + n / 2) / n); };
            const int alpha = mean(c[0]);
            out[ox] = qRgba(std::min(mean(c[1]), alpha), std::min(mean(c[2]), alpha),
                            std::min(mean(c[3]), alpha), alpha);
            c[0] = c[1] = c[2] = c[3] = 0;
        }
    }
    // Reads on to the end chunk, so a file cut off after its last row still counts as damaged.
    png_read_end(png, nullptr);
}

} // namespace

Result decodeShrunk(int fd, int fitSide, int maxSide)
{
    Result result;
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return result;
    Work work;
    work.fd = fd;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return result;
    }
    bool handled = false;
    bool fits = false;
    // Errors from the calls below land here. The branch uses only png, info and result, which keep
    // their values until the last libpng call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.status = Result::Status::Damaged;
        return result;
    }
    png_set_read_fn(png, &work.fd, readFromFile);
    // The file's own chunk and size limits stay libpng's; ours are checked on the header.
    handled = readHeader(png, info, work, fitSide);
    fits = work.source.width() <= maxSide && work.source.height() <= maxSide;
    if (fits && handled)
        readPixels(png, work);
    png_destroy_read_struct(&png, &info, nullptr);

    result.source = work.source;
    // Size comes before support: an oversized interlaced file is reported as TooLarge, not
    // NotHandled.
    if (!fits) {
        result.status = Result::Status::TooLarge;
        return result;
    }
    QColorSpace space(QColorSpace::SRgb);
    if (handled && !work.profile.isEmpty()) {
        space = QColorSpace::fromIccProfile(work.profile);
        handled = space.isValid();
    }
    if (!handled) {
        result.status = Result::Status::NotHandled;
        return result;
    }
    const QSize target = fittedPixelSize(work.source, fitSide);
    QImage bitmap = work.out.size() == target
                        ? work.out
                        : work.out.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (bitmap.format() != kCanvasFormat)
        bitmap.convertTo(kCanvasFormat);
    // Only labels the pixels with the space; their values are not converted.
    bitmap.setColorSpace(space);
    result.bitmap = bitmap;
    result.points = QSizeF(work.source.width() * 72.0 / dotsPerInch(work.ppmmX),
                           work.source.height() * 72.0 / dotsPerInch(work.ppmmY));
    result.sourceModel = work.grey ? QStringLiteral("Grey") : QString();
    result.status = Result::Status::Ok;
    return result;
}

} // namespace platform::pngstream
