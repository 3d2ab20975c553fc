/*
 * Checks an image button by colour: the test images are flat, so one pixel tells which image was
 * loaded or painted. button() makes a 16 x 16 button from a name and a type, colourOf() reads an
 * image the button holds, and paintedCentre() reads what it draws. Data-driven tests pair a name,
 * type and state with expected colours, and mouse tests also count the triggered signals. State,
 * hover, highlight and the enabled flag live in the button and build up within a test, so the
 * order of its steps matters.
 */
#include "QVImageButton.h"
#include "InterfaceTestSupport.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The flat colours of the test images (see images/make-images.py).
const QColor kRowOn(255, 0, 0), kRowOff(0, 255, 0), kRowOnHover(255, 255, 0),
    kRowOffHover(0, 255, 255), kRowOnPressed(128, 0, 0), kRowOffPressed(0, 128, 0),
    kPlainOff(0, 0, 255), kPlainOffHover(255, 0, 255), kPlainOffDisabled(64, 64, 64),
    kBlockA(200, 100, 0), kBlockB(0, 100, 200);

// A null image gives an invalid colour, which equals none of the colours above, so a missing image
// fails a comparison instead of passing as black. The pixel read is (2, 2), so an image must be at
// least 3 x 3.
QColor colourOf(const QPixmap &image)
{
    return image.isNull() ? QColor() : image.toImage().pixelColor(2, 2);
}

// What the button paints, alone on a transparent canvas, at its centre.
QColor paintedCentre(QWidget *widget)
{
    const QColor c = painted(widget).pixelColor(widget->width() / 2, widget->height() / 2);
    // A fully transparent centre becomes the invalid QColor(), which lets a data row write
    // QColor() for "nothing drawn". On a 16 x 16 button the pixel read is (8, 8).
    return c.alpha() == 0 ? QColor() : c;
}


std::unique_ptr<QVImageButton> button(const QString &name, int type)
{
    auto b = std::make_unique<QVImageButton>();
    // The mouse points in the tests rely on this size: (4, 4) lies inside, while x = 40 and x = -1
    // lie outside.
    b->resize(16, 16);
    b->setButtonType(type);
    b->setImageName(name);
    return b;
}

} // namespace

class tst_QVImageButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void imageBase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base"); // "<none>" for no base
        // The ending is cut off: two letters for "On", three for "Off". Both names of a pair
        // therefore lead to the same base, here "SidebarOSX".
        QTest::newRow("on") << "SidebarOSXOn" << "SidebarOSX";
        QTest::newRow("off") << "SidebarOSXOff" << "SidebarOSX";
        QTest::newRow("On alone") << "On" << "";
        QTest::newRow("Off alone") << "Off" << "";
        QTest::newRow("neither") << "Sidebar" << "<none>";
        // As long as "On" but a different word, so the ending itself has to match, not just the
        // length.
        QTest::newRow("short") << "ab" << "<none>";
        // "On" counts at the end of a name only; at the start it gives no base.
        QTest::newRow("On inside") << "OnX" << "<none>";
        QTest::newRow("empty") << "" << "<none>";
    }
    void imageBase()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        const QString got = QVImageButton::imageBase(name);
        // A missing base is tested with isNull() because Qt treats a null and an empty string as
        // equal, so comparing with "" could not tell "no base" from the empty base of "On".
        if (base == QLatin1String("<none>"))
            QVERIFY(got.isNull());
        else
            QCOMPARE(got, base);
    }

    // The on-off family without disabled images: the inactive images are the active ones.
    void onOffImagesFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("named by its on image") << "RowOn";
        QTest::newRow("named by its off image") << "RowOff";
    }
    void onOffImagesFromName()
    {
        QFETCH(QString, name);
        // Either name has the base "Row", so the same eight expectations hold whichever half of
        // the pair the button was named by.
        auto b = button(name, QVImageButton::OnOff);
        QCOMPARE(colourOf(b->onActiveImage()), kRowOn);
        QCOMPARE(colourOf(b->offActiveImage()), kRowOff);
        QCOMPARE(colourOf(b->onRolloverImage()), kRowOnHover);
        QCOMPARE(colourOf(b->offRolloverImage()), kRowOffHover);
        QCOMPARE(colourOf(b->onPressedImage()), kRowOnPressed);
        QCOMPARE(colourOf(b->offPressedImage()), kRowOffPressed);
        QCOMPARE(colourOf(b->onInactiveImage()), kRowOn);
        QCOMPARE(colourOf(b->offInactiveImage()), kRowOff);
    }

    // What is painted in each state; "Plain" has no pressed image and falls back to active.
    void statePainting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("normal");
        QTest::addColumn<QColor>("hover");
        QTest::addColumn<QColor>("pressed");
        QTest::addColumn<QColor>("disabled");
        // The types are plain numbers here: 0 is push, 1 is on-off. The last four columns are the
        // colours expected as the test goes through its steps.
        QTest::newRow("push") << "PlainOff" << 0 << 0 << kPlainOff << kPlainOffHover << kPlainOff
                              << kPlainOffDisabled;
        QTest::newRow("push ignores state") << "PlainOff" << 0 << 1 << kPlainOff << kPlainOffHover
                                            << kPlainOff << kPlainOffDisabled;
        // Named by its on image, yet state 0 paints the off one: the name chooses the family and
        // the state chooses the half.
        QTest::newRow("on-off off") << "RowOn" << 1 << 0 << kRowOff << kRowOffHover
                                    << kRowOffPressed << kRowOff;
        QTest::newRow("on-off on") << "RowOn" << 1 << 1 << kRowOn << kRowOnHover << kRowOnPressed
                                   << kRowOn;
        // State 1 alone selects the on images in these rows; 5 is painted like 0.
        QTest::newRow("on-off state 5 is off") << "RowOn" << 1 << 5 << kRowOff << kRowOffHover
                                               << kRowOffPressed << kRowOff;
        // A type that is neither 0 nor 1 draws nothing, even though the name has images.
        QTest::newRow("other type") << "RowOn" << 2 << 0 << QColor() << QColor() << QColor()
                                    << QColor();
        // "Row" ends in neither "On" nor "Off", so there is no base to build image names from and
        // nothing is drawn.
        QTest::newRow("name without base") << "Row" << 1 << 0 << QColor() << QColor() << QColor()
                                           << QColor();
    }
    // The steps add up on one button: it is entered, then pressed while hovered, then disabled
    // while pressed. Each colour thus also shows which condition wins: pressed over hover, and
    // disabled over both.
    void statePainting()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, state);
        QFETCH(QColor, normal);
        QFETCH(QColor, hover);
        QFETCH(QColor, pressed);
        QFETCH(QColor, disabled);
        auto b = button(name, type);
        b->setState(state);
        QCOMPARE(paintedCentre(b.get()), normal);
        enter(b.get());
        QVERIFY(b->isHover());
        QCOMPARE(paintedCentre(b.get()), hover);
        mouse(b.get(), QEvent::MouseButtonPress, QPoint(4, 4));
        QVERIFY(b->isHighlighted());
        QCOMPARE(paintedCentre(b.get()), pressed);
        // No release is sent, so disabling has to end the highlight by itself.
        b->setEnabled(false);
        QVERIFY(!b->isHighlighted());
        QCOMPARE(paintedCentre(b.get()), disabled);
    }

    // A click released inside toggles the state and sends the action once, with the release.
    void clickToggles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("on to off") << 1 << 1 << 0;
        QTest::newRow("off to on") << 1 << 0 << 1;
        // The toggle is not a negation: 1 becomes 0 and other values become 1, so 5 ends as 1.
        QTest::newRow("other to on") << 1 << 5 << 1;
        QTest::newRow("push toggles too") << 0 << 0 << 1;
    }
    void clickToggles()
    {
        QFETCH(int, type);
        QFETCH(int, before);
        QFETCH(int, after);
        auto b = button(type == 1 ? QStringLiteral("RowOn") : QStringLiteral("PlainOff"), type);
        b->setState(before);
        int sent = 0;
        QPointF releasedAt;
        QEvent::Type seen = QEvent::None;
        // The handler runs inside the release below, as sender and receiver share a thread. A
        // failing check in it leaves only the lambda, so the results are copied out and checked
        // again afterwards.
        connect(b.get(), &QVImageButton::triggered, this, [&](QVImageButton *sender) {
            ++sent;
            QCOMPARE(sender, b.get());
            // The state has already changed when the signal arrives, so a receiver reads the new
            // value.
            QCOMPARE(sender->state(), after);
            // The event can be read only during the signal; after the release lastEvent() is null
            // again. A receiver must copy what it needs, as the next lines do.
            QVERIFY(sender->lastEvent());
            seen = sender->lastEvent()->type();
            releasedAt = sender->lastEvent()->position();
        });
        // Press and release use different points, so the position (5, 6) seen by the handler
        // proves that the event was the release.
        mouse(b.get(), QEvent::MouseButtonPress, QPoint(3, 3));
        mouse(b.get(), QEvent::MouseButtonRelease, QPoint(5, 6));
        QCOMPARE(sent, 1);
        QCOMPARE(b->state(), after);
        QCOMPARE(seen, QEvent::MouseButtonRelease);
        QCOMPARE(releasedAt, QPointF(5, 6));
        QVERIFY(!b->isHighlighted());
        QVERIFY(!b->lastEvent());
    }

    // Leaving the bounds with the button held drops the highlight and coming back restores it.
    // Only the place of the release decides: let go outside, the press sends no action and leaves
    // the state at 0.
    void dragOutAndBack()
    {
        auto b = button(QStringLiteral("RowOn"), QVImageButton::OnOff);
        QSignalSpy spy(b.get(), &QVImageButton::triggered);
        mouse(b.get(), QEvent::MouseButtonPress, QPoint(4, 4));
        mouse(b.get(), QEvent::MouseMove, QPoint(40, 4));
        QVERIFY(!b->isHighlighted());
        // No enter event was sent, so the image under an unhighlighted press is the plain off one,
        // not the hover one.
        QCOMPARE(paintedCentre(b.get()), kRowOff);
        mouse(b.get(), QEvent::MouseMove, QPoint(8, 8));
        QVERIFY(b->isHighlighted());
        QCOMPARE(paintedCentre(b.get()), kRowOffPressed);
        // x = -1 is the first column beyond the left edge, the closest miss on that side.
        mouse(b.get(), QEvent::MouseMove, QPoint(-1, 8));
        mouse(b.get(), QEvent::MouseButtonRelease, QPoint(-1, 8));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(b->state(), 0);
        QVERIFY(!b->isHighlighted());
    }

    void disabledIgnoresMouse()
    {
        // A press on a disabled button goes nowhere: not to the button's action, not through to
        // the widget under it (the window, which would start a drag; a row, which would select).
        PressRecorder parent;
        auto b = button(QStringLiteral("PlainOff"), QVImageButton::Push);
        // The button now has a parent as well as the unique_ptr. It is declared after the parent
        // and so destroyed first, which takes it off the parent's list of children and avoids a
        // second delete.
        b->setParent(&parent);
        b->setEnabled(false);
        QSignalSpy spy(b.get(), &QVImageButton::triggered);
        enter(b.get());
        QVERIFY(!b->isHover());
        mouse(b.get(), QEvent::MouseButtonPress, QPoint(4, 4));
        mouse(b.get(), QEvent::MouseButtonRelease, QPoint(4, 4));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(b->state(), 0);
        QCOMPARE(parent.presses, 0);
        b->setParent(nullptr);
        // Setting a name enables the button again.
        b->setImageName(QStringLiteral("PlainOff"));
        QVERIFY(b->isEnabled());
        enter(b.get());
        leave(b.get());
        QVERIFY(!b->isHover());
    }

    // Setting the state from code changes the picture but emits no signal, so a handler of
    // triggered can call setState() without calling itself again.
    void setStateSendsNothing()
    {
        auto b = button(QStringLiteral("RowOn"), QVImageButton::OnOff);
        QSignalSpy spy(b.get(), &QVImageButton::triggered);
        b->setState(1);
        QCOMPARE(paintedCentre(b.get()), kRowOn);
        b->setState(0);
        QCOMPARE(paintedCentre(b.get()), kRowOff);
        QCOMPARE(spy.count(), 0);
    }

    // Named images: push names as given, the customising variant filling inactive and rollover
    // from the active name; all of them give way to the name at the next paint.
    void namedImages()
    {
        // The function fills in image names by reference, and a name it leaves empty gives a null
        // image. The factory returns a bare pointer that the caller owns.
        std::unique_ptr<QVImageButton> plain(QVImageButton::pushButton(
            [](QString &active, QString &, QString &pressed, QString &) {
                active = QStringLiteral("BlockA");
                pressed = QStringLiteral("BlockB");
            }));
        QCOMPARE(plain->buttonType(), int(QVImageButton::Push));
        QCOMPARE(colourOf(plain->activeImage()), kBlockA);
        QCOMPARE(colourOf(plain->pressedImage()), kBlockB);
        QVERIFY(plain->inactiveImage().isNull());
        QVERIFY(plain->rolloverImage().isNull());

        // Disabled first, so that the check below can show that customising enables the button
        // again.
        plain->setEnabled(false);
        plain->customizeImageForPushButton([](QString &active, QString &, QString &, QString &) {
            active = QStringLiteral("BlockB");
        });
        QVERIFY(plain->isEnabled());
        QCOMPARE(colourOf(plain->inactiveImage()), kBlockB);
        QCOMPARE(colourOf(plain->rolloverImage()), kBlockB);
        // The call replaces the whole set: the pressed image that the factory had loaded from
        // "BlockB" is gone, because this function named none.
        QVERIFY(plain->pressedImage().isNull());

        std::unique_ptr<QVImageButton> row(QVImageButton::onOffButton(
            [](QStringList &active, QStringList &, QStringList &, QStringList &rollover) {
                // A list holds the on name first and the off name second.
                active = {QStringLiteral("BlockA"), QStringLiteral("BlockB")};
                rollover = {QStringLiteral("BlockA")}; // not a pair: no images
            }));
        QCOMPARE(row->buttonType(), int(QVImageButton::OnOff));
        QCOMPARE(colourOf(row->onActiveImage()), kBlockA);
        QCOMPARE(colourOf(row->offActiveImage()), kBlockB);
        QVERIFY(row->onRolloverImage().isNull());
        QVERIFY(row->offInactiveImage().isNull());

        // Without a name nothing is drawn, whatever the function gave.
        row->resize(16, 16);
        QCOMPARE(paintedCentre(row.get()), QColor());
        // This image was BlockB a few lines up; after the paint without a name it is null, so the
        // images a function gave do not outlast it.
        QVERIFY(row->offActiveImage().isNull());

        // With a name, the name's images replace the function's at the next paint.
        row->customizeImageForOnOffButton(
            [](QStringList &active, QStringList &, QStringList &, QStringList &) {
                active = {QStringLiteral("BlockA"), QStringLiteral("BlockB")};
            });
        row->setImageName(QStringLiteral("RowOff"));
        // Set after the name, this image would show if the last setter won. The paint still gives
        // RowOff's colour, so the name wins.
        row->setOffActiveImage(QVImageButton::bundleImage(QStringLiteral("BlockB")));
        QCOMPARE(paintedCentre(row.get()), kRowOff);
    }

    // The same through the window system, as a shown window receives it.
    void realMouse()
    {
        QWidget window;
        window.resize(60, 40);
        auto *b = new QVImageButton(&window);
        // Placed at (10, 10), the button covers 10 to 25 both ways: window point (18, 18) is its
        // own (8, 8), and (50, 35) further down is outside it.
        b->setGeometry(10, 10, 16, 16);
        b->setButtonType(QVImageButton::OnOff);
        b->setImageName(QStringLiteral("RowOn"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy spy(b, &QVImageButton::triggered);
        QTest::mouseMove(&window, QPoint(18, 18));
        // Hover follows from events handled in the event loop, so it is polled instead of read at
        // once.
        QTRY_VERIFY(b->isHover());
        QCOMPARE(paintedCentre(b), kRowOffHover);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(b->state(), 1);
        // The pointer is still over the button after the click, so the new state shows its hover
        // image.
        QCOMPARE(paintedCentre(b), kRowOnHover);
        QTest::mouseMove(&window, QPoint(50, 35));
        QTRY_VERIFY(!b->isHover());
        QCOMPARE(paintedCentre(b), kRowOn);
    }

    // A form sets the attributes by these names; the name then gives the images.
    void formAttributes()
    {
        QVImageButton b;
        // setProperty() returns true only for a property the class declares; a misspelt name would
        // create a dynamic one and return false.
        QVERIFY(b.setProperty("buttonType", 1));
        QVERIFY(b.setProperty("imageName", QStringLiteral("RowOff")));
        QVERIFY(b.setProperty("state", 1));
        QVERIFY(b.setProperty("groupTag", 4));
        QCOMPARE(colourOf(b.onActiveImage()), kRowOn);
        QCOMPARE(b.groupTag(), 4);
    }

    void missingImagesDrawNothing()
    {
        // The name has a valid ending and so a base, but no images exist for it: the getters give
        // null and painting leaves the canvas clear.
        auto b = button(QStringLiteral("NoSuchOff"), QVImageButton::Push);
        QVERIFY(b->activeImage().isNull());
        QVERIFY(b->rolloverImage().isNull());
        QCOMPARE(paintedCentre(b.get()), QColor());
    }

    // The image fills the bounds whatever their size (scaled from its whole rectangle).
    void imageFillsBounds()
    {
        auto b = button(QStringLiteral("PlainOff"), QVImageButton::Push);
        b->resize(30, 12);
        QImage image(b->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        b->render(&image);
        // The last pixel of a 30 x 12 button is (29, 11). An image drawn at its own size or
        // centred would leave at least one corner clear.
        for (const QPoint p : {QPoint(0, 0), QPoint(29, 11), QPoint(29, 0), QPoint(0, 11)})
            QCOMPARE(image.pixelColor(p), kPlainOff);
    }
};

QTEST_MAIN(tst_QVImageButton)
#include "tst_QVImageButton.moc"
