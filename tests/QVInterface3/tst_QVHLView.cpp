#include "QVHLView.h"

#include <QTest>

namespace {

// The view painted at two device pixels per point, so that the half-point band is one whole
// row: for a view H points high the upper band fills rows 2H - 4 and 2H - 3 at the bottom (0
// and 1 at the top), the lower band row 2H - 2 (row 2).
QImage painted(QWidget *view)
{
    QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct Bands {
    QColor upper, lower;
};

Bands bandsAt(const QImage &image, bool top, int x)
{
    const int h = image.height();
    return top ? Bands{image.pixelColor(x, 0), image.pixelColor(x, 2)}
               : Bands{image.pixelColor(x, h - 4), image.pixelColor(x, h - 2)};
}

bool near(const QColor &got, const QColor &want)
{
    const auto close = [](int a, int b) { return qAbs(a - b) <= 2; };
    if (want.alpha() == 0)
        return got.alpha() == 0;
    return close(got.red(), want.red()) && close(got.green(), want.green())
        && close(got.blue(), want.blue()) && close(got.alpha(), want.alpha());
}

QColor rgba(int r, int g, int b, qreal a = 1)
{
    QColor c(r, g, b);
    c.setAlphaF(float(a));
    return c;
}

} // namespace

class tst_QVHLView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presets_data();
    void presets();
    void endsOfTheLine();
    void defaults();
    void customColours();
    void vibrantLightParent();
    void unknownNamesKeepTheNumbers();
};

void tst_QVHLView::presets_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("position");
    QTest::addColumn<unsigned>("lineMode");
    QTest::addColumn<QColor>("upper");
    QTest::addColumn<QColor>("lower");
    QTest::newRow("dark") << "dark" << "bottom" << 0u << rgba(0, 0, 0) << rgba(102, 102, 102);
    QTest::newRow("white") << "White" << "top" << 1u << rgba(145, 145, 145) << rgba(245, 245, 245);
    QTest::newRow("light") << "light" << "TOP" << 2u << rgba(195, 195, 195) << rgba(255, 255, 255);
    QTest::newRow("graphite") << "graphite" << "bottom" << 3u << rgba(176, 186, 197)
                              << rgba(230, 240, 251);
    QTest::newRow("Blue") << "Blue" << "bottom" << 4u << rgba(159, 191, 233) << rgba(233, 243, 255);
    QTest::newRow("BLUE") << "BLUE" << "Top" << 4u << rgba(159, 191, 233) << rgba(233, 243, 255);
    QTest::newRow("silver") << "silver" << "bottom" << 5u << rgba(177, 177, 177)
                            << rgba(241, 241, 241);
    QTest::newRow("purple") << "purple" << "bottom" << 6u << rgba(210, 163, 233)
                            << rgba(255, 241, 255);
    QTest::newRow("green") << "green" << "top" << 7u << rgba(163, 217, 113) << rgba(255, 255, 220);
    QTest::newRow("Vibrant") << "Vibrant" << "bottom" << 9u << rgba(60, 60, 60, 0)
                             << rgba(225, 225, 225, 0.7);
    QTest::newRow("dark-gray") << "Dark-Gray" << "top" << 10u << rgba(34, 34, 34)
                               << rgba(112, 112, 112);
}

// Each preset's two colours, in the middle of a regular line, at the bottom or the top.
void tst_QVHLView::presets()
{
    QFETCH(QString, color);
    QFETCH(QString, position);
    QFETCH(unsigned, lineMode);
    QFETCH(QColor, upper);
    QFETCH(QColor, lower);
    QVHLView view;
    view.resize(100, 10);
    view.setProperty("color", color); // as a form sets them
    view.setProperty("position", position);
    const bool top = position.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
    const QImage image = painted(&view);
    QCOMPARE(view.lineMode(), lineMode);
    QCOMPARE(view.drawMode(), top ? 1u : 0u);
    const Bands bands = bandsAt(image, top, 100);
    QVERIFY2(near(bands.upper, upper), qPrintable(bands.upper.name(QColor::HexArgb)));
    QVERIFY2(near(bands.lower, lower), qPrintable(bands.lower.name(QColor::HexArgb)));
    // Nothing else is drawn: the rows around the bands stay empty.
    const int other = top ? 3 : image.height() - 5;
    QCOMPARE(image.pixelColor(100, other).alpha(), 0);
    QCOMPARE(image.pixelColor(100, top ? image.height() - 1 : 0).alpha(), 0);
}

// A tapering line fades out towards both ends; a regular one keeps them opaque, also where the
// colour itself is translucent.
void tst_QVHLView::endsOfTheLine()
{
    QVHLView view;
    view.resize(100, 4);
    view.setColor(QStringLiteral("blue"));
    view.setType(QStringLiteral("Tapering"));
    QImage image = painted(&view);
    QCOMPARE(view.lineType(), 0u);
    QVERIFY(bandsAt(image, false, 0).upper.alpha() < 10);
    QVERIFY(bandsAt(image, false, 199).lower.alpha() < 10);
    QVERIFY(qAbs(bandsAt(image, false, 35).upper.alpha() - 127) < 20); // half-way out
    QCOMPARE(bandsAt(image, false, 100).upper.alpha(), 255);
    QCOMPARE(view.gradient().size(), 4);
    QCOMPARE(view.gradient().first().second.alpha(), 0);

    view.setType(QStringLiteral("regular"));
    image = painted(&view);
    QCOMPARE(bandsAt(image, false, 0).upper.alpha(), 255);
    QCOMPARE(bandsAt(image, false, 199).lower.alpha(), 255);

    view.setColor(QStringLiteral("vibrant"));
    image = painted(&view);
    QVERIFY(bandsAt(image, false, 0).lower.alpha() >= 250);
    QVERIFY(qAbs(bandsAt(image, false, 100).lower.alpha() - 178) <= 2);
    view.setType(QStringLiteral("tapering"));
    image = painted(&view);
    for (int x : {0, 50, 100, 150})
        QCOMPARE(bandsAt(image, false, x).upper.alpha(), 0);
    QVERIFY(bandsAt(image, false, 100).lower.alpha() > 0);
}

// Without names: "light" (or "dark-gray" in a vibrant dark window), regular, at the bottom.
void tst_QVHLView::defaults()
{
    QWidget window;
    auto *view = new QVHLView(&window);
    view->resize(100, 6);
    QCOMPARE(view->color(), QStringLiteral("light"));
    QCOMPARE(view->type(), QStringLiteral("regular"));
    QCOMPARE(view->position(), QStringLiteral("bottom"));
    QCOMPARE(view->lineMode(), 0u);
    QImage image = painted(view);
    QCOMPARE(view->lineMode(), 2u);
    QCOMPARE(view->lineType(), 1u);
    QVERIFY(near(bandsAt(image, false, 0).upper, rgba(195, 195, 195)));

    window.setProperty("appearance", QStringLiteral("vibrantDark"));
    QCOMPARE(view->color(), QStringLiteral("dark-gray"));
    image = painted(view);
    QVERIFY(near(bandsAt(image, false, 100).upper, rgba(34, 34, 34)));
    QVERIFY(near(bandsAt(image, false, 100).lower, rgba(112, 112, 112)));

    // A view two points high draws its top line where a bottom one would be.
    view->resize(100, 2);
    view->setPosition(QStringLiteral("top"));
    const QImage topLine = painted(view);
    view->setPosition(QStringLiteral("bottom"));
    QCOMPARE(painted(view), topLine);
}

// The custom colours hold while the name is none of the presets'.
void tst_QVHLView::customColours()
{
    QVHLView view;
    view.resize(100, 4);
    view.setColor(QStringLiteral("custom"));
    view.setLineMode(QVHLView::Custom);
    QImage image = painted(&view);
    QCOMPARE(image, [] {
        QImage empty(200, 8, QImage::Format_ARGB32_Premultiplied);
        empty.setDevicePixelRatio(2);
        empty.fill(Qt::transparent);
        return empty;
    }()); // no colours, nothing drawn

    view.setTopCustomColor(QColor(200, 10, 10), QColor(10, 200, 10));
    QCOMPARE(view.lineMode(), unsigned(QVHLView::Custom));
    image = painted(&view);
    QVERIFY(near(bandsAt(image, false, 100).upper, rgba(200, 10, 10)));
    QVERIFY(near(bandsAt(image, false, 100).lower, rgba(10, 200, 10)));

    view.setColor(QStringLiteral("dark"));
    image = painted(&view);
    QCOMPARE(view.lineMode(), 0u);
    QVERIFY(near(bandsAt(image, false, 100).upper, rgba(0, 0, 0)));

    view.setLineMode(42);
    view.setColor(QStringLiteral("custom"));
    QCOMPARE(painted(&view).pixelColor(100, 4).alpha(), 0); // no preset 42
}

// Only the parent's own vibrant light appearance selects the vibrant preset's light pair.
void tst_QVHLView::vibrantLightParent()
{
    QWidget window;
    window.setProperty("appearance", QStringLiteral("vibrantLight"));
    auto *holder = new QWidget(&window);
    auto *view = new QVHLView(holder);
    view->resize(100, 4);
    view->setColor(QStringLiteral("vibrant"));
    QImage image = painted(view);
    QVERIFY(near(bandsAt(image, false, 100).upper, rgba(60, 60, 60, 0)));

    holder->setProperty("appearance", QStringLiteral("vibrantLight"));
    image = painted(view);
    QVERIFY(near(bandsAt(image, false, 100).upper, rgba(115, 115, 115, 0.5)));
    QVERIFY(near(bandsAt(image, false, 100).lower, rgba(255, 255, 255, 0.4)));
}

// Names that mean nothing keep the numbers; setLineType() drops the kept gradients.
void tst_QVHLView::unknownNamesKeepTheNumbers()
{
    QVHLView view;
    view.resize(100, 4);
    view.setColor(QStringLiteral("silver"));
    view.setType(QStringLiteral("tapering"));
    view.setPosition(QStringLiteral("top"));
    painted(&view);
    view.setColor(QStringLiteral("chartreuse"));
    view.setType(QStringLiteral("wavy"));
    view.setPosition(QStringLiteral("middle"));
    painted(&view);
    QCOMPARE(view.lineMode(), 5u);
    QCOMPARE(view.lineType(), 0u);
    QCOMPARE(view.drawMode(), 1u);
    QVERIFY(!view.gradient2().isEmpty());
    view.setLineType(1);
    QVERIFY(view.gradient().isEmpty() && view.gradient2().isEmpty());
}

QTEST_MAIN(tst_QVHLView)
#include "tst_QVHLView.moc"
