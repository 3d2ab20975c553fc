// The iOS renderer through its plug-in: every slot delivered once with the status ending at
// 0x7FF, the preview sizes the screen scale picks, white where the source was transparent
// (also the canvas bands of small and non-square sources), single-slot drops, partial
// delegates, reloadIcon, and the accessory view's check boxes.

#include "MobileRendererFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

using Slot = QVMobileIconInterface::Slot;
using mobile::Method;
using renderertest::isOpaqueWhite;

// Each test makes its own renderer, and those that start one give it a local RecordingDelegate
// that notes every delivered image. The delegate is declared first, so it outlives the renderer,
// and is taken off at the end. Deliveries come through the event loop, so the tests let events run
// before they count; reloadIcon() alone delivers at once.
class tst_QVMobileIcon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // When this fails Qt Test skips the remaining tests, so they can use the factory unchecked.
    void initTestCase() { QVERIFY(mobile::factory()); }

    void startDeliversEverySlot_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("3x") << 3.0; // anything but exactly 2.0 takes the 1x previews
    }
    // Checks three images of each slot against its row in kSlots: the delivered preview, the
    // export image and the rounded twin.
    void startDeliversEverySlot()
    {
        QFETCH(double, scale);
        mobile::RecordingDelegate delegate;
        const auto renderer = mobile::startedRenderer(delegate, mobile::iconImage(1024), scale);
        QVERIFY(renderer);
        QCOMPARE(renderer->currentDeviceType(), QStringLiteral("Universal"));
        QCOMPARE(renderer->effectStatus(), 1);
        // Gives a surplus delivery time to arrive, so that the exact count below would catch it.
        QTest::qWait(50);
        QCOMPARE(delegate.calls.size(), int(QVMobileIconInterface::SlotCount));
        // 0x7FF is the eleven lowest bits set, which is 2047.
        QCOMPARE(renderer->iconsPrepareStatus(), quint32(0x7FF));
        QVERIFY(!delegate.asked);
        for (int slot = 0; slot < QVMobileIconInterface::SlotCount; ++slot) {
            // The slot number indexes the table, the recorded calls and the Method values alike,
            // so all three must keep the same order.
            const auto &row = QVMobileIconInterface::kSlots[size_t(slot)];
            const auto &call = delegate.calls[slot]; // in start order
            QCOMPARE(int(call.method), slot);
            QVERIFY(call.onMainThread);
            // The 1024 slot is the exception: its 1x preview is 512, while the other slots use the
            // row's own size.
            const int oneX = slot == Slot::Slot1024 ? 512 : row.size;
            const int expected = scale == 2.0 ? row.retinaSize : oneX;
            QCOMPARE(call.image.size(), QSize(expected, expected));
            // The export image has the row's size at every screen scale; only the preview depends
            // on the scale.
            QCOMPARE(mobile::bitmap(renderer->prototype(Slot(slot))->toolImageSize()).size(), QSize(row.size, row.size));
            // The rounded twin stays null, which is why another effect status has no store image
            // to hand over.
            QVERIFY(renderer->prototype(Slot(slot))->toolMacImageSizeWithRound().isNull());
        }
        renderer->setUniversalDelegate(nullptr);
    }

    void transparencyBecomesWhite_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::newRow("square, transparent margin") << QSize(1024, 1024);
        QTest::newRow("small: centred on the canvas") << QSize(100, 100);
        QTest::newRow("wide: bands above and below") << QSize(1000, 600);
    }
    // Looks at the flattened source first and then at three images each of two slots, in the
    // corners and over every pixel.
    void transparencyBecomesWhite()
    {
        QFETCH(QSize, source);
        mobile::RecordingDelegate delegate;
        const auto renderer = mobile::startedRenderer(delegate, mobile::iconImage(source.width(), source.height()));
        QVERIFY(renderer);
        // The start operation keeps its source flattened, at its own size.
        const QImage normalised = mobile::bitmap(renderer->mainImage());
        // A 1000x600 source is still 1000x600 here, so its bands are added later, when it is put
        // on the canvas.
        QCOMPARE(normalised.size(), source);
        QVERIFY(isOpaqueWhite(normalised.pixelColor(0, 0)));
        for (const Slot slot : {Slot::Slot1024, Slot::Slot180iOS8}) {
            const auto prototype = renderer->prototype(slot);
            for (const QImage &image : {mobile::bitmap(prototype->toolImageSize()),
                                        mobile::bitmap(prototype->interfaceImageSize()),
                                        mobile::bitmap(prototype->hiresInterfaceImageSize())}) {
                // Comes before the pixel reads, which need an image with pixels.
                QVERIFY(!image.isNull());
                const int side = image.width();
                QVERIFY2(isOpaqueWhite(image.pixelColor(0, 0)), qPrintable(image.pixelColor(0, 0).name(QColor::HexArgb)));
                QVERIFY(isOpaqueWhite(image.pixelColor(side - 1, side - 1)));
                // Nothing is translucent, and the body keeps its colour.
                bool opaque = true;
                // Counts the pixels of the icon's body, so that an image that is white all over
                // does not pass.
                int bodyPixels = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const QRgb pixel = image.pixel(x, y);
                        opaque = opaque && qAlpha(pixel) == 255;
                        // The comparison adds 0 or 1. White does not count, as 255 is not greater
                        // than 255 + 100; a pixel must be clearly bluer than red.
                        bodyPixels += qBlue(pixel) > qRed(pixel) + 100;
                    }
                }
                QVERIFY(opaque);
                QVERIFY(bodyPixels > 0);
            }
        }
        renderer->setUniversalDelegate(nullptr);
    }

    // Drops a red image on the 58 slot and checks that one delivery follows and that another
    // slot's export image stays as it was.
    void dropRendersThatSlotAlone()
    {
        mobile::RecordingDelegate delegate;
        const auto renderer = mobile::startedRenderer(delegate, mobile::iconImage(1024));
        QVERIFY(renderer);
        const QImage before120 = mobile::bitmap(renderer->prototype(Slot::Slot120iOS7)->toolImageSize());
        // Forgets the deliveries of the start, so the counts below are those of the drop alone.
        delegate.calls.clear();

        QImage red(300, 300, platform::kCanvasFormat);
        red.fill(Qt::red);
        renderer->prepareMobileIcon_58iOS7(platform::Image(red));
        red.fill(Qt::green); // the caller's image changes after the drop: the render has its own
        // Waits for the first delivery; the pause after it would let a second one show.
        QTRY_COMPARE(delegate.calls.size(), 1);
        QTest::qWait(50);
        QCOMPARE(delegate.calls.size(), 1);
        QCOMPARE(delegate.calls[0].method, Method::image_58iOS7GC);
        QCOMPARE(delegate.calls[0].image.size(), QSize(58, 58));
        // Red, in the renderer's generic RGB.
        const QColor centre = delegate.calls[0].image.pixelColor(29, 29);
        // Limits instead of exact values leave room for the colour conversion. A render that had
        // seen the later green fill would fail both.
        QVERIFY2(centre.red() > 240 && centre.green() < 30, qPrintable(centre.name()));
        // Compared pixel for pixel, so even a new render with slightly different output would
        // show.
        QCOMPARE(mobile::bitmap(renderer->prototype(Slot::Slot120iOS7)->toolImageSize()), before120);
        renderer->setUniversalDelegate(nullptr);
    }

    void partialDelegateAndReload()
    {
        mobile::RecordingDelegate delegate;
        // The delegate answers only these three methods. An empty list, as in the other tests,
        // answers all of them.
        delegate.answers = {Method::image_1024GC, Method::image_167iOS9GC, Method::image_29iOS7GC};
        const auto renderer = mobile::startedRenderer(delegate, mobile::iconImage(256));
        QVERIFY(renderer);
        QTest::qWait(50);
        // Only what it answers, and still every status bit.
        QCOMPARE(delegate.calls.size(), 3);
        // The status follows the rendering and not the deliveries, so unanswered methods do not
        // hold it back.
        QCOMPARE(renderer->iconsPrepareStatus(), quint32(0x7FF));

        // reloadIcon: synchronous, in its own order, status untouched.
        delegate.answers.clear();
        delegate.calls.clear();
        // Nothing runs the event loop between this call and the count, so the deliveries must
        // happen inside it.
        renderer->reloadIcon();
        const QList<Method> order{Method::image_1024GC,   Method::image_120iOS7GC, Method::image_167iOS9GC,
                                  Method::image_58iOS7GC, Method::image_80iOS7GC,  Method::image_152iOS7GC,
                                  Method::image_76iOS7GC, Method::image_40iOS7GC,  Method::image_29iOS7GC,
                                  Method::image_180iOS8GC, Method::image_120iOS8GC, Method::image_87iOS8GC};
        // The sizes are compared first, so the loop cannot index past the recorded calls.
        QCOMPARE(delegate.calls.size(), order.size());
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(delegate.calls[i].method, order[i]);
        QCOMPARE(renderer->iconsPrepareStatus(), quint32(0x7FF));

        // The effect setting does nothing; another effect status hands over the 1024 slot's
        // masked twins, which this renderer never makes; a new start puts it back to 1.
        renderer->prepareIconWithEffect(3);
        // The 3 passed just before must leave the status at 1.
        QCOMPARE(renderer->effectStatus(), 1);
        renderer->setCurrentEffectStatus(2);
        delegate.calls.clear();
        renderer->reloadIcon();
        // By the order above, call 0 is the 1024 slot, whose masked image is null, and call 1 the
        // 120 slot, which the effect status does not touch.
        QVERIFY(delegate.calls[0].image.isNull());
        QVERIFY(!delegate.calls[1].image.isNull());
        renderer->prepareIcons();
        QCOMPARE(renderer->effectStatus(), 1);
        // Read before any events run: the start has cleared the status and returned, and the bits
        // come back only while QTRY_COMPARE lets events through.
        QCOMPARE(renderer->iconsPrepareStatus(), 0u);
        QTRY_COMPARE(renderer->iconsPrepareStatus(), quint32(0x7FF));
        renderer->setUniversalDelegate(nullptr);
    }

    // Needs no start and no delegate. It follows exportType() as a sum of bits, app 1, store 2 and
    // additional 4, while the boxes change one at a time.
    void accessoryCheckBoxes()
    {
        const auto renderer = mobile::factory()->create(QStringLiteral("Universal"));
        QCOMPARE(renderer->exportType(), 7u);
        QWidget *view = renderer->accessoryVC();
        QVERIFY(view);
        QCOMPARE(renderer->accessoryVC(), view); // made once, kept
        auto *app = view->findChild<QCheckBox *>(QStringLiteral("exportAppIconCheckBox"));
        auto *store = view->findChild<QCheckBox *>(QStringLiteral("exportStoreIconCheckBox"));
        auto *more = view->findChild<QCheckBox *>(QStringLiteral("exportAdditionalIconsCheckBox"));
        auto *alert = view->findChild<QLabel *>(QStringLiteral("alertLabel"));
        // The widgets are found by object name, so renaming one gives a null pointer here.
        QVERIFY(app && store && more && alert);
        QVERIFY(app->isChecked() && store->isChecked() && more->isChecked());
        // The view is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the label itself was hidden.
        QVERIFY(alert->isHidden());

        // A click turns a box off; the mixed state counts as off too.
        QTest::mouseClick(app, Qt::LeftButton, {}, QPoint(4, app->height() / 2));
        // 7 without the app icon's 1.
        QCOMPARE(renderer->exportType(), 6u);
        store->setCheckState(Qt::PartiallyChecked);
        // 6 without the store icon's 2, although the box is only partly checked.
        QCOMPARE(renderer->exportType(), 4u);
        QVERIFY(alert->isHidden());
        more->setChecked(false);
        QCOMPARE(renderer->exportType(), 0u);
        QVERIFY(!alert->isHidden()); // no file type chosen
        store->setCheckState(Qt::Checked);
        // One box is enough to hide the alert again.
        QCOMPARE(renderer->exportType(), 2u);
        QVERIFY(alert->isHidden());

        // The renderer's setter moves the boxes.
        renderer->setExportType(5);
        // 5 is 1 + 4: app and additional on, store off.
        QVERIFY(app->isChecked() && !store->isChecked() && more->isChecked());
        QCOMPARE(renderer->exportType(), 5u);
    }
};

// Clicks and check boxes need a QApplication, which this main function creates because the test is
// built with widgets.
QTEST_MAIN(tst_QVMobileIcon)
#include "tst_QVMobileIcon.moc"
