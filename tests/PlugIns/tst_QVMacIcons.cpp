// The macOS renderer through its plug-in: the slot table (order, sizes, status, thread), the
// 2x/1x choice, drops, the mask passes and teardown.

#include "CGImageFunctions.h"
#include "DesktopRendererFixture.h"

#include <QElapsedTimer>

using fixture::RecordingDelegate;
using Method = QVMacIconsDelegate::Method;
using Slot = QVMacIconsInterface::Slot;

namespace {

// Indexed by Slot, in delivery order: the 1024 slot is 0, the 256 slot 6 and the 16 slot 9. Tests
// that look at delegate.calls[i] after a full delivery rely on these positions.
constexpr Method kSlotMethods[] = {
    Method::image_1024GC, Method::image_256RetinaGC, Method::image_128RetinaGC, Method::image_32RetinaGC,
    Method::image_16RetinaGC, Method::image_512GC, Method::image_256GC, Method::image_128GC,
    Method::image_32GC, Method::image_16GC};

// Takes the path below the plug-in's resource root, such as "12/Mask16.png". A name that doesn't
// exist gives a null image, which the callers have to check.
QImage resourceMask(const QString &name)
{
    return QImage(QStringLiteral(":/QVDesktopRenderer/") + name);
}

// The twin a mask pass must make: QVKit's mask function (the renderer carries the same code).
bool isMaskedWith(const platform::Image &twin, const platform::Image &plain, const QString &maskName)
{
    // Null images are refused before anything is compared. Two null images are equal to QImage, so
    // a missing mask and a missing twin could otherwise pass as a match.
    const QImage mask = resourceMask(maskName);
    if (mask.isNull() || twin.isNull())
        return false;
    return fixture::bitmap(twin) == CGImageSetMaskOnImage(fixture::bitmap(plain), mask);
}

} // namespace

// The tests that render make their own delegate and renderer, so no state passes between them. The
// delegate is declared first and thus outlives its renderer. Queued deliveries need the event
// loop: a check right after a call sees only what the call did synchronously, and the QTRY checks
// let the rest arrive.
class tst_QVMacIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure here stops the run, so a plug-in that can't be loaded is reported once and not by
    // every test.
    void initTestCase() { QVERIFY(fixture::desktopFactory()); }

    // Every code the panel may offer has its masks: grey, at their own size, black (keep) in the
    // middle and white (cut) in the corner.
    void shippedMasks()
    {
        for (const int code : kQVCornerMaskCodes) {
            for (const int side : {16, 32, 64, 128, 256, 512, 1024}) {
                // Corner masks come in a folder per code with one file for each pixel size, so a
                // mask isn't scaled from another size.
                const QImage mask = resourceMask(QStringLiteral("%1/Mask%2.png").arg(code).arg(side));
                QVERIFY2(!mask.isNull(), qPrintable(QStringLiteral("%1/%2").arg(code).arg(side)));
                QCOMPARE(mask.size(), QSize(side, side));
                QVERIFY(mask.isGrayscale());
                QCOMPARE(qGray(mask.pixel(side / 2, side / 2)), 0);
                // The corner pixel is cut, wholly once the radius spans a few pixels.
                QVERIFY(qGray(mask.pixel(0, 0)) > 0);
                // The radius grows with both side and code. Code 12 gives 384 at 32 pixels, where
                // a partly cut corner is still accepted, and 768 at 64 pixels, where it has to be
                // fully white.
                if (side * code >= 400)
                    QCOMPARE(qGray(mask.pixel(0, 0)), 255);
            }
        }
        // Shape codes are offset by 1000: 1003 is "Mask/Mask3.png". One file serves all sizes, so
        // there is no loop over sides, and the middle is looked up at (512, 512).
        for (const int code : kQVShapeMaskCodes) {
            const QImage mask = resourceMask(QStringLiteral("Mask/Mask%1.png").arg(code - 1000));
            QVERIFY(!mask.isNull());
            QCOMPARE(qGray(mask.pixel(512, 512)), 0);
            QCOMPARE(qGray(mask.pixel(0, 0)), 255);
        }
    }

    void startDeliversEverySlot_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("hires");
        QTest::newRow("1x display") << 1.0 << false;
        QTest::newRow("2x display") << 2.0 << true;
        QTest::newRow("3x display takes 1x") << 3.0 << false;
    }
    void startDeliversEverySlot()
    {
        QFETCH(double, scale);
        QFETCH(bool, hires);
        RecordingDelegate delegate;
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024), scale);
        QVERIFY(renderer);
        // The status is complete only after the tenth callback has returned, so the calls can be
        // counted and read from here on without another wait.
        QTRY_COMPARE(renderer->iconsPrepareStatus(), QVMacIconsInterface::kAllSlotsStatus);
        QCOMPARE(delegate.calls.size(), int(QVMacIconsInterface::SlotCount));
        // Collects the bits of the slots already passed, which is the status the next callback
        // should have found: 0 at the first, the first slot's bit alone at the second, and so on.
        quint32 seen = 0;
        for (int slot = 0; slot < QVMacIconsInterface::SlotCount; ++slot) {
            const auto &call = delegate.calls[slot];
            const QVIconSlot &row = QVMacIconsInterface::kSlots[size_t(slot)];
            QCOMPARE(call.method, kSlotMethods[slot]);
            QVERIFY(call.onMainThread);
            // The bit is set after the callback, and every earlier slot's before it.
            QCOMPARE(call.statusBefore, seen);
            seen |= row.statusBit;
            // The 1024 slot is the exception at 1x: its preview is drawn smaller than the slot,
            // while the other slots are shown at their own size. At 2x the table's retina size
            // holds for all ten.
            const int preview = slot == Slot::Slot1024 ? QVMacIconsInterface::k1024PreviewSize : row.size;
            const int expected = hires ? row.retinaSize : preview;
            QCOMPARE(call.image.size(), QSize(expected, expected));
            // The export image is the slot's size whatever the display.
            QCOMPARE(fixture::bitmap(renderer->prototype(Slot(slot))->toolImageSize()).size(),
                     QSize(row.size, row.size));
        }
        // The source is kept in its normalised form.
        QCOMPARE(renderer->mainImage().representations().first().bitmap.colorSpace(),
                 QColorSpace(QColorSpace::SRgb));
    }

    void partialDelegate()
    {
        RecordingDelegate delegate;
        // The delegate answers only these two methods. The status still has to reach all slots, so
        // a render sets its bit even if nobody takes its image.
        delegate.answers = {Method::image_512GC, Method::image_16GC};
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024));
        QVERIFY(renderer);
        QTRY_COMPARE(renderer->iconsPrepareStatus(), QVMacIconsInterface::kAllSlotsStatus);
        QCOMPARE(delegate.calls.size(), 2);
        // The order of the slot table stays, whatever is left out between: 512 comes before 16.
        QCOMPARE(delegate.calls[0].method, Method::image_512GC);
        QCOMPARE(delegate.calls[1].method, Method::image_16GC);
    }

    void dropRendersOneSlot()
    {
        RecordingDelegate delegate;
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024));
        QVERIFY(renderer);
        // A copy of another slot's export image from before the drop, to show afterwards that the
        // drop didn't touch it.
        const QImage before256 = fixture::bitmap(renderer->prototype(Slot::Slot256)->toolImageSize());
        delegate.calls.clear();

        renderer->prepareMacIcon_128(platform::Image(fixture::iconImage(600, Qt::green)));
        QTRY_COMPARE(delegate.calls.size(), 1);
        // One call has arrived; the extra time would let a second, unwanted one through before the
        // count is checked again.
        QTest::qWait(50);
        QCOMPARE(delegate.calls.size(), 1);
        QCOMPARE(delegate.calls[0].method, Method::image_128GC);
        // Left of the middle at half height, where the green body of the icon lies in the
        // 128-pixel image.
        QCOMPARE(delegate.calls[0].image.pixelColor(10, 64), QColor(Qt::green));
        QCOMPARE(fixture::bitmap(renderer->prototype(Slot::Slot256)->toolImageSize()), before256);
    }

    void largeDropIsBounded()
    {
        RecordingDelegate delegate;
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024));
        QVERIFY(renderer);
        delegate.calls.clear();
        // Wider than high and larger than any canvas: kept at 1024 x 512, centred on the canvas.
        QImage wide(3000, 1500, platform::kCanvasFormat);
        // Scaled to 1024 x 512 and centred, the red band covers rows 256 to 767, as (1024 - 512) /
        // 2 = 256. Row 512 is therefore red, and row 100 lies in the transparent strip above.
        wide.fill(Qt::red);
        renderer->prepareMacIcon_1024(platform::Image(wide));
        QTRY_COMPARE(delegate.calls.size(), 1);
        const QImage tool = fixture::bitmap(renderer->prototype(Slot::Slot1024)->toolImageSize());
        QCOMPARE(tool.size(), QSize(1024, 1024));
        QCOMPARE(tool.pixelColor(512, 512), QColor(Qt::red));
        QCOMPARE(tool.pixelColor(512, 100).alpha(), 0);

        // A source larger than 1024 is kept at 1024 by the start operation too.
        RecordingDelegate other;
        const auto second = fixture::startedRenderer(other, fixture::iconImage(2048));
        QVERIFY(second);
        QCOMPARE(second->mainImage().representations().first().bitmap.size(), QSize(1024, 1024));
    }

    void operationsBeforeStartAreIgnored()
    {
        RecordingDelegate delegate;
        // Created directly, not through startedRenderer: it has a delegate, but no image and no
        // start.
        auto renderer = fixture::desktopFactory()->create();
        renderer->setDelegate(&delegate);
        renderer->prepareMacIcon_16(platform::Image(fixture::iconImage(64)));
        renderer->prepareIconWithRadius(12);
        // Time for anything wrongly queued to show up, since an empty record right after the calls
        // would prove nothing.
        QTest::qWait(50);
        QVERIFY(delegate.calls.isEmpty());
        // The request is dropped, not kept for later: a start after this would begin without a
        // mask.
        QCOMPARE(renderer->currentRadius(), 0);
        QVERIFY(!renderer->prototype(Slot::Slot16));
        QCOMPARE(renderer->iconsPrepareStatus(), 0u);
    }

    void maskCodeZeroIsSynchronous()
    {
        RecordingDelegate delegate;
        auto renderer = fixture::desktopFactory()->create();
        // Fixed at 1x, so the sizes don't depend on the display of the machine that runs the test.
        renderer->setScreenScaleProvider([] { return 1.0; });
        renderer->setDelegate(&delegate);
        renderer->setMainImage(platform::Image(fixture::iconImage(1024)));
        // Queues the renders. The event loop doesn't run before the next call, so no delivery of
        // theirs can have arrived yet.
        renderer->prepareMacIcons();
        // Renders still queued: the re-delivery of all ten slots and the completion happen
        // before the call returns.
        renderer->prepareIconWithRadius(0);
        // Compared at once, without waiting: a completion that went through the queue would fail
        // here.
        QCOMPARE(delegate.count(Method::maskGenerateDidComplete), 1);
        QCOMPARE(delegate.calls.size(), int(QVMacIconsInterface::SlotCount) + 1);
        QCOMPARE(delegate.calls.last().method, Method::maskGenerateDidComplete);
        // Only the order of the methods is checked for this re-delivery, as the slots' renders may
        // not have finished.
        for (int slot = 0; slot < QVMacIconsInterface::SlotCount; ++slot)
            QCOMPARE(delegate.calls[slot].method, kSlotMethods[slot]);
        // Later deliveries are plain.
        QTRY_COMPARE(renderer->iconsPrepareStatus(), QVMacIconsInterface::kAllSlotsStatus);
        // The last call is now the queued render of the 16 slot, last in the table, and it must
        // carry the plain 1x image.
        QCOMPARE(delegate.calls.last().image,
                 fixture::bitmap(renderer->prototype(Slot::Slot16)->interfaceImageSize()));
    }

    // For a corner code the mask follows the pixel size of the image: the 16 slot takes Mask16 for
    // its export and Mask32 for its 2x image, the 1024 slot Mask512 for its preview. A shape code
    // uses its single file for all of them.
    void cornerMaskTwins_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("export16");
        QTest::addColumn<QString>("hires16");
        QTest::addColumn<QString>("export1024");
        QTest::addColumn<QString>("preview1024");
        QTest::newRow("corner 12") << 12 << "12/Mask16.png" << "12/Mask32.png" << "12/Mask1024.png"
                                   << "12/Mask512.png";
        QTest::newRow("shape 1003") << 1003 << "Mask/Mask3.png" << "Mask/Mask3.png" << "Mask/Mask3.png"
                                    << "Mask/Mask3.png";
    }
    void cornerMaskTwins()
    {
        QFETCH(int, code);
        QFETCH(QString, export16);
        QFETCH(QString, hires16);
        QFETCH(QString, export1024);
        QFETCH(QString, preview1024);
        RecordingDelegate delegate;
        // At 2x, so that the re-delivery has to pick the 2x twins; the 1x twins are still made and
        // checked below.
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024), 2.0);
        QVERIFY(renderer);
        delegate.calls.clear();

        renderer->prepareIconWithRadius(code);
        // The code is taken over at once, although the twins follow later.
        QCOMPARE(renderer->currentRadius(), code);
        QVERIFY(delegate.calls.isEmpty()); // the pass runs on the queue
        QTRY_COMPARE(delegate.count(Method::maskGenerateDidComplete), 1);
        QCOMPARE(delegate.calls.size(), int(QVMacIconsInterface::SlotCount) + 1);

        const auto p16 = renderer->prototype(Slot::Slot16);
        QVERIFY(isMaskedWith(p16->toolMacImageSizeWithRound(), p16->toolImageSize(), export16));
        QVERIFY(isMaskedWith(p16->hiresInterfaceMacImageSizeWithRound(), p16->hiresInterfaceImageSize(), hires16));
        const auto p1024 = renderer->prototype(Slot::Slot1024);
        QVERIFY(isMaskedWith(p1024->toolMacImageSizeWithRound(), p1024->toolImageSize(), export1024));
        // The 2x image of the 1024 slot takes the same mask as its export, and only the 1x preview
        // needs the smaller one.
        QVERIFY(isMaskedWith(p1024->hiresInterfaceMacImageSizeWithRound(), p1024->hiresInterfaceImageSize(),
                             export1024));
        QVERIFY(isMaskedWith(p1024->interfaceMacImageSizeWithRound(), p1024->interfaceImageSize(), preview1024));
        // The re-delivery carries the 2x twins.
        QCOMPARE(delegate.calls[0].image, fixture::bitmap(p1024->hiresInterfaceMacImageSizeWithRound()));
    }

    void masksOffAndOnAgain()
    {
        RecordingDelegate delegate;
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024));
        QVERIFY(renderer);
        renderer->prepareIconWithRadius(12);
        QTRY_COMPARE(delegate.count(Method::maskGenerateDidComplete), 1);
        // The twin for the 1x display, with a cut corner, to show the mask was really on before it
        // is switched off.
        const QImage masked = fixture::bitmap(renderer->prototype(Slot::Slot256)->interfaceMacImageSizeWithRound());
        QCOMPARE(masked.pixelColor(0, 0).alpha(), 0);

        // Off: the plain images again, at once; the twins stay.
        delegate.calls.clear();
        renderer->prepareIconWithRadius(0);
        // No waiting: switching off re-delivers inside the call, as ten images and the completion.
        QCOMPARE(delegate.calls.size(), int(QVMacIconsInterface::SlotCount) + 1);
        // Position 6 is the 256 slot.
        QCOMPARE(delegate.calls[6].image, fixture::bitmap(renderer->prototype(Slot::Slot256)->interfaceImageSize()));

        // A drop on the 512 slot while no mask is active leaves it without twins...
        delegate.calls.clear();
        renderer->prepareMacIcon_512(platform::Image(fixture::iconImage(1024, Qt::green)));
        QTRY_COMPARE(delegate.count(Method::image_512GC), 1);
        // A drop replaces the whole prototype, so the twin of the earlier pass is gone with it and
        // not left showing the old image.
        QVERIFY(renderer->prototype(Slot::Slot512)->toolMacImageSizeWithRound().isNull());

        // ...and the next mask pass makes every twin anew, that one included.
        delegate.calls.clear();
        // The same code as the first time. The pass must run in full again and not be taken as
        // already done, or the 512 slot would stay without twins.
        renderer->prepareIconWithRadius(12);
        QTRY_COMPARE(delegate.count(Method::maskGenerateDidComplete), 1);
        const auto p512 = renderer->prototype(Slot::Slot512);
        QVERIFY(isMaskedWith(p512->toolMacImageSizeWithRound(), p512->toolImageSize(), QStringLiteral("12/Mask512.png")));
    }

    void dropOn512WhileMasked()
    {
        RecordingDelegate delegate;
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024));
        QVERIFY(renderer);
        renderer->prepareIconWithRadius(20);
        QTRY_COMPARE(delegate.count(Method::maskGenerateDidComplete), 1);
        delegate.calls.clear();
        renderer->prepareMacIcon_512(platform::Image(fixture::iconImage(1024, Qt::green)));
        // One delivery only: the drop makes its twin in the same render and doesn't start a mask
        // pass for the other slots.
        QTRY_COMPARE(delegate.calls.size(), 1);
        const auto p512 = renderer->prototype(Slot::Slot512);
        QVERIFY(isMaskedWith(p512->toolMacImageSizeWithRound(), p512->toolImageSize(), QStringLiteral("20/Mask512.png")));
        // With a mask active the delegate gets the twin, not the plain image.
        QCOMPARE(delegate.calls[0].image, fixture::bitmap(p512->interfaceMacImageSizeWithRound()));
    }

    void missingMaskLeavesTwinsEmpty()
    {
        RecordingDelegate delegate;
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024));
        QVERIFY(renderer);
        delegate.calls.clear();
        renderer->prepareIconWithRadius(999); // no such folder
        QTRY_COMPARE(delegate.count(Method::maskGenerateDidComplete), 1);
        QVERIFY(renderer->prototype(Slot::Slot16)->toolMacImageSizeWithRound().isNull());
        // The delegate gets a null image here: the plain one isn't used in place of a missing
        // twin, and a delegate has to cope with that.
        QVERIFY(delegate.calls[0].image.isNull());
    }

    // The delegate lives outside the inner block, so it is still there to record a call made after
    // the renderer is gone.
    void teardownWithWorkQueued()
    {
        RecordingDelegate delegate;
        {
            auto renderer = fixture::desktopFactory()->create();
            renderer->setDelegate(&delegate);
            renderer->setMainImage(platform::Image(fixture::iconImage(1024)));
            renderer->prepareMacIcons();
            renderer->prepareIconWithRadius(12);
            // Detached while renders and a mask pass are queued and before the event loop has run,
            // so not one of them may report.
            renderer->setDelegate(nullptr);
        }
        // Long enough for abandoned work to finish and try to deliver.
        QTest::qWait(300);
        QVERIFY(delegate.calls.isEmpty());
    }

    void reloadIconSetsNoStatus()
    {
        RecordingDelegate delegate;
        const auto renderer = fixture::startedRenderer(delegate, fixture::iconImage(1024));
        QVERIFY(renderer);
        QTRY_COMPARE(renderer->iconsPrepareStatus(), QVMacIconsInterface::kAllSlotsStatus);
        delegate.calls.clear();
        // Resets the status within the call and only queues the renders, so the old images are
        // still there for the reload.
        renderer->prepareMacIcons(); // status back to 0 ...
        QCOMPARE(renderer->iconsPrepareStatus(), 0u);
        renderer->reloadIcon();      // ... and a reload sets nothing
        // All ten arrive inside reloadIcon(), before the queued renders can, as no event has been
        // processed in between.
        QCOMPARE(delegate.calls.size(), int(QVMacIconsInterface::SlotCount));
        QCOMPARE(renderer->iconsPrepareStatus(), 0u);
        // The bits come from the queued renders alone, which finish once the event loop runs.
        QTRY_COMPARE(renderer->iconsPrepareStatus(), QVMacIconsInterface::kAllSlotsStatus);
    }

    // Not a pass/fail check: the figure the render core is held to (under 60 ms for a 1024
    // source), printed for the record.
    void startToTenthDelivery()
    {
        RecordingDelegate delegate;
        QElapsedTimer timer;
        QList<qint64> runs;
        // A new renderer for every run, so none profits from images an earlier one left.
        for (int i = 0; i < 5; ++i) {
            delegate.calls.clear();
            auto renderer = fixture::desktopFactory()->create();
            renderer->setDelegate(&delegate);
            renderer->setMainImage(platform::Image(fixture::iconImage(1024)));
            // Started after the source has been set, so the time covers the start operation up to
            // the tenth callback and not the making of the test image.
            timer.start();
            renderer->prepareMacIcons();
            QVERIFY(QTest::qWaitFor([&] { return delegate.calls.size() == 10; }, 10000));
            runs << timer.elapsed();
            // The delegate is shared by the five runs; detaching keeps a finished renderer from
            // adding to the next run's count.
            renderer->setDelegate(nullptr);
        }
        // Sorted so that index 2 of the five is the median, which one slow run doesn't shift.
        std::sort(runs.begin(), runs.end());
        qInfo("start operation to the tenth delivery, 1024 source: median %lld ms (of 5)", runs[2]);
    }
};

QTEST_GUILESS_MAIN(tst_QVMacIcons)
#include "tst_QVMacIcons.moc"
