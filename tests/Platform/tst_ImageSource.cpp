// ImageSource: every format the open panel offers decodes, by content, with size, point size,
// colour, orientation and colour profile right; bad input ends in an error, never a crash or a
// hang.

#include "ImageFixtures.h"

#include "ColorConversion.h"
#include "ImageSource.h"

#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using platform::Image;
using platform::ImageRep;
using platform::ImageSource;
using vips::VImage;
using F = ImageFixtures;

// Feeds generated images and deliberately broken files to ImageSource and checks what comes back:
// an image with its representations, or an error text. The _data slots build inputs with the
// ImageFixtures helpers and pair them with expected values; the slot of the same name fetches and
// compares one row at a time. Bytes go straight to loadData, while cases about names or files on
// disk are written to a shared temporary folder and read by loadFile. libvips has to be started
// before the fixtures use it, which initTestCase does because Qt Test runs it first.
Q_DECLARE_METATYPE(ImageRep::Kind)

class tst_ImageSource : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the class, so two files written under the same name overwrite each
    // other. The folder and its contents go when the test object is destroyed.
    QTemporaryDir m_dir;

    // Returns the full path so that a call can stand directly in a data row. A failed or short
    // write aborts the whole run through qFatal, since a row built on a partial file would test
    // something else. The file is closed when the function returns, before a loader opens it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // The GIF with its first frame's data cut to two sub-blocks, then ended properly (block
    // terminator, trailer): a decoder that does not count the pixels fills in the rest.
    static QByteArray gifFrameCutShort(const QByteArray &gif)
    {
        // Byte 10 holds the screen flags. The 6-byte signature and 7-byte screen descriptor make
        // 13 bytes, and a colour table follows if the top bit is set. With 7 in the low three bits
        // the table has 2 << 7 = 256 entries of 3 bytes, so the next block starts at 13 + 768 =
        // 781.
        const uchar flags = uchar(gif[10]);
        qsizetype at = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
        // An extension is the byte 0x21, a label, then sub-blocks that each start with their
        // length; a zero length ends the chain. The two added here step over 0x21 and the label,
        // and the last increment steps over the zero.
        while (gif[at] == 0x21) { // extensions
            at += 2;
            while (gif[at])
                at += uchar(gif[at]) + 1;
            ++at;
        }
        // What follows the extensions is taken to be an image descriptor of 10 bytes, whose last
        // byte says whether the frame has its own colour table.
        const uchar frameFlags = uchar(gif[at + 9]);
        at += 10 + ((frameFlags & 0x80) ? 3 * (2 << (frameFlags & 7)) : 0) + 1; // the LZW code size
        // Each step passes a length byte and the data it counts, at most 256 bytes together. The
        // frame must hold at least two sub-blocks, or the walk runs past its terminator.
        for (int block = 0; block < 2; ++block)
            at += uchar(gif[at]) + 1;
        // The length is given because the bytes begin with a zero, at which a plain C string would
        // end.
        return gif.left(at) + QByteArray("\x00\x3b", 2);
    }

    // libvips keeps resolution in pixels per millimetre, hence the division by 25.4: 144 dpi
    // becomes about 5.67. The copy carries the new values and leaves the caller's image as it was.
    static VImage withResolution(VImage image, double dpi)
    {
        return image.copy(VImage::option()->set("xres", dpi / 25.4)->set("yres", dpi / 25.4));
    }

private Q_SLOTS:
    // If either check fails here, Qt Test does not go on to the other test functions.
    void initTestCase()
    {
        QVERIFY(VIPS_INIT("tst_ImageSource") == 0);
        QVERIFY(m_dir.isValid());
    }

    void decodesRaster_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("points");
        // The tolerance column below is the difference accepted against this colour: 0 where the
        // format stores it exactly, more where rounding, a palette or lossy compression can shift
        // it.
        QTest::addColumn<QRgb>("colour"); // premultiplied, at (1, 1)
        QTest::addColumn<int>("tolerance");

        const QColor orange(230, 120, 40);
        const QRgb opaqueOrange = F::premultiplied(orange);

        // Points are pixels * 72 / dpi, so 1024 pixels at 144 dpi measure 512 points.
        QTest::newRow("png at 144 dpi")
            << F::save(withResolution(F::solid(1024, 1024, orange), 144), ".png")
            << QSize(1024, 1024) << QSizeF(512, 512) << opaqueOrange << 0;
        // The pHYs chunk is where a PNG states its resolution. It is taken out of the saved bytes,
        // so the loader has to fall back to one point per pixel.
        QTest::newRow("png saying no resolution is 72 dpi")
            << F::withoutPngChunk(F::save(F::solid(40, 30, orange), ".png"), "pHYs")
            << QSize(40, 30) << QSizeF(40, 30) << opaqueOrange << 0;
        // Premultiplying scales each channel by alpha / 255: blue 200 at alpha 128 gives about
        // 100. A tolerance of 1 leaves room for rounding either way.
        QColor halfBlue(20, 60, 200, 128);
        QTest::newRow("png, translucent, comes premultiplied")
            << F::save(withResolution(F::solid(8, 8, halfBlue), 72), ".png") << QSize(8, 8)
            << QSizeF(8, 8) << F::premultiplied(halfBlue) << 1;
        const QColor halfOrange(230, 120, 40, 128);
        // Multiplying by 257 spreads 8 bits over the full 16-bit range, since 255 * 257 = 65535.
        // The cast and the RGB16 interpretation make libvips treat the samples as 16-bit colour
        // when saving, so the expected colour is the same as for an 8-bit source.
        QTest::newRow("png, 16-bit, translucent")
            << F::save(withResolution((F::solid(8, 6, halfOrange) * 257)
                                          .cast(VIPS_FORMAT_USHORT)
                                          .copy(VImage::option()->set(
                                              "interpretation", VIPS_INTERPRETATION_RGB16)),
                                      72),
                       ".png")
            << QSize(8, 6) << QSizeF(8, 6) << F::premultiplied(halfOrange) << 1;
        // The conversion to B_W leaves a single grey band, and the joined constant 200 becomes its
        // alpha. The grey must then spread to all three channels, each 100 * 200 / 255, about 78.
        QTest::newRow("png, grey and alpha")
            << F::save(withResolution(F::solid(8, 8, QColor(100, 100, 100), 3)
                                          .colourspace(VIPS_INTERPRETATION_B_W)
                                          .bandjoin_const({200}),
                                      72),
                       ".png")
            << QSize(8, 8) << QSizeF(8, 8) << F::premultiplied(QColor(100, 100, 100, 200)) << 1;
        // 600 * 72 / 300 = 144 and 300 * 72 / 300 = 72.
        QTest::newRow("jpeg at 300 dpi")
            << F::save(withResolution(F::solid(600, 300, orange, 3), 300), ".jpg[Q=95]")
            << QSize(600, 300) << QSizeF(144, 72) << opaqueOrange << 3;
        // Below 72 dpi the size in points exceeds the size in pixels: 18 * 72 / 36 = 36.
        QTest::newRow("tiff at 36 dpi")
            << F::save(withResolution(F::solid(18, 9, orange), 36), ".tif") << QSize(18, 9)
            << QSizeF(36, 18) << opaqueOrange << 0;
        // The second page is blue, so a loader that picks the wrong page fails on colour, and one
        // that stacks both pages fails on height.
        QTest::newRow("tiff, first of two pages")
            << F::save(withResolution(F::twoPages(F::solid(30, 20, orange),
                                                   F::solid(30, 20, Qt::blue)),
                                      72),
                       ".tif")
            << QSize(30, 20) << QSizeF(30, 20) << opaqueOrange << 0;
        QTest::newRow("gif, first of two frames (gif says no resolution)")
            << F::save(F::twoPages(F::solid(24, 16, orange, 3), F::solid(24, 16, Qt::blue, 3)),
                       ".gif")
            << QSize(24, 16) << QSizeF(24, 16) << opaqueOrange << 2;
        QTest::newRow("psd")
            << F::save(withResolution(F::solid(32, 24, orange, 3), 72), ".psd")
            << QSize(32, 24) << QSizeF(32, 24) << opaqueOrange << 0;
        // The small icon comes first and has another colour, so taking the first entry instead of
        // the largest fails on both size and colour.
        QImage small(16, 16, QImage::Format_ARGB32);
        small.fill(Qt::blue);
        QImage large(128, 128, QImage::Format_ARGB32);
        large.fill(orange);
        QTest::newRow("icns keeps its largest icon")
            << F::icns({small, large}) << QSize(128, 128) << QSizeF(128, 128) << opaqueOrange
            << 0;
    }

    void decodesRaster()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, points);
        QFETCH(QRgb, colour);
        QFETCH(int, tolerance);

        const platform::ImageLoadResult result = ImageSource::loadData(data);
        // Checked before the representations are touched, as first() needs a list that is not
        // empty. On failure the loader's own message is printed.
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.image.representations().size(), 1);
        const ImageRep &rep = result.image.representations().first();
        QVERIFY(rep.isBitmap());
        QCOMPARE(rep.bitmap.format(), platform::kCanvasFormat);
        QCOMPARE(rep.bitmap.size(), pixels);
        QCOMPARE(result.image.size(), points);
        // The pixel values mean nothing without their colour space, so it is compared before the
        // colour is.
        QCOMPARE(rep.bitmap.colorSpace(), platform::sRGBColorSpace());
        const QRgb actual = F::pixel(rep.bitmap, 1, 1);
        QVERIFY2(F::near(actual, colour, tolerance),
                 F::differs(actual, colour).constData());
    }

    void decodesVector_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<ImageRep::Kind>("kind");
        QTest::addColumn<QSizeF>("bounds");
        QTest::addColumn<int>("pageCount");

        // The pages differ in size, which shows whose bounds were taken. The fractions show that
        // the bounds are not rounded to whole points.
        const QByteArray twoPages = F::pdf({{QSizeF(200.5, 100.25), Qt::red, {}},
                                            {QSizeF(100, 100), Qt::blue, {}}});
        QTest::newRow("pdf of two pages: the first") << twoPages << ImageRep::Kind::Pdf
                                                     << QSizeF(200.5, 100.25) << 2;
        QTest::newRow("pdf after leading junk")
            << QByteArray("junk before the header\n") + twoPages << ImageRep::Kind::Pdf
            << QSizeF(200.5, 100.25) << 2;

        // The box does not start at the origin: its size is 110 - 10 by 70 - 20, that is 100 x 50.
        const QByteArray eps =
            F::eps("%%BoundingBox: 10 20 110 70\n", QRectF(10, 20, 50, 50), Qt::red);
        QTest::newRow("eps") << eps << ImageRep::Kind::Eps << QSizeF(100, 50) << 1;
        // The two boxes disagree on purpose. The finer one gives 40.75 - 0.5 = 40.25 by 20.5 -
        // 0.25 = 20.25, the plain one would give 41 x 21.
        QTest::newRow("eps, high-resolution box preferred")
            << F::eps("%%BoundingBox: 0 0 41 21\n%%HiResBoundingBox: 0.5 0.25 40.75 20.5\n",
                      QRectF(0, 0, 20, 20), Qt::red)
            << ImageRep::Kind::Eps << QSizeF(40.25, 20.25) << 1;
        // The header only announces that the box comes later. The real one is put in a trailer
        // just before the end mark, so the loader has to look beyond the header comments.
        QByteArray atEnd = F::eps("%%BoundingBox: (atend)\n", QRectF(0, 0, 5, 5), Qt::red);
        atEnd.replace("%%EOF", "%%Trailer\n%%BoundingBox: 0 0 30 60\n%%EOF");
        QTest::newRow("eps, box at end") << atEnd << ImageRep::Kind::Eps << QSizeF(30, 60) << 1;
        QTest::newRow("dos eps binary") << F::dosEps(eps) << ImageRep::Kind::Eps
                                        << QSizeF(100, 50) << 1;
    }

    // PDF and EPS documents are kept whole, to be drawn at whatever size is asked for; no
    // bitmap is made at load.
    void decodesVector()
    {
        QFETCH(QByteArray, data);
        QFETCH(ImageRep::Kind, kind);
        QFETCH(QSizeF, bounds);
        QFETCH(int, pageCount);

        const platform::ImageLoadResult result = ImageSource::loadData(data);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.image.representations().size(), 1);
        const ImageRep &rep = result.image.representations().first();
        QCOMPARE(rep.kind, kind);
        // The bytes must be the same as those given, including leading junk or a DOS header.
        QCOMPARE(rep.document, data);
        QCOMPARE(rep.page, 0);
        QCOMPARE(rep.pageCount, pageCount);
        QCOMPARE(rep.bounds, bounds);
        QCOMPARE(result.image.size(), bounds);
    }

    // EXIF orientation 6: the stored pixels must turn a quarter clockwise to stand upright, so
    // the stored left half (red) becomes the top.
    void appliesExifOrientation()
    {
        // The copy gives an image of its own on which the orientation can be set. Stored, it is 40
        // x 20.
        VImage stored = F::solid(20, 20, Qt::red, 3)
                            .join(F::solid(20, 20, Qt::blue, 3), VIPS_DIRECTION_HORIZONTAL)
                            .copy();
        stored.set(VIPS_META_ORIENTATION, 6);
        const platform::ImageLoadResult result =
            ImageSource::loadData(F::save(stored, ".jpg[Q=95]"));
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QImage bitmap = result.image.representations().first().bitmap;
        // Width and height swap with the quarter turn, in pixels and in points alike.
        QCOMPARE(bitmap.size(), QSize(20, 40));
        QCOMPARE(result.image.size(), QSizeF(20, 40));
        // Both samples lie well away from the seam at y = 20, where JPEG compression mixes the two
        // colours. Turning the wrong way would swap them.
        QVERIFY2(F::near(F::pixel(bitmap, 10, 5), qRgb(255, 0, 0), 8),
                 F::hex(F::pixel(bitmap, 10, 5)).constData());
        QVERIFY2(F::near(F::pixel(bitmap, 10, 35), qRgb(0, 0, 255), 8),
                 F::hex(F::pixel(bitmap, 10, 35)).constData());
    }

    // A profile Qt can represent is kept with the pixels as they are; one it cannot is applied
    // at load (to sRGB), as are CMYK and grey sources, whatever the profile; the model those
    // came in is kept for the user.
    void colourProfiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QColorSpace>("space");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<QString>("model");

        const QColor stored(200, 100, 50);
        const QColorSpace p3(QColorSpace::DisplayP3);
        // Embeds a profile without converting the pixels, so the stored numbers stay 200, 100, 50
        // and only their meaning changes. libvips takes its own copy of the profile bytes, so the
        // caller's array need not outlive the call.
        auto tagged = [&](const QByteArray &profile) {
            VImage image = F::solid(8, 8, stored, 3).copy();
            vips_image_set_blob_copy(image.get_image(), VIPS_META_ICC_NAME, profile.constData(),
                                     size_t(profile.size()));
            return F::save(image, ".png");
        };
        QTest::newRow("display p3 kept") << tagged(p3.iccProfile()) << p3 << stored.rgba() << 0 << QString();

        // What the stored colour is in sRGB when read as Display P3 (Qt's own transform).
        QImage reference(1, 1, QImage::Format_ARGB32_Premultiplied);
        // setColorSpace only labels the pixel, while convertedToColorSpace computes new values.
        // The order matters: label first, then convert.
        reference.fill(stored);
        reference.setColorSpace(p3);
        const QRgb inSrgb = reference.convertedToColorSpace(platform::sRGBColorSpace()).pixel(0, 0);
        // The expected colour is the Display P3 reading worked out above. A loader that ignored
        // the profile would return the stored numbers and fail.
        QTest::newRow("profile Qt cannot read: converted to sRGB")
            << tagged(F::profileQtCannotRead()) << platform::sRGBColorSpace() << inSrgb << 2 << QString();

        VImage grey =
            F::solid(8, 8, QColor(128, 128, 128), 3).colourspace(VIPS_INTERPRETATION_B_W).copy();
        const QByteArray greyProfile = F::greyGamma18Profile();
        vips_image_set_blob_copy(grey.get_image(), VIPS_META_ICC_NAME, greyProfile.constData(),
                                 size_t(greyProfile.size()));
        // With a gamma of 1.8, 128 is (128 / 255)^1.8, about 0.289 of full light, which sRGB
        // encodes as 146. Left unconverted it would stay 128.
        QTest::newRow("grey with a profile: converted to sRGB")
            << F::save(grey, ".png") << platform::sRGBColorSpace() << qRgb(146, 146, 146) << 2
            << QStringLiteral("Grey");

        // The colour makes a round trip from sRGB to CMYK and back, with JPEG loss in between, so
        // the tolerance is wider than in the other rows.
        const QColor inGamut(180, 90, 60);
        VImage cmyk = F::solid(16, 16, inGamut, 3).icc_transform("cmyk");
        QTest::newRow("cmyk jpeg with profile") << F::save(cmyk, ".jpg[Q=98]")
                                                << platform::sRGBColorSpace() << inGamut.rgba()
                                                << 6 << QStringLiteral("CMYK");
        // Stripping the metadata drops the profile while the pixels remain CMYK. The loader must
        // then supply a conversion of its own that lands within the same tolerance.
        QTest::newRow("cmyk jpeg without profile")
            << F::save(cmyk, ".jpg[Q=98,strip]") << platform::sRGBColorSpace() << inGamut.rgba()
            << 6 << QStringLiteral("CMYK");
    }

    void colourProfiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(QColorSpace, space);
        QFETCH(QRgb, colour);
        QFETCH(int, tolerance);
        QFETCH(QString, model);

        const platform::ImageLoadResult result = ImageSource::loadData(data);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // Empty for the RGB sources: the model is recorded just for grey and CMYK.
        QCOMPARE(result.image.representations().first().sourceColorModel, model);
        const QImage bitmap = result.image.representations().first().bitmap;
        QVERIFY(bitmap.colorSpace().isValid());
        QCOMPARE(bitmap.colorSpace(), space);
        QVERIFY2(F::near(F::pixel(bitmap, 1, 1), colour, tolerance),
                 F::differs(F::pixel(bitmap, 1, 1), colour).constData());
    }

    // The name says nothing: PNG bytes in a .jpg, a PDF in a .eps, and so on.
    void loadsFilesByContent()
    {
        // A decoder chosen by the .jpg ending would fail on these PNG bytes.
        const QString png = write("picture.jpg", F::save(F::solid(5, 4, Qt::green), ".png"));
        const platform::ImageLoadResult raster = ImageSource::loadFile(png);
        QVERIFY2(raster.ok(), qPrintable(raster.error));
        QCOMPARE(raster.image.representations().first().bitmap.size(), QSize(5, 4));

        const QString pdf = write("drawing.eps", F::pdf({{QSizeF(30, 40), Qt::red, {}}}));
        const platform::ImageLoadResult vector = ImageSource::loadFile(pdf);
        QVERIFY2(vector.ok(), qPrintable(vector.error));
        QCOMPARE(vector.image.representations().first().kind, ImageRep::Kind::Pdf);

        // Illustrator files are PDF (current ones) or EPS (old ones) inside.
        for (const QByteArray &ai : {F::pdf({{QSizeF(30, 40), Qt::red, {}}}),
                                     F::eps("%%BoundingBox: 0 0 30 40\n", QRectF(0, 0, 5, 5),
                                            Qt::red)}) {
            const platform::ImageLoadResult art = ImageSource::loadFile(write("art.ai", ai));
            QVERIFY2(art.ok(), qPrintable(art.error));
            QCOMPARE(art.image.size(), QSizeF(30, 40));
        }
    }

    // The open path runs off the main thread, several files at once.
    void decodesOnManyThreads()
    {
        const QList<QByteArray> files = {
            F::save(F::solid(64, 64, Qt::red), ".png"),
            F::save(F::solid(64, 64, Qt::red, 3), ".jpg"),
            F::save(F::solid(64, 64, Qt::red, 3), ".psd"),
            F::icns({QImage(32, 32, QImage::Format_ARGB32)}),
            F::pdf({{QSizeF(64, 64), Qt::red, {}}}),
            F::eps("%%BoundingBox: 0 0 64 64\n", QRectF(0, 0, 64, 64), Qt::red),
            "not an image",
        };
        constexpr int kThreads = 8;
        constexpr int kRounds = 2;
        std::atomic<int> decoded{0};
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop changes it while threads run. The rest is
            // captured by reference, which holds because the threads are joined before those
            // locals go.
            threads.emplace_back([&, t] {
                for (int round = 0; round < kRounds; ++round) {
                    for (qsizetype i = 0; i < files.size(); ++i) {
                        // Starting each thread at a different offset makes different decoders run
                        // side by side: thread 0 begins with the PNG, thread 1 with the JPEG. With
                        // seven files, thread 7 wraps round to the PNG again.
                        const QByteArray &file = files[(i + t) % files.size()];
                        const platform::ImageLoadResult result = ImageSource::loadData(file);
                        (result.ok() ? decoded : refused)++;
                        // Loading a PDF or EPS makes no bitmap, so asking for one here also
                        // exercises drawing on several threads at once.
                        if (result.ok())
                            (void)result.image.cgImageForProposedRect(QRectF(0, 0, 16, 16));
                    }
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // Results are counted in atomics and compared here, on the test's own thread after the
        // joins. Six of the seven files decode, so 8 * 2 * 6 = 96 successes and 16 refusals are
        // expected.
        QCOMPARE(decoded.load(), kThreads * kRounds * int(files.size() - 1));
        QCOMPARE(refused.load(), kThreads * kRounds);
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message"); // a phrase the error must contain

        QTest::newRow("nonexistent path")
            << m_dir.filePath("nothing-here.png") << "does not exist";
        QTest::newRow("directory") << m_dir.path() << "folder";
        // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
        // loader must find out the file type without such an open. mkfifo fails on an existing
        // path, hence the check before it.
        const QString fifo = m_dir.filePath("pipe.png");
        QVERIFY(QFile::exists(fifo) || mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QTest::newRow("fifo (must not block)") << fifo << "not a regular file";
        const QString locked = write("locked.png", F::save(F::solid(4, 4, Qt::red), ".png"));
        // The owner keeps write permission but loses read permission.
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        QTest::newRow("unreadable file") << locked << "permission";
        QTest::newRow("empty file") << write("empty.png", {}) << "empty";
        // Growing an empty file sets its length without writing the data, so the row can go one
        // byte past the cap cheaply.
        const QString big = write("big.png", {});
        QFile sparse(big);
        QVERIFY(sparse.resize(platform::kMaxImageFileBytes + 1));
        QTest::newRow("file over the read cap") << big << "too large";
        QTest::newRow("not an image") << write("notes.png", "just some words\n")
                                      << "not an image";

        // Noise compresses badly, so the saved files are long and the cuts below land in pixel
        // data rather than in a header.
        VImage noise = VImage::gaussnoise(256, 256, VImage::option()->set("mean", 128))
                           .cast(VIPS_FORMAT_UCHAR);
        const QByteArray png = F::save(noise, ".png");
        QTest::newRow("truncated png") << write("cut.png", png.left(png.size() * 3 / 5))
                                       << "damaged";
        const QByteArray jpeg = F::save(noise, ".jpg");
        QTest::newRow("truncated jpeg") << write("cut.jpg", jpeg.left(jpeg.size() / 2))
                                        << "damaged";
        QTest::newRow("png header claiming 100000 x 100000")
            << write("huge.png", F::pngHeaderOnly(100000, 100000)) << "too large";
        // One row of pixels is a small image in area, so this row tests the limit on a side by
        // itself.
        QTest::newRow("png header one pixel too wide")
            << write("wide.png", F::pngHeaderOnly(platform::kMaxImageSide + 1, 1)) << "too large";
        QTest::newRow("psd header claiming 100000 x 100000")
            << write("huge.psd", F::psdHeaderOnly(100000, 100000)) << "too large";
        QTest::newRow("pdf page of 20000 points")
            << write("huge.pdf", F::pdf({{QSizeF(20000, 20000), Qt::red, {}}})) << "too large";
        QTest::newRow("pdf without pages") << write("none.pdf", F::pdf({})) << "no pages";
        QTest::newRow("pdf, damaged") << write("bad.pdf", "%PDF-1.4\nnot really\n") << "damaged";
        QTest::newRow("eps without bounding box")
            << write("nobox.eps", F::eps({}, QRectF(0, 0, 5, 5), Qt::red)) << "bounding box";
        // The header and box are well formed, and the fault shows only when the PostScript is run.
        // Loading must therefore try the drawing, not just read the comments.
        QTest::newRow("eps that does not run")
            << write("broken.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                                   "%%EndComments\n1 0 0 nosuchoperator\n")
            << "could not be drawn";
        // Decoders that take a frame whole fill in what a short one lacks: refused first.
        const QByteArray gif = F::save(noise.bandjoin({noise, noise}), ".gif");
        QTest::newRow("gif frame cut short, the file ended properly")
            << write("short.gif", gifFrameCutShort(gif)) << "damaged";
        const QByteArray psd = F::save(noise.bandjoin({noise, noise}), ".psd");
        // The header still promises the full size, while the last 200 bytes of the data are gone.
        QTest::newRow("psd image data cut short") << write("short.psd", psd.left(psd.size() - 200))
                                                  << "damaged";
        // ImageMagick's own formats, which libvips would hand to it: not ours.
        QTest::newRow("mvg") << write("drawing.png", "viewbox 0 0 10 10\nfill red\nrectangle 0 0 9 9\n")
                             << "not an image";
        QTest::newRow("miff") << write("picture.png", "id=ImageMagick  version=1.0\nclass=DirectClass "
                                                      "columns=1 rows=1\n\f\n:\x1a\xff\x00\x00")
                              << "not an image";
        QTest::newRow("txt") << write("pixels.png", "# ImageMagick pixel enumeration: 1,1,255,srgb\n"
                                                    "0,0: (255,0,0)  #FF0000  red\n")
                             << "not an image";
        QByteArray dos = F::dosEps(F::eps("%%BoundingBox: 0 0 9 9\n", {}, Qt::red));
        // Bytes 4 to 7 of the DOS header give the offset of the PostScript section, low byte
        // first. 1 << 30 is about a billion, far beyond the end of this small file.
        qToLittleEndian<quint32>(1u << 30, dos.data() + 4);
        QTest::newRow("dos eps pointing outside the file") << write("bad.eps", dos) << "damaged";
    }

    void refusesBadInput()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        // Root bypasses permission bits, so that row would load and fail the test. The match is on
        // the row's tag, which has to stay the same as in the data table.
        if (QByteArrayView(QTest::currentDataTag()) == "unreadable file" && geteuid() == 0)
            QSKIP("root reads any file");

        const platform::ImageLoadResult result = ImageSource::loadFile(path);
        QVERIFY(!result.ok());
        // A refusal must leave no partial image behind along with the error.
        QVERIFY(result.image.isNull());
        // Only a phrase is matched, in either case, so the rest of the message can be reworded
        // freely.
        QVERIFY2(result.error.contains(message, Qt::CaseInsensitive), qPrintable(result.error));
    }
};

QTEST_GUILESS_MAIN(tst_ImageSource)
#include "tst_ImageSource.moc"
