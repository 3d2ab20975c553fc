// The source-image view: how an image comes in (open panel, path, drops of files and of data)
// and how unusable input is turned away, the record derived from each size of source, the
// information label, the size check with its three treatments and what Generate hands over, the
// Add Target command, the settle delays, the screen-scale poll and the supported-files pop-up.

#include "QVApplicationAdaptor.h"
#include "QVApplicationService.h"
#include "QVDocumentWC.h"
#include "QVMainVC.h"
#include "QVSplitterVC.h"
#include "QVTargetCellView.h"
#include "QVTargets.h"
#include "QVUserDefaultsKeys.h"
#include "SourceImageTestSupport.h"

#include "Defaults.h"
#include "Image.h"
#include "ImageSource.h"
#include "QVTransition.h"
#include "Strings.h"

#include <QColorSpace>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

namespace {

using namespace sourceimagetest;

struct Recorder : QVMainVCDelegate {
    QVMainVC *view = nullptr;
    QList<unsigned> masks;
    QList<QSize> images;
    void showSplitter(unsigned mask) override
    {
        masks.append(mask);
        images.append(pixels(view->generalToolImage()));
    }
};

// Drags `data` (taken over) onto the drop zone and drops it there, as the window system does:
// the drop reaches the widget that accepted the drag's entry. True when the drop was taken.
bool drop(QVMainVC &view, QMimeData *data)
{
    const std::unique_ptr<QMimeData> owned(data);
    QWidget *zone = view.mainDropZone();
    const QPoint at(zone->width() / 2, zone->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &dropped);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(zone, &leave);
    return dropped.isAccepted();
}

// Waits for the intake the view has started (decoded off the main thread) to end.
bool intakeDone(QVMainVC &view)
{
    return QTest::qWaitFor([&] { return !view.mainDropZone()->isIntakePending(); }, 20000);
}

QMimeData *filesData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(path.startsWith(QLatin1String("http")) ? QUrl(path) : QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

} // namespace

class tst_QVMainVC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void derivation_data();
    void derivation();
    void informationLabel();
    void intakePaths();
    void dropOfSeveralFilesAndOfData();
    void refusals_data();
    void refusals();
    void filesHandedOverInOneCall();
    void checkAndGenerate_data();
    void checkAndGenerate();
    void addTarget_data();
    void addTarget();
    void settleAndClearDelays();
    void screenScalePoll();
    void openPanelFilter();
    void supportedFilesPopover();
    void shownAndGeneratedInTheDocumentWindow();

private:
    std::unique_ptr<QVMainVC> makeView();
    QString writeImage(const QString &name, const QImage &image);
    void loadAndSettle(QVMainVC &view, const QImage &image);

    QTemporaryDir m_dir;
    double m_scale = 1.0;
    Recorder m_recorder;
};

void tst_QVMainVC::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVTransition::setDurationScale(0.01);
}

void tst_QVMainVC::init()
{
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1String(".conf"));
    QFile::remove(path);
    platform::Defaults::setStorePathForTesting(path);
    m_scale = 1.0;
    m_recorder = Recorder();
}

void tst_QVMainVC::cleanup()
{
    platform::Defaults::standard().synchronize();
}

std::unique_ptr<QVMainVC> tst_QVMainVC::makeView()
{
    auto view = std::make_unique<QVMainVC>();
    view->setScaleFactorProvider([this] { return m_scale; });
    m_recorder.view = view.get();
    view->setDelegate(&m_recorder);
    view->resize(760, 560);
    return view;
}

QString tst_QVMainVC::writeImage(const QString &name, const QImage &image)
{
    const QString path = m_dir.filePath(name);
    if (!image.save(path, "PNG"))
        return {};
    return path;
}

void tst_QVMainVC::loadAndSettle(QVMainVC &view, const QImage &image)
{
    view.mainDropZone()->setStrImageName(QStringLiteral("Source"));
    view.mainDropZone()->setStrImageExtention(QStringLiteral("png"));
    view.mainDropZone()->setImage(platform::Image(image));
    // What the settle delay ends with (settleAndClearDelays waits for the delay itself).
    view.checkImage();
}

void tst_QVMainVC::derivation_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("tool");
    QTest::addColumn<QSize>("hires");          // pixels
    QTest::addColumn<QSizeF>("previewPoints"); // both previews
    QTest::addColumn<QSize>("interface");      // pixels

    QTest::newRow("2048 square") << QSize(2048, 2048) << QSize(1024, 1024) << QSize(512, 512) << QSizeF(512, 512) << QSize(512, 512);
    QTest::newRow("1024 square") << QSize(1024, 1024) << QSize(1024, 1024) << QSize(512, 512) << QSizeF(512, 512) << QSize(512, 512);
    QTest::newRow("512 square") << QSize(512, 512) << QSize(512, 512) << QSize(256, 256) << QSizeF(256, 256) << QSize(256, 256);
    QTest::newRow("2000 x 1000") << QSize(2000, 1000) << QSize(1024, 512) << QSize(512, 256) << QSizeF(512, 256) << QSize(512, 256);
    // Not square with the longer side at 1024: kept as it is, the high-resolution preview is the
    // source itself at half its size.
    QTest::newRow("1024 x 600") << QSize(1024, 600) << QSize(1024, 600) << QSize(1024, 600) << QSizeF(512, 300) << QSize(512, 300);
    QTest::newRow("600 x 1024") << QSize(600, 1024) << QSize(600, 1024) << QSize(600, 1024) << QSizeF(300, 512) << QSize(300, 512);
    QTest::newRow("3000 x 1000") << QSize(3000, 1000) << QSize(1024, 341) << QSize(512, 170) << QSizeF(512, 170.666) << QSize(512, 170);
    QTest::newRow("1025 x 1000") << QSize(1025, 1000) << QSize(1024, 999) << QSize(512, 499) << QSizeF(512, 499.5) << QSize(512, 499);
}

void tst_QVMainVC::derivation()
{
    QFETCH(QSize, source);
    QFETCH(QSize, tool);
    QFETCH(QSize, hires);
    QFETCH(QSizeF, previewPoints);
    QFETCH(QSize, interface);

    auto view = makeView();
    view->mainDropZone()->setImage(platform::Image(canvas(source.width(), source.height())));
    const QVGeneralImage &record = view->mainImage();
    QCOMPARE(pixels(record.toolImage()), tool);
    QCOMPARE(record.toolImage().size(), QSizeF(tool));
    QCOMPARE(pixels(record.hiresInterfaceImage()), hires);
    QCOMPARE(pixels(record.interfaceImage()), interface);
    // Point sizes: the previews of rescaled sources are their own pixel size.
    const QSizeF points = hires == tool ? previewPoints : QSizeF(hires);
    QVERIFY2(qAbs(record.hiresInterfaceImage().size().width() - points.width()) < 0.01
                 && qAbs(record.hiresInterfaceImage().size().height() - points.height()) < 0.01,
             qPrintable(QStringLiteral("%1 x %2").arg(record.hiresInterfaceImage().size().width())
                            .arg(record.hiresInterfaceImage().size().height())));
    QCOMPARE(record.interfaceImage().size(), hires == tool ? previewPoints : QSizeF(interface));
    // A screen of scale 1 shows the ordinary preview.
    QCOMPARE(pixels(view->mainDropZone()->image()), interface);
    QCOMPARE(record.toolImage().representations().constFirst().bitmap.pixelColor(tool.width() / 2, tool.height() / 2),
             QColor(200, 40, 40));
}

void tst_QVMainVC::informationLabel()
{
    auto view = makeView();
    const QString path = writeImage(QStringLiteral("Logo.png"), canvas(512, 512));
    QVERIFY(!path.isEmpty());
    view->addNewImage(path);
    QVERIFY(intakeDone(*view));
    const QStringList lines = view->sourceImageInfo().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), localized("Title Lenght") + QStringLiteral(" Logo.png"));
    QCOMPARE(lines.at(1), localized("Size Lenght") + QStringLiteral(" 512 x 512 px"));
    QVERIFY2(lines.at(2).startsWith(localized("Color Lenght") + QLatin1Char(' ')), qPrintable(lines.at(2)));
    QVERIFY(lines.at(2).size() > localized("Color Lenght").size() + 1);
    // Captions in grey, values in the label's own colour, in the light face at 13 pixels.
    QVERIFY(view->sourceImageInfoLabel()->text().contains(QStringLiteral("#aaaaaa")));
    QCOMPARE(view->sourceImageInfoLabel()->font().pixelSize(), 13);
}

void tst_QVMainVC::intakePaths()
{
    auto view = makeView();
    QVDropImageView *zone = view->mainDropZone();
    const QString opened = writeImage(QStringLiteral("Opened.png"), canvas(64, 64));
    const QString dropped = writeImage(QStringLiteral("Dropped.PNG"), canvas(40, 80));

    // The open panel: cancelled changes nothing; confirmed takes the file in.
    QString answer;
    int asked = 0;
    view->setOpenPanel([&](QWidget *parent) {
        ++asked;
        return parent == view.get() ? answer : QString();
    });
    view->openNewImage();
    QVERIFY(intakeDone(*view));
    QCOMPARE(asked, 1);
    QVERIFY(!view->hasToolImage());
    answer = opened;
    view->openNewImage();
    QVERIFY(intakeDone(*view));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(64, 64));
    QCOMPARE(zone->strImageName(), QStringLiteral("Opened"));
    QCOMPARE(zone->strImageExtention(), QStringLiteral("png"));

    // By path, then a drop of one file: the label names the last one.
    view->addNewImage(dropped);
    QVERIFY(intakeDone(*view));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(40, 80));
    view->addNewImage(opened);
    QVERIFY(intakeDone(*view));
    QVERIFY(drop(*view, filesData({dropped})));
    QVERIFY(intakeDone(*view));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(40, 80));
    QCOMPARE(zone->strImageName(), QStringLiteral("Dropped"));
    QCOMPARE(zone->strImageExtention(), QStringLiteral("PNG"));
    QVERIFY(view->sourceImageInfo().startsWith(localized("Title Lenght") + QStringLiteral(" Dropped.PNG\n")));

    // Delete in the drop zone leaves the image.
    zone->setFocus();
    QTest::keyClick(zone, Qt::Key_Delete);
    QTest::keyClick(zone, Qt::Key_Backspace);
    QCOMPARE(pixels(zone->image()), QSize(20, 40));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(40, 80));

    // Not editable: no drop is taken.
    zone->setEditable(false);
    QVERIFY(!drop(*view, filesData({opened})));
    QCOMPARE(zone->strImageName(), QStringLiteral("Dropped"));
}

void tst_QVMainVC::dropOfSeveralFilesAndOfData()
{
    auto view = makeView();
    QVDropImageView *zone = view->mainDropZone();
    const QString text = m_dir.filePath(QStringLiteral("notes.png"));
    {
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not pixels\n");
    }
    const QString first = writeImage(QStringLiteral("First.png"), canvas(30, 30));
    const QString second = writeImage(QStringLiteral("Second.png"), canvas(50, 50));

    // A remote address is never fetched, a file that is no image is passed over: the first image
    // wins, for the picture and the name.
    QVERIFY(drop(*view, filesData({QStringLiteral("http://127.0.0.1:9/remote.png"), text, first, second})));
    QVERIFY(intakeDone(*view));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(30, 30));
    QCOMPARE(zone->strImageName(), QStringLiteral("First"));

    // Image data from another application: no file, so no name.
    auto *data = new QMimeData;
    data->setImageData(canvas(24, 12, Qt::blue));
    QVERIFY(drop(*view, data));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(24, 12));
    QCOMPARE(zone->strImageName(), QString());
    QCOMPARE(zone->strImageExtention(), QString());
    QVERIFY(view->sourceImageInfo().startsWith(localized("Title Lenght") + QStringLiteral(" \n")));

    // Only remote addresses: nothing to take.
    QVERIFY(!drop(*view, filesData({QStringLiteral("https://127.0.0.1:9/a.png")})));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(24, 12));

    // An image put into the drop zone past the intake check is turned away just the same, and the
    // zone shows the previous preview again.
    zone->setImage(platform::Image(canvas(1, 1)));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(24, 12));
    QCOMPARE(pixels(zone->image()), QSize(12, 6));
    QVERIFY2(view->sourceImageInfo().endsWith(localized("too small") + QLatin1Char('.')),
             qPrintable(view->sourceImageInfo()));
}

void tst_QVMainVC::refusals_data()
{
    QTest::addColumn<bool>("byDrop");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    for (bool byDrop : {false, true}) {
        const char *how = byDrop ? "drop" : "path";
        // The real reason, in the decoder's words.
        QTest::addRow("%s: not an image", how) << byDrop << QStringLiteral("notes.png")
                                               << platform::ImageSource::errorText(platform::ImageError::NotImage);
        QTest::addRow("%s: missing", how) << byDrop << QStringLiteral("missing.png")
                                          << platform::ImageSource::errorText(platform::ImageError::NotFound);
        QTest::addRow("%s: 1 x 1", how) << byDrop << QStringLiteral("dot.png") << QStringLiteral("too small");
        QTest::addRow("%s: 1 x 40", how) << byDrop << QStringLiteral("line.png") << QStringLiteral("too small");
        // 2000 x 3: a preview would be 512 x 0.77 pixels.
        QTest::addRow("%s: too elongated", how) << byDrop << QStringLiteral("strip.png") << QStringLiteral("too large");
    }
}

void tst_QVMainVC::refusals()
{
    QFETCH(bool, byDrop);
    QFETCH(QString, file);
    QFETCH(QString, reason);

    {
        QFile notes(m_dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("just some text\n");
    }
    writeImage(QStringLiteral("dot.png"), canvas(1, 1));
    writeImage(QStringLiteral("line.png"), canvas(1, 40));
    writeImage(QStringLiteral("strip.png"), canvas(2000, 3));

    auto view = makeView();
    view->activateTargetByID(104);
    view->addNewImage(writeImage(QStringLiteral("Kept.png"), canvas(300, 300)));
    QVERIFY(intakeDone(*view));
    view->checkImage();
    QVERIFY(view->generateIconButton()->isEnabled());
    const platform::Image tool = view->mainImage().toolImage();
    const platform::Image shown = view->mainDropZone()->image();

    const QString path = m_dir.filePath(file);
    // A file is decoded after the drop has been taken: the refusal comes when it has been.
    if (byDrop)
        QVERIFY(drop(*view, filesData({path})));
    else
        view->addNewImage(path);
    QVERIFY(intakeDone(*view));

    // One line that says which file and why; everything else as it was.
    const QString expected = platform::formatString(localized("%@ could not be used: %@."), {file, platform::localizedString("QVInterfaceString", reason)});
    QCOMPARE(view->sourceImageInfo(), expected);
    QCOMPARE(view->mainImage().toolImage().representations().constFirst().bitmap.cacheKey(),
             tool.representations().constFirst().bitmap.cacheKey());
    QCOMPARE(view->mainDropZone()->image().representations().constFirst().bitmap.cacheKey(),
             shown.representations().constFirst().bitmap.cacheKey());
    QCOMPARE(view->mainDropZone()->strImageName(), QStringLiteral("Kept"));
    QVERIFY(view->generateIconButton()->isEnabled());
    QVERIFY(view->isNormalImage());
}

// The file manager's Open is answered at once, however many files it hands over; they are
// decoded in the background (each newer one superseding the one before) while the window keeps
// answering. A %00 in a URI, or a FIFO, is refused with the reason, and nothing else is opened.
void tst_QVMainVC::filesHandedOverInOneCall()
{
    auto view = makeView();
    QVDropImageView *zone = view->mainDropZone();
    QVApplicationService service; // the interface alone, on no bus
    auto *adaptor = service.findChild<QVApplicationAdaptor *>();
    QVERIFY(adaptor);
    connect(&service, &QVApplicationService::openRequested, view.get(), &QVMainVC::addNewImage);

    const QString first = writeImage(QStringLiteral("Handed-0.png"), canvas(2048, 2048));
    QStringList uris{QUrl::fromLocalFile(first).toString()};
    for (int i = 1; i < QVApplicationAdaptor::kMaximumURIs; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("Handed-%1.png").arg(i));
        QFile::remove(path);
        QVERIFY(QFile::copy(first, path));
        uris.append(QUrl::fromLocalFile(path).toString());
    }
    QElapsedTimer tick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    connect(&ticker, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, tick.restart()); });
    QElapsedTimer clock;
    clock.start();
    tick.start();
    ticker.start();
    adaptor->Open(uris, {});
    const qint64 answered = clock.elapsed();
    QVERIFY2(answered < 250, qPrintable(QString::number(answered)));
    QVERIFY(intakeDone(*view));
    ticker.stop();
    qInfo("64 files handed over: answered in %lld ms, the last one shown after %lld ms; longest gap "
          "between ticks %lld ms", answered, clock.elapsed(), longestGap);
    QCOMPARE(zone->strImageName(), QStringLiteral("Handed-63"));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(1024, 1024));
    QVERIFY(view->sourceImageInfo().contains(QStringLiteral("2048 x 2048 px")));
    QVERIFY2(longestGap < 100, qPrintable(QString::number(longestGap)));

    // "Real.png%00.txt" would have opened Real.png once the name was cut at the NUL.
    writeImage(QStringLiteral("Real.png"), canvas(64, 64));
    adaptor->Open({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Real.png"))).toString() + QStringLiteral("%00.txt")}, {});
    QVERIFY(intakeDone(*view));
    QVERIFY2(view->sourceImageInfo().endsWith(platform::ImageSource::errorText(platform::ImageError::InvalidName) + QLatin1Char('.')),
             qPrintable(view->sourceImageInfo()));
    QCOMPARE(zone->strImageName(), QStringLiteral("Handed-63"));

    const QString fifo = m_dir.filePath(QStringLiteral("pipe.png"));
    QVERIFY(QFile::exists(fifo) || mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    view->addNewImage(fifo);
    QVERIFY(intakeDone(*view));
    QCOMPARE(view->sourceImageInfo(),
             platform::formatString(localized("%@ could not be used: %@."),
                                    {QStringLiteral("pipe.png"),
                                     platform::ImageSource::errorText(platform::ImageError::NotRegularFile)}));
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(1024, 1024));
}

void tst_QVMainVC::checkAndGenerate_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<bool>("alert");        // the alert view is shown after the check
    QTest::addColumn<bool>("enabled");      // the generate and clear buttons
    QTest::addColumn<QSize>("generated");   // what Generate hands over; empty: nothing

    const unsigned mac = QVTargets::MacMask, ios = QVTargets::iOSMask, watch = QVTargets::WatchMask,
                   web = QVTargets::WebMask;
    const QSize square(1024, 1024), wide(2000, 1000), tool(1024, 512), scaled(1024, 1024);
    for (int setting : {100, 101, 102}) {
        const QByteArray s = QByteArray::number(setting);
        QTest::addRow("%s pass, Web", s.constData()) << setting << square << web << false << true << square;
        QTest::addRow("%s pass, all", s.constData()) << setting << square << 15u << false << true << square;
        QTest::addRow("%s no target", s.constData()) << setting << square << 0u << false << false << square;
        const QSize failed = setting == 101 ? scaled : tool;
        QTest::addRow("%s fail, Web", s.constData()) << setting << wide << web << (setting == 100) << (setting != 100) << failed;
        QTest::addRow("%s fail, OS X and Watch", s.constData()) << setting << wide << (mac | watch) << (setting == 100)
                                                   << (setting != 100) << failed;
    }
    QTest::newRow("600 passes Watch and Web") << 100 << QSize(600, 600) << (watch | web) << false << true << QSize(600, 600);
    QTest::newRow("600 fails with iOS") << 100 << QSize(600, 600) << (ios | watch | web) << true << false << QSize(600, 600);
    QTest::newRow("a setting out of range reads as ask") << 7 << wide << web << true << false << tool;
}

void tst_QVMainVC::checkAndGenerate()
{
    QFETCH(int, setting);
    QFETCH(QSize, source);
    QFETCH(unsigned, mask);
    QFETCH(bool, alert);
    QFETCH(bool, enabled);
    QFETCH(QSize, generated);

    platform::Defaults::standard().setInteger(setting, kQVDimensionControlStateSettings);
    auto view = makeView();
    for (int i = 0; i < 4; ++i) {
        if (mask & (1u << i))
            view->activateTargetByID(101 + i);
    }
    QCOMPARE(view->checkTarget(), mask);
    loadAndSettle(*view, canvas(source.width(), source.height()));

    QCOMPARE(!view->isNormalImage(), alert);
    QCOMPARE(view->generateIconButton()->isEnabled(), enabled);
    QCOMPARE(view->readyClearSpaceButton()->isEnabled(), enabled);

    view->generateIcon();
    QCOMPARE(m_recorder.masks, QList<unsigned>{mask});
    QCOMPARE(m_recorder.images, QList<QSize>{generated});

    if (alert) {
        // The alert's two ways on: stretched to 1024 square, or the tool image as it is.
        view->generateWithScalingIcon();
        QCOMPARE(m_recorder.images.constLast(), QSize(1024, 1024));
        QCOMPARE(view->generalToolImage().size(), QSizeF(1024, 1024));
        view->generateWithoutScalingIcon();
        QCOMPARE(m_recorder.images.constLast(), pixels(view->mainImage().toolImage()));
    }

    // Every target switched off: the ready view, nothing to generate, whatever the image.
    for (QVTargetCellView *cell : view->cellList())
        cell->targetTypeButton()->setState(0);
    view->targetSelectionDidChange();
    QVERIFY(view->isNormalImage());
    QVERIFY(!view->generateIconButton()->isEnabled());
}

void tst_QVMainVC::addTarget_data()
{
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<bool>("alert"); // for a 600 x 600 image

    QTest::newRow("all") << QList<int>{100} << 15u << true;
    QTest::newRow("all twice") << QList<int>{100, 100} << 15u << true;
    QTest::newRow("Watch") << QList<int>{103} << 4u << false;
    QTest::newRow("Web then OS X") << QList<int>{104, 101} << 9u << true;
    QTest::newRow("iOS") << QList<int>{102} << 2u << true;
    QTest::newRow("tags that name nothing") << QList<int>{99, 105, 0, -1} << 0u << false;
}

void tst_QVMainVC::addTarget()
{
    QFETCH(QList<int>, tags);
    QFETCH(unsigned, mask);
    QFETCH(bool, alert);

    auto view = makeView();
    loadAndSettle(*view, canvas(600, 600));
    for (int tag : tags)
        view->activateTargetByID(tag);
    QCOMPARE(view->checkTarget(), mask);
    // The check follows at once.
    QCOMPARE(!view->isNormalImage(), alert);
    QCOMPARE(view->cellList().size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(view->cellList().at(i)->tabTypeID(), QVTargets::identifierForIndex(i));
}

void tst_QVMainVC::settleAndClearDelays()
{
    auto view = makeView();
    view->activateTargetByID(101);
    QElapsedTimer clock;
    clock.start();
    view->mainDropZone()->setImage(platform::Image(canvas(2000, 1000)));
    // The check waits for the settle delay: the ready view until then.
    QVERIFY(view->hasToolImage());
    QVERIFY(view->isNormalImage());
    QTRY_VERIFY(!view->isNormalImage());
    QVERIFY2(clock.elapsed() >= 190, qPrintable(QString::number(clock.elapsed())));

    platform::Defaults::standard().setInteger(102, kQVDimensionControlStateSettings);
    view->checkImage();
    QVERIFY(view->generateIconButton()->isEnabled());

    // Clear: the image and the label go at once, the buttons only once the delay is over.
    clock.restart();
    view->readyClearSpace();
    QVERIFY(!view->hasToolImage());
    QVERIFY(view->sourceImageInfo().isEmpty());
    QVERIFY(view->generateIconButton()->isEnabled());
    QTRY_VERIFY(!view->generateIconButton()->isEnabled());
    QVERIFY2(clock.elapsed() >= 190, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!view->readyClearSpaceButton()->isEnabled());
    QVERIFY(view->isNormalImage());
    QVERIFY(view->mainDropZone()->isEditable());

    // Clear on the empty view keeps it empty; Generate has nothing to hand over.
    view->readyClearSpace();
    QTest::qWait(260);
    QVERIFY(!view->hasToolImage());
    QVERIFY(!view->generateIconButton()->isEnabled());
    view->generateIcon();
    QVERIFY(m_recorder.masks.isEmpty());
}

void tst_QVMainVC::screenScalePoll()
{
    auto view = makeView();
    // Before the first image nothing is polled.
    m_scale = 2.0;
    QTest::qWait(1100);
    QVERIFY(!view->isDetectRun());
    QCOMPARE(view->lastScaleFactor(), 1.0);

    m_scale = 1.0;
    view->mainDropZone()->setImage(platform::Image(canvas(1024, 600)));
    QVERIFY(view->isDetectRun());
    QCOMPARE(pixels(view->mainDropZone()->image()), QSize(512, 300));
    // Onto a high-density screen: the full-resolution preview within about a second.
    m_scale = 2.0;
    QTRY_COMPARE_WITH_TIMEOUT(pixels(view->mainDropZone()->image()), QSize(1024, 600), 2500);
    QCOMPARE(view->lastScaleFactor(), 2.0);
    QCOMPARE(view->mainDropZone()->image().size(), QSizeF(512, 300));
    // The preview swap is not an intake.
    QCOMPARE(pixels(view->mainImage().toolImage()), QSize(1024, 600));
}

void tst_QVMainVC::openPanelFilter()
{
    const QString filter = QVMainVC::openPanelNameFilter();
    const QRegularExpression form(QStringLiteral("^.+ \\(([^()]+)\\)$"));
    const QRegularExpressionMatch match = form.match(filter);
    QVERIFY2(match.hasMatch(), qPrintable(filter));
    const QStringList patterns = match.captured(1).split(QLatin1Char(' '));
    QCOMPARE(patterns.size(), 11);
    const auto accepted = [&](const QString &name) {
        for (const QString &pattern : patterns) {
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                return true;
        }
        return false;
    };
    for (const char *name : {"a.png", "A.PNG", "b.Jpeg", "c.jpg", "d.TIFF", "e.tif", "f.gif", "g.icns",
                             "h.PSD", "i.eps", "j.Ai", "k.pdf"})
        QVERIFY2(accepted(QString::fromLatin1(name)), name);
    for (const char *name : {"a.txt", "b.png.txt", "c.svg", "png"})
        QVERIFY2(!accepted(QString::fromLatin1(name)), name);
}

void tst_QVMainVC::supportedFilesPopover()
{
    auto view = makeView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QWidget *content = view->supportedFilesViewController();

    view->showSupportedFilesPopover(view->supportedFilesButton());
    QPointer<QWidget> first = view->supportedFilesPopover();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(content->isVisible());
    QVERIFY(first->isAncestorOf(content));
    // Under its button.
    QVERIFY(first->geometry().top() >= view->supportedFilesButton()->mapToGlobal(QPoint(0, 0)).y());

    // Closed (as a click elsewhere closes it): it goes; the next request makes a new one around
    // the same content.
    first->hide();
    QTRY_VERIFY(!first);
    QVERIFY(!view->supportedFilesPopover());
    view->showSupportedFilesPopover(view->supportedFilesButton());
    QVERIFY(view->supportedFilesPopover());
    QCOMPARE(view->supportedFilesViewController(), content);
    QVERIFY(view->supportedFilesPopover()->isAncestorOf(content));
    view->supportedFilesPopover()->hide();
}

void tst_QVMainVC::shownAndGeneratedInTheDocumentWindow()
{
    QVDocumentWC wc;
    wc.showWindow(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(wc.window()));
    QVMainVC *view = wc.mainVC();
    view->setScaleFactorProvider([] { return 1.0; });
    view->addNewImage(writeImage(QStringLiteral("Window.png"), canvas(1024, 1024, QColor(20, 160, 90))));
    QVERIFY(intakeDone(*view));
    view->activateTargetByID(104);
    QTRY_VERIFY(view->generateIconButton()->isEnabled());

    // The drop zone shows the image: its middle has the image's colour.
    QVDropImageView *zone = view->mainDropZone();
    const QImage shot = zone->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(20, 160, 90));

    // Generate: the window opens the tabs for the chosen targets with the tool image.
    QTest::mouseClick(view->generateIconButton(), Qt::LeftButton, Qt::NoModifier,
                      view->generateIconButton()->rect().center());
    QVERIFY(wc.splitterVC());
    QCOMPARE(wc.splitterVC()->tabIdentifiers(), QStringList{QVTargets::kWeb});
    QCOMPARE(wc.splitterVC()->generalImagePrototype().size(), QSizeF(1024, 1024));
}

QTEST_MAIN(tst_QVMainVC)
#include "tst_QVMainVC.moc"
