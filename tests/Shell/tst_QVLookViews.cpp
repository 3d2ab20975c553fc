// The application's own look: the main bundle's pictures at both scales, the background views'
// gradients and border as painted, and the vibrancy rules by window and kind of view.

#include "QVDarkTexturedView.h"
#include "QVMainInfoView.h"
#include "QVNegativeToolbar.h"
#include "QVPopUpBorderView.h"
#include "QVSidebarView.h"
#include "QVVibrance.h"

#include "Resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// The view painted alone onto transparency, so the pixels are what it draws.
QImage painted(QWidget &view, QSize size)
{
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before the view blends its
    // translucent colours onto it. Whatever the view leaves unpainted then reads back with alpha
    // 0.
    image.fill(Qt::transparent);
    // The flags leave out DrawWindowBackground, which render() sets by default. With it the
    // palette's window colour could fill the image first, and the alpha checks would measure that
    // instead of the view's own painting.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Grey means all three channels lie close to one value. Small differences are allowed because
// blending in premultiplied form rounds: at alpha 102 one premultiplied step is worth 255 / 102 =
// 2.5 steps of the colour. For grey 45 at alpha 128, channels 43 to 47 and alpha 127 to 129 pass.
bool near(QRgb pixel, int grey, int alpha)
{
    return qAbs(qAlpha(pixel) - alpha) <= 1 && qAbs(qRed(pixel) - grey) <= 2
        && qAbs(qGreen(pixel) - grey) <= 2 && qAbs(qBlue(pixel) - grey) <= 2;
}

QString describe(QRgb pixel)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel)).arg(qAlpha(pixel));
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data
// first, to supply the rows for the slot of the same name. The two slots without such a partner
// run once.
class tst_QVLookViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bundleImages_data();
    void bundleImages();
    void targetToggles();
    void gradients_data();
    void gradients();
    void popUpBorderStretches();
    void vibrancy_data();
    void vibrancy();
};

// Gives 45 rows: 3 single pictures, 6 radio button states, 4 states of 2 pictures, and for each of
// 4 targets one picture and 6 sidebar states. The number is the side of the square picture at
// single scale.
void tst_QVLookViews::bundleImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("points");
    QTest::newRow("MainDZ") << QStringLiteral("MainDZ") << 256;
    QTest::newRow("PreparingDZ") << QStringLiteral("PreparingDZ") << 128;
    QTest::newRow("popUpBorderSet") << QStringLiteral("popUpBorderSet") << 32;
    for (const char *state : {"On", "Off", "OnPressed", "OffPressed", "OnHover", "OffHover"})
        QTest::newRow(qPrintable(QStringLiteral("RadioButton") + QLatin1String(state)))
            << QStringLiteral("RadioButton") + QLatin1String(state) << 18;
    for (const char *state : {"Off", "OffHover", "OffPressed", "OffDisabled"}) {
        const QString s = QLatin1String(state);
        QTest::newRow(qPrintable(QStringLiteral("SupportedFiles") + s)) << QStringLiteral("SupportedFiles") + s << 16;
        QTest::newRow(qPrintable(QStringLiteral("TargetClose") + s)) << QStringLiteral("TargetClose") + s << 14;
    }
    for (const char *target : {"OSX", "iOS", "Watch", "Web"}) {
        const QString t = QLatin1String(target);
        QTest::newRow(qPrintable(QStringLiteral("TargetPicture") + t))
            << QStringLiteral("TargetPicture") + t << 64;
        for (const char *state : {"On", "Off", "OnPressed", "OffPressed", "OnHover", "OffHover"}) {
            // The parts join without a separator and keep their case, for example
            // SidebariOSOnHover.
            const QString name = QStringLiteral("Sidebar") + t + QLatin1String(state);
            QTest::newRow(qPrintable(name)) << name << 24;
        }
    }
}

void tst_QVLookViews::bundleImages()
{
    QFETCH(QString, name);
    QFETCH(int, points);
    for (int scale : {1, 2}) {
        const QString file = name + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        // Each scale is read from its own path, so a missing or undecodable file gives a null
        // image and fails here by name.
        const QImage image(platform::resourcePath(platform::kMainBundlePrefix, file));
        QVERIFY2(!image.isNull(), qPrintable(file));
        // The double-scale file must have exactly twice the side: MainDZ is 256 pixels, its @2x
        // file 512.
        QCOMPARE(image.size(), QSize(points, points) * scale);
        // One pixel that is not fully transparent is enough. The flag stands in both loop
        // conditions, so the scan ends at the first such pixel.
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY2(drawn, qPrintable(file + QLatin1String(" is empty")));
    }
    QVERIFY(!platform::bundleImage(platform::kMainBundlePrefix, name).isNull());
}

void tst_QVLookViews::targetToggles()
{
    // On is a filled dot, off a ring; pressing darkens, hovering lightens.
    auto image = [](const QString &name) {
        return QImage(platform::resourcePath(platform::kMainBundlePrefix, name + QLatin1String(".png")));
    };
    // The sum runs from 0 to 765 and ignores alpha, so it is compared only between states at a
    // point where the picture is painted.
    auto lightness = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); };
    for (const char *target : {"OSX", "iOS", "Watch", "Web"}) {
        const QString base = QStringLiteral("Sidebar") + QLatin1String(target);
        // Points in the 24 pixel picture. The first lies 6 pixels above the middle, inside the
        // filled dot but within the ring's empty centre; the second lies 8 pixels to the right, on
        // the ring's line.
        const QPoint dot(12, 6), ring(20, 12), middle(12, 12);
        QCOMPARE(qAlpha(image(base + QLatin1String("On")).pixel(dot)), 255);
        QCOMPARE(qAlpha(image(base + QLatin1String("Off")).pixel(dot)), 0);
        QVERIFY(qAlpha(image(base + QLatin1String("Off")).pixel(ring)) > 128);
        QCOMPARE(qAlpha(image(base + QLatin1String("Off")).pixel(middle)), 0);
        for (const char *kind : {"On", "Off"}) {
            // The off picture is transparent at the dot's point, where lightness would tell
            // nothing, so each kind is sampled where it has colour.
            const QPoint at = QLatin1String(kind) == QLatin1String("On") ? dot : ring;
            const int plain = lightness(image(base + QLatin1String(kind)).pixel(at));
            QVERIFY(lightness(image(base + QLatin1String(kind) + QLatin1String("Pressed")).pixel(at)) < plain);
            QVERIFY(lightness(image(base + QLatin1String(kind) + QLatin1String("Hover")).pixel(at)) > plain);
        }
    }
}

void tst_QVLookViews::gradients_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("middle"); // 60 % of the way down
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("alpha");
    // The same grey in all three places means a flat fill; alpha 102 is 0.4 of 255.
    QTest::newRow("sidebar") << QStringLiteral("QVSidebarView") << 1 << 1 << 1 << 102;
    QTest::newRow("dark textured") << QStringLiteral("QVDarkTexturedView") << 44 << 44 << 44 << 102;
    // 54 at 0.2 towards 36 at 0.99: about 45 at 0.6.
    QTest::newRow("negative toolbar") << QStringLiteral("QVNegativeToolbar") << 56 << 45 << 36 << 128;
}

void tst_QVLookViews::gradients()
{
    QFETCH(QString, view);
    QFETCH(int, top);
    QFETCH(int, middle);
    QFETCH(int, bottom);
    QFETCH(int, alpha);
    std::unique_ptr<QWidget> widget;
    if (view == QLatin1String("QVSidebarView"))
        widget = std::make_unique<QVSidebarView>();
    else if (view == QLatin1String("QVDarkTexturedView"))
        widget = std::make_unique<QVDarkTexturedView>();
    else
        widget = std::make_unique<QVNegativeToolbar>();

    // With 200 rows, row 120 lies at 0.6 of the height and row 199 is the last. For the toolbar,
    // 0.6 is (0.6 - 0.2) / (0.99 - 0.2) = 0.51 of the way from 54 to 36, which gives about 45.
    const QImage image = painted(*widget, QSize(40, 200));
    // The first and last columns must agree, so the fill has to reach both sides at full strength.
    for (int x : {0, 39}) {
        QVERIFY2(near(image.pixel(x, 0), top, alpha), qPrintable(describe(image.pixel(x, 0))));
        QVERIFY2(near(image.pixel(x, 120), middle, alpha), qPrintable(describe(image.pixel(x, 120))));
        QVERIFY2(near(image.pixel(x, 199), bottom, alpha), qPrintable(describe(image.pixel(x, 199))));
    }
}

void tst_QVLookViews::popUpBorderStretches()
{
    QVPopUpBorderView view;
    const QImage image = painted(view, QSize(300, 60));
    // The border image's fill covers the middle, and its rim reaches both far edges.
    QVERIFY2(qAlpha(image.pixel(150, 30)) > 100, qPrintable(describe(image.pixel(150, 30))));
    // Column 299 and row 59 are the last ones. A picture drawn short of the edge would leave the
    // cleared alpha of 0 there.
    QVERIFY(qAlpha(image.pixel(299, 30)) > 0);
    QVERIFY(qAlpha(image.pixel(150, 59)) > 0);
}

void tst_QVLookViews::vibrancy_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("appearance");
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("allows");

    const QString dark = QStringLiteral("vibrantDark");
    const QString doc = QStringLiteral("DocumentWindow");
    const QString help = QStringLiteral("HelpWindow");
    const QString touch = QStringLiteral("TouchWindow");
    const QString prefs = QStringLiteral("PreferencesWindow");

    // The label rows differ only in window and appearance: the preferences window allows what the
    // other three refuse, but not without the dark appearance.
    QTest::newRow("label, document") << doc << dark << "label" << false;
    QTest::newRow("label, help") << help << dark << "label" << false;
    QTest::newRow("label, touch") << touch << dark << "label" << false;
    QTest::newRow("label, preferences") << prefs << dark << "label" << true;
    QTest::newRow("label, plain window") << prefs << QString() << "label" << false;
    QTest::newRow("read-only field, document") << doc << dark << "read-only field" << false;
    QTest::newRow("editable field, document") << doc << dark << "field" << true;
    QTest::newRow("editable field, touch") << touch << dark << "field" << true;
    QTest::newRow("editable field, plain window") << doc << QString() << "field" << false;
    // An image is a QLabel too, yet the document window allows it while refusing a text label, so
    // the rule has to look at what the label holds.
    QTest::newRow("image, touch") << touch << dark << "image" << false;
    QTest::newRow("image, document") << doc << dark << "image" << true;
    QTest::newRow("push button, preferences") << prefs << dark << "push button" << false;
    QTest::newRow("check box, document") << doc << dark << "check box" << false;
    QTest::newRow("sidebar, preferences") << prefs << dark << "QVSidebarView" << false;
    QTest::newRow("dark textured, touch") << touch << dark << "QVDarkTexturedView" << false;
    QTest::newRow("toolbar, vibrant") << doc << dark << "QVNegativeToolbar" << true;
    QTest::newRow("toolbar, plain window") << doc << QString() << "QVNegativeToolbar" << false;
    QTest::newRow("border, vibrant") << touch << dark << "QVPopUpBorderView" << true;
    // The one row that expects vibrancy without any appearance set.
    QTest::newRow("info view, plain window") << doc << QString() << "QVMainInfoView" << true;
    QTest::newRow("plain view, vibrant") << doc << dark << "widget" << true;
}

void tst_QVLookViews::vibrancy()
{
    QFETCH(QString, window);
    QFETCH(QString, appearance);
    QFETCH(QString, view);
    QFETCH(bool, allows);

    // Owns the view made below as its parent and is that view's window(), so the name and property
    // set here describe the window under test.
    QWidget top;
    top.setObjectName(window);
    // For a plain window the property stays unset rather than being set to an empty string.
    if (!appearance.isEmpty())
        top.setProperty("appearance", appearance);

    // Functions rather than ready widgets, so that only the view named by the row is created. The
    // keys must match the view column exactly.
    const std::map<QString, std::function<QWidget *()>> make = {
        {QStringLiteral("label"), [&] { return new QLabel(QStringLiteral("Size"), &top); }},
        {QStringLiteral("read-only field"), [&] {
             auto *f = new QLineEdit(&top);
             f->setReadOnly(true);
             return f;
         }},
        {QStringLiteral("field"), [&] { return new QLineEdit(&top); }},
        {QStringLiteral("image"), [&] {
             auto *l = new QLabel(&top);
             // The pixmap must not be null, or the label would hold no picture and stop being the
             // image case.
             QPixmap picture(8, 8);
             picture.fill(Qt::red);
             l->setPixmap(picture);
             return l;
         }},
        {QStringLiteral("push button"), [&] { return new QPushButton(QStringLiteral("Go"), &top); }},
        {QStringLiteral("check box"), [&] { return new QCheckBox(&top); }},
        {QStringLiteral("QVSidebarView"), [&] { return new QVSidebarView(&top); }},
        {QStringLiteral("QVDarkTexturedView"), [&] { return new QVDarkTexturedView(&top); }},
        {QStringLiteral("QVNegativeToolbar"), [&] { return new QVNegativeToolbar(&top); }},
        {QStringLiteral("QVPopUpBorderView"), [&] { return new QVPopUpBorderView(&top); }},
        {QStringLiteral("QVMainInfoView"), [&] { return new QVMainInfoView(&top); }},
        {QStringLiteral("widget"), [&] { return new QWidget(&top); }},
    };
    // An unknown name makes at() throw instead of yielding an empty function.
    QWidget *child = make.at(view)();
    QCOMPARE(QVVibrance::allowsVibrancy(child), allows);
}

// Creates the QApplication that widgets and pixmaps need before any slot runs. The moc include
// follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_QVLookViews)
#include "tst_QVLookViews.moc"
