#pragma once
// What the tests of the source-image view and its model share: a source picture drawn here, the
// pixel size an image carries, and a text of the strings table.

#include "Image.h"
#include "Strings.h"

#include <QColor>
#include <QColorSpace>
#include <QImage>
#include <QSize>

namespace sourceimagetest {

// A w x h picture of one colour, in sRGB.
inline QImage canvas(int width, int height, QColor colour = QColor(200, 40, 40))
{
    QImage image(width, height, platform::kCanvasFormat);
    image.fill(colour);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// The pixel size of the image's first representation; empty for an image without one.
inline QSize pixels(const platform::Image &image)
{
    const QList<platform::ImageRep> &reps = image.representations();
    return reps.isEmpty() ? QSize() : reps.constFirst().bitmap.size();
}

inline QString localized(const char *key)
{
    return platform::localizedString("QVInterfaceString", QString::fromLatin1(key));
}

} // namespace sourceimagetest
