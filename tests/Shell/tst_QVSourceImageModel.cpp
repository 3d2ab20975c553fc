// The source-image view's model, driven without a widget: the refusals of files and images, a
// refused derivation that leaves the record as it was, the colour-space names, the check's three
// verdicts under the three settings, and what Generate hands over.

#include "QVSourceImageModel.h"
#include "QVTargets.h"
#include "QVUserDefaultsKeys.h"
#include "SourceImageTestSupport.h"

#include "Defaults.h"
#include "Image.h"
#include "ImageSource.h"
#include "Strings.h"

#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sourceimagetest;

// Puts the source-image model through tests that are mostly data-driven: a _data function fills a
// table, and its namesake runs once per row. Bitmaps come from the canvas helper and reach the
// model either through files in one temporary directory or directly in memory; results are
// compared by pixel size, name or bitmap cache key. Tests that need a model build their own, so
// what they share is the directory and the process-wide defaults store, which init resets. The
// metatype declaration lets Verdict travel through QTest's columns.
Q_DECLARE_METATYPE(QVSourceImageModel::Verdict)

class tst_QVSourceImageModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // QTest calls this before every data row, but the function name stays the same, so all rows of
    // a test share one path, such as checkAndGenerate.conf. Removing the file keeps a setting
    // written by one row out of the next.
    void init()
    {
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1String(".conf"));
        QFile::remove(path);
        platform::Defaults::setStorePathForTesting(path);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size"); // 0 x 0: a text file; invalid: no file
        QTest::addColumn<QString>("reason");
        // Files that do not open are refused with the reason they do not.
        QTest::newRow("not an image") << QStringLiteral("notes.png") << QSize(0, 0)
                                      << platform::ImageSource::errorText(platform::ImageError::NotImage);
        QTest::newRow("missing") << QStringLiteral("missing.png") << QSize()
                                 << platform::ImageSource::errorText(platform::ImageError::NotFound);
        QTest::newRow("1 x 40") << QStringLiteral("line.png") << QSize(1, 40) << QStringLiteral("too small");
        // 2000 x 3: a preview would be 512 x 0.77 pixels.
        QTest::newRow("too elongated") << QStringLiteral("strip.png") << QSize(2000, 3) << QStringLiteral("too large");
        // An empty reason stands for acceptance.
        QTest::newRow("taken") << QStringLiteral("fine.png") << QSize(2, 2) << QString();
    }
    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(file);
        // This must come before isValid(), because Qt counts 0 x 0 as valid. A default QSize is -1
        // x -1, so the "missing" row passes both branches and writes no file.
        if (size == QSize(0, 0)) {
            // The local QFile closes at the end of this block, which flushes the text before
            // load() reads the path.
            QFile notes(path);
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("just some text\n");
        } else if (size.isValid()) {
            QVERIFY(canvas(size.width(), size.height()).save(path, "PNG"));
        }
        const QVSourceImageModel::Intake intake = QVSourceImageModel::load(path);
        QCOMPARE(intake.refusal, reason);
        // Only a file that cannot be opened gives a null image. The 1 x 40 and 2000 x 3 rows
        // return a refusal together with their image, so take() below has to refuse on size by
        // itself.
        QCOMPARE(intake.image.isNull(), size == QSize(0, 0) || !size.isValid());

        // The model refuses such an image however it comes, and keeps what it had.
        QVSourceImageModel model;
        QVERIFY(model.take(platform::Image(canvas(300, 300)), QStringLiteral("Kept"), QStringLiteral("png")));
        // The cache key identifies the bitmap's data, so an equal key later means the same bitmap
        // is still held, not a new one of the same size.
        const qint64 kept = model.record().toolImage().representations().constFirst().bitmap.cacheKey();
        QCOMPARE(model.take(intake.image, QStringLiteral("Other"), QStringLiteral("png")), reason.isEmpty());
        if (!reason.isEmpty()) {
            QCOMPARE(model.record().toolImage().representations().constFirst().bitmap.cacheKey(), kept);
            QCOMPARE(model.recordName(), QStringLiteral("Kept"));
        }
    }

    void derivedRecord()
    {
        QVSourceImageModel model;
        QVERIFY(!model.hasToolImage());
        QVERIFY(model.take(platform::Image(canvas(2000, 1000)), QStringLiteral("Wide"), QStringLiteral("png")));
        // The longer side is brought to 1024 and the other follows: 1000 * 1024 / 2000 = 512. The
        // interface image is half of that, 512 x 256.
        QCOMPARE(pixels(model.record().toolImage()), QSize(1024, 512));
        QCOMPARE(pixels(model.record().interfaceImage()), QSize(512, 256));
        QCOMPARE(model.recordExtension(), QStringLiteral("png"));
        // The description gives the size of the image passed in, not the reduced size of a record.
        const QVSourceImageModel::Description description = QVSourceImageModel::describe(platform::Image(canvas(2000, 1000)));
        QCOMPARE(QSize(description.width, description.height), QSize(2000, 1000));
        QVERIFY(!description.colorSpace.isEmpty());
        model.clear();
        QVERIFY(!model.hasToolImage());
        QVERIFY(model.recordName().isEmpty());
    }

    void colorSpaceName_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("name");

        QImage p3 = canvas(4, 4);
        p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        QTest::newRow("Display P3") << p3 << QColorSpace(QColorSpace::DisplayP3).description();
        QImage adobe = canvas(4, 4);
        adobe.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        QTest::newRow("Adobe RGB") << adobe << QColorSpace(QColorSpace::AdobeRgb).description();
        // Made without canvas() and given no colour space, to reach the fallback name.
        QImage untagged(4, 4, platform::kCanvasFormat);
        QTest::newRow("untagged") << untagged << localized("sRGB");
        // Also untagged, yet the greyscale format decides the name before the sRGB fallback does.
        QTest::newRow("grey") << QImage(4, 4, QImage::Format_Grayscale8) << localized("Grey");
    }
    void colorSpaceName()
    {
        QFETCH(QImage, image);
        QFETCH(QString, name);
        // Guards against an empty expected name, which would match an empty result.
        QVERIFY(!name.isEmpty());
        QCOMPARE(QVSourceImageModel::colorSpaceName(image), name);

        // A source converted on the way in (a CMYK or grey file) is named by what the file held.
        platform::Image converted(image);
        // The recorded source model wins over the bitmap's own colour space, even in the Display
        // P3 row.
        converted.representations().first().sourceColorModel = QStringLiteral("CMYK");
        QCOMPARE(QVSourceImageModel::colorSpaceName(converted, image), localized("CMYK"));
    }

    void checkAndGenerate_data()
    {
        using Verdict = QVSourceImageModel::Verdict;
        QTest::addColumn<int>("setting");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QSize>("generated");

        const unsigned watch = QVTargets::WatchMask, web = QVTargets::WebMask;
        const QSize square(1024, 1024), wide(2000, 1000), tool(1024, 512);
        QTest::newRow("ask, passes") << 100 << square << 15u << Verdict::Ready << square;
        QTest::newRow("ask, no target") << 100 << square << 0u << Verdict::NoTargets << square;
        // An Alert verdict does not stop generate(): it still hands over the record's 1024 x 512
        // image unscaled.
        QTest::newRow("ask, fails") << 100 << wide << web << Verdict::Alert << tool;
        QTest::newRow("scale, fails") << 101 << wide << web << Verdict::Ready << square;
        QTest::newRow("unchanged, fails") << 102 << wide << web << Verdict::Ready << tool;
        QTest::newRow("600 passes Watch and Web") << 100 << QSize(600, 600) << (watch | web) << Verdict::Ready
                                                  << QSize(600, 600);
        // The same 600 x 600 image passes for watchOS and Web; adding iOS to the mask is what
        // turns the verdict into Alert.
        QTest::newRow("600 fails with iOS") << 100 << QSize(600, 600) << (watch | QVTargets::iOSMask)
                                            << Verdict::Alert << QSize(600, 600);
        QTest::newRow("out of range reads as ask") << 7 << wide << web << Verdict::Alert << tool;
    }
    void checkAndGenerate()
    {
        QFETCH(int, setting);
        QFETCH(QSize, source);
        QFETCH(unsigned, mask);
        QFETCH(QVSourceImageModel::Verdict, verdict);
        QFETCH(QSize, generated);

        // The model takes no setting as an argument, so the choice has to be in the defaults
        // before check() and generate() run.
        platform::Defaults::standard().setInteger(setting, kQVDimensionControlStateSettings);
        QVSourceImageModel model;
        QVERIFY(!model.generate(mask)); // nothing to hand over yet
        QVERIFY(model.take(platform::Image(canvas(source.width(), source.height())), {}, {}));
        QCOMPARE(model.check(mask), verdict);
        // Succeeds for every verdict, NoTargets included, so a caller has to consult check()
        // first.
        QVERIFY(model.generate(mask));
        QCOMPARE(pixels(model.generalToolImage()), generated);
        // The alert's two ways on.
        QVERIFY(model.generateWithScaling());
        QCOMPARE(pixels(model.generalToolImage()), QSize(1024, 1024));
        // Run after the scaled variant on purpose: getting the record's size back, 1024 x 512 for
        // the wide source, shows that scaling left the record alone.
        QVERIFY(model.generateWithoutScaling());
        QCOMPARE(pixels(model.generalToolImage()), pixels(model.record().toolImage()));
    }

private:
    // Shared by all tests, so file names must stay distinct, and nothing may ever write
    // missing.png here.
    QTemporaryDir m_dir;
};


QTEST_MAIN(tst_QVSourceImageModel)
#include "tst_QVSourceImageModel.moc"
