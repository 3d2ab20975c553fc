#include "InterfaceTestSupport.h"
#include "QVInterface.h"
#include "QVInterface3Version.h"
#include "QVTextField.h"

#include <QAccessible>
#include <QFontInfo>
#include <QTest>

namespace {

// The pixels of the rows above the underline that the painting covered, and whether all of
// them are shades of `color`.
struct Ink {
    int pixels = 0;
    bool allOf = true;
};

Ink inkAbove(const QImage &image, const QColor &color)
{
    Ink ink;
    for (int y = 0; y < image.height() - 1; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++ink.pixels;
            if (c.alpha() < 64)
                continue; // too faint to tell its colour after premultiplication
            const QColor plain = QColor::fromRgba(qUnpremultiply(image.pixel(x, y)));
            if (qAbs(plain.red() - color.red()) > 8 || qAbs(plain.blue() - color.blue()) > 8)
                ink.allOf = false;
        }
    }
    return ink;
}

} // namespace

class tst_QVTextField : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formPlaceholderIsStyled();
    void laterPlaceholderIsPlain();
    void underlineInEveryAppearance_data();
    void underlineInEveryAppearance();
    void fieldWithoutPlaceholder();
    void frameworkObject();
};

// The form's placeholder becomes the styled one (secondary grey, light 14 px); the plain one
// reads as empty.
void tst_QVTextField::formPlaceholderIsStyled()
{
    QWidget window;
    auto *field = new QVTextField(&window);
    field->setGeometry(0, 0, 200, 24);
    field->setPlaceholderText(QStringLiteral("Your e-mail")); // as setupUi does
    window.show(); // the first polish runs the set-up
    QCOMPARE(field->placeholderText(), QString());
    QCOMPARE(field->styledPlaceholderText(), QStringLiteral("Your e-mail"));
    QVERIFY(!field->hasFrame());
    QCOMPARE(field->palette().color(QPalette::Base).alpha(), 0);

    const QFont font = QVTextField::placeholderFont();
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Inter"));
    QCOMPARE(font.weight(), QFont::Light);
    QCOMPARE(font.pixelSize(), 14);

    const Ink ink = inkAbove(painted(field), QVTextField::secondaryLabelColor());
    QVERIFY(ink.pixels > 50);
    QVERIFY(ink.allOf);
    // Typed text hides it.
    field->setText(QStringLiteral("a"));
    QVERIFY(!inkAbove(painted(field), QVTextField::secondaryLabelColor()).allOf);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Your e-mail"));
}

// A placeholder set with the plain setter after the set-up is Qt's own, not restyled.
void tst_QVTextField::laterPlaceholderIsPlain()
{
    QVTextField field;
    field.resize(200, 24);
    field.commonInit();
    QPalette palette = field.palette();
    palette.setColor(QPalette::PlaceholderText, QColor(200, 0, 0));
    field.setPalette(palette);
    field.setPlaceholderText(QStringLiteral("Later"));
    const Ink ink = inkAbove(painted(&field), QColor(200, 0, 0));
    QVERIFY(ink.pixels > 20);
    QVERIFY(ink.allOf);
    QCOMPARE(field.styledPlaceholderText(), QString());
    QCOMPARE(field.placeholderText(), QStringLiteral("Later"));
}

void tst_QVTextField::underlineInEveryAppearance_data()
{
    QTest::addColumn<QString>("appearance");
    QTest::newRow("none") << QString();
    QTest::newRow("vibrant light") << QStringLiteral("vibrantLight");
    QTest::newRow("vibrant dark") << QStringLiteral("vibrantDark");
}

// One pixel high along the bottom edge, edge to edge, in the same grey everywhere.
void tst_QVTextField::underlineInEveryAppearance()
{
    QFETCH(QString, appearance);
    QWidget window;
    window.setProperty("appearance", appearance);
    auto *field = new QVTextField(&window);
    field->setGeometry(0, 0, 120, 20);
    field->commonInit();
    const QImage image = painted(field);
    for (int x : {0, 60, 119})
        QCOMPARE(image.pixelColor(x, 19), QVTextField::secondaryLabelColor());
    QCOMPARE(image.pixelColor(60, 18).alpha(), 0);
}

// Made in code without a placeholder: an empty styled one, nothing but the underline drawn.
void tst_QVTextField::fieldWithoutPlaceholder()
{
    QVTextField field;
    field.resize(120, 20);
    field.show();
    QCOMPARE(field.styledPlaceholderText(), QString());
    QCOMPARE(field.placeholderText(), QString());
    QCOMPARE(inkAbove(painted(&field), QVTextField::secondaryLabelColor()).pixels, 0);
    field.commonInit(); // once only: nothing changes
    QCOMPARE(field.styledPlaceholderText(), QString());
}

void tst_QVTextField::frameworkObject()
{
    QVERIFY(QVInterface::frameworkDescription().contains(QLatin1String("QVInterface3 1.0")));
    QCOMPARE(QVInterface3VersionNumber, 1.0);
    QCOMPARE(reinterpret_cast<const char *>(QVInterface3VersionString),
             "@(#)PROGRAM:QVInterface3  PROJECT:QVInterface3-1\n");
}

QTEST_MAIN(tst_QVTextField)
#include "tst_QVTextField.moc"
