#pragma once
// QVIcoWriter: the ICO container of the favicon. Qt's own ico writer puts one image in a file,
// and a favicon is one file that carries every size a browser or a desktop may ask for, so the
// container is written here: the icon header, one directory record per entry, then the
// entries' data in directory order.
//
// An entry is either a bitmap (the classic form every reader knows: a BITMAPINFOHEADER with
// doubled height, 32-bit BGRA rows bottom-up with straight alpha, then the 1-bit AND mask that
// marks transparent pixels for readers that ignore alpha) or a PNG stream (the compact form for
// the large sizes, read by everything since Windows Vista), always 8-bit RGBA even for an opaque
// image, since some readers of icons take nothing else. Entries are 1 to 256 pixels a side;
// 256 is written as 0 in the directory, as the format says.
//
// Pixels are written as they are: the caller converts them to sRGB first, since neither form
// inside an ICO says what colour space it is in.
//
// Threading: no state; any thread.

#include <QByteArray>
#include <QImage>
#include <QList>

class QVIcoWriter {
public:
    enum class Encoding { Bitmap, Png };

    struct Entry {
        QImage image;
        Encoding encoding = Encoding::Bitmap;
    };

    static constexpr int kMaxSide = 256;

    // The whole .ico file; empty, with the reason logged, when there is no entry, more than the
    // format can count, an entry is null or larger than kMaxSide, or a PNG cannot be encoded.
    static QByteArray encode(const QList<Entry> &entries);

    // One entry's data in the bitmap form; empty for a null image or one too large.
    static QByteArray bitmapEntry(const QImage &image);
};
