// rasterizeVector: a PDF page or an EPS drawn at exactly the pixel size asked for, stretched
// to fill it, on a transparent background.

#include "ImageFixtures.h"

#include "ColorConversion.h"
#include "Image.h"
#include "ImageSource.h"

#include <QTest>

using platform::ImageRep;
using F = ImageFixtures;

// Checks how a PDF or EPS rep is turned into a bitmap by drawing two-tone documents and reading
// pixels back. The small builders make the document and wrap it in an ImageRep, the data tables
// pair it with a target size, and checkHalves judges what comes out. Refusals go a separate way:
// there the result must be null and a matching warning must be logged. ImageRep is registered as a
// metatype because the refusal table stores whole reps in a test column.
Q_DECLARE_METATYPE(ImageRep)

class tst_VectorRasterizer : public QObject {
    Q_OBJECT

    static ImageRep pdfRep(const QByteArray &document, int page)
    {
        // The page count and bounds are fixed to suit twoPagePdf, whichever page is asked for.
        // Page 1 therefore carries bounds of 200 x 100 although it is 100 x 100, and page 2 can be
        // requested to go past the end.
        ImageRep rep;
        rep.kind = ImageRep::Kind::Pdf;
        rep.document = document;
        rep.page = page;
        rep.pageCount = 2;
        rep.bounds = QSizeF(200, 100);
        return rep;
    }

    static ImageRep epsRep(const QByteArray &document)
    {
        ImageRep rep;
        rep.kind = ImageRep::Kind::Eps;
        rep.document = document;
        rep.bounds = QSizeF(100, 50);
        return rep;
    }

    // Page 0 is 200 x 100 with its left half red, page 1 is 100 x 100 with its left half blue:
    // the colour boundary stays at half the width however the page is stretched.
    static QByteArray twoPagePdf()
    {
        // Different colours tell the pages apart: drawing page 0 when page 1 was wanted gives red
        // where blue is expected.
        return F::pdf({{QSizeF(200, 100), Qt::red, QRectF(0, 0, 100, 100)},
                       {QSizeF(100, 100), Qt::blue, QRectF(0, 0, 50, 100)}});
    }

    // Bounding box 10 20 110 70 (not at the origin), its left half red.
    static QByteArray eps(const QByteArray &comments = "%%BoundingBox: 10 20 110 70\n")
    {
        return F::eps(comments, QRectF(10, 20, 50, 50), Qt::red);
    }

    // Left quarter in `colour`, right quarter transparent.
    static void checkHalves(const QImage &image, const QSize &pixels, QRgb colour)
    {
        // Size comes first: a failed check returns from this helper, so the pixels below are read
        // only from an image of the expected size.
        QCOMPARE(image.size(), pixels);
        QCOMPARE(image.format(), platform::kCanvasFormat);
        QCOMPARE(image.colorSpace(), platform::sRGBColorSpace());
        const int y = pixels.height() / 2;
        // Quarter points stay clear of the colour boundary, where a pixel may be blended. At 7 x
        // 13 the samples are x = 1 and x = 5 in row 6, while the boundary falls at 3.5.
        const QRgb left = F::pixel(image, pixels.width() / 4, y);
        const QRgb right = F::pixel(image, pixels.width() * 3 / 4, y);
        QVERIFY2(F::near(left, colour, 2), F::hex(left).constData());
        // Exactly zero, with no tolerance: even a faint background or a stray alpha value fails.
        QVERIFY2(right == 0, F::hex(right).constData());
    }

private Q_SLOTS:
    void pdfPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QRgb>("colour");

        QTest::newRow("first page at its own size") << 0 << QSize(200, 100) << qRgb(255, 0, 0);
        QTest::newRow("first page smaller") << 0 << QSize(64, 32) << qRgb(255, 0, 0);
        QTest::newRow("first page stretched tall") << 0 << QSize(30, 90) << qRgb(255, 0, 0);
        QTest::newRow("second page") << 1 << QSize(50, 80) << qRgb(0, 0, 255);
        QTest::newRow("second page larger than drawn") << 1 << QSize(300, 120)
                                                       << qRgb(0, 0, 255);
    }

    void pdfPage()
    {
        QFETCH(int, page);
        QFETCH(QSize, pixels);
        QFETCH(QRgb, colour);
        checkHalves(platform::rasterizeVector(pdfRep(twoPagePdf(), page), pixels), pixels, colour);
    }

    // The path the kit takes: an opened PDF drawn through the image.
    void pdfThroughImage()
    {
        const platform::ImageLoadResult opened = platform::ImageSource::loadData(twoPagePdf());
        QVERIFY2(opened.ok(), qPrintable(opened.error));
        // The fractional width must be cut down, not rounded: 48.9 gives 48 pixels, not 49.
        checkHalves(opened.image.cgImageForProposedRect(QRectF(0, 0, 48.9, 24)), QSize(48, 24),
                    qRgb(255, 0, 0));
    }

    void epsExactSize_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QSize>("pixels");

        QTest::newRow("at its own size") << eps() << QSize(100, 50);
        QTest::newRow("square") << eps() << QSize(40, 40);
        QTest::newRow("odd and tiny") << eps() << QSize(7, 13);
        QTest::newRow("wide") << eps() << QSize(333, 17);
        // The integer box is one point larger each way, 101 x 51, while the high-resolution one is
        // 100 x 50 and agrees with the bounds set in epsRep.
        QTest::newRow("high-resolution box")
            << eps("%%BoundingBox: 10 20 111 71\n%%HiResBoundingBox: 10 20 110 70\n")
            << QSize(64, 64);
        QTest::newRow("dos eps binary") << F::dosEps(eps()) << QSize(90, 30);
    }

    void epsExactSize()
    {
        QFETCH(QByteArray, document);
        QFETCH(QSize, pixels);
        checkHalves(platform::rasterizeVector(epsRep(document), pixels), pixels, qRgb(255, 0, 0));
    }

    void refuses_data()
    {
        QTest::addColumn<ImageRep>("rep");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QString>("warning"); // what the log must say

        QTest::newRow("empty size") << pdfRep(twoPagePdf(), 0) << QSize(0, 10) << "refusing";
        QTest::newRow("negative size") << epsRep(eps()) << QSize(10, -1) << "refusing";
        // The other side is a single pixel, so the area stays tiny and it is the side length that
        // has to be refused.
        QTest::newRow("pdf wider than the limit")
            << pdfRep(twoPagePdf(), 0) << QSize(platform::kMaxImageSide + 1, 1) << "refusing";
        QTest::newRow("eps taller than the limit")
            << epsRep(eps()) << QSize(1, platform::kMaxImageSide + 1) << "refusing";
        // Pages count from zero, so in a two-page document 2 is the first index that does not
        // exist.
        QTest::newRow("page past the end") << pdfRep(twoPagePdf(), 2) << QSize(10, 10)
                                           << "cannot draw PDF page 2";
        QTest::newRow("eps that fails")
            << epsRep("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 9 9\nnosuchoperator\n")
            << QSize(10, 10) << "Ghostscript failed";
        // Killed once past what one page can need, long before the time-out.
        QTest::newRow("eps flooding pages")
            << epsRep("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 9 9\n"
                      "{ systemdict /showpage get exec } loop\n")
            << QSize(10, 10) << "too much output";
        QTest::newRow("eps flooding messages")
            << epsRep("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 9 9\n"
                      "{ (chatter chatter chatter chatter chatter chatter\\n) print } loop\n")
            << QSize(10, 10) << "too many messages";
        QTest::newRow("bitmap") << ImageRep::fromBitmap(QImage(4, 4, QImage::Format_RGB32))
                                << QSize(4, 4) << "bitmap";
    }

    void refuses()
    {
        QFETCH(ImageRep, rep);
        QFETCH(QSize, pixels);
        QFETCH(QString, warning);
        // Must be set up before the call: QTest then swallows the warning and fails the test if it
        // never comes. Escaping makes the text match literally, anywhere in the message.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QRegularExpression::escape(warning)));
        QVERIFY(platform::rasterizeVector(rep, pixels).isNull());
    }
};

QTEST_GUILESS_MAIN(tst_VectorRasterizer)
#include "tst_VectorRasterizer.moc"
