/*
 * Compares LanczosResampler::resize with a slow Lanczos-3 resize written here in doubles, and
 * checks properties that need no reference: exact identity, flat colour staying flat, clean edges,
 * and a null result for unusable input. In the comparison a test image is drawn from a kind and a
 * size, goes through both resizers, and the largest channel difference decides. The reference
 * turns each axis into a list of weighted source pixels, then filters rows first and columns
 * second. Pixels are handled as premultiplied 32-bit values throughout, so a colour channel must
 * not exceed its alpha.
 */
#include "LanczosResampler.h"

#include "Image.h"

#include <QColorSpace>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The filter written out plainly in doubles, as the resampler's header defines it: this is
// what the fixed-point code must match to within one level.
double lanczos3(double x)
{
    // The formula below is 0/0 at zero; its limit there is 1.
    if (x == 0.0)
        return 1.0;
    if (std::abs(x) >= 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    // This is sinc(x) * sinc(x / 3) with the two denominators merged, which is where the factor 3
    // comes from. At x = 1.5 the sines are -1 and 1, giving -3 / 22.2, about -0.135: such negative
    // lobes are why results can leave 0..255.
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// One source pixel's share in an output pixel. The index is already clamped to the image, so users
// need no bounds check, and several taps of one output may name the same pixel.
struct Tap {
    int index;
    double weight;
};

// For each output, its taps with border clamping, normalised to sum to one.
std::vector<std::vector<Tap>> axisTaps(int in, int out)
{
    const double scale = double(in) / out;
    // Shrinking stretches the kernel over the source pixels each output covers; enlarging keeps it
    // at its natural width. From 1024 to 16 the scale is 64 and the support 192 pixels each way;
    // from 100 to 256 the support stays 3.
    const double filterScale = std::max(scale, 1.0);
    const double support = 3.0 * filterScale;
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
        // Pixel centres lie at half coordinates, so both ends of the mapping shift by 0.5. From
        // 1024 to 16, output 0 is centred at 0.5 * 64 - 0.5 = 31.5, the middle of source pixels 0
        // to 63.
        const double centre = (i + 0.5) * scale - 0.5;
        double sum = 0.0;
        for (int j = int(std::ceil(centre - support)); j <= int(std::floor(centre + support)); ++j) {
            const double w = lanczos3((j - centre) / filterScale);
            // The weight comes from the unclamped position; only the index is clamped. For that
            // centre of 31.5, j runs from -160 to 223, and the taps from -160 to 0 all read pixel
            // 0. Dropping the outside ones instead would give a different border.
            taps[size_t(i)].push_back({std::clamp(j, 0, in - 1), w});
            sum += w;
        }
        // Sampled kernel values do not add up to one by themselves: at a scale of 64 they add up
        // to about 64. Dividing by the sum keeps brightness and alpha unchanged.
        for (Tap &t : taps[size_t(i)])
            t.weight /= sum;
    }
    return taps;
}

QImage referenceResize(const QImage &source, const QSize &size)
{
    const QImage src = source.convertToFormat(platform::kCanvasFormat);
    const int inW = src.width();
    const int inH = src.height();
    const auto columns = axisTaps(inW, size.width());
    const auto rows = axisTaps(inH, size.height());

    // Horizontal, then vertical, in doubles throughout: no intermediate rounding or clipping.
    std::vector<double> mid(size_t(inH) * size_t(size.width()) * 4, 0.0);
    // Every source row is filtered, because the vertical pass may draw on any of them. The buffer
    // therefore has the source's height but the output's width, with four doubles a pixel.
    for (int y = 0; y < inH; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            double *m = &mid[(size_t(y) * size_t(size.width()) + size_t(x)) * 4];
            for (const Tap &t : columns[size_t(x)]) {
                const QRgb p = line[t.index];
                m[0] += t.weight * qRed(p);
                m[1] += t.weight * qGreen(p);
                m[2] += t.weight * qBlue(p);
                m[3] += t.weight * qAlpha(p);
            }
        }
    }
    QImage out(size, platform::kCanvasFormat);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            double v[4] = {0, 0, 0, 0};
            for (const Tap &t : rows[size_t(y)]) {
                // Here the tap index is a source row, and x is already an output column.
                const double *m = &mid[(size_t(t.index) * size_t(size.width()) + size_t(x)) * 4];
                for (int c = 0; c < 4; ++c)
                    v[c] += t.weight * m[c];
            }
            // Rounding and clipping happen once, after both passes. A sum of -3.2, left by a
            // negative lobe, rounds to -3 and becomes 0.
            int q[4];
            for (int c = 0; c < 4; ++c)
                q[c] = std::clamp(int(std::floor(v[c] + 0.5)), 0, 255);
            // Ringing can lift a colour above its alpha, which is not a valid premultiplied pixel.
            // Red 255 with alpha 250 is stored as 250, 250.
            line[x] = qRgba(std::min(q[0], q[3]), std::min(q[1], q[3]), std::min(q[2], q[3]), q[3]);
        }
    }
    return out;
}

// Largest difference of any channel, and where, for the failure message.
int maxDifference(const QImage &a, const QImage &b, QPoint *where)
{
    // Both images must have the same size and 32-bit pixels, since b is read at a's coordinates.
    // The point is written only when a difference is found, and the first of several equal ones is
    // kept.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(la[x]) - qRed(lb[x])),
                                    std::abs(qGreen(la[x]) - qGreen(lb[x])),
                                    std::abs(qBlue(la[x]) - qBlue(lb[x])),
                                    std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
            if (d > worst) {
                worst = d;
                *where = QPoint(x, y);
            }
        }
    }
    return worst;
}

// Noise in every channel, alpha included: the most ringing the kernel can produce.
QImage randomImage(int w, int h)
{
    // The seed depends only on the size, so a failing row gets the same noise when it is run
    // again.
    QRandomGenerator rng(20240611u + uint(w) * 7919u + uint(h));
    QImage image(w, h, platform::kCanvasFormat);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Alpha is drawn first and limits the colours: bounded(a + 1) gives 0 to a, so the
            // pixel is valid premultiplied data.
            const int a = rng.bounded(256);
            line[x] = qRgba(rng.bounded(a + 1), rng.bounded(a + 1), rng.bounded(a + 1), a);
        }
    }
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// What icons are made of: hard opaque edges on transparency, one-pixel detail, smooth ramps and
// translucency, placed off the resampling grid.
QImage structuredImage(int w, int h)
{
    QImage image(w, h, platform::kCanvasFormat);
    // A new QImage holds undefined pixels, and the painter blends onto what is there.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRectF(0.1 * w, 0.1 * h, 0.37 * w, 0.33 * h), QColor(255, 0, 0));
    // Columns alternate between black and transparent, the finest pattern a pixel grid can hold.
    // At a width of 1 the loop does not run at all.
    for (int x = int(0.55 * w); x < int(0.95 * w); x += 2)
        p.fillRect(x, int(0.05 * h), 1, int(0.4 * h), QColor(0, 0, 0));
    QLinearGradient ramp(0, 0.5 * h, w, h);
    ramp.setColorAt(0, QColor(0, 80, 255, 255));
    ramp.setColorAt(1, QColor(255, 255, 0, 40));
    p.fillRect(QRectF(0.05 * w, 0.55 * h, 0.5 * w, 0.4 * h), ramp);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 200, 60, 150));
    p.drawEllipse(QRectF(0.6 * w, 0.55 * h, 0.33 * w, 0.4 * h));
    p.end();
    // Unlike the noise image's sRGB, this is Display P3, so a resizer that put one fixed colour
    // space on its results would fail the colour space checks.
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    return image;
}

// Any kind other than "random" gives the structured image.
QImage testImage(const QString &kind, const QSize &size)
{
    return kind == QLatin1String("random") ? randomImage(size.width(), size.height())
                                           : structuredImage(size.width(), size.height());
}

} // namespace

// Each function ending in _data supplies the rows for the test of the same name, which Qt Test
// runs once per row.
class tst_LanczosResampler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sixteen size pairs for two image kinds make 32 rows. In the row for centres on pixels, going
    // from 37 to 49 puts output row 24 at 24.5 * 37 / 49 - 0.5 = 18 exactly; the kernel is zero at
    // the other whole distances, so one tap is left.
    void matchesReference_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        const QSize big(1024, 1024);
        const QList<std::tuple<const char *, QSize, QSize>> sizes = {
            {"1024 to 16", big, QSize(16, 16)},
            {"1024 to 32", big, QSize(32, 32)},
            {"1024 to 64", big, QSize(64, 64)},
            {"1024 to 128", big, QSize(128, 128)},
            {"1024 to 256", big, QSize(256, 256)},
            {"1024 to 512", big, QSize(512, 512)},
            {"1024 to 1000", big, QSize(1000, 1000)},
            {"100 up to 256", QSize(100, 100), QSize(256, 256)},
            {"1000x600 to 128x77", QSize(1000, 600), QSize(128, 77)},
            {"up one axis, down the other", QSize(37, 300), QSize(101, 29)},
            {"1 to 5", QSize(1, 1), QSize(5, 5)},
            {"5 to 1", QSize(5, 5), QSize(1, 1)},
            {"odd widths", QSize(9, 7), QSize(3, 11)},
            {"4 up to 9", QSize(4, 4), QSize(9, 9)},
            {"tiny, mixed", QSize(2, 6), QSize(7, 3)},
            // Some output centres fall on source pixels, where the window shrinks to one tap.
            {"centres on pixels", QSize(19, 37), QSize(36, 49)},
        };
        for (const QString &kind : {QStringLiteral("random"), QStringLiteral("structured")}) {
            for (const auto &[name, from, to] : sizes)
                QTest::addRow("%s %s", qPrintable(kind), name) << kind << from << to;
        }
    }
    void matchesReference()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const QImage source = testImage(kind, from);
        const QImage result = LanczosResampler::resize(source, to);
        // The size is checked before the pixels, because the comparison walks both images with one
        // set of coordinates.
        QCOMPARE(result.size(), to);
        QCOMPARE(result.format(), platform::kCanvasFormat);
        QCOMPARE(result.colorSpace(), source.colorSpace());
        QPoint where;
        const int worst = maxDifference(result, referenceResize(source, to), &where);
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("off by %1 at (%2, %3)")
                                            .arg(worst).arg(where.x()).arg(where.y())));
    }

    // A source in another format is converted first; the result is still the canvas format.
    void convertsOtherFormats()
    {
        // RGBA8888 has straight alpha and another channel layout, so filtering its bytes
        // unconverted would give visibly different pixels.
        const QImage straight = structuredImage(300, 200).convertToFormat(QImage::Format_RGBA8888);
        const QImage result = LanczosResampler::resize(straight, QSize(64, 47));
        QCOMPARE(result.format(), platform::kCanvasFormat);
        QCOMPARE(result.colorSpace(), straight.colorSpace());
        QPoint where;
        QVERIFY(maxDifference(result, referenceResize(straight, QSize(64, 47)), &where) <= 1);
    }

    void identityIsExact_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("random") << QStringLiteral("random") << platform::kCanvasFormat;
        QTest::newRow("structured") << QStringLiteral("structured") << platform::kCanvasFormat;
        QTest::newRow("structured, RGBA8888")
            << QStringLiteral("structured") << QImage::Format_RGBA8888;
    }
    // At equal sizes each output centre is a source pixel, where the kernel is 1, and its
    // neighbours at whole distances weigh 0. The copy must thus be exact, with no tolerance of one
    // level. The expected image is converted too, as the result comes in the canvas format.
    void identityIsExact()
    {
        QFETCH(QString, kind);
        QFETCH(QImage::Format, format);
        const QImage source = testImage(kind, QSize(1024, 1024)).convertToFormat(format);
        const QImage result = LanczosResampler::resize(source, source.size());
        QCOMPARE(result, source.convertToFormat(platform::kCanvasFormat));
        QCOMPARE(result.format(), platform::kCanvasFormat);
        QCOMPARE(result.colorSpace(), source.colorSpace());
    }

    // The weights sum to exactly one, and the border repeats: a flat image stays flat to the
    // last pixel of every edge, whatever the scale.
    void constantStaysConstant_data()
    {
        QTest::addColumn<QRgb>("colour"); // premultiplied
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        const QList<std::tuple<const char *, QSize, QSize>> sizes = {
            {"down", QSize(300, 300), QSize(16, 16)},
            {"slightly down", QSize(300, 300), QSize(291, 291)},
            {"up", QSize(30, 30), QSize(257, 257)},
            {"mixed", QSize(97, 61), QSize(13, 200)},
            {"to one pixel", QSize(97, 61), QSize(1, 1)},
            {"from one pixel", QSize(1, 1), QSize(7, 3)},
        };
        for (const auto &[name, from, to] : sizes) {
            // Alpha 255 cannot go any higher, so a slightly too large sum would be clipped there
            // unnoticed; alpha 128 shows an error in either direction.
            QTest::addRow("opaque, %s", name) << qRgba(200, 100, 50, 255) << from << to;
            QTest::addRow("alpha 128, %s", name) << qRgba(128, 60, 0, 128) << from << to;
        }
    }
    void constantStaysConstant()
    {
        QFETCH(QRgb, colour);
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QImage source(from, platform::kCanvasFormat);
        // This fill stores the 32-bit value as it stands, so the colour has to be premultiplied
        // already.
        source.fill(colour);
        const QImage result = LanczosResampler::resize(source, to);
        QCOMPARE(result.size(), to);
        for (int y = 0; y < to.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(result.constScanLine(y));
            for (int x = 0; x < to.width(); ++x) {
                if (line[x] != colour)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                         .arg(x).arg(y).arg(line[x], 8, 16).arg(colour, 8, 16)));
            }
        }
    }

    // Filtering premultiplied pixels keeps transparent black out of the edge of an opaque
    // shape: the edge fades in alpha only, never darkens.
    void noDarkFringe_data()
    {
        // The shape's left edge at 77 falls inside an output pixel at 16, 37 and 128, which gives
        // partly covered pixels to look at.
        QTest::addColumn<QSize>("to");
        QTest::newRow("16") << QSize(16, 16);
        QTest::newRow("37") << QSize(37, 37);
        QTest::newRow("128") << QSize(128, 128);
        QTest::newRow("up to 700x500") << QSize(700, 500);
    }
    void noDarkFringe()
    {
        QFETCH(QSize, to);
        QImage source(256, 256, platform::kCanvasFormat);
        source.fill(Qt::transparent);
        // The temporary painter ends with this statement, so drawing is finished before the image
        // is read.
        QPainter(&source).fillRect(QRect(77, 90, 101, 83), QColor(255, 0, 0));
        const QImage result = LanczosResampler::resize(source, to);
        int edgePixels = 0;
        for (int y = 0; y < to.height(); ++y) {
            for (int x = 0; x < to.width(); ++x) {
                // Dividing alpha out again shows the edge's real colour. Half coverage stored as
                // red 128, alpha 128 comes back as 255; filtering straight colours against
                // transparent black would leave a red of about 128 instead.
                const QRgb p = qUnpremultiply(reinterpret_cast<const QRgb *>(result.constScanLine(y))[x]);
                // A fully transparent pixel has no colour to judge.
                if (qAlpha(p) == 0)
                    continue;
                edgePixels += qAlpha(p) < 255;
                if (qRed(p) < 250 || qGreen(p) > 5 || qBlue(p) > 5)
                    QFAIL(qPrintable(QStringLiteral("fringe at (%1, %2): %3")
                                         .arg(x).arg(y).arg(p, 8, 16)));
            }
        }
        QVERIFY(edgePixels > 0); // the check saw the edge at all
    }

    void nullCases_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QSize>("to");
        // A valid source, so that the bad size alone must produce the null result.
        QImage image(8, 8, platform::kCanvasFormat);
        image.fill(Qt::white);
        QTest::newRow("null source") << QImage() << QSize(4, 4);
        QTest::newRow("zero width") << image << QSize(0, 4);
        QTest::newRow("negative height") << image << QSize(4, -1);
        // A default QSize is -1 by -1.
        QTest::newRow("invalid size") << image << QSize();
    }
    void nullCases()
    {
        QFETCH(QImage, source);
        QFETCH(QSize, to);
        QVERIFY(LanczosResampler::resize(source, to).isNull());
    }
};

// Drawing shapes into a QImage needs no QGuiApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_LanczosResampler)
#include "tst_LanczosResampler.moc"
