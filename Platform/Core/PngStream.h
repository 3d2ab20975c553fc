#pragma once
// PngStream: a PNG decoded row by row with libpng, a large one straight into a box filter, so
// that a 16384 x 16384 file is shrunk to what the application uses in a few megabytes and at the
// speed of inflate alone, and a small one without starting the image engine. Internal to
// PlatformCore (ImageSource's bounded decode). Any thread.

#include <QColorSpace>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace platform::pngstream {

struct Result {
    enum class Status {
        Ok,
        NotHandled, // a PNG this reader leaves to the image engine (interlaced, a profile Qt
                    // cannot represent, grey with a profile): decode it the other way
        TooLarge,   // a side over the limit (`source` holds the size)
        Damaged,
    };
    Status status = Status::Damaged;
    QImage bitmap;       // Ok: kCanvasFormat, exactly the size asked for, colour space set
    QSize source;        // Ok, TooLarge: the file's size
    QSizeF points;       // Ok: the point size (pixels x 72 / dpi)
    QString sourceModel; // Ok: "Grey" for a grey file, else empty
};

// The PNG behind `fd` (read from its start) decoded and shrunk to fittedPixelSize(its size,
// fitSide) (Lanczos is not needed: an integer box shrink, premultiplied, then a smooth scale of
// less than twice); sides over maxSide are refused before any pixel is read.
Result decodeShrunk(int fd, int fitSide, int maxSide);

} // namespace platform::pngstream
