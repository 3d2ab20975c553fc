// rasterizeVector (declared in Image.h): PDF pages through libvips (poppler), EPS through
// Ghostscript.

#include "Image.h"

#include "EpsDocument.h"
#include "Ghostscript.h"
#include "ImageLogging.h"
#include "ImageSource.h"
#include "VipsBackend.h"

#include <QColorSpace>

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

QImage rasterizePdf(const ImageRep &rep, const QSize &pixels)
{
    const VipsBackend *vips = vipsBackend();
    // The backend stretches the page to exactly the requested size; kMaxImageSide caps its
    // intermediate drawing, which a very thin page would otherwise make huge.
    return vips ? vips->rasterizePdf(rep.document, rep.page, pixels, kMaxImageSide) : QImage();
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
    if (png.isEmpty())
        return {};
    const VipsBackend *vips = vipsBackend();
    // decodePng returns a null image unless Ghostscript's page measures exactly the requested
    // pixels, so a wrong size is never rescaled.
    return vips ? vips->decodePng(png, pixels) : QImage();
}

// Null means no override. Atomic, because it may be replaced while another thread rasterises.
std::atomic<VectorRasterizer> g_rasterizer{nullptr};

} // namespace

void setVectorRasterizer(VectorRasterizer rasterizer)
{
    g_rasterizer = rasterizer;
}

QImage rasterizeVector(const ImageRep &rep, const QSize &pixels)
{
    // Loaded once, so the pointer tested is the one called. Its result is final: a null image does
    // not fall back to the local path.
    if (const VectorRasterizer installed = g_rasterizer.load())
        return installed(rep, pixels);
    return rasterizeVectorHere(rep, pixels);
}

// Ignores g_rasterizer, so an installed rasterizer can call this without recursing. The area is
// widened to 64 bits before multiplying: 30000 x 30000 x 4 bytes is 3.6 billion, beyond a 32-bit
// int.
QImage rasterizeVectorHere(const ImageRep &rep, const QSize &pixels)
{
    // The side limit, and the pixel budget on the area: a tiny document can name any box.
    if (pixels.width() <= 0 || pixels.height() <= 0 || pixels.width() > kMaxImageSide
        || pixels.height() > kMaxImageSide
        || qint64(pixels.width()) * pixels.height() * 4 > kDefaultPixelBudget) {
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
