/*
 * Turns a file or a block of memory into an Image, either at the source's own size or fitted into
 * DecodeBounds. Content, not the file name, picks the reader: decode() tests signatures in a fixed
 * order, and libvips takes whatever no other loader claims. A Request travels down that path and
 * holds the choice between the two modes. Where a format declares its size up front, the loaders
 * hold it to the side limit and, for whole frames, to the pixel budget before decoding. Files pass
 * through ImageFile, which owns the descriptor; the bounded decode hands streamable ones straight
 * from it to libpng or libvips, and the rest are read into memory first.
 */
#include "ImageSource.h"

#include "EpsDocument.h"
#include "Ghostscript.h"
#include "IccProfile.h"
#include "ImageLogging.h"
#include "PngStream.h"
#include "RasterChecks.h"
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
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The size the EPS test drawing is made at: enough for gs to run the whole program.
constexpr QSize kEpsProbePixels(16, 16);

// The free functions here and errorText share this one translation context. Without a translation,
// translate() hands back the text itself. It reads the text as UTF-8, which the × in the size
// messages depends on.
QString tr(const char *text)
{
    return QCoreApplication::translate("platform::ImageSource", text);
}

ImageLoadResult success(const Image &image)
{
    ImageLoadResult result;
    result.image = image;
    return result;
}

// Takes doubles because PDF and EPS sizes arrive in fractional points. Each side is held to the
// limit separately, and a side exactly at the limit passes; the area is withinBudget's concern.
bool fitsLimit(double width, double height)
{
    return width <= kMaxImageSide && height <= kMaxImageSide;
}

// The cap at 1e9 keeps the conversion to int in range: a page declared 5e12 points wide is
// reported as 1000000000, where a direct cast would be undefined.
ImageLoadResult tooLarge(double width, double height)
{
    return ImageLoadResult::failure(ImageError::TooLarge, QSize(int(std::min(width, 1e9)), int(std::min(height, 1e9))));
}

// Widening the first factor makes the whole product 64-bit: 30000 × 30000 × 4 is 3,600,000,000,
// which does not fit an int. A product equal to the budget passes.
bool withinBudget(const QSize &size, int bytesPerPixel, qint64 budget)
{
    return qint64(size.width()) * size.height() * bytesPerPixel <= budget;
}

// How a decode is asked for: at the source's own size (loadFile, loadData), or bounded.
struct Request {
    // Empty means the source's own size. It also decides what becomes of PDF and EPS documents:
    // without bounds they stay documents that can be drawn later, with bounds they become a
    // bitmap.
    std::optional<DecodeBounds> bounds;
    qint64 budget() const { return bounds ? bounds->pixelBudget : kDefaultPixelBudget; }
};

// A bitmap result, tagged with the source's size when the bitmap is smaller.
ImageLoadResult bitmapResult(const QImage &bitmap, const QSizeF &points, const QSize &sourcePixels,
                             const QString &sourceModel = {})
{
    Image image(bitmap, points);
    ImageRep &rep = image.representations().first();
    rep.sourceColorModel = sourceModel;
    // The point size stays that of the source however far the bitmap was shrunk. For example, a
    // 4000 × 3000 source fitted to 2000 × 1500 records 4000 × 3000 here; at equal sizes the field
    // is left unset.
    if (sourcePixels != bitmap.size())
        rep.sourcePixels = sourcePixels;
    return success(image);
}

// ---- raster images through libvips ---------------------------------------------------------

ImageLoadResult loadRaster(const QByteArray &data, int fd, const char *loader, const Request &request)
{
    // Callers pass either the bytes with fd -1, or an empty array with an open descriptor.
    // `loader` names a particular libvips reader and is null where the caller names none.
    const VipsBackend *vips = vipsBackend();
    if (!vips)
        return ImageLoadResult::failure(ImageError::NoEngine);
    VipsDecodeOptions options;
    options.maxSide = kMaxImageSide;
    // maxSide is the limit for refusing an image and applies in both modes; fitSide is the size to
    // shrink to, 0 when the request has no bounds.
    options.fitSide = request.bounds ? request.bounds->maxSide : 0;
    const VipsRaster raster = vips->loadRaster(data, fd, loader, options);
    switch (raster.status) {
    case VipsRaster::Status::NotImage:
        return ImageLoadResult::failure(ImageError::NotImage);
    case VipsRaster::Status::TooLarge:
        return tooLarge(raster.sourcePixels.width(), raster.sourcePixels.height());
    case VipsRaster::Status::Damaged:
        return ImageLoadResult::failure(ImageError::Damaged);
    case VipsRaster::Status::OutOfMemory:
        return ImageLoadResult::failure(ImageError::OutOfMemory);
    case VipsRaster::Status::Ok:
        break;
    }
    return bitmapResult(raster.bitmap, raster.size, raster.sourcePixels, raster.sourceModel);
}

// Photoshop files go to ImageMagick's reader, which fills in whatever the file lacks and keeps
// the whole image (16 bits a channel) in memory: the header, the sections and the composite
// image's data are checked first, and the image held to the budget.
ImageLoadResult loadPsd(const QByteArray &data, const Request &request)
{
    rasterchecks::PsdHeader header;
    const rasterchecks::Verdict verdict = rasterchecks::checkPsd(data, &header);
    // The size checks come before the verdict, so a file that is both oversized and incomplete is
    // reported as too large, with its dimensions. When the header gave no valid size, both are
    // skipped and the verdict decides.
    if (header.size.isValid() && !fitsLimit(header.size.width(), header.size.height()))
        return tooLarge(header.size.width(), header.size.height());
    // Counts two bytes a channel whatever the file's own depth, and at least four channels: a
    // three-channel image of 10000 × 10000 counts as 8 bytes a pixel, 800,000,000 in all, and one
    // with six channels as 12 bytes a pixel.
    if (header.size.isValid() && !withinBudget(header.size, 2 * std::max(4, header.channels), request.budget()))
        return ImageLoadResult::failure(ImageError::OverBudget, header.size);
    if (verdict != rasterchecks::Verdict::Complete)
        return ImageLoadResult::failure(ImageError::Damaged);
    return loadRaster(data, -1, "magickload", request);
}

// A GIF frame is decoded whole, at the size of the logical screen; a frame whose data ends
// early would come out with the missing pixels filled in.
ImageLoadResult loadGif(const QByteArray &data, const Request &request)
{
    QSize screen;
    const rasterchecks::Verdict verdict = rasterchecks::checkGif(data, &screen);
    if (screen.isValid() && !fitsLimit(screen.width(), screen.height()))
        return tooLarge(screen.width(), screen.height());
    // Four bytes a pixel for the whole screen, however small the compressed file: 20000 × 20000
    // counts as 1,600,000,000 bytes. As in loadPsd, size errors take precedence over damage.
    if (screen.isValid() && !withinBudget(screen, 4, request.budget()))
        return ImageLoadResult::failure(ImageError::OverBudget, screen);
    if (verdict != rasterchecks::Verdict::Complete)
        return ImageLoadResult::failure(ImageError::Damaged);
    return loadRaster(data, -1, "gifload", request);
}

// ---- icns through Qt -----------------------------------------------------------------------

ImageLoadResult loadIcns(const QByteArray &data, const Request &request)
{
    // icns support is a Qt plug-in. Without this test a missing plug-in would leave every entry
    // unread and be reported as a damaged file.
    if (!QImageReader::supportedImageFormats().contains("icns"))
        return ImageLoadResult::failure(ImageError::NoIcnsSupport);
    // QBuffer needs a non-const array. The copy shares its bytes with `data`, as the buffer is
    // opened for reading only. It has to outlive the buffer, and the buffer the reader, which the
    // order of declaration ensures.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "icns");

    // An icns holds the same icon at several sizes; the largest is the one worth keeping.
    QImage best;
    // A reader that cannot tell its image count returns 0 or less; the first entry is then still
    // tried. The reader already stands on entry 0, so jumpToImage is called from the second one
    // on.
    const int count = std::max(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        // Asks for the size before read() decodes anything. An entry over either limit refuses the
        // whole file, not just that entry.
        const QSize declared = reader.size();
        if (declared.isValid() && !fitsLimit(declared.width(), declared.height()))
            return tooLarge(declared.width(), declared.height());
        if (declared.isValid() && !withinBudget(declared, 4, request.budget()))
            return ImageLoadResult::failure(ImageError::OverBudget, declared);
        // Saves decoding entries that cannot win: once 512 × 512 has been read, a 256 × 256 entry
        // is skipped. Of two entries with equal area the earlier one is kept.
        if (declared.isValid() && !best.isNull()
            && qint64(declared.width()) * declared.height()
                   <= qint64(best.width()) * best.height())
            continue;
        QImage image = reader.read();
        if (image.isNull()) {
            // An unreadable entry is passed over; the file counts as damaged when no entry at all
            // could be read.
            qCInfo(lcImage, "icns entry %d: %s", i, qPrintable(reader.errorString()));
            continue;
        }
        // The declared size may have been missing, so the side limit and the comparison with the
        // best entry are applied again to the decoded image.
        if (!fitsLimit(image.width(), image.height()))
            return tooLarge(image.width(), image.height());
        if (best.isNull()
            || qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
            best = image;
    }
    if (best.isNull())
        return ImageLoadResult::failure(ImageError::Damaged);
    // Tags an image without a profile as sRGB; the pixel values are not changed.
    if (!best.colorSpace().isValid())
        best.setColorSpace(QColorSpace(QColorSpace::SRgb));
    // Taken before any shrinking, because it serves below as both the point size and the source's
    // pixel size.
    const QSize source = best.size();
    if (request.bounds) {
        const QSize wanted = fittedPixelSize(source, request.bounds->maxSide);
        if (wanted != source) {
            // The colour space is saved and set again, so the result does not depend on scaled()
            // carrying it over.
            const QColorSpace space = best.colorSpace();
            best = best.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            best.setColorSpace(space);
        }
    }
    return bitmapResult(best.convertToFormat(kCanvasFormat), QSizeF(source), source);
}

// ---- vector documents ----------------------------------------------------------------------

bool isPdf(const QByteArray &data)
{
    // The header may follow some leading junk (readers look through the first kilobyte), but it
    // starts a line: text that merely mentions it is not a PDF.
    const QByteArrayView head = QByteArrayView(data).first(std::min<qsizetype>(data.size(), 1024));
    // A match in mid-line does not end the search. In "see %PDF-1.4", a newline and "%PDF-1.7",
    // the match at 4 follows a space and is passed over, and the one at 13 follows the newline and
    // counts. Testing for 0 first keeps head[at - 1] inside the view.
    for (qsizetype at = head.indexOf("%PDF-"); at >= 0; at = head.indexOf("%PDF-", at + 1)) {
        if (at == 0 || head[at - 1] == '\n' || head[at - 1] == '\r')
            return true;
    }
    return false;
}

// The pixel size a vector document is drawn at for the bounded decode: its point size,
// truncated, fitted into the bounds.
QSize vectorPixels(const QSizeF &bounds, int maxSide)
{
    // An A4 page of 595.28 × 841.89 points becomes 595 × 841 before fitting. The minimum of 1
    // keeps a page less than a point wide or high from ending up with no pixels.
    const QSize own(std::max(1, int(bounds.width())), std::max(1, int(bounds.height())));
    return fittedPixelSize(own, maxSide);
}

// A vector document drawn for the bounded decode; one drawing, which is also its test.
ImageLoadResult drawnVector(const ImageRep &rep, const Request &request, ImageError failed)
{
    // request.bounds must be set; both callers test it first. `own` is the document's size at one
    // pixel a point, so bitmapResult records it when the drawing comes out at another size.
    const QSize own(std::max(1, int(rep.bounds.width())), std::max(1, int(rep.bounds.height())));
    const QImage drawn = rasterizeVectorHere(rep, vectorPixels(rep.bounds, request.bounds->maxSide));
    if (drawn.isNull())
        return ImageLoadResult::failure(failed);
    return bitmapResult(drawn, rep.bounds, own);
}

// Opens the first page. Without bounds the result holds the document and the page's size, and
// nothing is drawn here; with bounds it holds one drawing.
ImageLoadResult loadPdf(const QByteArray &data, const Request &request)
{
    const VipsBackend *vips = vipsBackend();
    if (!vips)
        return ImageLoadResult::failure(ImageError::NoEngine);
    int pageCount = 0;
    QSizeF bounds;
    QString text;
    // The wording of the engine's message is what separates a document without pages from a
    // damaged one here. Should that wording change, such a document is reported as PdfDamaged.
    if (!vips->pdfPageSize(data, 0, &bounds, &pageCount, &text)) {
        qCInfo(lcImage, "pdfload failed: %s", qPrintable(text));
        // Asking for the first page of a document that has none.
        if (text.contains(QLatin1String("out of range")))
            return ImageLoadResult::failure(ImageError::PdfNoPages);
        return ImageLoadResult::failure(ImageError::PdfDamaged);
    }
    if (pageCount < 1)
        return ImageLoadResult::failure(ImageError::PdfNoPages);
    // True when either side is zero or negative, which would leave nothing to draw.
    if (bounds.isEmpty())
        return ImageLoadResult::failure(ImageError::PdfEmptyPage);
    if (!fitsLimit(bounds.width(), bounds.height()))
        return tooLarge(bounds.width(), bounds.height());

    ImageRep rep;
    rep.kind = ImageRep::Kind::Pdf;
    rep.document = data;
    rep.page = 0;
    rep.pageCount = pageCount;
    rep.bounds = bounds;
    if (request.bounds)
        return drawnVector(rep, request, ImageError::PdfDamaged);
    Image image;
    image.addRepresentation(rep);
    image.setSize(bounds);
    return success(image);
}

// The checks run from cheap to costly, and the document's own faults come before the search for
// Ghostscript: a file without a bounding box is reported as such even where Ghostscript is not
// installed.
ImageLoadResult loadEps(const QByteArray &data, const Request &request)
{
    const QByteArray program = EpsDocument::postScript(data);
    if (program.isEmpty())
        return ImageLoadResult::failure(ImageError::EpsDamaged);
    const QRectF box = EpsDocument::boundingBox(program);
    if (box.isEmpty())
        return ImageLoadResult::failure(ImageError::EpsNoBoundingBox);
    if (!fitsLimit(box.width(), box.height()))
        return tooLarge(box.width(), box.height());
    if (Ghostscript::executable().isEmpty())
        return ImageLoadResult::failure(ImageError::NoGhostscript);

    ImageRep rep;
    rep.kind = ImageRep::Kind::Eps;
    // Keeps the file as it was given, not the PostScript extracted from it above. Of the bounding
    // box the size is kept and the origin is not.
    rep.document = data;
    rep.bounds = box.size();
    if (request.bounds)
        return drawnVector(rep, request, ImageError::EpsNotDrawn);
    // A PostScript program shows its errors when it is run, so it is drawn once, small, and the
    // drawing thrown away. The bounded path above needs no such test, as its one drawing is the
    // result.
    if (rasterizeVectorHere(rep, kEpsProbePixels).isNull())
        return ImageLoadResult::failure(ImageError::EpsNotDrawn);
    Image image;
    image.addRepresentation(rep);
    image.setSize(rep.bounds);
    return success(image);
}

// The order of the tests matters. isPdf accepts a header at any line start in the first kilobyte,
// so EPS is tested before it; data that looks like EPS goes to loadEps even if it contains such a
// line.
ImageLoadResult decode(const QByteArray &data, const Request &request)
{
    if (data.isEmpty())
        return ImageLoadResult::failure(ImageError::Empty);
    // ImageFile has its own size check, but loadData and decodeData come here without passing
    // through it.
    if (data.size() > kMaxImageFileBytes)
        return ImageLoadResult::failure(ImageError::FileTooLarge);
    if (EpsDocument::looksLike(data))
        return loadEps(data, request);
    if (isPdf(data))
        return loadPdf(data, request);
    if (data.startsWith("icns"))
        return loadIcns(data, request);
    if (data.startsWith("8BPS"))
        return loadPsd(data, request);
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return loadGif(data, request);
    // No signature matched, so the image engine decides whether this is an image at all; NotImage
    // comes from there.
    return loadRaster(data, -1, nullptr, request);
}

// Formats whose decoders read a file front to back and can shrink as they go: these are
// streamed from the file rather than read into memory first.
bool isStreamable(const QByteArray &head)
{
    // RIFF is a container shared with other kinds of file, so the type at bytes 8 to 11 has to be
    // WEBP as well.
    return head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("\xff\xd8\xff")
           || head.startsWith("II*\0") || head.startsWith("MM\0*")
           || (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP");
}

// PNG files are decoded row by row (into a box filter when they are larger than the bounds):
// libpng alone, the image engine only for what PngStream leaves to it.
bool isPng(const QByteArray &head)
{
    return head.startsWith("\x89PNG\r\n\x1a\n");
}

} // namespace

// Code and message are set together so that they agree. TooLarge and OverBudget quote `declared`
// in their text, so it has to be passed with those two.
ImageLoadResult ImageLoadResult::failure(ImageError code, const QSize &declared)
{
    ImageLoadResult result;
    result.code = code;
    result.declared = declared;
    result.error = ImageSource::errorText(code, declared);
    return result;
}

QString ImageSource::errorText(ImageError code, const QSize &declared)
{
    // Without a default label, compilers can warn when a new ImageError has no message. None, and
    // a value outside the enumeration, end in the empty string below.
    switch (code) {
    case ImageError::None:
        break;
    case ImageError::NoFile:
        return tr("no file was given");
    case ImageError::InvalidName:
        return tr("the file name is not valid");
    case ImageError::NotFound:
        return tr("the file does not exist");
    case ImageError::NoPermission:
        return tr("you do not have permission to read the file");
    case ImageError::Folder:
        return tr("this is a folder, not an image file");
    case ImageError::NotRegularFile:
        return tr("this is not a regular file");
    case ImageError::Unreadable:
        return tr("the file could not be read");
    case ImageError::Empty:
        return tr("the file is empty");
    case ImageError::FileTooLarge:
        return tr("the file is too large to open (more than %1 MB)")
            .arg(kMaxImageFileBytes / (1024 * 1024));
    case ImageError::NotImage:
        return tr("the file is not an image in a format that can be opened");
    case ImageError::Damaged:
        return tr("the image data is damaged or incomplete");
    case ImageError::TooLarge:
        return tr("the image is too large to open (%1 × %2; at most %3 on a side)")
            .arg(declared.width())
            .arg(declared.height())
            .arg(kMaxImageSide);
    case ImageError::OverBudget:
        return tr("the image is too large to open (%1 × %2 pixels would need more memory than "
                  "is allowed)")
            .arg(declared.width())
            .arg(declared.height());
    case ImageError::PdfNoPages:
        return tr("the PDF document has no pages");
    case ImageError::PdfEmptyPage:
        return tr("the PDF document's first page is empty");
    case ImageError::PdfDamaged:
        return tr("the PDF document is damaged or cannot be read");
    case ImageError::EpsDamaged:
        return tr("the EPS document is damaged or cannot be read");
    case ImageError::EpsNoBoundingBox:
        return tr("the EPS document has no bounding box");
    case ImageError::EpsNotDrawn:
        return tr("the EPS document could not be drawn");
    case ImageError::NoGhostscript:
        return tr("opening EPS documents needs Ghostscript, which is not installed");
    case ImageError::NoIcnsSupport:
        return tr("opening icns files needs Qt's image format plug-ins, which are not installed");
    case ImageError::NoEngine:
        return tr("the image engine could not start");
    case ImageError::TimedOut:
        return tr("it took too long to open");
    case ImageError::OutOfMemory:
        return tr("it needs more memory to open than is allowed");
    case ImageError::DecoderFailed:
        return tr("the image could not be decoded (the decoder stopped)");
    }
    return {};
}

// ---- files ---------------------------------------------------------------------------------

ImageFile ImageFile::open(const QString &path)
{
    // The returned object holds either an open descriptor with its size or the reason in
    // m_failure. readAll and decodeFile pass that reason on, so callers need not check in between.
    ImageFile file;
    if (path.isEmpty()) {
        file.m_failure = ImageLoadResult::failure(ImageError::NoFile);
        return file;
    }
    // A NUL would end the name early and open another file than the one named.
    if (path.contains(QChar(0))) {
        file.m_failure = ImageLoadResult::failure(ImageError::InvalidName);
        return file;
    }
    const QByteArray name = QFile::encodeName(path);
    // Without blocking, so a FIFO or device swapped in for the file cannot stall the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, because logging may itself change errno before the switch reads it.
        const int error = errno;
        qCInfo(lcImage, "cannot open %s: %s", name.constData(), strerror(error));
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            file.m_failure = ImageLoadResult::failure(ImageError::NotFound);
            break;
        case EACCES:
        case EPERM:
            file.m_failure = ImageLoadResult::failure(ImageError::NoPermission);
            break;
        // Opening a folder for reading usually succeeds, so most folders are caught by S_ISDIR
        // further down.
        case EISDIR:
            file.m_failure = ImageLoadResult::failure(ImageError::Folder);
            break;
        case ENXIO: // a FIFO without a writer, a socket
            file.m_failure = ImageLoadResult::failure(ImageError::NotRegularFile);
            break;
        default:
            file.m_failure = ImageLoadResult::failure(ImageError::Unreadable);
            break;
        }
        return file;
    }
    // Asks about the open descriptor rather than the path, so the answers concern the very file
    // that will be read, even if the name points elsewhere by now.
    struct stat info {};
    ImageError refused = ImageError::None;
    if (::fstat(fd, &info) != 0)
        refused = ImageError::Unreadable;
    else if (S_ISDIR(info.st_mode))
        refused = ImageError::Folder;
    else if (!S_ISREG(info.st_mode))
        refused = ImageError::NotRegularFile;
    else if (info.st_size > kMaxImageFileBytes)
        refused = ImageError::FileTooLarge;
    if (refused != ImageError::None) {
        ::close(fd);
        file.m_failure = ImageLoadResult::failure(refused);
        return file;
    }
    // A regular file never blocks; the reads may as well be plain ones.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here on the object owns the descriptor and its destructor closes it. The size is the
    // one at opening; readAll copes with a file that changes afterwards.
    file.m_fd = fd;
    file.m_size = info.st_size;
    return file;
}

// Leaves -1 in the source, so that its destructor does not close the descriptor that now belongs
// to this object.
ImageFile::ImageFile(ImageFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_failure(other.m_failure)
{
}

ImageFile &ImageFile::operator=(ImageFile &&other) noexcept
{
    // Moving an object onto itself would otherwise close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_failure = other.m_failure;
    }
    return *this;
}

ImageFile::~ImageFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Fills either *bytes or *failed and leaves the other alone. pread takes explicit offsets, so the
// descriptor's position does not move and the method can be called again.
bool ImageFile::readAll(QByteArray *bytes, ImageLoadResult *failed) const
{
    if (m_fd < 0) {
        *failed = m_failure;
        return false;
    }
    // Read to the end rather than trusting the size, but never past the cap: the file may grow.
    QByteArray data;
    // The spare byte lets the end be seen without growing the buffer: a file of 1000 bytes gets
    // 1001, the first read brings 1000 and the next returns 0.
    data.resize(qsizetype(m_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            // The buffer grows to at most the cap plus one byte. Filling that last byte proves the
            // file is over the cap, while a file of exactly the cap leaves it free and passes.
            if (data.size() > kMaxImageFileBytes) {
                *failed = ImageLoadResult::failure(ImageError::FileTooLarge);
                return false;
            }
            data.resize(std::min<qsizetype>(data.size() * 2, kMaxImageFileBytes + 1));
        }
        const ssize_t n = ::pread(m_fd, data.data() + filled, size_t(data.size() - filled), filled);
        if (n < 0) {
            // A signal interrupted the read before it brought anything; `filled` is unchanged, so
            // the same range is asked for again.
            if (errno == EINTR)
                continue;
            qCInfo(lcImage, "cannot read a source file: %s", strerror(errno));
            *failed = ImageLoadResult::failure(errno == EISDIR ? ImageError::Folder : ImageError::Unreadable);
            return false;
        }
        if (n == 0)
            break;
        // A read may bring less than was asked for, so the loop goes on until one returns 0.
        filled += n;
    }
    data.truncate(filled);
    *bytes = std::move(data);
    return true;
}

// ---- entry points --------------------------------------------------------------------------

ImageLoadResult ImageSource::loadFile(const QString &path)
{
    // A failed open is not tested here: readAll reports it through `failed`. An empty file reads
    // as no bytes, and decode() turns that into Empty.
    const ImageFile file = ImageFile::open(path);
    QByteArray data;
    ImageLoadResult failed;
    if (!file.readAll(&data, &failed))
        return failed;
    return loadData(data);
}

ImageLoadResult ImageSource::loadData(const QByteArray &data)
{
    return decode(data, Request{});
}

ImageLoadResult ImageSource::decodeFile(const QString &path, const DecodeBounds &bounds)
{
    // The temporary ImageFile lives until the call has returned, so the descriptor stays open for
    // the whole decode and is closed after it.
    return decodeFile(ImageFile::open(path), bounds);
}

ImageLoadResult ImageSource::decodeFile(const ImageFile &file, const DecodeBounds &bounds)
{
    if (!file.isOpen())
        return file.failure();
    if (file.size() == 0)
        return ImageLoadResult::failure(ImageError::Empty);
    // Enough for every signature tested below; WebP's, the longest, ends at byte 12. pread leaves
    // the file position untouched for the readers that take the descriptor. A failed read gives an
    // empty head, which matches nothing, and readAll then meets the error and reports it.
    QByteArray head(24, '\0');
    const ssize_t n = ::pread(file.descriptor(), head.data(), size_t(head.size()), 0);
    head.truncate(std::max<ssize_t>(n, 0));
    const Request request{bounds};
    if (isPng(head)) {
        const pngstream::Result png = pngstream::decodeShrunk(file.descriptor(), bounds.maxSide, kMaxImageSide);
        switch (png.status) {
        case pngstream::Result::Status::Ok:
            return bitmapResult(png.bitmap, png.points, png.source, png.sourceModel);
        case pngstream::Result::Status::TooLarge:
            return tooLarge(png.source.width(), png.source.height());
        case pngstream::Result::Status::Damaged:
            return ImageLoadResult::failure(ImageError::Damaged);
        case pngstream::Result::Status::NotHandled:
            break; // interlaced, or a profile the image engine has to apply
        }
    }
    // PNG is among the streamable signatures too, so a file that PngStream did not handle goes on
    // to the image engine here, from the same descriptor.
    if (isStreamable(head))
        return loadRaster({}, file.descriptor(), nullptr, request);
    // The remaining formats need all their bytes at hand: their checks and loaders take a
    // QByteArray. decode() then tests the signatures afresh on the whole data.
    QByteArray data;
    ImageLoadResult failed;
    if (!file.readAll(&data, &failed))
        return failed;
    return decode(data, request);
}

ImageLoadResult ImageSource::decodeData(const QByteArray &data, const DecodeBounds &bounds)
{
    return decode(data, Request{bounds});
}

// Separate from the detection in decode(), which goes by content: adding an extension here does
// not make a format readable, and WebP can be read though it is not listed. An "ai" file has no
// loader of its own; its content decides which one it gets.
QStringList ImageSource::openPanelExtensions()
{
    return {QStringLiteral("png"),  QStringLiteral("jpeg"), QStringLiteral("jpg"),
            QStringLiteral("tiff"), QStringLiteral("tif"),  QStringLiteral("gif"),
            QStringLiteral("icns"), QStringLiteral("psd"),  QStringLiteral("eps"),
            QStringLiteral("ai"),   QStringLiteral("pdf")};
}

} // namespace platform
