/*
 * Checks a text button's defaults, the colour it picks for its state, its click handling and its
 * title layout. Type, state, enabled flag, hover and press together decide currentColor(), and the
 * painted title has to agree with it. For the pixel checks the button is rendered without a
 * background onto a transparent image, so whatever has alpha is title ink, whose colour and
 * horizontal extent the helpers read back. Events go straight to the button through enter() and
 * mouse(), except in realMouse(), which moves the pointer over a shown window.
 */
#include "Appearance.h"
#include "QVTextButton.h"
#include "InterfaceTestSupport.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// The tolerance applies to each channel, since the ink of a smoothed glyph may differ a little
// from the pen colour. Greys 190 and 170 count as near, so telling such states apart is left to
// the exact comparison of currentColor().
bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the image;
    // otherwise every pixel could have alpha and the ink could not be found.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The colour of the most opaque pixel (the inside of a glyph); invalid when nothing is drawn.
QColor inkColour(const QImage &image)
{
    // A default QColor is invalid and is returned as it is when no pixel has alpha, which
    // otherTypeDrawsNothing() checks.
    QColor best;
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The strict comparison keeps the first of equally opaque pixels: alphas 80, 255, 255
            // give the second pixel.
            if (c.alpha() > alpha) {
                alpha = c.alpha();
                best = c;
            }
        }
    return best;
}

// The horizontal extent [first, last] of the drawn pixels; (-1, -1) when none.
QPair<int, int> inkSpan(const QImage &image)
{
    // Columns are scanned from left to right, and one inked pixel settles a column. Ink in columns
    // 4, 5 and 9 gives {4, 9}; the gap between glyphs does not matter.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).alpha() > 0) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

class tst_QVTextButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unsetValues()
    {
        QVTextButton b;
        QCOMPARE(b.title(), QStringLiteral("Button"));
        QCOMPARE(b.fontName(), QStringLiteral("HelveticaNeue"));
        QCOMPARE(b.fontSize(), 13);
        QCOMPARE(b.fontKern(), 0.0);
        QCOMPARE(b.fontAlign(), QStringLiteral("center"));
        QCOMPARE(b.buttonType(), 0);
        QCOMPARE(b.colorActive(), rgb(190, 190, 190));
        QCOMPARE(b.colorHover(), rgb(170, 170, 170));
        QCOMPARE(b.colorPressed(), rgb(220, 220, 220));
        QCOMPARE(b.colorDisabled(), rgb(90, 90, 90));
        QCOMPARE(b.colorActiveOn(), rgb(84, 167, 249));
        // In both colour sets hover is 20 below the active colour in each channel and pressed is
        // 30 above it, capped at 255: 249 - 20 = 229, and 249 + 30 gives 255.
        QCOMPARE(b.colorHoverOn(), rgb(64, 147, 229));
        QCOMPARE(b.colorPressedOn(), rgb(114, 197, 255));
        QCOMPARE(b.colorDisabledOn(), rgb(90, 90, 90));
        QCOMPARE(b.titleFont().pixelSize(), 13);
        // A size of 0 counts as not set and reads back as the default 13. The title below behaves
        // differently: once emptied it does not return to "Button".
        b.setFontSize(0);
        QCOMPARE(b.fontSize(), 13);
        b.setTitle(QString());
        QCOMPARE(b.title(), QString()); // an emptied title stays empty
    }

    // The colour for every state, in both window appearances (the colours ignore them), and
    // that the paint really uses it.
    void stateColours_data()
    {
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("pressed");
        // An invalid colour in this column means that the test sets none and the button's default
        // applies.
        QTest::addColumn<QColor>("customPressedOn");
        QTest::addColumn<QColor>("expected");
        // The rows fix the precedence: pressed wins over hover, type 0 ignores the state, and type
        // 1 uses the "On" colours only for state 1, so state 5 gets the off colour.
        for (const QString &appearance : {QString(platform::kAppearanceVibrantDark),
                                         QString(platform::kAppearanceVibrantLight)}) {
            const QByteArray a = appearance.toUtf8();
            // The lambda returns a pointer to the new row so that the values can be streamed into
            // it. QTest copies the row's name, so the temporary QByteArray need not outlive the
            // call.
            const auto row = [&](const char *name) {
                return &QTest::newRow(QByteArray(a + ": " + name).constData());
            };
            *row("push") << appearance << 0 << 0 << true << false << false << QColor()
                         << rgb(190, 190, 190);
            *row("push hover") << appearance << 0 << 0 << true << true << false << QColor()
                               << rgb(170, 170, 170);
            *row("push pressed over hover") << appearance << 0 << 0 << true << true << true
                                            << QColor() << rgb(220, 220, 220);
            *row("push ignores state") << appearance << 0 << 1 << true << false << false
                                       << QColor() << rgb(190, 190, 190);
            *row("push disabled") << appearance << 0 << 0 << false << false << false << QColor()
                                  << rgb(90, 90, 90);
            *row("on-off on") << appearance << 1 << 1 << true << false << false << QColor()
                              << rgb(84, 167, 249);
            *row("on-off on hover") << appearance << 1 << 1 << true << true << false << QColor()
                                    << rgb(64, 147, 229);
            *row("on-off on pressed") << appearance << 1 << 1 << true << false << true
                                      << QColor() << rgb(114, 197, 255);
            *row("on-off on pressed, colour set") << appearance << 1 << 1 << true << false << true
                                                  << rgb(10, 200, 30) << rgb(10, 200, 30);
            *row("on-off state 5 is off") << appearance << 1 << 5 << true << false << false
                                          << QColor() << rgb(190, 190, 190);
            *row("on-off on disabled") << appearance << 1 << 1 << false << false << false
                                       << QColor() << rgb(90, 90, 90);
        }
    }
    void stateColours()
    {
        QFETCH(QString, appearance);
        QFETCH(int, type);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(bool, hover);
        QFETCH(bool, pressed);
        QFETCH(QColor, customPressedOn);
        QFETCH(QColor, expected);
        QWidget window;
        window.setProperty("appearance", appearance);
        auto *b = new QVTextButton(&window);
        b->resize(120, 30);
        b->setTitle(QStringLiteral("HHHH"));
        // Large letters with straight stems give pixels that lie wholly inside a stroke, where the
        // ink has the full text colour.
        b->setFontSize(22);
        b->setButtonType(type);
        b->setState(state);
        if (customPressedOn.isValid())
            b->setColorPressedOn(customPressedOn);
        if (hover)
            enter(b);
        if (pressed)
            mouse(b, QEvent::MouseButtonPress, QPoint(5, 5));
        // Disabling comes after the events because a disabled button does not take them.
        b->setEnabled(enabled);
        // The chosen colour is compared exactly first; the rendered ink then shows that painting
        // uses it.
        QCOMPARE(b->currentColor(), expected);
        const QColor ink = inkColour(render(b));
        QVERIFY2(near(ink, expected), qPrintable(ink.name()));
    }

    // A form sets the attributes by these names.
    void formAttributes()
    {
        QVTextButton b;
        // setProperty() returns true only for a declared property. A renamed one would become a
        // dynamic property and return false, so each QVERIFY guards a name that forms depend on.
        QVERIFY(b.setProperty("title", QStringLiteral("Generate")));
        QVERIFY(b.setProperty("buttonType", 1));
        QVERIFY(b.setProperty("state", 1));
        QVERIFY(b.setProperty("enabled", false));
        QVERIFY(b.setProperty("fontName", QStringLiteral("Inter")));
        QVERIFY(b.setProperty("fontSize", 15));
        QVERIFY(b.setProperty("fontKern", 0.5));
        QVERIFY(b.setProperty("fontAlign", QStringLiteral("left")));
        for (const char *name : {"colorActive", "colorHover", "colorPressed", "colorDisabled",
                                 "colorActiveOn", "colorHoverOn", "colorPressedOn",
                                 "colorDisabledOn"})
            QVERIFY2(b.setProperty(name, rgb(1, 2, 3)), name);
        QCOMPARE(b.title(), QStringLiteral("Generate"));
        // All eight colours were set to the same value, so this holds whichever of them the on and
        // disabled state picks.
        QCOMPARE(b.currentColor(), rgb(1, 2, 3));
        QCOMPARE(b.titleFont().pixelSize(), 15);
    }

    void otherTypeDrawsNothing()
    {
        QVTextButton b;
        b.resize(80, 20);
        // Type 2 is neither push (0) nor on-off (1): it has no colour, and the title is not
        // painted at all.
        b.setButtonType(2);
        QVERIFY(!b.currentColor().isValid());
        QVERIFY(!inkColour(render(&b)).isValid());
    }

    void clickTogglesAndSends_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("off to on") << 0 << 1;
        QTest::newRow("on to off") << 1 << 0;
        // Only state 1 counts as on, so a click turns 7 into 1, just as it does 0.
        QTest::newRow("other to on") << 7 << 1;
    }
    void clickTogglesAndSends()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QVTextButton b;
        b.resize(80, 20);
        b.setButtonType(QVTextButton::OnOff);
        b.setState(before);
        int sent = 0;
        QPointF at;
        // The slot runs inside the release, when the state has already changed. lastEvent() is set
        // only while the signal is being sent, so the position is copied out here. A failing
        // QCOMPARE leaves just the lambda, but the test is still recorded as failed.
        connect(&b, &QVTextButton::triggered, this, [&](QVTextButton *sender) {
            ++sent;
            QCOMPARE(sender, &b);
            QCOMPARE(sender->state(), after);
            QVERIFY(sender->lastEvent());
            QCOMPARE(sender->lastEvent()->type(), QEvent::MouseButtonRelease);
            at = sender->lastEvent()->position();
        });
        mouse(&b, QEvent::MouseButtonPress, QPoint(10, 10));
        QVERIFY(b.isHighlighted());
        // The button is 80 wide, so x = 200 is outside: the highlight goes while the press is held
        // and returns when the pointer comes back in.
        mouse(&b, QEvent::MouseMove, QPoint(200, 10));
        QVERIFY(!b.isHighlighted());
        mouse(&b, QEvent::MouseMove, QPoint(30, 10));
        QVERIFY(b.isHighlighted());
        mouse(&b, QEvent::MouseButtonRelease, QPoint(30, 12));
        QCOMPARE(sent, 1);
        QCOMPARE(b.state(), after);
        // The event passed on is the release at (30, 12), not the press at (10, 10).
        QCOMPARE(at, QPointF(30, 12));
        QVERIFY(!b.lastEvent());
        QVERIFY(!b.isHighlighted());

        // Released outside: nothing changes, nothing is sent.
        mouse(&b, QEvent::MouseButtonPress, QPoint(10, 10));
        // With a height of 20, y = 40 is below the button.
        mouse(&b, QEvent::MouseMove, QPoint(10, 40));
        mouse(&b, QEvent::MouseButtonRelease, QPoint(10, 40));
        QCOMPARE(sent, 1);
        QCOMPARE(b.state(), after);
    }

    // Through the window system, as a shown window receives it.
    void realMouse()
    {
        QWidget window;
        window.resize(200, 60);
        auto *b = new QVTextButton(&window);
        b->setGeometry(10, 10, 100, 24);
        b->setButtonType(QVTextButton::OnOff);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy spy(b, &QVTextButton::triggered);
        // The button starts at (10, 10) in the window, so this is its own point (30, 10), the one
        // clicked below.
        QTest::mouseMove(&window, QPoint(40, 20));
        // The enter event arrives through the event loop, so the hover state is polled rather than
        // read once.
        QTRY_VERIFY(b->isHover());
        QCOMPARE(b->currentColor(), rgb(170, 170, 170));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(spy.count(), 1);
        // The click turned the button on while the pointer stayed over it, hence the hover colour
        // of the on state.
        QCOMPARE(b->currentColor(), rgb(64, 147, 229));
        // The button ends at x = 110 and y = 34, so this point is off it but still in the window.
        QTest::mouseMove(&window, QPoint(190, 55));
        QTRY_VERIFY(!b->isHover());
        QCOMPARE(b->currentColor(), rgb(84, 167, 249));
    }

    void disabledIgnoresHoverAndClicks()
    {
        PressRecorder parent;
        auto *b = new QVTextButton(&parent);
        b->resize(80, 20);
        b->setEnabled(false);
        QSignalSpy spy(b, &QVTextButton::triggered);
        // Hover is refused on entering, not just left out of the colour.
        enter(b);
        QVERIFY(!b->isHover());
        mouse(b, QEvent::MouseButtonPress, QPoint(10, 10));
        mouse(b, QEvent::MouseButtonRelease, QPoint(10, 10));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(b->state(), 0);
        // Not through to the window under it either, where a press starts a window drag.
        QCOMPARE(parent.presses, 0);
        b->setState(1); // never sends
        QCOMPARE(spy.count(), 0);
    }

    void alignment_data()
    {
        QTest::addColumn<QString>("align");
        QTest::addColumn<int>("expected");
        QTest::newRow("center") << "center" << int(Qt::AlignHCenter);
        // The names are matched without regard to case; any other text, the empty one included,
        // gives AlignJustify.
        QTest::newRow("Center") << "Center" << int(Qt::AlignHCenter);
        QTest::newRow("left") << "left" << int(Qt::AlignLeft);
        QTest::newRow("RIGHT") << "RIGHT" << int(Qt::AlignRight);
        QTest::newRow("other") << "justified" << int(Qt::AlignJustify);
        QTest::newRow("empty") << "" << int(Qt::AlignJustify);
    }
    void alignment()
    {
        QFETCH(QString, align);
        QFETCH(int, expected);
        QCOMPARE(int(QVTextButton::alignmentFor(align)), expected);
    }

    // Where the ink lands for the three named alignments (catches an alignment that is lost).
    void alignedInk()
    {
        QVTextButton b;
        b.resize(200, 24);
        b.setTitle(QStringLiteral("Go"));
        b.setFontAlign(QStringLiteral("RIGHT"));
        auto span = inkSpan(render(&b));
        // The title is two letters in a width of 200, so right-aligned ink starts well past the
        // middle and must not run over the last pixel, 199.
        QVERIFY2(span.first > 140 && span.second <= 199, qPrintable(QString::number(span.first)));
        b.setFontAlign(QStringLiteral("left"));
        span = inkSpan(render(&b));
        QVERIFY2(span.first >= 0 && span.second < 60, qPrintable(QString::number(span.second)));
        // With the alignment cleared the title is drawn in the middle, although alignmentFor()
        // maps empty text to AlignJustify.
        b.setFontAlign(QString());
        span = inkSpan(render(&b));
        QVERIFY(span.first > 60 && span.second < 140);
        // The slack of 6 pixels allows for the space around the glyphs and for the integer
        // division.
        QVERIFY(qAbs((span.first + span.second) / 2 - 100) <= 6);
    }

    void titleLayout()
    {
        QVTextButton b;
        b.resize(60, 30);
        b.setFontSize(16);
        // The title's box is as high as the font size and centred: (30 - 16) / 2 = 7.
        QCOMPARE(b.titleRect(), QRectF(0, 7, 60, 16));
        b.setTitle(QStringLiteral("A title far too long for sixty pixels"));
        const QString shown = b.shownTitle();
        // 0x2026 is the ellipsis character. A title that is too long is cut so that it fits the
        // width with the ellipsis included, while title() keeps what was set.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(QFontMetricsF(b.titleFont()).horizontalAdvance(shown) <= 60);
        b.setTitle(QStringLiteral("Go"));
        QCOMPARE(b.shownTitle(), QStringLiteral("Go"));
        b.setFontKern(3);
        // The kern is extra space in points between letters, not a percentage of their width.
        QCOMPARE(b.titleFont().letterSpacing(), 3.0);
    }
};

QTEST_MAIN(tst_QVTextButton)
#include "tst_QVTextButton.moc"
