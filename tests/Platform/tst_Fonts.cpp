// The interface's font names: Helvetica Neue, which the application cannot ship, comes out as
// the Inter faces shipped with it (light and regular), an installed family by its own name, and
// anything else as the application's font; and text drawn as it is spelled, without the
// shipped font's contextual alternates.

#include "Fonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>
#include <QTextLayout>

class tst_Fonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shippedFilesAreInTheTree();
    void helveticaNeueIsInter_data();
    void helveticaNeueIsInter();
    void otherNames();
    void literalTextKeepsItsCharacters_data();
    void literalTextKeepsItsCharacters();
};

// A missing file is named in the failure, because the file name is also the message given to
// QVERIFY2.
void tst_Fonts::shippedFilesAreInTheTree()
{
    for (const char *file : {"Inter-Light.otf", "Inter-Regular.otf", "LICENSE-Inter.txt"})
        QVERIFY2(QFileInfo::exists(QStringLiteral(TANDREL_BUILD_DIR "/share/tandrel/fonts/")
                                   + QLatin1String(file)), file);
}

void tst_Fonts::helveticaNeueIsInter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("pixels");
    QTest::addColumn<int>("weight");
    QTest::newRow("light") << QStringLiteral("HelveticaNeue-Light") << qreal(20) << int(QFont::Light);
    QTest::newRow("regular") << QStringLiteral("HelveticaNeue") << qreal(13) << int(QFont::Normal);
    QTest::newRow("rounded size") << QStringLiteral("HelveticaNeue") << qreal(12.6) << int(QFont::Normal);
}

void tst_Fonts::helveticaNeueIsInter()
{
    QFETCH(QString, name);
    QFETCH(qreal, pixels);
    QFETCH(int, weight);
    const QFont font = platform::fontNamed(name, pixels);
    // QFontInfo tells which font was actually matched, while QFont only repeats what was asked
    // for. The checks on it therefore fail if Inter is requested but not available to the
    // application.
    const QFontInfo shown(font);
    QCOMPARE(shown.family(), QStringLiteral("Inter"));
    QCOMPARE(shown.weight(), weight);
    QCOMPARE(shown.style(), QFont::StyleNormal);
    // Pixel sizes are whole numbers in QFont, so the size is rounded and not cut off: 12.6 gives
    // 13, not 12.
    QCOMPARE(font.pixelSize(), qRound(pixels));
}

void tst_Fonts::otherNames()
{
    const QFont installed = platform::fontNamed(QStringLiteral("DejaVu Sans"), 15);
    // The family can only be checked where it is installed; the size is checked on every machine.
    if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
        QCOMPARE(QFontInfo(installed).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(installed.pixelSize(), 15);

    // A size of 0 comes out as 1, since QFont does not accept a pixel size of zero or less.
    const QFont unknown = platform::fontNamed(QStringLiteral("No Such Family 123"), 0);
    QCOMPARE(unknown.family(), QApplication::font().family());
    QCOMPARE(unknown.pixelSize(), 1);
}

namespace {

// The glyphs `font` draws for `text`, in order.
QList<quint32> glyphsOf(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
}

} // namespace

void tst_Fonts::literalTextKeepsItsCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a size in a file name") << QStringLiteral("icon-900x500.png");
    QTest::newRow("a ligature") << QStringLiteral("office fi fl");
    QTest::newRow("an arrow") << QStringLiteral("a->b");
}

void tst_Fonts::literalTextKeepsItsCharacters()
{
    QFETCH(QString, text);
    const QFont font = platform::literalFont(platform::fontNamed(QStringLiteral("HelveticaNeue-Light"), 13));
    // Each character is drawn with the glyph it has on its own.
    QList<quint32> alone;
    for (const QChar c : text)
        alone += glyphsOf(font, QString(c));
    QCOMPARE(glyphsOf(font, text), alone);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Inter"));
    QCOMPARE(font.pixelSize(), 13);
}

// Fonts and QApplication::font() need a GUI application object, which the guiless main would not
// create.
QTEST_MAIN(tst_Fonts)
#include "tst_Fonts.moc"
