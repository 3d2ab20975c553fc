#include "ImageSource.h"

#include "EpsDocument.h"
#include "Ghostscript.h"
#include "IccProfile.h"
#include "ImageLogging.h"
#include "VipsBridge.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using vips::VImage;

namespace platform {

namespace {

// The size the EPS test drawing is made at: enough for gs to run the whole program.
constexpr QSize kEpsProbePixels(16, 16);

QString tr(const char *text)
{
    return QCoreApplication::translate("platform::ImageSource", text);
}

ImageLoadResult failure(const QString &message)
{
    return {Image(), message};
}

ImageLoadResult tooLarge(double width, double height)
{
    return failure(tr("The image is too large to open (%1 × %2; at most %3 on a side).")
                       .arg(width)
                       .arg(height)
                       .arg(kMaxImageSide));
}

bool fitsLimit(double width, double height)
{
    return width <= kMaxImageSide && height <= kMaxImageSide;
}

ImageLoadResult damaged()
{
    return failure(tr("The image data is damaged or incomplete."));
}

// ---- files ---------------------------------------------------------------------------------

// Reads a whole regular file, at most kMaxImageFileBytes. Opened without blocking and checked
// on the open descriptor, so a FIFO or device swapped in for the file cannot stall the read.
ImageLoadResult readFile(const QString &path, QByteArray *bytes)
{
    if (path.isEmpty())
        return failure(tr("No file was given."));
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        qCInfo(lcImage, "cannot open %s: %s", name.constData(), strerror(error));
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            return failure(tr("The file does not exist."));
        case EACCES:
        case EPERM:
            return failure(tr("You do not have permission to read the file."));
        case EISDIR:
            return failure(tr("This is a folder, not an image file."));
        default:
            return failure(tr("The file could not be read."));
        }
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failure(tr("The file could not be read."));
    if (S_ISDIR(info.st_mode))
        return failure(tr("This is a folder, not an image file."));
    if (!S_ISREG(info.st_mode))
        return failure(tr("This is not a regular file."));
    if (info.st_size > kMaxImageFileBytes)
        return failure(tr("The file is too large to open (more than %1 MB).")
                           .arg(kMaxImageFileBytes / (1024 * 1024)));

    // Read to the end rather than trusting st_size, but never past the cap: the file may grow.
    QByteArray data;
    data.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (data.size() > kMaxImageFileBytes)
                return failure(tr("The file is too large to open (more than %1 MB).")
                                   .arg(kMaxImageFileBytes / (1024 * 1024)));
            data.resize(std::min<qsizetype>(data.size() * 2, kMaxImageFileBytes + 1));
        }
        const ssize_t n = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            qCInfo(lcImage, "cannot read %s: %s", name.constData(), strerror(errno));
            return failure(errno == EISDIR ? tr("This is a folder, not an image file.")
                                           : tr("The file could not be read."));
        }
        if (n == 0)
            break;
        filled += n;
    }
    data.truncate(filled);
    *bytes = std::move(data);
    return {};
}

// ---- raster images through libvips ---------------------------------------------------------

// vips describes resolution in pixels per millimetre and leaves it at 1.0 when a file has none,
// except that its PNG and JPEG loaders already fill in 72 dpi themselves.
double dotsPerInch(double pixelsPerMm, const char *loader)
{
    const QByteArrayView name(loader);
    const bool loaderDefaults = name.startsWith("pngload") || name.startsWith("jpegload");
    if (!loaderDefaults && pixelsPerMm == 1.0)
        return 72.0;
    const double dpi = pixelsPerMm * 25.4;
    // Nonsense (zero, negative, or a loader's garbled units) counts as saying nothing.
    if (!(dpi >= 1.0 && dpi <= 100000.0))
        return 72.0;
    // PNG keeps whole pixels per metre, which cannot hold a whole dpi exactly (144 dpi is
    // stored as 5669, 143.9926 dpi); within that rounding, the whole number is what was meant.
    const double whole = std::round(dpi);
    if (std::abs(dpi - whole) <= 0.02)
        return whole;
    return dpi;
}

QByteArray iccProfileOf(const VImage &image)
{
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0)
        return {};
    size_t length = 0;
    const void *data = image.get_blob(VIPS_META_ICC_NAME, &length);
    return QByteArray(static_cast<const char *>(data), qsizetype(length));
}

// Brings a decoded image to RGB the canvas can hold, and says which colour space it is then
// in. A profile Qt can represent is kept (the pixels stay as the file has them); any other
// profile, and every CMYK or grey source, is converted to sRGB.
VImage toCanvasColour(VImage image, QColorSpace *space, QString *sourceModel)
{
    *space = QColorSpace(QColorSpace::SRgb);
    const VipsInterpretation interpretation = vips_image_guess_interpretation(image.get_image());
    switch (interpretation) {
    case VIPS_INTERPRETATION_CMYK:
        *sourceModel = QStringLiteral("CMYK");
        break;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        *sourceModel = QStringLiteral("Grey");
        break;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        *sourceModel = QStringLiteral("Lab");
        break;
    default:
        break;
    }
    const bool rgb = interpretation == VIPS_INTERPRETATION_sRGB
                     || interpretation == VIPS_INTERPRETATION_RGB
                     || interpretation == VIPS_INTERPRETATION_RGB16;
    const QByteArray icc = iccProfileOf(image);
    if (icc.isEmpty())
        return image; // untagged RGB is sRGB; CMYK, Lab and grey map to sRGB in the bridge
    if (rgb && IccProfile::isRgb(icc)) {
        const QColorSpace embedded = QColorSpace::fromIccProfile(icc);
        if (embedded.isValid()) {
            *space = embedded;
            return image;
        }
    }
    try {
        return image.icc_transform("srgb", VImage::option()
                                               ->set("embedded", true)
                                               ->set("intent", VIPS_INTENT_PERCEPTUAL));
    } catch (const vips::VError &e) {
        // A broken profile: show the pixels as they are rather than refuse the image, and drop
        // the profile so that nothing further down tries it again.
        qCInfo(lcImage, "ignoring an unusable colour profile: %s",
               qPrintable(VipsBridge::errorText(e)));
        VImage plain = image.copy();
        vips_image_remove(plain.get_image(), VIPS_META_ICC_NAME);
        return plain;
    }
}

ImageLoadResult loadRaster(const QByteArray &data, const char *loader = nullptr)
{
    if (!VipsBridge::start())
        return failure(tr("The image engine could not start."));
    if (!loader) {
        loader = vips_foreign_find_load_buffer(data.constData(), size_t(data.size()));
        if (!loader) {
            vips_error_clear();
            return failure(tr("The file is not an image in a format that can be opened."));
        }
    }

    try {
        // Only the header is read here; pixels are decoded, in one sequential pass, when the
        // bridge writes them out.
        VImage image = VipsBridge::loadBuffer(loader, data,
                                              VImage::option()
                                                  ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                  ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        if (!fitsLimit(image.width(), image.height()))
            return tooLarge(image.width(), image.height());

        if (image.get_typeof(VIPS_META_ORIENTATION) != 0) {
            const int orientation = image.get_int(VIPS_META_ORIENTATION);
            // Rotating needs the pixels in any order; decode them first.
            if (orientation > 1 && orientation <= 8)
                image = image.copy_memory().autorot();
        }

        QColorSpace space;
        QString sourceModel;
        image = toCanvasColour(image, &space, &sourceModel);
        QImage bitmap = VipsBridge::toCanvas(image);
        bitmap.setColorSpace(space);

        const QSizeF points(image.width() * 72.0 / dotsPerInch(image.xres(), loader),
                            image.height() * 72.0 / dotsPerInch(image.yres(), loader));
        Image result(bitmap, points);
        result.representations().first().sourceColorModel = sourceModel;
        return {result, {}};
    } catch (const vips::VError &e) {
        qCInfo(lcImage, "%s failed: %s", loader, qPrintable(VipsBridge::errorText(e)));
        return damaged();
    }
}

// Photoshop's header states the size; check it before handing the file to ImageMagick, whose
// own limits are the system's policy, not ours.
ImageLoadResult loadPsd(const QByteArray &data)
{
    constexpr qsizetype kHeaderSize = 26;
    if (data.size() < kHeaderSize)
        return damaged();
    const quint32 height = qFromBigEndian<quint32>(data.constData() + 14);
    const quint32 width = qFromBigEndian<quint32>(data.constData() + 18);
    if (!fitsLimit(width, height))
        return tooLarge(width, height);
    return loadRaster(data, "magickload_buffer");
}

// ---- icns through Qt -----------------------------------------------------------------------

ImageLoadResult loadIcns(const QByteArray &data)
{
    if (!QImageReader::supportedImageFormats().contains("icns"))
        return failure(tr("Opening icns files needs Qt's image format plug-ins, which are not "
                          "installed."));
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "icns");

    // An icns holds the same icon at several sizes; the largest is the one worth keeping.
    QImage best;
    const int count = std::max(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QSize declared = reader.size();
        if (declared.isValid() && !fitsLimit(declared.width(), declared.height()))
            return tooLarge(declared.width(), declared.height());
        if (declared.isValid() && !best.isNull()
            && qint64(declared.width()) * declared.height()
                   <= qint64(best.width()) * best.height())
            continue;
        QImage image = reader.read();
        if (image.isNull()) {
            qCInfo(lcImage, "icns entry %d: %s", i, qPrintable(reader.errorString()));
            continue;
        }
        if (!fitsLimit(image.width(), image.height()))
            return tooLarge(image.width(), image.height());
        if (best.isNull()
            || qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
            best = image;
    }
    if (best.isNull())
        return damaged();
    if (!best.colorSpace().isValid())
        best.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return {Image(best), {}};
}

// ---- vector documents ----------------------------------------------------------------------

bool isPdf(const QByteArray &data)
{
    // The header may follow some leading junk (readers look through the first kilobyte), but it
    // starts a line: text that merely mentions it is not a PDF.
    const QByteArrayView head = QByteArrayView(data).first(std::min<qsizetype>(data.size(), 1024));
    for (qsizetype at = head.indexOf("%PDF-"); at >= 0; at = head.indexOf("%PDF-", at + 1)) {
        if (at == 0 || head[at - 1] == '\n' || head[at - 1] == '\r')
            return true;
    }
    return false;
}

ImageLoadResult loadPdf(const QByteArray &data)
{
    if (!VipsBridge::start())
        return failure(tr("The image engine could not start."));
    int pageCount = 0;
    QSizeF bounds;
    try {
        bounds = VipsBridge::pdfPageSize(data, 0, &pageCount);
    } catch (const vips::VError &e) {
        const QString text = VipsBridge::errorText(e);
        qCInfo(lcImage, "pdfload failed: %s", qPrintable(text));
        // Asking for the first page of a document that has none.
        if (text.contains(QLatin1String("out of range")))
            return failure(tr("The PDF document has no pages."));
        return failure(tr("The PDF document is damaged or cannot be read."));
    }
    if (pageCount < 1)
        return failure(tr("The PDF document has no pages."));
    if (bounds.isEmpty())
        return failure(tr("The PDF document's first page is empty."));
    if (!fitsLimit(bounds.width(), bounds.height()))
        return tooLarge(bounds.width(), bounds.height());

    ImageRep rep;
    rep.kind = ImageRep::Kind::Pdf;
    rep.document = data;
    rep.page = 0;
    rep.pageCount = pageCount;
    rep.bounds = bounds;
    Image image;
    image.addRepresentation(rep);
    image.setSize(bounds);
    return {image, {}};
}

ImageLoadResult loadEps(const QByteArray &data)
{
    const QByteArray program = EpsDocument::postScript(data);
    if (program.isEmpty())
        return failure(tr("The EPS document is damaged or cannot be read."));
    const QRectF box = EpsDocument::boundingBox(program);
    if (box.isEmpty())
        return failure(tr("The EPS document has no bounding box."));
    if (!fitsLimit(box.width(), box.height()))
        return tooLarge(box.width(), box.height());
    if (Ghostscript::executable().isEmpty())
        return failure(tr("Opening EPS documents needs Ghostscript, which is not installed."));

    ImageRep rep;
    rep.kind = ImageRep::Kind::Eps;
    rep.document = data;
    rep.bounds = box.size();
    if (rasterizeVector(rep, kEpsProbePixels).isNull())
        return failure(tr("The EPS document could not be drawn."));
    Image image;
    image.addRepresentation(rep);
    image.setSize(rep.bounds);
    return {image, {}};
}

} // namespace

ImageLoadResult ImageSource::loadFile(const QString &path)
{
    QByteArray data;
    ImageLoadResult read = readFile(path, &data);
    if (!read.error.isEmpty())
        return read;
    return loadData(data);
}

ImageLoadResult ImageSource::loadData(const QByteArray &data)
{
    if (data.isEmpty())
        return failure(tr("The file is empty."));
    if (data.size() > kMaxImageFileBytes)
        return failure(tr("The file is too large to open (more than %1 MB).")
                           .arg(kMaxImageFileBytes / (1024 * 1024)));
    if (EpsDocument::looksLike(data))
        return loadEps(data);
    if (isPdf(data))
        return loadPdf(data);
    if (data.startsWith("icns"))
        return loadIcns(data);
    if (data.startsWith("8BPS"))
        return loadPsd(data);
    return loadRaster(data);
}

QStringList ImageSource::openPanelExtensions()
{
    return {QStringLiteral("png"),  QStringLiteral("jpeg"), QStringLiteral("jpg"),
            QStringLiteral("tiff"), QStringLiteral("tif"),  QStringLiteral("gif"),
            QStringLiteral("icns"), QStringLiteral("psd"),  QStringLiteral("eps"),
            QStringLiteral("ai"),   QStringLiteral("pdf")};
}

} // namespace platform
