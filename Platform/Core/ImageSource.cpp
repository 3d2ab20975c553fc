/*
 * Turns a file or a block of bytes into an Image, or into an error sentence for the user. A path
 * is first read whole into memory under a size cap; from there files and in-memory data share one
 * route, where the leading bytes choose a single loader. Raster data is decoded at once into a
 * bitmap, while PDF and EPS keep their original bytes and are drawn later at the size asked for.
 * Dimensions are compared with kMaxImageSide along the way, and failures travel back as results
 * with a null image and a message.
 */
#include "ImageSource.h"

#include "EpsDocument.h"
#include "Ghostscript.h"
#include "IccProfile.h"
#include "ImageLogging.h"
#include "VipsBackend.h"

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

namespace platform {

namespace {

// The size the EPS test drawing is made at: enough for gs to run the whole program.
constexpr QSize kEpsProbePixels(16, 16);

// These are free functions without a class translation context, so the context is given by name;
// changing it would detach the messages from their existing translations.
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

// Takes doubles so that pixel counts, unsigned header fields and fractional point sizes can share
// one check. The limit itself is allowed: 16384 passes, 16384.5 does not.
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
    // Closes the descriptor on each of the many return paths below, including the successful one.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failure(tr("The file could not be read."));
    // Opening a folder read-only normally succeeds on Linux, so folders are mostly caught here and
    // not by the EISDIR case above.
    if (S_ISDIR(info.st_mode))
        return failure(tr("This is a folder, not an image file."));
    if (!S_ISREG(info.st_mode))
        return failure(tr("This is not a regular file."));
    if (info.st_size > kMaxImageFileBytes)
        return failure(tr("The file is too large to open (more than %1 MB).")
                           .arg(kMaxImageFileBytes / (1024 * 1024)));

    // Read to the end rather than trusting st_size, but never past the cap: the file may grow.
    QByteArray data;
    // The extra byte lets an unchanged file finish without growing the buffer: for 1000 bytes the
    // buffer is 1001, the first read can fill 1000, and the next has room for one byte and returns
    // 0, the end of the file.
    data.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        // A full buffer means there may be more to read. The buffer doubles but stops at the cap
        // plus one byte; once that last byte is filled too, the file is proven larger than the cap
        // and is refused. A file of exactly the cap still passes.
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
        // A read may return fewer bytes than asked, so the loop carries on from here until one
        // returns 0.
        filled += n;
    }
    data.truncate(filled);
    *bytes = std::move(data);
    // Success is an empty error with a null image, so callers must test error; ok() would be false
    // here.
    return {};
}

// ---- raster images through libvips ---------------------------------------------------------

ImageLoadResult loadRaster(const QByteArray &data, const char *loader = nullptr)
{
    const VipsBackend *vips = vipsBackend();
    if (!vips)
        return failure(tr("The image engine could not start."));
    const VipsRaster raster = vips->loadRaster(data, loader, kMaxImageSide);
    switch (raster.status) {
    case VipsRaster::Status::NotImage:
        return failure(tr("The file is not an image in a format that can be opened."));
    case VipsRaster::Status::TooLarge:
        return tooLarge(raster.size.width(), raster.size.height());
    case VipsRaster::Status::Damaged:
        return damaged();
    case VipsRaster::Status::Ok:
        break;
    }
    // On success raster.size is used as the point size, whereas for TooLarge it supplies the
    // dimensions shown in the message.
    Image result(raster.bitmap, raster.size);
    // first() needs the representation that the constructor adds only for a non-null bitmap, so
    // this relies on Ok always coming with pixels.
    result.representations().first().sourceColorModel = raster.sourceModel;
    return {result, {}};
}

// Photoshop's header states the size; check it before handing the file to ImageMagick, whose
// own limits are the system's policy, not ours.
ImageLoadResult loadPsd(const QByteArray &data)
{
    constexpr qsizetype kHeaderSize = 26;
    if (data.size() < kHeaderSize)
        return damaged();
    // Both fields are big-endian and the height comes first: bytes 14 to 17, then the width in
    // bytes 18 to 21. The header length check above keeps both reads inside the data.
    const quint32 height = qFromBigEndian<quint32>(data.constData() + 14);
    const quint32 width = qFromBigEndian<quint32>(data.constData() + 18);
    if (!fitsLimit(width, height))
        return tooLarge(width, height);
    // The loader is named explicitly here, while other raster data passes null.
    return loadRaster(data, "magickload_buffer");
}

// ---- icns through Qt -----------------------------------------------------------------------

ImageLoadResult loadIcns(const QByteArray &data)
{
    if (!QImageReader::supportedImageFormats().contains("icns"))
        return failure(tr("Opening icns files needs Qt's image format plug-ins, which are not "
                          "installed."));
    // QBuffer wants a pointer to a non-const array. The copy shares its bytes with data, and
    // opening read-only leaves them shared.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "icns");

    // An icns holds the same icon at several sizes; the largest is the one worth keeping.
    QImage best;
    // A reader may report 0 when it cannot count its images; one attempt is made even then.
    const int count = std::max(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        // The reader already stands on the first entry, so only later ones need a jump. A failed
        // jump ends the search but keeps the best icon found so far.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QSize declared = reader.size();
        if (declared.isValid() && !fitsLimit(declared.width(), declared.height()))
            return tooLarge(declared.width(), declared.height());
        // Skips decoding an entry whose declared area cannot beat the best so far: after a 512 x
        // 512 icon, a 256 x 256 one is passed over. Entries without a declared size are decoded
        // and compared afterwards.
        if (declared.isValid() && !best.isNull()
            && qint64(declared.width()) * declared.height()
                   <= qint64(best.width()) * best.height())
            continue;
        QImage image = reader.read();
        if (image.isNull()) {
            qCInfo(lcImage, "icns entry %d: %s", i, qPrintable(reader.errorString()));
            continue;
        }
        // Checked again on the real pixels, because the declared size may have been absent or
        // different.
        if (!fitsLimit(image.width(), image.height()))
            return tooLarge(image.width(), image.height());
        if (best.isNull()
            || qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
            best = image;
    }
    if (best.isNull())
        return damaged();
    // Untagged icons are taken as sRGB; this only sets the tag and leaves the pixel values alone.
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
    // Looks at each occurrence in turn, so a mention in mid-line does not hide a real header on a
    // later line.
    for (qsizetype at = head.indexOf("%PDF-"); at >= 0; at = head.indexOf("%PDF-", at + 1)) {
        if (at == 0 || head[at - 1] == '\n' || head[at - 1] == '\r')
            return true;
    }
    return false;
}

ImageLoadResult loadPdf(const QByteArray &data)
{
    const VipsBackend *vips = vipsBackend();
    if (!vips)
        return failure(tr("The image engine could not start."));
    int pageCount = 0;
    QSizeF bounds;
    QString text;
    // Fetches only the size of page 0 and the page count; no page is drawn during loading.
    if (!vips->pdfPageSize(data, 0, &bounds, &pageCount, &text)) {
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
    // Keeps the original bytes, not the extracted program, since the representation holds the
    // whole file. The program is needed here only for its bounding box.
    rep.document = data;
    rep.bounds = box.size();
    // The drawing itself is thrown away; only whether it succeeded matters. It runs after the
    // cheaper checks because it blocks on a child process.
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
    // Repeats the limit because callers can pass data here without going through readFile.
    if (data.size() > kMaxImageFileBytes)
        return failure(tr("The file is too large to open (more than %1 MB).")
                           .arg(kMaxImageFileBytes / (1024 * 1024)));
    // The first matching signature decides for good: a PDF that fails to load returns its error
    // and is not retried as a raster. Whatever matches nothing goes to loadRaster, which reports
    // unknown formats.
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
