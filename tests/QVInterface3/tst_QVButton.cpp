/*
 * Checks a button widget from three sides: static geometry functions called with fixed sizes, a
 * live widget fed synthetic mouse and key events, and pixels read back from a rendering on a
 * transparent canvas. Table-driven tests take their rows from the function of the same name ending
 * in _data, while the others walk one button through a sequence in which each step builds on the
 * last. The settings store is shared by the whole run, so it is moved to a temporary file before
 * the first test, and the check-box style key is removed after use. Most buttons are children of a
 * window on the stack, which deletes them at the end of the test.
 */
#include "Appearance.h"
#include "Defaults.h"
#include "QVButton.h"
#include "InterfaceTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {


QColor grey(int v) { return QColor(v, v, v); }

// Compares the four channels separately, alpha included, so a see-through pixel does not pass for
// an opaque one. With the default tolerance, a red channel of 215 still matches 255 and 214 does
// not. The slack absorbs anti-aliasing and premultiplied rounding.
bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// The widget alone on a transparent canvas (grab() would add the window's background).
QColor pixelAt(QWidget *widget, QPoint point)
{
    // Renders the widget anew at each call, so two calls around a setter show the picture before
    // and after it.
    return painted(widget).pixelColor(point);
}

// Takes the position as an argument because hovering depends on which part of the button the
// pointer enters. The event is delivered before the function returns, so a test can check the
// hover state on the next line.
void sendEnter(QWidget *widget, QPointF pos)
{
    QEnterEvent enter(pos, widget->mapTo(widget->window(), pos), widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// The application's button-title table with one entry.
class ButtonTitles : public QTranslator {
public:
    // Answers for one context and source pair. For other texts it returns a null string, which Qt
    // takes as "no translation" and then falls back to the source text.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QVButtonString") == 0 && qstrcmp(source, "Apply") == 0)
            return QStringLiteral("Anwenden");
        return {};
    }
    // A translator with no loaded file counts as empty, and installing an empty one is reported as
    // a failure. The entry here lives in code, so the class has to say that it has content.
    bool isEmpty() const override { return false; }
};

} // namespace

// Qt Test runs the private slots in declaration order on one object, so the member below and the
// settings store carry over from test to test, while buttons and windows are built afresh in each.
class tst_QVButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void colourDefaults_data();
    void colourDefaults();
    void colourFollowsWindowAndResets();

    void keywordsAndDefaults();

    void titleRect_data();
    void titleRect();
    void hitAreas_data();
    void hitAreas();
    void underline_data();
    void underline();
    void templateRect_data();
    void templateRect();
    void automaticWidth_data();
    void automaticWidth();

    void clickToggles();
    void dragOutAndBackIn();
    void pressOutsideTitleReachesParent();
    void disabledSwallowsPresses();
    void hover_data();
    void hover();
    void noHoverWhileAnotherWindowIsModal();

    void keyEquivalent_data();
    void keyEquivalent();

    void checkBoxStyles_data();
    void checkBoxStyles();
    void checkColours();

    void imageFamilies();
    void stateImages();
    void templateTint();

private:
    // Deletes its directory when destroyed. As a member it outlives the test functions, so the
    // settings file stays usable for the whole run.
    QTemporaryDir m_settings;
};

void tst_QVButton::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // Must come before a test reads or writes a setting. From here on the run neither depends on
    // the user's own settings nor changes them.
    platform::Defaults::setStorePathForTesting(m_settings.filePath(QStringLiteral("t.conf")));
}

// One row per colour property, with the value expected in a dark and in a light window. The
// property is given by name, so the test also covers its access through Qt's property system.
void tst_QVButton::colourDefaults_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<QColor>("light");
    QTest::newRow("offState") << QByteArray("offState") << grey(190) << grey(90);
    QTest::newRow("offPressed") << QByteArray("offPressed") << grey(210) << grey(110);
    QTest::newRow("offHover") << QByteArray("offHover") << grey(170) << grey(50);
    QTest::newRow("offDisabled") << QByteArray("offDisabled") << grey(120) << grey(150);
    QTest::newRow("onState") << QByteArray("onState") << QColor(84, 167, 249)
                             << QColor(44, 117, 209);
    QTest::newRow("onPressed") << QByteArray("onPressed") << QColor(114, 197, 255)
                               << QColor(64, 127, 245);
    QTest::newRow("onHover") << QByteArray("onHover") << QColor(64, 147, 229)
                             << QColor(24, 107, 189);
    QTest::newRow("onDisabled") << QByteArray("onDisabled") << grey(90) << grey(90);
    QTest::newRow("checkTextColor") << QByteArray("checkTextColor") << grey(190) << grey(90);
    // A default-built QColor is invalid and compares unequal to black, so these four rows demand
    // that the segment colours have no default in either appearance.
    QTest::newRow("segmentOff") << QByteArray("segmentOff") << QColor() << QColor();
    QTest::newRow("segmentOn") << QByteArray("segmentOn") << QColor() << QColor();
    QTest::newRow("segmentHover") << QByteArray("segmentHover") << QColor() << QColor();
    QTest::newRow("segmentPressed") << QByteArray("segmentPressed") << QColor() << QColor();
}

// Walks one button through no appearance, dark and light. The window's property changes after the
// button was built, so a default fixed in the constructor would fail here. Without an appearance
// the light values apply.
void tst_QVButton::colourDefaults()
{
    QFETCH(QByteArray, property);
    QFETCH(QColor, dark);
    QFETCH(QColor, light);

    QWidget window;
    auto *button = new QVButton(&window);
    QCOMPARE(button->property(property.constData()).value<QColor>(), light);
    window.setProperty("appearance", QString(platform::kAppearanceVibrantDark));
    QCOMPARE(button->property(property.constData()).value<QColor>(), dark);
    window.setProperty("appearance", QString(platform::kAppearanceVibrantLight));
    QCOMPARE(button->property(property.constData()).value<QColor>(), light);

    QVButton loose; // outside any window with an appearance
    QCOMPARE(loose.property(property.constData()).value<QColor>(), light);
}

void tst_QVButton::colourFollowsWindowAndResets()
{
    QWidget dark, light;
    dark.setProperty("appearance", QString(platform::kAppearanceVibrantDark));
    auto *button = new QVButton(&dark);
    // A colour set by hand belongs to the button and survives the move to another window below,
    // whereas the untouched off colour follows the window from 190 to 90.
    button->setOnState(Qt::magenta);
    QCOMPARE(button->offState(), grey(190));
    // The second window has no appearance property, so the light default is expected. It also
    // becomes the button's owner.
    button->setParent(&light);
    QCOMPARE(button->offState(), grey(90));
    QCOMPARE(button->onState(), QColor(Qt::magenta));

    button->setOffState(Qt::green);
    QCOMPARE(button->offState(), QColor(Qt::green));
    // An invalid colour clears the button's own one and brings back the default of the current
    // window, here 90.
    button->setOffState(QColor());
    QCOMPARE(button->offState(), grey(90));
}

void tst_QVButton::keywordsAndDefaults()
{
    QVButton button;
    QCOMPARE(button.title(), QStringLiteral("Button"));
    QCOMPARE(button.fontName(), QStringLiteral("HelveticaNeue"));
    QCOMPARE(button.fontSize(), 13);
    QCOMPARE(button.fontAlign(), QStringLiteral("center"));
    QCOMPARE(button.buttonStyle(), QStringLiteral("text"));
    QCOMPARE(button.borderType(), QStringLiteral("always"));
    QCOMPARE(button.borderStyle(), QStringLiteral("full"));
    QCOMPARE(button.imagePosition(), QStringLiteral("cover"));
    QCOMPARE(button.border(), false);
    QCOMPARE(button.borderRadius(), 4.0);
    QCOMPARE(button.keyEquivalentCode(), 0);
    QCOMPARE(button.titleSize().height(), 13.0);

    // A negative radius is clamped to 0, and fractions are kept.
    button.setBorderRadius(-1);
    QCOMPARE(button.borderRadius(), 0.0);
    button.setBorderRadius(7.5);
    QCOMPARE(button.borderRadius(), 7.5);

    // Style keywords are stored in lower case. Choosing the check style also moves the alignment
    // from "center" to "left", so code that wants another alignment has to set it after the style.
    button.setButtonStyle(QStringLiteral("CHECK"));
    QCOMPARE(button.buttonStyle(), QStringLiteral("check"));
    QCOMPARE(button.fontAlign(), QStringLiteral("left"));
    button.setBorderType(QStringLiteral("HoverOn"));
    QCOMPARE(button.borderType(), QStringLiteral("hoveron"));
    button.setImagePosition(QStringLiteral("Left")); // kept as written: not "left"
    QCOMPARE(button.imagePosition(), QStringLiteral("Left"));

    button.setTitle(QStringLiteral("Apply"));
    QCOMPARE(button.title(), QStringLiteral("Apply"));
    {
        // Looked up at every read, so a table installed later is used at once.
        ButtonTitles titles;
        QCoreApplication::installTranslator(&titles);
        QCOMPARE(button.title(), QStringLiteral("Anwenden"));
        // The table has no entry for this text, so it comes back as it was set.
        button.setTitle(QStringLiteral("Not in the table"));
        QCOMPARE(button.title(), QStringLiteral("Not in the table"));
        QCoreApplication::removeTranslator(&titles);
    }
    // A null title restores the default text instead of leaving the button blank.
    button.setTitle(QString());
    QCOMPARE(button.title(), QStringLiteral("Button"));
    QSignalSpy spy(&button, &QVButton::triggered);
    // Setting the state from code emits nothing, so a slot connected to the signal can set the
    // state without calling itself again.
    button.setState(1);
    QCOMPARE(spy.count(), 0);
}

// The plain text rectangle keeps 4.5 points free on either side, 100 - 9 = 91, and centres the
// title's height, (24 - 14) / 2 = 5. Rows that make room for a box or an image at the side narrow
// it and place it one point lower, at 6.
void tst_QVButton::titleRect_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QRectF>("expected");
    // Bounds 100 x 24, title 40 x 14 (so centred y is 5), image 16 wide.
    QTest::newRow("text") << "text" << "cover" << QRectF(4.5, 5, 91, 14);
    // The image style ignores the position keyword and uses the same rectangle as text.
    QTest::newRow("image") << "image" << "left" << QRectF(4.5, 5, 91, 14);
    QTest::newRow("check") << "check" << "cover" << QRectF(22.5, 6, 71, 14);
    QTest::newRow("imagetext left") << "imagetext" << "left" << QRectF(25, 6, 75, 14);
    QTest::newRow("imagetext right") << "imagetext" << "right" << QRectF(4.5, 6, 71, 14);
    QTest::newRow("imagetext cover") << "imagetext" << "cover" << QRectF(4.5, 5, 91, 14);
    // Position keywords are matched with their case, so "Left" counts as unknown and gets the
    // plain text rectangle, as "cover" does.
    QTest::newRow("imagetext Left") << "imagetext" << "Left" << QRectF(4.5, 5, 91, 14);
}

void tst_QVButton::titleRect()
{
    QFETCH(QString, style);
    QFETCH(QString, position);
    QFETCH(QRectF, expected);
    QCOMPARE(QVButton::titleRectFor(style, position, QSizeF(100, 24), QSizeF(40, 14), 16),
             expected);
}

// An empty list means no restriction. The full-border row expects one, and clickToggles() presses
// such a button at (5, 5), far from its title, and still gets a click.
void tst_QVButton::hitAreas_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("border");
    QTest::addColumn<QString>("borderStyle");
    QTest::addColumn<bool>("segment");
    QTest::addColumn<QString>("align");
    QTest::addColumn<QSizeF>("titleSize");
    QTest::addColumn<QList<QRectF>>("expected");
    const QSizeF t(40, 16);
    // Bounds 100 x 24: the centred title spans x 30..70, y 4..20.
    QTest::newRow("text center") << "text" << false << "full" << false << "center" << t
                                 << QList<QRectF>{QRectF(28, 2.5, 44, 19)};
    // Aligned left, the area starts at 3 and is the title's width plus 3, 40 + 3 = 43. Aligned
    // right it mirrors this: 100 - 3 - 43 = 54.
    QTest::newRow("text left") << "text" << false << "full" << false << "left" << t
                               << QList<QRectF>{QRectF(3, 1, 43, 22)};
    QTest::newRow("text right") << "text" << false << "full" << false << "right" << t
                                << QList<QRectF>{QRectF(54, 1, 43, 22)};
    // Alignment is compared with its case too, so "Center" matches no rule and the whole frame
    // reacts.
    QTest::newRow("text Center") << "text" << false << "full" << false << "Center" << t
                                 << QList<QRectF>{};
    QTest::newRow("full border") << "text" << true << "full" << false << "center" << t
                                 << QList<QRectF>{};
    QTest::newRow("segment") << "text" << false << "full" << true << "center" << t
                             << QList<QRectF>{};
    // A centred underlined button reacts like centred text: the title's 30..70 grows by 2 on each
    // side, and 4..20 by 1.5 above and below. The next row shows that an underline with right
    // alignment sets no limit.
    QTest::newRow("underline center") << "image" << true << "bottom" << false << "center" << t
                                      << QList<QRectF>{QRectF(28, 2.5, 44, 19)};
    QTest::newRow("underline right") << "image" << true << "bottom" << false << "right" << t
                                     << QList<QRectF>{};
    QTest::newRow("underlined text: both rules")
        << "text" << true << "bottom" << false << "right" << t
        << QList<QRectF>{};
    // The area starts at 4 and is the title's width plus 20, 60 + 20 = 80, so it ends at 84.
    // pressOutsideTitleReachesParent() checks the same right edge on a live button.
    QTest::newRow("check left") << "check" << false << "full" << false << "left" << QSizeF(60, 12)
                                << QList<QRectF>{QRectF(4, 2, 80, 20)};
    QTest::newRow("check center") << "check" << false << "full" << false << "center" << t
                                  << QList<QRectF>{};
    QTest::newRow("image") << "image" << false << "full" << false << "center" << t
                           << QList<QRectF>{};
}

void tst_QVButton::hitAreas()
{
    QFETCH(QString, style);
    QFETCH(bool, border);
    QFETCH(QString, borderStyle);
    QFETCH(bool, segment);
    QFETCH(QString, align);
    QFETCH(QSizeF, titleSize);
    QFETCH(QList<QRectF>, expected);
    QCOMPARE(QVButton::hitAreasFor(style, border, borderStyle, segment, align, QSizeF(100, 24),
                                   titleSize),
             expected);
}

// The lines are 44 long, the rounded title width of 40 plus 2 at each end. Their y ends in .5,
// where a stroke one point wide fills a single pixel row instead of smearing over two.
void tst_QVButton::underline_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<double>("height");
    QTest::addColumn<QLineF>("expected");
    // Title 40.4 x 14 in a title rectangle (4.5, y, 91); round(40.4) = 40.
    QTest::newRow("center, odd free height") << "center" << 25.0 << QLineF(28, 20.5, 72, 20.5);
    QTest::newRow("center, even free height") << "center" << 24.0 << QLineF(28, 19.5, 72, 19.5);
    // The title rectangle starts at 4.5, so the line runs from 4.5 - 2 = 2.5 to 2.5 + 44 = 46.5.
    QTest::newRow("left") << "left" << 24.0 << QLineF(2.5, 19.5, 46.5, 19.5);
    // The title rectangle ends at 4.5 + 91 = 95.5 and the line at 97, which puts its start at 97 -
    // 44 = 53.
    QTest::newRow("right") << "right" << 24.0 << QLineF(53, 19.5, 97, 19.5);
    // An alignment that matches no keyword gives a null line, which means no underline.
    QTest::newRow("other") << "Center" << 24.0 << QLineF();
}

void tst_QVButton::underline()
{
    QFETCH(QString, align);
    QFETCH(double, height);
    QFETCH(QLineF, expected);
    const QSizeF title(40.4, 14);
    // The underline is placed relative to the title rectangle, so the test takes that rectangle
    // from titleRectFor(), and the two functions have to agree.
    const QRectF titleRect = QVButton::titleRectFor(QStringLiteral("text"), QString(),
                                                    QSizeF(100, height), title, 0);
    const QLineF line = QVButton::underlineFor(align, QSizeF(100, height), title, titleRect);
    QCOMPARE(line, expected);
    // A null line has y = 0 and would fail the next check, so it is left out.
    if (!line.isNull()) // below the title's bottom edge
        QVERIFY(line.y1() > titleRect.bottom());
}

// At the left or right the image keeps its size, 4 points from that edge, and its y is rounded
// down: (25 - 16) / 2 = 4.5 gives 4, and (25 - 10) / 2 = 7.5 gives 7. On the right, x is 60 - 4 -
// 20 = 36. "cover" stretches it over the bounds, and an unknown keyword gives an empty rectangle.
void tst_QVButton::templateRect_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QSizeF>("imageSize");
    QTest::addColumn<QRectF>("expected");
    // Bounds 60 x 25.
    QTest::newRow("left") << "left" << QSizeF(16, 16) << QRectF(4, 4, 16, 16);
    QTest::newRow("right") << "right" << QSizeF(20, 10) << QRectF(36, 7, 20, 10);
    QTest::newRow("cover") << "cover" << QSizeF(20, 10) << QRectF(0, 0, 60, 25);
    QTest::newRow("Left") << "Left" << QSizeF(20, 10) << QRectF();
}

void tst_QVButton::templateRect()
{
    QFETCH(QString, position);
    QFETCH(QSizeF, imageSize);
    QFETCH(QRectF, expected);
    QCOMPARE(QVButton::templateRectFor(position, QSizeF(60, 25), imageSize), expected);
}

void tst_QVButton::automaticWidth_data()
{
    // Becomes the window's object name, which selects the sizing rule.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("border");
    QTest::addColumn<int>("extra");   // added to the measured width
    // Two negative values are markers: -1 expects the measured width plus the extra, and -2
    // expects no automatic width, which automaticWidth() reports as -1.
    QTest::addColumn<double>("fixed"); // or a fixed result (>= 0)
    // Alert buttons get the title's width plus 30, but at least 90. A short title shows the
    // minimum, the next row the sum.
    QTest::newRow("alert, short title") << "QVAlerWindow" << "text" << "OK" << false << 0 << 90.0;
    QTest::newRow("alert, long title") << "QVAlerWindow" << "text"
                                       << "A rather long title for a button" << false << 30
                                       << -1.0;
    // An empty title and a title that was never set both end at a fixed 125.
    QTest::newRow("alert, empty title") << "QVAlerWindow" << "text" << "" << false << 0 << 125.0;
    QTest::newRow("alert, no title") << "QVAlerWindow" << "text" << QString() << false << 0
                                     << 125.0;
    QTest::newRow("resizable, full border") << "PrefsResizableWindow" << "text" << "Save" << true
                                            << 22 << -1.0;
    // The match on the window's name ignores case and finds the word inside a longer name. The
    // text gets 22 extra points with a full border and 10 without.
    QTest::newRow("resizable, no border") << "PrefsRESIZABLE" << "text" << "Save" << false << 10
                                          << -1.0;
    QTest::newRow("resizable, image style") << "resizable" << "image" << "Save" << false << 0
                                            << -2.0;
    QTest::newRow("other window") << "DocumentWindow" << "text" << "Save" << false << 0 << -2.0;
}

void tst_QVButton::automaticWidth()
{
    QFETCH(QString, identifier);
    QFETCH(QString, style);
    QFETCH(QString, title);
    QFETCH(bool, border);
    QFETCH(int, extra);
    QFETCH(double, fixed);

    QWidget window;
    window.setObjectName(identifier);
    auto *button = new QVButton(&window);
    button->setButtonStyle(style);
    button->setBorder(border);
    // The row with a null title skips the setter, so the button keeps its default title. The row
    // with an empty string does call it.
    if (!title.isNull())
        button->setTitle(title);
    // Name, style, border and title are set before this call, as the width depends on them and
    // must be applied once it returns.
    button->awakeFromNib();
    const double measured = button->titleSize().width();
    if (fixed == -2.0) {
        QCOMPARE(button->automaticWidth(), -1.0);
        // QWIDGETSIZE_MAX is Qt's own default maximum, so the button's width has been left free.
        QCOMPARE(button->maximumWidth(), QWIDGETSIZE_MAX);
        return;
    }
    const double expected = fixed >= 0 ? fixed : measured + extra;
    QCOMPARE(button->automaticWidth(), expected);
    // Widget widths are whole numbers, so a fractional result is rounded up, 61.2 to 62 for
    // instance, and the title is not cut off.
    QCOMPARE(button->width(), int(std::ceil(expected)));
    // Guards the row itself: with a font so wide that the title plus 30 reached 90, the row would
    // no longer show the minimum.
    if (title == QLatin1String("OK"))
        QVERIFY(measured + 30 < 90);
}

void tst_QVButton::clickToggles()
{
    QWidget window;
    auto *button = new QVButton(&window);
    button->setGeometry(0, 0, 100, 24);
    button->setBorder(true); // full border: the whole frame reacts
    QSignalSpy spy(button, &QVButton::triggered);

    // The state alternates from 0 through 1, 0 and 1. The button counts as pressed only between
    // press and release, and the state is read after the release.
    for (int expected : {1, 0, 1}) {
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(button->isPressed());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!button->isPressed());
        QCOMPARE(button->state(), expected);
    }
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).value<QVButton *>(), button);
    QCOMPARE(button->lastEventType(), QEvent::MouseButtonRelease);

    // A click turns 1 into 0 but 5 into 1, so toggling asks whether the state is 1, not whether it
    // is non-zero.
    button->setState(5);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(button->state(), 1);
}

void tst_QVButton::dragOutAndBackIn()
{
    QWidget window;
    auto *button = new QVButton(&window);
    button->setGeometry(0, 0, 100, 24);
    button->setBorder(true);
    QSignalSpy spy(button, &QVButton::triggered);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 12));
    // x = 150 lies beyond the 100-point frame. Leaving it with the button held lifts the pressed
    // look, and a release out there neither toggles nor emits.
    QTest::mouseMove(button, QPoint(150, 12));
    QVERIFY(!button->isPressed());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 12));
    QCOMPARE(button->state(), 0);
    QCOMPARE(spy.count(), 0);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 12));
    QTest::mouseMove(button, QPoint(150, 12));
    // Coming back inside before the release arms the click again. The spy is the same one as
    // above, so a count of 1 also confirms that the cancelled press added nothing.
    QTest::mouseMove(button, QPoint(60, 12));
    QVERIFY(button->isPressed());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 12));
    QCOMPARE(button->state(), 1);
    QCOMPARE(spy.count(), 1);
}

void tst_QVButton::pressOutsideTitleReachesParent()
{
    PressRecorder parent;
    parent.resize(200, 100);
    auto *button = new QVButton(&parent);
    button->setTitle(QStringLiteral("Go"));
    button->setGeometry(0, 0, 100, 24);
    QSignalSpy spy(button, &QVButton::triggered);

    const QSizeF title = button->titleSize();
    // The left edge of the centred hit area, as in hitAreas_data(). The check after it makes sure
    // that x = 10 really lies beside the title with the font in use.
    const double left = (100 - title.width()) / 2 - 2;
    QVERIFY(left > 10);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
    // The button turns the press down, and Qt then offers it to the parent, which counts it. The
    // click on the title below leaves the count at 1.
    QCOMPARE(parent.presses, 1);
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 12));
    QCOMPARE(parent.presses, 1);
    QCOMPARE(spy.count(), 1);

    // A check button aligned left reacts over its box and title only.
    button->setButtonStyle(QStringLiteral("check"));
    button->setButtonType(QVButton::Check);
    // The title's width plus the 20 points for the box, counted from x = 4. The probes half a
    // point on either side pin this edge down.
    const double right = 4 + button->titleSize().width() + 20;
    QVERIFY(button->hitsPoint(QPointF(4, 12)));
    QVERIFY(button->hitsPoint(QPointF(right - 0.5, 12)));
    QVERIFY(!button->hitsPoint(QPointF(right + 0.5, 12)));
    // Centring lifts the limit for the check style, so even a point next to the frame's right edge
    // hits.
    button->setFontAlign(QStringLiteral("center"));
    QVERIFY(button->hitsPoint(QPointF(99, 12)));
}

void tst_QVButton::disabledSwallowsPresses()
{
    PressRecorder parent;
    auto *button = new QVButton(&parent);
    button->setBorder(true);
    button->setGeometry(0, 0, 100, 24);
    button->setEnabled(false);
    QSignalSpy spy(button, &QVButton::triggered);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 12));
    QCOMPARE(button->state(), 0);
    QCOMPARE(spy.count(), 0);
    // The parent sees nothing, so the disabled button has consumed the press instead of passing it
    // on.
    QCOMPARE(parent.presses, 0);
    sendEnter(button, QPointF(50, 12));
    QVERIFY(!button->isHover());

    // Only its hit area is the button's: a borderless one lets a press beside its title through
    // to what lies under it, enabled or not, and swallows one on the title.
    button->setBorder(false);
    button->setTitle(QStringLiteral("Go"));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
    QCOMPARE(parent.presses, 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 12));
    QCOMPARE(parent.presses, 1);
    QCOMPARE(spy.count(), 0);
}

void tst_QVButton::hover_data()
{
    QTest::addColumn<bool>("border");
    QTest::addColumn<QString>("borderStyle");
    // Expected hover state at (2, 12), which is inside the frame but off the centred title.
    QTest::addColumn<bool>("hoverOnEnterAtEdge");
    QTest::newRow("full border: the whole frame") << true << "full" << true;
    QTest::newRow("borderless: the title only") << false << "full" << false;
    QTest::newRow("underline: the title only") << true << "bottom" << false;
}

void tst_QVButton::hover()
{
    QFETCH(bool, border);
    QFETCH(QString, borderStyle);
    QFETCH(bool, hoverOnEnterAtEdge);

    QWidget window;
    auto *button = new QVButton(&window);
    button->setGeometry(0, 0, 100, 24);
    button->setTitle(QStringLiteral("Go"));
    button->setBorder(border);
    button->setBorderStyle(borderStyle);
    window.resize(200, 100);
    window.show();

    // Entering the frame is not enough: the position decides, and the moves that follow switch the
    // highlight on over the title and off beside it, without another enter or leave event.
    sendEnter(button, QPointF(2, 12));
    QCOMPARE(button->isHover(), hoverOnEnterAtEdge);
    QTest::mouseMove(button, QPoint(50, 12));
    QVERIFY(button->isHover());
    QTest::mouseMove(button, QPoint(2, 12));
    QCOMPARE(button->isHover(), hoverOnEnterAtEdge);
    sendLeave(button);
    QVERIFY(!button->isHover());

    // Neither a state change nor a resize leaves a stale highlight or turns one on.
    sendEnter(button, QPointF(50, 12));
    button->setState(1);
    QVERIFY(button->isHover());
    // The resize drops the highlight even in the full-border row, where (50, 12) still lies inside
    // the wider frame.
    button->resize(120, 24);
    QVERIFY(!button->isHover());
}

void tst_QVButton::noHoverWhileAnotherWindowIsModal()
{
    QWidget window;
    window.resize(200, 100);
    auto *button = new QVButton(&window);
    button->setBorder(true);
    button->setGeometry(0, 0, 100, 24);
    window.show();

    QWidget modal;
    // Has to be set before the window is shown, since Qt ignores a change of modality while a
    // window is visible.
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QCOMPARE(QApplication::activeModalWidget(), &modal);
    // Sent straight to the button, the event bypasses Qt's own blocking of input behind a modal
    // window, so the button has to check for one itself.
    sendEnter(button, QPointF(50, 12));
    QVERIFY(!button->isHover());
    modal.hide();
    // The same event highlights the button once the modal window is gone, which shows that nothing
    // else was holding it back.
    sendEnter(button, QPointF(50, 12));
    QVERIFY(button->isHover());
}

// The code is a Qt::Key value, with 0 for none. The key fires only without modifiers, and only
// while the button is enabled and visible.
void tst_QVButton::keyEquivalent_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("fires");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::Key_Return) << 0 << true << false
                            << true;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::Key_Return)
                                  << int(Qt::ShiftModifier) << true << false << false;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::Key_Return)
                                 << int(Qt::ControlModifier) << true << false << false;
    QTest::newRow("Alt+Return") << int(Qt::Key_Return) << int(Qt::Key_Return)
                                << int(Qt::AltModifier) << true << false << false;
    QTest::newRow("Meta+Return") << int(Qt::Key_Return) << int(Qt::Key_Return)
                                 << int(Qt::MetaModifier) << true << false << false;
    QTest::newRow("other key") << int(Qt::Key_Return) << int(Qt::Key_Escape) << 0 << true << false
                               << false;
    QTest::newRow("disabled") << int(Qt::Key_Return) << int(Qt::Key_Return) << 0 << false << false
                              << false;
    QTest::newRow("hidden") << int(Qt::Key_Return) << int(Qt::Key_Return) << 0 << true << true
                            << false;
    QTest::newRow("none set: A") << 0 << int(Qt::Key_A) << 0 << true << false << false;
}

void tst_QVButton::keyEquivalent()
{
    QFETCH(int, code);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, enabled);
    QFETCH(bool, hidden);
    QFETCH(bool, fires);

    QWidget window;
    window.resize(200, 100);
    auto *button = new QVButton(&window);
    button->setGeometry(0, 0, 100, 24);
    button->setKeyEquivalentCode(code);
    button->setEnabled(enabled);
    // A child hidden explicitly stays hidden when its window is shown, so the order with show()
    // does not matter here.
    button->setHidden(hidden);
    window.show();
    window.activateWindow();
    // Activation happens asynchronously, so the test waits for it before sending the key.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy spy(button, &QVButton::triggered);

    // The key goes to the window, not to the button, which still has to answer it.
    QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(spy.count(), fires ? 1 : 0);
    // Unlike a click, the key equivalent emits the signal but leaves the state at 0 and the button
    // unpressed. A slot can tell the two apart by the last event's type.
    QCOMPARE(button->state(), 0); // never toggles
    QVERIFY(!button->isPressed());
    if (fires)
        QCOMPARE(button->lastEventType(), QEvent::KeyPress);
}

void tst_QVButton::checkBoxStyles_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("checkStyle");
    QTest::addColumn<bool>("circleEdge");  // the circle's leftmost point (4.5, 12)
    QTest::addColumn<bool>("squareCorner"); // on the rounded square's top edge near its corner (6.5, 4.5)
    QTest::newRow("circle check") << 2 << 0 << true << false;
    QTest::newRow("check mark, circle") << 3 << 0 << true << false;
    // The square passes both probes: its left side also crosses (4, 12), and its top edge reaches
    // (6, 4), where the circle has already curved away.
    QTest::newRow("check mark, square") << 3 << 1 << true << true;
    // With an unknown style number neither the box nor the title is painted, and the same goes for
    // a check style without a check type.
    QTest::newRow("check mark, style 2: nothing") << 3 << 2 << false << false;
    QTest::newRow("check style, push type: nothing") << 0 << 0 << false << false;
}

void tst_QVButton::checkBoxStyles()
{
    QFETCH(int, type);
    QFETCH(int, checkStyle);
    QFETCH(bool, circleEdge);
    QFETCH(bool, squareCorner);

    // The box's shape comes from the settings store and not from the button, so it has to be
    // written before painting.
    platform::Defaults::standard().setInteger(checkStyle, kQVDefaultCheckBoxStyle);
    QCOMPARE(QVButton::checkBoxStyle(), checkStyle);
    QWidget window;
    auto *button = new QVButton(&window);
    button->setGeometry(0, 0, 100, 24);
    button->setButtonStyle(QStringLiteral("check"));
    button->setButtonType(type);
    button->setTitle(QStringLiteral("Remember"));
    // Box and title get different colours, so that the search for blue below cannot mistake the
    // box for text.
    button->setOffState(Qt::red);
    button->setCheckTextColor(Qt::blue);

    const QImage image = painted(button);
    QCOMPARE(image.pixelColor(4, 12).alpha() > 100, circleEdge);
    QCOMPARE(image.pixelColor(6, 4).alpha() > 100, squareCorner);
    bool anyText = false;
    // The search starts to the right of the box. Glyph strokes are thin and anti-aliased, hence
    // the wide tolerance: a blue pixel with an alpha of 165 still counts.
    for (int x = 24; x < 100 && !anyText; ++x) {
        for (int y = 0; y < 24 && !anyText; ++y)
            anyText = near(image.pixelColor(x, y), QColor(Qt::blue), 90);
    }
    // In this table the title is expected exactly where the circle probe is, so one column serves
    // for both.
    QCOMPARE(anyText, circleEdge);
    platform::Defaults::standard().removeObjectForKey(kQVDefaultCheckBoxStyle);
}

void tst_QVButton::checkColours()
{
    // Starts from the default style even if checkBoxStyles() failed, since a failing QCOMPARE
    // returns before the clean-up at its end.
    platform::Defaults::standard().removeObjectForKey(kQVDefaultCheckBoxStyle);
    QWidget window;
    auto *button = new QVButton(&window);
    button->setGeometry(0, 0, 100, 24);
    button->setButtonStyle(QStringLiteral("check"));
    button->setButtonType(QVButton::Check);
    // The state is on so that the dot is drawn, yet the three colours set below are the off ones:
    // this type takes its colour from them in both states.
    button->setState(1);
    button->setOffState(Qt::red);
    button->setOffHover(Qt::green);
    button->setOffDisabled(Qt::blue);
    const QPoint dot(11, 12);

    sendEnter(button, QPointF(8, 12));
    QVERIFY(button->isHover());
    // The button is hovered, but the hover colour is used only after hovering has been allowed.
    // Further down, the disabled colour wins over both.
    QVERIFY(near(pixelAt(button, dot), Qt::red));
    button->setHoverAllow(true);
    QVERIFY(near(pixelAt(button, dot), Qt::green));
    button->setEnabled(false);
    QVERIFY(near(pixelAt(button, dot), Qt::blue));

    // Check mark in the off state: the empty box only.
    button->setEnabled(true);
    button->setButtonType(QVButton::CheckMark);
    button->setState(0);
    QCOMPARE(pixelAt(button, QPoint(11, 14)).alpha(), 0);
    button->setState(1); // the tick's middle point sits at (10.3, 14.96)
    // Pixel (10, 14) covers x 10 to 11 and y 14 to 15 and so contains that point. The low alpha
    // limit allows for a thin, anti-aliased stroke.
    QVERIFY(pixelAt(button, QPoint(10, 14)).alpha() > 60);
}

void tst_QVButton::imageFamilies()
{
    QVButton button;
    // The ending is taken off, and the rest names a family of images, one per state. A member
    // without a picture stays null, as the hover and inactive ones show.
    button.setImageName(QStringLiteral("SampleOff"));
    const QPixmap on = button.onImage();
    QVERIFY(!on.isNull());
    QVERIFY(!button.offImage().isNull());
    QVERIFY(!button.pressedImage().isNull());
    QVERIFY(!button.onHoverImage().isNull());
    QVERIFY(button.hoverImage().isNull());
    QVERIFY(button.inactiveImage().isNull());

    QVButton other;
    // Another member's name leads to the same family. The pixmaps are compared as images because
    // QPixmap has no comparison of its own.
    other.setImageName(QStringLiteral("SampleOn"));
    QCOMPARE(other.onImage().toImage(), on.toImage());
    QCOMPARE(other.pressedImage().toImage(), button.pressedImage().toImage());

    // A name that is neither a family nor a template keeps what was loaded.
    button.setImageName(QStringLiteral("Plain"));
    QCOMPARE(button.onImage().toImage(), on.toImage());
    // A bare "On" names the family with the empty base: "On", "Off", "OffPressed", ...
    button.setImageName(QStringLiteral("On"));
    QCOMPARE(button.onImage().toImage(), QPixmap(QStringLiteral(":/Tandrel/On.png")).toImage());
    QCOMPARE(button.offImage().toImage(), QPixmap(QStringLiteral(":/Tandrel/Off.png")).toImage());
    QVERIFY(button.onImage().toImage() != on.toImage());
    // This family has no pressed picture, and the one loaded from the earlier family is dropped,
    // not kept.
    QVERIFY(button.pressedImage().isNull());
    // A template name replaces only the off image.
    const QImage bareOn = button.onImage().toImage();
    button.setImageName(QStringLiteral("BoxTemplate"));
    QCOMPARE(button.offImage().size(), QSize(20, 10));
    QCOMPARE(button.onImage().toImage(), bareOn);
}

// The pictures have one colour per state, so the centre pixel tells which was chosen: green for
// off, blue for pressed, red for on and yellow for on with hover.
void tst_QVButton::stateImages()
{
    QWidget window;
    auto *button = new QVButton(&window);
    button->setGeometry(0, 0, 40, 40);
    button->setButtonStyle(QStringLiteral("image"));
    button->setImageName(QStringLiteral("SampleOn"));
    const QPoint centre(20, 20);

    QVERIFY(near(pixelAt(button, centre), Qt::green, 10));
    sendEnter(button, QPointF(20, 20)); // no hover image: the off image
    QVERIFY(near(pixelAt(button, centre), Qt::green, 10));
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    QVERIFY(near(pixelAt(button, centre), Qt::blue, 10));
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);

    // The pointer is still inside from the enter event above, so turning the state on shows the
    // hovered picture first and the plain one only after the leave event.
    button->setButtonType(QVButton::OnOff);
    button->setState(1);
    QVERIFY(near(pixelAt(button, centre), Qt::yellow, 10)); // on, hovered
    sendLeave(button);
    QVERIFY(near(pixelAt(button, centre), Qt::red, 10));
    button->setEnabled(false); // no disabled image: nothing at all
    QCOMPARE(pixelAt(button, centre).alpha(), 0);
}

void tst_QVButton::templateTint()
{
    QWidget window;
    auto *button = new QVButton(&window);
    button->setGeometry(0, 0, 60, 25);
    button->setButtonStyle(QStringLiteral("image"));
    button->setImageName(QStringLiteral("BoxTemplate"));
    button->setImagePosition(QStringLiteral("right"));
    button->setOffState(Qt::red);

    QImage image = painted(button);
    // The 20-point image ends 4 points from the right edge of 60, so it covers pixels 36 to 55.
    // The probes at 35 and 56 catch a shift by a single pixel.
    QCOMPARE(image.pixelColor(35, 12).alpha(), 0);
    QVERIFY(near(image.pixelColor(36, 12), Qt::red, 10));
    QVERIFY(near(image.pixelColor(55, 12), Qt::red, 10));
    QCOMPARE(image.pixelColor(56, 12).alpha(), 0);

    // A 2x image is painted at its logical size.
    QImage big(32, 32, QImage::Format_ARGB32_Premultiplied);
    // Opaque black, so red pixels in the result can only come from the tint with the off colour,
    // not from the picture.
    big.fill(Qt::black);
    QPixmap hiDpi = QPixmap::fromImage(big);
    // 32 pixels at a ratio of 2 make 16 points, so the image covers 4 to 19 and pixel 20 stays
    // clear. Painted at its raw size it would reach 35.
    hiDpi.setDevicePixelRatio(2.0);
    button->setOffImage(hiDpi);
    button->setImagePosition(QStringLiteral("left"));
    for (int type : {QVButton::Push, QVButton::OnOff}) {
        button->setButtonType(type);
        image = painted(button);
        QVERIFY(near(image.pixelColor(4, 12), Qt::red, 10));
        QVERIFY(near(image.pixelColor(19, 12), Qt::red, 10));
        QCOMPARE(image.pixelColor(20, 12).alpha(), 0);
    }
}

// Creates the QApplication the widgets need and runs the slots. The include after it brings in the
// meta-object code, which a Q_OBJECT class defined in a source file requires.
QTEST_MAIN(tst_QVButton)
#include "tst_QVButton.moc"
