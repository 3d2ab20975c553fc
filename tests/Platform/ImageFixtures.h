#pragma once
// Image files the image-layer tests make for themselves, each as small as the case it shows.
// vips must have been started (VIPS_INIT) before the vips-based helpers are used.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <vips/vips8>

class ImageFixtures {
public:
    struct PdfPage {
        QSizeF size;   // the media box, points
        QColor colour; // painted over `fill`
        QRectF fill;   // in page points (origin bottom left); empty = the whole page
    };
    // A PDF with these pages, written out by hand (objects, cross-reference table, trailer).
    static QByteArray pdf(const QList<PdfPage> &pages);

    // An EPS whose header carries `comments` (bounding-box lines and the like, each ending in a
    // newline) and whose program fills `fill` (points) with `colour`.
    static QByteArray eps(const QByteArray &comments, const QRectF &fill, const QColor &colour);
    // The same PostScript in a DOS EPS binary: header, PostScript, and a stand-in preview.
    static QByteArray dosEps(const QByteArray &postScript);

    // A width x height image of one colour: 4 bands (RGBA) or 3 (RGB, alpha ignored).
    static vips::VImage solid(int width, int height, const QColor &colour, int bands = 4);
    // `top` stacked on `bottom`, marked as two pages of top's height.
    static vips::VImage twoPages(const vips::VImage &top, const vips::VImage &bottom);
    // Encodes with libvips, e.g. ".png", ".jpg[Q=95]", ".tif", ".gif", ".psd".
    static QByteArray save(const vips::VImage &image, const char *suffix);
    // An icns holding `images` (each written by Qt's icns writer), in that order.
    static QByteArray icns(const QList<QImage> &images);

    // A PNG with every chunk of `type` taken out.
    static QByteArray withoutPngChunk(const QByteArray &png, const char *type);
    // A PNG that is nothing but a header claiming width x height, the first bytes of image
    // data, and an end.
    static QByteArray pngHeaderOnly(quint32 width, quint32 height);
    // A Photoshop file header claiming width x height, with no image data.
    static QByteArray psdHeaderOnly(quint32 width, quint32 height);

    // Display P3 with its white-point tag renamed: lcms reads it (taking D50 for the missing
    // white), Qt refuses it.
    static QByteArray profileQtCannotRead();

    // A grey profile whose tone curve is a pure gamma of 1.8 (the generic RGB profile's red
    // curve as the grey one): mid grey 128 in it is 146 in sRGB.
    static QByteArray greyGamma18Profile();

    // The raw premultiplied pixel of a kCanvasFormat image.
    static QRgb pixel(const QImage &image, int x, int y);
    // qPremultiply of the colour.
    static QRgb premultiplied(const QColor &colour);
    // True when every channel (alpha included) is within `tolerance`.
    static bool near(QRgb a, QRgb b, int tolerance);
    // "#aarrggbb" for messages.
    static QByteArray hex(QRgb value);
    // "#actual is not #expected".
    static QByteArray differs(QRgb actual, QRgb expected);
};
