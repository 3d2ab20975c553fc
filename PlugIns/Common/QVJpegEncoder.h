#pragma once
// QVJpegEncoder: the JPEG files of the image-set export, through libjpeg-turbo directly. Qt's
// JPEG writer always halves the colour resolution (2 x 2 chroma subsampling), which at the
// highest quality still blurs the fine coloured edges an icon is made of; this one keeps every
// colour sample (4:4:4).
//
// Output: baseline JPEG, quality 100, 4:4:4, a JFIF header with the given density in dots per
// inch, and the image's ICC profile (none when it has no colour space: readers assume sRGB).
// The image is drawn over opaque white first: JPEG has no alpha.
//
// Threading: no state; any thread.

#include <QByteArray>
#include <QImage>

class QVJpegEncoder {
public:
    // Empty on failure (a null image, or one libjpeg refuses).
    static QByteArray encode(const QImage &image, int dotsPerInch = 72);
};
