#pragma once
// QVWebExportWriter: the web renderer's file sets, written from the export image of each slot.
//
// Web clips (makeWebIcons): the thirteen sizes of the panel's web-clip page, named as browsers
// and home screens look for them:
//   apple-touch-icon-<n>x<n>.png for the touch sizes 57, 72, 76, 114, 120, 144, 152, 167 and 180,
//   apple-touch-icon.png, the 180 image again, which is what a device asks for when a page
//     names no icon,
//   icon-<n>x<n>.png for 16, 32, 48 and 128, the sizes a page lists in its <link rel="icon">.
// Favicon (makeFavicon):
//   favicon.ico with 16, 24, 32, 48 and 128 as 32-bit bitmap entries and 256 as a PNG entry,
//     converted to sRGB (an ICO cannot say what colour space it holds),
//   favicon-16x16.png and favicon-32x32.png.
//
// Each function returns whether every file was written; what failed is logged. No null image,
// and none of a size other than its file's, is ever handed to a file writer.
//
// Threading: no state; any thread. The files of one set are encoded side by side.

#include "Image.h"
#include "QVIcoWriter.h"
#include "QVImageFileWriter.h"
#include "QVWebIconsInterface.h"

#include <QByteArray>
#include <QString>

#include <array>

class QVWebExportWriter {
public:
    using Slot = QVWebIconsInterface::Slot;
    // The export image of every slot, indexed by Slot.
    using ImageSet = std::array<platform::Image, QVWebIconsInterface::SlotCount>;
    using Write = QVImageFileWriter::Write;

    struct File {
        const char *name;
        Slot slot;
        int pixels;
    };
    static constexpr std::array<File, 14> kWebClipFiles{{
        {"apple-touch-icon-57x57.png", QVWebIconsInterface::Slot57, 57},
        {"apple-touch-icon-72x72.png", QVWebIconsInterface::Slot72, 72},
        {"apple-touch-icon-76x76.png", QVWebIconsInterface::Slot76, 76},
        {"apple-touch-icon-114x114.png", QVWebIconsInterface::Slot114, 114},
        {"apple-touch-icon-120x120.png", QVWebIconsInterface::Slot120, 120},
        {"apple-touch-icon-144x144.png", QVWebIconsInterface::Slot144, 144},
        {"apple-touch-icon-152x152.png", QVWebIconsInterface::Slot152, 152},
        {"apple-touch-icon-167x167.png", QVWebIconsInterface::Slot167, 167},
        {"apple-touch-icon-180x180.png", QVWebIconsInterface::Slot180, 180},
        {"apple-touch-icon.png", QVWebIconsInterface::Slot180, 180},
        {"icon-16x16.png", QVWebIconsInterface::Slot16, 16},
        {"icon-32x32.png", QVWebIconsInterface::Slot32, 32},
        {"icon-48x48.png", QVWebIconsInterface::Slot48, 48},
        {"icon-128x128.png", QVWebIconsInterface::Slot128, 128},
    }};

    static constexpr const char *kFaviconName = "favicon.ico";
    static constexpr std::array<File, 2> kFaviconPngFiles{{
        {"favicon-16x16.png", QVWebIconsInterface::Slot16, 16},
        {"favicon-32x32.png", QVWebIconsInterface::Slot32, 32},
    }};

    struct IcoEntry {
        Slot slot;
        int pixels;
        QVIcoWriter::Encoding encoding;
    };
    // The entries of favicon.ico, in directory order.
    static constexpr std::array<IcoEntry, 6> kFaviconEntries{{
        {QVWebIconsInterface::Slot16, 16, QVIcoWriter::Encoding::Bitmap},
        {QVWebIconsInterface::Slot24, 24, QVIcoWriter::Encoding::Bitmap},
        {QVWebIconsInterface::Slot32, 32, QVIcoWriter::Encoding::Bitmap},
        {QVWebIconsInterface::Slot48, 48, QVIcoWriter::Encoding::Bitmap},
        {QVWebIconsInterface::Slot128, 128, QVIcoWriter::Encoding::Bitmap},
        {QVWebIconsInterface::Slot256, 256, QVIcoWriter::Encoding::Png},
    }};

    // `image` as a PNG at exactly `path`, with its own pixels and transparency.
    static bool writePNG(const platform::Image &image, const QString &path, Write mode = Write::Durable);

    // The web-clip files into `folder`, created when missing.
    static bool writeWebClips(const ImageSet &images, const QString &folder, Write mode = Write::Durable);

    // favicon.ico and the two favicon PNGs into `folder`, created when missing.
    static bool writeFavicon(const ImageSet &images, const QString &folder, Write mode = Write::Durable);

    // The bytes of favicon.ico; empty when an entry's image is missing or of the wrong size.
    static QByteArray faviconIco(const ImageSet &images);
};
