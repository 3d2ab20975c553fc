#pragma once
// ImageSource: opens the images the user brings in (a file from the open panel or the file
// manager, or dropped data) as a platform::Image.
//
// The format is found from the content, never from the file name, and only these formats are
// read, each by its own decoder: PNG, JPEG, TIFF, GIF, WebP, SVG (libvips), Photoshop (libvips'
// ImageMagick loader, called for that format alone), icns (Qt), PDF and PDF-based Illustrator
// files (poppler), EPS and PostScript-based Illustrator files (Ghostscript). Anything else is
// "not an image", whatever some library might make of it. What comes out:
//   - raster formats: one bitmap representation in kCanvasFormat: the first page or frame of a
//     multi-page file (of an icns, its largest icon), turned upright by its EXIF orientation,
//     tagged with its colour space; the point size is pixels x 72 / dpi (72 dpi when the file
//     says nothing). The file's ICC profile is kept as the QImage's QColorSpace when Qt can
//     represent it; CMYK and grey sources, and RGB sources whose profile Qt cannot represent,
//     are converted to sRGB, since every canvas is RGB.
//   - PDF (and Illustrator files, which are PDF inside): one Pdf representation holding the
//     whole document, page 0 selected, its page count, bounds = the first page's size in
//     points; the point size is the bounds. Nothing is drawn until a size is asked for.
//   - EPS (and PostScript-based Illustrator files): one Eps representation, bounds from the
//     bounding-box comments; the point size is the bounds. The document is test-drawn once with
//     Ghostscript at load, so a document that cannot be drawn is refused here.
// The bounded decode (decodeFile, decodeData), which the decoding helper runs for the
// application, gives one bitmap of at most the size the application uses instead, whatever
// the format: large rasters are shrunk while they are decoded (a JPEG at a reduced DCT scale,
// the others streamed through the resampler) and vector documents drawn at that size once.
//
// Input is untrusted: every failure is an error result with a code and a short phrase the user
// can be shown; sizes are checked from the header before any pixel memory is allocated, and a
// decoder that needs a whole frame in memory (GIF, Photoshop, icns) is held to the pixel budget.
// Truncated PNG, JPEG, GIF and Photoshop data is refused as damaged.
//
// Threading: all functions are reentrant and may run on any thread. libvips is started on first
// use.

#include "Image.h"
#include "PlatformCoreExport.h"

#include <QString>
#include <QStringList>

namespace platform {

// The largest width or height, in pixels (or, for vector documents, points), that is opened.
inline constexpr int kMaxImageSide = 16384;

// The most bytes read from one file (or accepted as data); larger files are refused unread.
inline constexpr qint64 kMaxImageFileBytes = qint64(512) * 1024 * 1024;

// The most bytes of pixels a decoder may allocate for one whole frame (4 bytes a pixel), unless
// the caller gives a budget of its own: a 11585 x 11585 frame. Streaming decoders that shrink
// while they decode allocate far less, so a 16384 x 16384 PNG opens all the same.
inline constexpr qint64 kDefaultPixelBudget = qint64(512) * 1024 * 1024;

// The largest side, in pixels, that the application draws from a source image: its tool image
// and its largest icon. The bounded decode gives no more.
inline constexpr int kMaxUsedSide = 1024;

// Why an image was not opened.
enum class ImageError {
    None,
    NoFile,        // no path was given
    InvalidName,   // the path holds a NUL character
    NotFound,
    NoPermission,
    Folder,
    NotRegularFile, // a FIFO, a device, a socket
    Unreadable,
    Empty,
    FileTooLarge,  // more than kMaxImageFileBytes
    NotImage,      // no format that is read
    Damaged,       // truncated or corrupt data
    TooLarge,      // a side over kMaxImageSide (`declared` holds the size)
    OverBudget,    // a whole frame over the pixel budget (`declared` holds the size)
    PdfNoPages,
    PdfEmptyPage,
    PdfDamaged,
    EpsDamaged,
    EpsNoBoundingBox,
    EpsNotDrawn,
    NoGhostscript,
    NoIcnsSupport,
    NoEngine,      // libvips could not start
    TimedOut,      // the decode ran past its time limit
    OutOfMemory,   // the decode needed more memory than it may have
    DecoderFailed, // the decoding process ended without an answer (crashed or was killed)
};
// One past the last code, for the checks of codes that cross a process boundary.
inline constexpr int kImageErrorCount = int(ImageError::DecoderFailed) + 1;

struct PLATFORMCORE_EXPORT ImageLoadResult {
    Image image;
    QString error; // empty on success; otherwise a phrase for the user (errorText(code, declared))
    ImageError code = ImageError::None;
    QSize declared; // TooLarge, OverBudget: the size the file states

    bool ok() const { return error.isEmpty() && !image.isNull(); }
    static ImageLoadResult failure(ImageError code, const QSize &declared = {});
};

// What the bounded decode gives at most.
struct DecodeBounds {
    int maxSide = kMaxUsedSide;
    qint64 pixelBudget = kDefaultPixelBudget;
};

class ImageFile;

class PLATFORMCORE_EXPORT ImageSource {
public:
    // Reads the file at `path` (a regular file of at most kMaxImageFileBytes, ImageFile) and
    // decodes it.
    static ImageLoadResult loadFile(const QString &path);

    // Decodes an image held in memory. The bytes are copied as needed (the result never refers
    // to `data` after returning, apart from implicitly shared copies of it in vector
    // representations).
    static ImageLoadResult loadData(const QByteArray &data);

    // The bounded decode: one bitmap representation of fittedPixelSize(source, maxSide) pixels,
    // whose sourcePixels holds the source's own pixel size (for vector documents: the point size,
    // truncated) when that is larger; the point size and colour as loadFile gives them. PNG, JPEG,
    // TIFF and WebP files are streamed from the file rather than read into memory first.
    static ImageLoadResult decodeFile(const QString &path, const DecodeBounds &bounds);
    static ImageLoadResult decodeData(const QByteArray &data, const DecodeBounds &bounds);
    // decodeFile of a file opened already (ImageFile::open), read from its start.
    static ImageLoadResult decodeFile(const ImageFile &file, const DecodeBounds &bounds);


    // The phrase for an error code, as the user reads it after "... could not be used: ".
    static QString errorText(ImageError code, const QSize &declared = {});

    // The file name extensions the open panel offers, lower case without the dot.
    static QStringList openPanelExtensions();
};

// A source file opened for reading, the one way every reader of source files opens them: the
// path may hold no NUL; the file is opened once, without blocking (a FIFO or device in its
// place cannot stall the open) and without becoming a controlling terminal, and is checked on
// the open descriptor: a regular file of at most kMaxImageFileBytes. Move-only; closes the file.
class PLATFORMCORE_EXPORT ImageFile {
public:
    static ImageFile open(const QString &path);

    ImageFile(ImageFile &&other) noexcept;
    ImageFile &operator=(ImageFile &&other) noexcept;
    ImageFile(const ImageFile &) = delete;
    ImageFile &operator=(const ImageFile &) = delete;
    ~ImageFile();

    bool isOpen() const { return m_fd >= 0; }
    // Why the file is not open (a failure result); an ok-less empty result when it is.
    const ImageLoadResult &failure() const { return m_failure; }
    int descriptor() const { return m_fd; }
    qint64 size() const { return m_size; }

    // The whole file from its start, never more than kMaxImageFileBytes (the file may grow).
    // False with *failure set when it cannot be read.
    bool readAll(QByteArray *bytes, ImageLoadResult *failure) const;

private:
    ImageFile() = default;
    int m_fd = -1;
    qint64 m_size = 0;
    ImageLoadResult m_failure;
};

} // namespace platform
