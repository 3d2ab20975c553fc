// The ICO container: the header and directory bytes the format fixes, the bitmap entry's layout
// (bottom-up straight-alpha rows, the AND mask), the PNG entry, read back by Qt's ico reader, and
// the inputs it refuses.

#include "QVIcoWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

namespace {

quint16 u16(const QByteArray &data, qsizetype at) { return qFromLittleEndian<quint16>(data.constData() + at); }
quint32 u32(const QByteArray &data, qsizetype at) { return qFromLittleEndian<quint32>(data.constData() + at); }

// Left half opaque red, right half transparent, one half-transparent green pixel at (1, 0).
QImage halves(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side / 2; ++x)
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 200, 0, 100));
    return image;
}

} // namespace

class tst_QVIcoWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void containerAndReadBack()
    {
        const QList<int> sides{16, 24, 48, 256};
        QList<QVIcoWriter::Entry> entries;
        for (int side : sides)
            entries.append({halves(side), side == 256 ? QVIcoWriter::Encoding::Png : QVIcoWriter::Encoding::Bitmap});
        const QByteArray ico = QVIcoWriter::encode(entries);
        QVERIFY(!ico.isEmpty());

        QCOMPARE(u16(ico, 0), quint16(0));
        QCOMPARE(u16(ico, 2), quint16(1));
        QCOMPARE(u16(ico, 4), quint16(sides.size()));
        quint32 expectedOffset = 6 + 16 * quint32(sides.size());
        for (int i = 0; i < sides.size(); ++i) {
            const qsizetype record = 6 + 16 * i;
            QCOMPARE(quint8(ico[record]), quint8(sides[i] == 256 ? 0 : sides[i]));
            QCOMPARE(quint8(ico[record + 1]), quint8(sides[i] == 256 ? 0 : sides[i]));
            QCOMPARE(u16(ico, record + 6), quint16(32));
            QCOMPARE(u32(ico, record + 12), expectedOffset); // entries follow each other in order
            const quint32 size = u32(ico, record + 8);
            const QByteArray data = ico.mid(expectedOffset, size);
            if (sides[i] == 256) {
                QVERIFY(data.startsWith("\x89PNG\r\n\x1a\n"));
            } else {
                const int side = sides[i];
                const int maskRow = ((side + 31) / 32) * 4;
                QCOMPARE(u32(data, 0), quint32(40));
                QCOMPARE(u32(data, 8), quint32(2 * side));
                QCOMPARE(qsizetype(size), qsizetype(40 + side * (side * 4 + maskRow)));
                // Top row, pixel 1 is the last row in the file: straight alpha, B G R A.
                const qsizetype topRow = 40 + qsizetype(side - 1) * side * 4;
                QCOMPARE(data.mid(topRow + 4, 4), QByteArray("\x00\xc8\x00\x64", 4));
                // The AND mask marks the transparent right half (and the faint pixel), rows bottom-up.
                const qsizetype maskTop = 40 + qsizetype(side) * side * 4 + qsizetype(side - 1) * maskRow;
                const auto bit = [&](qsizetype rowStart, int x) { return (uchar(data[rowStart + x / 8]) >> (7 - x % 8)) & 1; };
                QCOMPARE(bit(maskTop, 0), 0);
                QCOMPARE(bit(maskTop, 1), 1);
                QCOMPARE(bit(maskTop, side / 2 - 1), 0);
                QCOMPARE(bit(maskTop, side / 2), 1);
                QCOMPARE(bit(maskTop, side - 1), 1);
            }
            expectedOffset += size;
        }
        QCOMPARE(qsizetype(expectedOffset), ico.size());

        // Qt's reader sees every entry with its pixels.
        QBuffer buffer;
        buffer.setData(ico);
        QImageReader reader(&buffer, "ico");
        QCOMPARE(reader.imageCount(), int(sides.size()));
        for (int i = 0; i < sides.size(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(read.size(), QSize(sides[i], sides[i]));
            QCOMPARE(read.pixel(0, sides[i] - 1), qRgba(255, 0, 0, 255));
            QCOMPARE(qAlpha(read.pixel(sides[i] - 1, 0)), 0);
            // Within one step: the PNG entry's encoder rounds through premultiplied colour.
            const QRgb faint = read.pixel(1, 0);
            QCOMPARE(qAlpha(faint), 100);
            QVERIFY2(qAbs(qGreen(faint) - 200) <= 1 && qRed(faint) == 0 && qBlue(faint) == 0, qPrintable(QString::number(faint, 16)));
        }
    }

    // An opaque picture's PNG entry still holds RGBA (colour type 6): readers of icons that
    // expect 32-bit pixels would otherwise draw it wrong or not at all.
    void opaquePngEntryKeepsAlpha()
    {
        QImage opaque(256, 256, QImage::Format_ARGB32);
        opaque.fill(qRgba(30, 120, 220, 255));
        const QByteArray ico = QVIcoWriter::encode({{opaque, QVIcoWriter::Encoding::Png}});
        QVERIFY(!ico.isEmpty());
        QCOMPARE(u16(ico, 6 + 6), quint16(32));
        const QByteArray png = ico.mid(u32(ico, 6 + 12), u32(ico, 6 + 8));
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(int(uchar(png[24])), 8); // bit depth
        QCOMPARE(int(uchar(png[25])), 6); // RGBA
        QCOMPARE(QImage::fromData(png).pixel(128, 128), qRgba(30, 120, 220, 255));
    }

    void refused_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("no entry") << QList<QSize>{};
        QTest::newRow("null image") << QList<QSize>{QSize(16, 16), QSize()};
        QTest::newRow("too large") << QList<QSize>{QSize(257, 257)};
        QTest::newRow("too wide") << QList<QSize>{QSize(300, 16)};
    }
    void refused()
    {
        QFETCH(QList<QSize>, sizes);
        QList<QVIcoWriter::Entry> entries;
        for (const QSize &size : sizes)
            entries.append({size.isEmpty() ? QImage() : halves(size.width()).scaled(size), QVIcoWriter::Encoding::Bitmap});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        QVERIFY(QVIcoWriter::encode(entries).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_QVIcoWriter)
#include "tst_QVIcoWriter.moc"
