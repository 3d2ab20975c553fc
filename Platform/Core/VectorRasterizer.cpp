// rasterizeVector (declared in Image.h): PDF pages through libvips (poppler), EPS through
// Ghostscript.

#include "Image.h"

#include "EpsDocument.h"
#include "Ghostscript.h"
#include "ImageLogging.h"
#include "ImageSource.h"
#include "VipsBridge.h"

#include <QColorSpace>

#include <algorithm>

using vips::VImage;

namespace platform {

namespace {

QImage rasterizePdf(const ImageRep &rep, const QSize &pixels)
{
    if (!VipsBridge::start())
        return {};
    try {
        // The page's own size: pages of one document need not match the first one's bounds.
        const QSizeF page = VipsBridge::pdfPageSize(rep.document, rep.page);
        if (page.isEmpty()) {
            qCWarning(lcImage, "PDF page %d is empty", rep.page);
            return {};
        }
        // Draw at least as large as asked on both axes, so the final resize only shrinks (and
        // stretches); but never past kMaxImageSide, which a very thin page asked to fill a
        // square would otherwise demand.
        const double fill = std::max(pixels.width() / page.width(), pixels.height() / page.height());
        const double limit = kMaxImageSide / std::max(page.width(), page.height());
        const double scale = std::min(fill, limit);
        VImage drawn = VipsBridge::loadBuffer("pdfload_buffer", rep.document,
                                              VImage::option()
                                                  ->set("page", rep.page)
                                                  ->set("n", 1)
                                                  ->set("scale", scale)
                                                  ->set("background", std::vector<double>{0.0}));
        QImage out;
        if (drawn.width() == pixels.width() && drawn.height() == pixels.height()) {
            out = VipsBridge::toCanvas(drawn);
        } else {
            // Resample premultiplied, or transparent pixels would bleed their colour into the
            // edges.
            VImage resized = drawn.premultiply().resize(
                double(pixels.width()) / drawn.width(),
                VImage::option()->set("vscale", double(pixels.height()) / drawn.height()));
            out = VipsBridge::premultipliedToCanvas(resized);
        }
        if (out.size() != pixels) {
            qCWarning(lcImage, "PDF page came out %dx%d, not %dx%d", out.width(), out.height(),
                      pixels.width(), pixels.height());
            return {};
        }
        out.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return out;
    } catch (const vips::VError &e) {
        qCWarning(lcImage, "cannot draw PDF page %d: %s", rep.page,
                  qPrintable(VipsBridge::errorText(e)));
        return {};
    }
}

QImage rasterizeEps(const ImageRep &rep, const QSize &pixels)
{
    const QByteArray program = EpsDocument::postScript(rep.document);
    const QRectF box = EpsDocument::boundingBox(program);
    if (box.isEmpty()) {
        qCWarning(lcImage, "EPS document has no bounding box");
        return {};
    }
    const QByteArray png = Ghostscript::renderEps(program, box, pixels);
    if (png.isEmpty() || !VipsBridge::start())
        return {};
    try {
        VImage page = VipsBridge::loadBuffer("pngload_buffer", png,
                                             VImage::option()->set("access",
                                                                   VIPS_ACCESS_SEQUENTIAL));
        if (page.width() != pixels.width() || page.height() != pixels.height()) {
            qCWarning(lcImage, "Ghostscript drew %dx%d, not %dx%d", page.width(), page.height(),
                      pixels.width(), pixels.height());
            return {};
        }
        QImage out = VipsBridge::toCanvas(page);
        out.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return out;
    } catch (const vips::VError &e) {
        qCWarning(lcImage, "cannot read Ghostscript's page: %s",
                  qPrintable(VipsBridge::errorText(e)));
        return {};
    }
}

} // namespace

QImage rasterizeVector(const ImageRep &rep, const QSize &pixels)
{
    if (pixels.width() <= 0 || pixels.height() <= 0 || pixels.width() > kMaxImageSide
        || pixels.height() > kMaxImageSide) {
        qCWarning(lcImage, "refusing to rasterise at %dx%d", pixels.width(), pixels.height());
        return {};
    }
    switch (rep.kind) {
    case ImageRep::Kind::Pdf:
        return rasterizePdf(rep, pixels);
    case ImageRep::Kind::Eps:
        return rasterizeEps(rep, pixels);
    case ImageRep::Kind::Bitmap:
        break;
    }
    qCWarning(lcImage, "rasterizeVector called with a bitmap representation");
    return {};
}

} // namespace platform
