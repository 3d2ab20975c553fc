#include "QVJpegEncoder.h"

#include <QColorSpace>
#include <QLoggingCategory>
#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

Q_LOGGING_CATEGORY(lcJpegEncoder, "tandrel.renderer.jpeg")

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// into encode(), which then frees what libjpeg holds.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr info)
{
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->escape, 1);
}

void silentMessage(j_common_ptr) {}

// Opaque 32-bit pixels with the colour as it looks over white.
QImage onWhite(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

} // namespace

QByteArray QVJpegEncoder::encode(const QImage &image, int dotsPerInch)
{
    if (image.isNull())
        return {};
    const QImage pixels = onWhite(image);
    if (pixels.isNull())
        return {};
    const QByteArray icc = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();

    // Everything libjpeg touches lives on the heap and is set up before the jump point: after a
    // longjmp, locals of this frame changed since setjmp would hold no defined value.
    struct Job {
        jpeg_compress_struct info{};
        ErrorManager errors{};
        unsigned char *out = nullptr; // grown (and moved) by the memory destination
        unsigned long size = 0;
        ~Job()
        {
            jpeg_destroy_compress(&info);
            std::free(out);
        }
    };
    const auto job = std::make_unique<Job>();
    jpeg_compress_struct &info = job->info;
    info.err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = errorExit;
    job->errors.base.output_message = silentMessage;
    if (setjmp(job->errors.escape)) {
        qCWarning(lcJpegEncoder, "cannot encode a %d x %d image: %s", image.width(), image.height(),
                  job->errors.message);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job->out, &job->size);
    info.image_width = JDIMENSION(pixels.width());
    info.image_height = JDIMENSION(pixels.height());
    // Format_RGB32 is B, G, R, X in memory on this little-endian machine.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.write_JFIF_header = TRUE;
    info.density_unit = 1; // dots per inch
    info.X_density = UINT16(dotsPerInch);
    info.Y_density = UINT16(dotsPerInch);
    jpeg_start_compress(&info, TRUE);
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET *>(icc.constData()), unsigned(icc.size()));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return QByteArray(reinterpret_cast<const char *>(job->out), qsizetype(job->size));
}
