#pragma once
// ImageSource: opens the images the user brings in (a file from the open panel or the file
// manager, or dropped data) as a platform::Image.
//
// The format is found from the content, never from the file name. What comes out:
//   - raster formats (PNG, JPEG, TIFF, GIF, PSD, icns, and whatever else libvips reads): one
//     bitmap representation in kCanvasFormat: the first page or frame of a multi-page file (of
//     an icns, its largest icon), turned upright by its EXIF orientation, tagged with its
//     colour space; the point size is pixels x 72 / dpi (72 dpi when the file says nothing).
//     The file's ICC profile is kept as the QImage's QColorSpace when Qt can represent it;
//     CMYK and grey sources, and RGB sources whose profile Qt cannot represent, are converted
//     to sRGB, since every canvas is RGB.
//   - PDF (and Illustrator files, which are PDF inside): one Pdf representation holding the
//     whole document, page 0 selected, its page count, bounds = the first page's size in
//     points; the point size is the bounds. Nothing is drawn until a size is asked for.
//   - EPS (and PostScript-based Illustrator files): one Eps representation, bounds from the
//     bounding-box comments; the point size is the bounds. The document is test-drawn once with
//     Ghostscript at load, so a document that cannot be drawn is refused here.
//
// Input is untrusted: every failure is an error result carrying a short message the user can
// be shown; sizes are checked from the header before any pixel memory is allocated.
//
// Threading: all functions are reentrant and may run on any thread (the open path runs off the
// main thread). libvips is started on first use.

#include "Image.h"
#include "PlatformCoreExport.h"

#include <QString>
#include <QStringList>

namespace platform {

// The largest width or height, in pixels (or, for vector documents, points), that is opened.
inline constexpr int kMaxImageSide = 16384;

// The most bytes read from one file (or accepted as data); larger files are refused unread.
inline constexpr qint64 kMaxImageFileBytes = qint64(512) * 1024 * 1024;

struct PLATFORMCORE_EXPORT ImageLoadResult {
    Image image;
    QString error; // empty on success; otherwise one sentence for the user
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

class PLATFORMCORE_EXPORT ImageSource {
public:
    // Reads the file at `path` (a regular file of at most kMaxImageFileBytes) and decodes it.
    static ImageLoadResult loadFile(const QString &path);

    // Decodes an image held in memory. The bytes are copied as needed (the result never refers
    // to `data` after returning, apart from implicitly shared copies of it in vector
    // representations).
    static ImageLoadResult loadData(const QByteArray &data);

    // The file name extensions the open panel offers, lower case without the dot.
    static QStringList openPanelExtensions();
};

} // namespace platform
