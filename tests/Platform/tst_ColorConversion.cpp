// Colour conversion: the right colours out of Qt's and lcms' paths, alpha and premultiplying
// right, identity conversions free, retagging byte-exact.

#include "ImageFixtures.h"

#include "ColorConversion.h"
#include "Image.h"

#include <QTest>

using platform::RenderingIntent;
using F = ImageFixtures;

// Lets the intent travel as a column of the data table below.
Q_DECLARE_METATYPE(RenderingIntent)

class tst_ColorConversion : public QObject {
    Q_OBJECT

    static QImage canvas(QRgb premultiplied, const QColorSpace &space)
    {
        // The pixel is taken as already premultiplied, so half-transparent red is passed as
        // qRgba(128, 0, 0, 128).
        QImage image(4, 3, platform::kCanvasFormat);
        image.fill(premultiplied);
        // A profile Qt cannot apply reports itself invalid but still carries its ICC bytes, and
        // the lcms rows need it on the image. Only a space with neither leaves the canvas
        // untagged.
        if (space.isValid() || !space.iccProfile().isEmpty())
            image.setColorSpace(space);
        return image;
    }

private Q_SLOTS:
    void sameSpaceIsShared()
    {
        for (const QColorSpace &space :
             {platform::sRGBColorSpace(), platform::genericRGBColorSpace()}) {
            const QImage image = canvas(qRgb(10, 200, 30), space);
            const QImage out = platform::convertToColorSpace(image, space);
            // Equal addresses show that no pixels were copied. constBits() is needed, as bits()
            // would detach a shared image and make them differ.
            QCOMPARE(out.constBits(), image.constBits());
            QCOMPARE(out.colorSpace(), space);
        }
        // Untagged pixels are sRGB already: same values, now tagged.
        const QImage untagged = canvas(qRgb(10, 200, 30), QColorSpace());
        const QImage out = platform::convertToColorSpace(untagged, platform::sRGBColorSpace());
        QCOMPARE(out.colorSpace(), platform::sRGBColorSpace());
        QCOMPARE(F::pixel(out, 0, 0), qRgb(10, 200, 30));
    }

    // In the translucent row, (128, 0, 0) at alpha 128 unpremultiplies to full red, which is (234,
    // 51, 35) in Display P3. Scaled by 128/255 that gives (117, 26, 18).
    void converts_data()
    {
        QTest::addColumn<QColorSpace>("from");
        QTest::addColumn<QColorSpace>("to");
        QTest::addColumn<RenderingIntent>("intent");
        QTest::addColumn<QRgb>("in");       // premultiplied
        QTest::addColumn<QRgb>("expected"); // premultiplied
        QTest::addColumn<int>("tolerance");

        const QColorSpace srgb = platform::sRGBColorSpace();
        const QColorSpace p3(QColorSpace::DisplayP3);
        const QColorSpace generic = platform::genericRGBColorSpace();
        const RenderingIntent byDefault = RenderingIntent::Default;
        const RenderingIntent absolute = RenderingIntent::AbsoluteColorimetric;
        // sRGB's red lies inside Display P3 at (0.9175, 0.2003, 0.1387).
        const QRgb srgbRedInP3 = qRgb(234, 51, 35);

        // The expected pixel is the linear-free encoding above times 255: 0.9175 gives 234, 0.2003
        // gives 51 and 0.1387 gives 35. The tolerance of 2 leaves room for rounding.
        QTest::newRow("srgb red into p3") << srgb << p3 << byDefault << qRgb(255, 0, 0)
                                          << srgbRedInP3 << 2;
        QTest::newRow("and back") << p3 << srgb << byDefault << srgbRedInP3 << qRgb(255, 0, 0)
                                  << 2;
        QTest::newRow("untagged counts as srgb") << QColorSpace() << p3 << byDefault
                                                 << qRgb(255, 0, 0) << srgbRedInP3 << 2;
        // Same white, so grey stays grey; 128 is 0.2158 linear, 0.2158^(1/1.8) = 0.426 = 109.
        QTest::newRow("grey into generic rgb, gamma 1.8")
            << srgb << generic << byDefault << qRgb(128, 128, 128) << qRgb(109, 109, 109) << 1;
        // Converting the premultiplied values as they are would give (124, 22, 14).
        QTest::newRow("translucent: unpremultiplied, converted, premultiplied again")
            << srgb << p3 << byDefault << qRgba(128, 0, 0, 128) << qRgba(117, 26, 18, 128) << 1;

        // Through lcms: absolute colorimetric, and a profile Qt cannot apply.
        QTest::newRow("lcms: absolute colorimetric") << srgb << p3 << absolute << qRgb(255, 0, 0)
                                                     << srgbRedInP3 << 2;
        QTest::newRow("lcms: grey into generic rgb") << srgb << generic << absolute
                                                     << qRgb(128, 128, 128)
                                                     << qRgb(109, 109, 109) << 1;
        // This is Display P3 in all but the renamed tag, so Display P3 values go in and the sRGB
        // ones are expected out.
        const QColorSpace unreadable = QColorSpace::fromIccProfile(F::profileQtCannotRead());
        QTest::newRow("lcms: profile Qt cannot apply")
            << unreadable << srgb << byDefault << srgbRedInP3 << qRgb(255, 0, 0) << 2;
        // Expected: Qt's own reading of the same colour as Display P3.
        QImage reference(1, 1, platform::kCanvasFormat);
        reference.fill(qRgb(200, 100, 50));
        reference.setColorSpace(p3);
        // Worked out on an opaque pixel, where premultiplying changes nothing. The row below then
        // applies alpha 128 to both the input and this result.
        const QRgb inSrgb = reference.convertedToColorSpace(srgb).pixel(0, 0);
        QTest::newRow("lcms: translucent")
            << unreadable << srgb << byDefault << qPremultiply(qRgba(200, 100, 50, 128))
            << qPremultiply(qRgba(qRed(inSrgb), qGreen(inSrgb), qBlue(inSrgb), 128)) << 2;
        // At alpha 0 there is no colour to recover by dividing, and the result must be exactly
        // zero, so no tolerance is given.
        QTest::newRow("lcms: transparent stays transparent")
            << unreadable << srgb << byDefault << qRgba(0, 0, 0, 0) << qRgba(0, 0, 0, 0) << 0;
    }

    // Runs each row through both forms of the conversion: the one that returns a new image, and
    // the one that writes into an image it is given. The second is compared with the first byte
    // for byte, without tolerance.
    void converts()
    {
        QFETCH(QColorSpace, from);
        QFETCH(QColorSpace, to);
        QFETCH(RenderingIntent, intent);
        QFETCH(QRgb, in);
        QFETCH(QRgb, expected);
        QFETCH(int, tolerance);

        const QImage out = platform::convertToColorSpace(canvas(in, from), to, intent);
        QCOMPARE(out.size(), QSize(4, 3));
        QCOMPARE(out.format(), platform::kCanvasFormat);
        QCOMPARE(out.colorSpace(), to);
        const QRgb actual = F::pixel(out, 2, 1);
        QVERIFY2(F::near(actual, expected, tolerance),
                 F::differs(actual, expected).constData());

        // The same conversion written straight into rows 2 to 4 of a larger image, which keeps
        // its other rows.
        QImage whole(4, 7, platform::kCanvasFormat);
        whole.fill(qRgb(1, 2, 3));
        // A view on whole's own memory, not a copy: it starts at row 2, is three rows high and
        // uses whole's stride. What the conversion writes through it therefore lands in `whole`.
        QImage rows(whole.scanLine(2), 4, 3, whole.bytesPerLine(), platform::kCanvasFormat);
        QVERIFY(platform::convertToColorSpace(canvas(in, from), to, rows, intent));
        // 16 bytes are one full row, 4 pixels of 4 bytes.
        for (int y = 0; y < 3; ++y)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(whole.constScanLine(2 + y)), 16),
                     QByteArray(reinterpret_cast<const char *>(out.constScanLine(y)), 16));
        // Rows 1 and 5 lie directly against the written ones, so a conversion running one row over
        // in either direction would show here.
        QCOMPARE(F::pixel(whole, 3, 1), qRgb(1, 2, 3));
        QCOMPARE(F::pixel(whole, 0, 5), qRgb(1, 2, 3));
        // Two rows cannot take a three-row source; the call must answer false.
        QImage wrongSize(4, 2, platform::kCanvasFormat);
        QVERIFY(!platform::convertToColorSpace(canvas(in, from), to, wrongSize, intent));
    }

    // Other formats come out in the canvas format, tagged.
    void convertsOtherFormats()
    {
        // Untagged, so 128 is read as sRGB grey and comes out as 109, like the grey rows of the
        // table.
        QImage grey(5, 5, QImage::Format_Grayscale8);
        grey.fill(128);
        const QImage out = platform::convertToColorSpace(grey, platform::genericRGBColorSpace());
        QCOMPARE(out.format(), platform::kCanvasFormat);
        QVERIFY(F::near(F::pixel(out, 4, 4), qRgb(109, 109, 109), 1));
    }

    // Qt reads a grey profile as if it were RGB; lcms applies it as grey.
    void convertsGreyWithProfile()
    {
        QImage grey(5, 5, QImage::Format_Grayscale8);
        grey.fill(128);
        // The profile's curve makes 128 mean (128/255)^1.8 = 0.289 linear, which sRGB encodes as
        // 146. Ignoring the profile would leave it at 128.
        grey.setColorSpace(QColorSpace::fromIccProfile(F::greyGamma18Profile()));
        const QImage out = platform::convertToColorSpace(grey, platform::sRGBColorSpace());
        QCOMPARE(out.format(), platform::kCanvasFormat);
        QCOMPARE(out.colorSpace(), platform::sRGBColorSpace());
        QVERIFY2(F::near(F::pixel(out, 2, 2), qRgb(146, 146, 146), 2),
                 F::hex(F::pixel(out, 2, 2)).constData());
    }

    // A null image gives a null result. So does an image with a target that holds no colour space,
    // and that case also warns.
    void refusesNothingToConvert()
    {
        QVERIFY(platform::convertToColorSpace(QImage(), platform::sRGBColorSpace()).isNull());
        // Must come before the call that warns, and fails the test if the warning is missing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("target colour space"));
        QVERIFY(platform::convertToColorSpace(canvas(0, {}), QColorSpace()).isNull());
    }

    void retagKeepsBytes()
    {
        // Translucent pixels that differ in colour and alpha, with alpha running from 40 to 160.
        // Unpremultiplying and premultiplying again would round some of them, so a retag that went
        // through a conversion would not keep the bytes.
        QImage image(7, 5, QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qPremultiply(qRgba(x * 30, y * 50, 77, 40 + x * 20)));
        image.setColorSpace(platform::sRGBColorSpace());
        const QColorSpace p3(QColorSpace::DisplayP3);

        const QImage out = platform::retagColorSpace(image, p3);
        QCOMPARE(out.colorSpace(), p3);
        QCOMPARE(out.format(), image.format());
        QCOMPARE(out.size(), image.size());
        // Compares the whole buffer, 5 rows of 28 bytes, rather than pixels read back one by one.
        QVERIFY(memcmp(out.constBits(), image.constBits(), size_t(image.sizeInBytes())) == 0);
        QCOMPARE(image.colorSpace(), platform::sRGBColorSpace()); // the original is untouched
    }

    void genericRgbIsGamma18()
    {
        const QColorSpace generic = platform::genericRGBColorSpace();
        QVERIFY(generic.isValid());
        // The curve must be known to Qt as a plain gamma, since the exponent checked next
        // describes the curve only in that case.
        QCOMPARE(generic.transferFunction(), QColorSpace::TransferFunction::Gamma);
        QCOMPARE(generic.gamma(), 1.8f);
        QVERIFY(generic != platform::sRGBColorSpace());
    }
};

QTEST_GUILESS_MAIN(tst_ColorConversion)
#include "tst_ColorConversion.moc"
