/*
 * Builds small image files and pictures in memory for the image tests, and compares pixels for
 * them. The PDF, EPS, PNG and Photoshop header builders write the bytes by hand, so sizes, offsets
 * and checksums have to be computed here, while other fixtures are encoded by vips or Qt and then
 * copied or cut apart. The two profile functions edit an existing ICC profile in place, keeping
 * its data where it was. The functions share no state and can be called in any order.
 */
#include "ImageFixtures.h"

#include "ColorConversion.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QtEndian>

#include <cstdlib>

using vips::VImage;

namespace {

// Writes a number with a point as decimal separator in any locale, as PDF and PostScript require.
// For example, 0.5 gives "0.5" and 612 gives "612".
QByteArray num(double v)
{
    return QByteArray::number(v, 'g', 10);
}

// The CRC-32 that PNG uses, one bit at a time with the low bit first. The mask 0u - (crc & 1u) is
// all ones when the low bit is set and zero otherwise, so the polynomial is mixed in without a
// branch.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the body alone, while the checksum covers type and body but not the length. An
// empty body is fine and gives a chunk of 12 bytes. The type must have four characters.
QByteArray pngChunk(const char *type, const QByteArray &body)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    const QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(typed), crc.data());
    return out + crc;
}

} // namespace

// Object n sits at index n - 1 of the list: 1 is the catalogue, 2 the page tree, and each page
// adds itself and then its content. Two pages therefore take objects 3 and 4, then 5 and 6. Adding
// anything between them would break these references.
QByteArray ImageFixtures::pdf(const QList<PdfPage> &pages)
{
    QList<QByteArray> objects;
    QByteArray kids;
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append(QByteArray()); // the page tree, once the kids are known
    for (const PdfPage &page : pages) {
        const int pageObject = int(objects.size()) + 1;
        // An empty rectangle means the whole page is filled. Coordinates are PDF's own, counted
        // from the bottom left.
        const QRectF fill = page.fill.isEmpty() ? QRectF(QPointF(0, 0), page.size) : page.fill;
        const QByteArray content = num(page.colour.redF()) + ' ' + num(page.colour.greenF()) + ' '
                                   + num(page.colour.blueF()) + " rg " + num(fill.x()) + ' '
                                   + num(fill.y()) + ' ' + num(fill.width()) + ' '
                                   + num(fill.height()) + " re f";
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(page.size.width())
                       + ' ' + num(page.size.height()) + "] /Contents "
                       + QByteArray::number(pageObject + 1) + " 0 R >>");
        // The length covers the content alone; the line breaks next to the stream keywords are not
        // part of it.
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n"
                       + content + "\nendstream");
        kids += QByteArray::number(pageObject) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count "
                 + QByteArray::number(pages.size()) + " >>";

    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is written, since the cross-reference table must
        // point at the object's first byte.
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The count is one higher than the number of objects because entry 0, the head of the free
    // list, is included. Entries must be exactly 20 bytes, as readers find them by multiplying:
    // ten digits and then ten more characters with the line break.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
           + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The comments go in as they are, directly before the end marker, so text passed here must end
// with a line break. The rectangle is in points from the bottom left.
QByteArray ImageFixtures::eps(const QByteArray &comments, const QRectF &fill, const QColor &colour)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n" + comments + "%%EndComments\n" + num(colour.redF()) + ' '
           + num(colour.greenF()) + ' ' + num(colour.blueF()) + " setrgbcolor\n" + num(fill.x())
           + ' ' + num(fill.y()) + ' ' + num(fill.width()) + ' ' + num(fill.height())
           + " rectfill\nshowpage\n%%EOF\n";
}

// Wraps PostScript in the DOS binary form: a 30-byte little-endian header, the PostScript, then
// the preview. With 100 bytes of PostScript the preview starts at 130. The preview is filler and
// not a readable TIFF, and the metafile fields stay zero for none.
QByteArray ImageFixtures::dosEps(const QByteArray &postScript)
{
    const QByteArray preview(64, '\x5a');
    QByteArray header(30, '\0');
    const uchar magic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    memcpy(header.data(), magic, 4);
    qToLittleEndian<quint32>(30, header.data() + 4);
    qToLittleEndian<quint32>(quint32(postScript.size()), header.data() + 8);
    qToLittleEndian<quint32>(quint32(30 + postScript.size()), header.data() + 20); // TIFF at
    qToLittleEndian<quint32>(quint32(preview.size()), header.data() + 24);
    header[28] = '\xff';
    header[29] = '\xff'; // no checksum
    return header + postScript + preview;
}

// Adds the ink to a black image. The sum is no longer 8-bit, hence the cast, and the copy marks
// the result as sRGB. The ink must have as many values as there are bands, so callers pass 3 or 4;
// alpha is not premultiplied.
VImage ImageFixtures::solid(int width, int height, const QColor &colour, int bands)
{
    std::vector<double> ink = {double(colour.red()), double(colour.green()), double(colour.blue())};
    if (bands == 4)
        ink.push_back(colour.alpha());
    VImage black = VImage::black(width, height, VImage::option()->set("bands", bands));
    return (black + ink)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Vips holds a multi-page image as one tall strip plus a page height. Both parts need the same
// height, as that of the top one is used to split the strip. The copy gives an image whose
// metadata can be set without touching a shared one.
VImage ImageFixtures::twoPages(const VImage &top, const VImage &bottom)
{
    VImage joined = top.join(bottom, VIPS_DIRECTION_VERTICAL).copy();
    joined.set(VIPS_META_PAGE_HEIGHT, top.height());
    return joined;
}

// The suffix chooses the encoder. In both branches vips allocates the buffer and this function
// must release it, after the bytes have been copied into the result.
QByteArray ImageFixtures::save(const VImage &image, const char *suffix)
{
    if (QByteArrayView(suffix) == ".psd") {
        // ImageMagick writes Photoshop files; vips knows it only under its own name.
        VipsBlob *blob = image.magicksave_buffer(VImage::option()->set("format", "psd"));
        size_t length = 0;
        const void *bytes = vips_blob_get(blob, &length);
        QByteArray out(static_cast<const char *>(bytes), qsizetype(length));
        vips_area_unref(VIPS_AREA(blob));
        return out;
    }
    void *data = nullptr;
    size_t length = 0;
    image.write_to_buffer(suffix, &data, &length);
    QByteArray out(static_cast<const char *>(data), qsizetype(length));
    g_free(data);
    return out;
}

// Encodes each picture as an icon file of its own, strips the file headers and puts the entries
// behind a single new one. A picture the writer refuses ends the test program.
QByteArray ImageFixtures::icns(const QList<QImage> &images)
{
    QByteArray entries;
    for (const QImage &image : images) {
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "icns");
        if (!writer.write(image))
            qFatal("icns writer: %s", qPrintable(writer.errorString()));
        entries += file.mid(8); // past "icns" and the file length
    }
    QByteArray header = "icns";
    header.resize(8);
    // The length in the header includes the header's own 8 bytes.
    qToBigEndian<quint32>(quint32(8 + entries.size()), header.data() + 4);
    return header + entries;
}

// Copies the 8-byte signature, then walks from chunk to chunk and leaves out those of the given
// type. A chunk takes its length plus 12 bytes for length, type and checksum. Since chunks are
// dropped whole, the checksums of the others stay right.
QByteArray ImageFixtures::withoutPngChunk(const QByteArray &png, const char *type)
{
    QByteArray out = png.left(8);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) != QByteArray(type))
            out += png.mid(at, length + 12);
        at += length + 12;
    }
    return out;
}

// The header can claim any size while the file stays at 59 bytes: 8 for the signature, 25 for the
// header chunk, 14 for the data and 12 for the end. There are no pixels to decode.
QByteArray ImageFixtures::pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    // The start of a zlib stream: enough for a reader to take the header as good and go on.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr)
           + pngChunk("IDAT", QByteArray("\x78\x9c", 2)) + pngChunk("IEND", QByteArray());
}

// Photoshop stores the height before the width, the other way round from PNG. The 12 zero bytes at
// the end are the lengths of three empty sections, and no pixel data follows.
QByteArray ImageFixtures::psdHeaderOnly(quint32 width, quint32 height)
{
    QByteArray header(26, '\0');
    memcpy(header.data(), "8BPS", 4);
    qToBigEndian<quint16>(1, header.data() + 4);  // version
    qToBigEndian<quint16>(3, header.data() + 12); // channels
    qToBigEndian<quint32>(height, header.data() + 14);
    qToBigEndian<quint32>(width, header.data() + 18);
    qToBigEndian<quint16>(8, header.data() + 22); // depth
    qToBigEndian<quint16>(3, header.data() + 24); // RGB
    return header + QByteArray(12, '\0');
}

// Renames the white point tag, which Qt needs to accept a profile. The first match is the entry in
// the tag table, which comes before the tag data. The new name is as long as the old, so the
// offsets in the table still hold.
QByteArray ImageFixtures::profileQtCannotRead()
{
    QByteArray profile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    const qsizetype tag = profile.indexOf("wtpt");
    profile[tag + 3] = 'X';
    return profile;
}

// Turns the gamma 1.8 RGB profile into a grey one by editing its header and tag table. Bytes 16 to
// 19 name the colour space, the tag count is at 128, and the table follows at 132 with 12 bytes
// per tag.
QByteArray ImageFixtures::greyGamma18Profile()
{
    const QByteArray rgb = platform::genericRGBColorSpace().iccProfile();
    QByteArray grey = rgb;
    memcpy(grey.data() + 16, "GRAY", 4);
    // Keep the white point, description and copyright; rTRC becomes kTRC; drop the rest.
    const quint32 count = qFromBigEndian<quint32>(rgb.constData() + 128);
    QByteArray table;
    quint32 kept = 0;
    for (quint32 i = 0; i < count; ++i) {
        // An entry is signature, offset and size. Offsets count from the start of the profile and
        // the tag data is not moved, so a kept entry can be copied unchanged.
        QByteArray entry = rgb.mid(132 + 12 * i, 12);
        const QByteArray signature = entry.left(4);
        if (signature == "rTRC")
            memcpy(entry.data(), "kTRC", 4);
        else if (signature != "wtpt" && signature != "desc" && signature != "cprt")
            continue;
        table += entry;
        ++kept;
    }
    qToBigEndian<quint32>(kept, grey.data() + 128);
    // Clears the full old table before writing the shorter one, so no dropped entry is left behind
    // it. The profile keeps its length, which the size in its header must match.
    memset(grey.data() + 132, 0, 12 * count);
    memcpy(grey.data() + 132, table.constData(), size_t(table.size()));
    return grey;
}

// Reads the stored value without conversion, so the image must have a 32-bit format laid out like
// QRgb. From a premultiplied canvas the result is premultiplied as well.
QRgb ImageFixtures::pixel(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
}

QRgb ImageFixtures::premultiplied(const QColor &colour)
{
    return qPremultiply(colour.rgba());
}

// Compares channel by channel, alpha included, and a difference equal to the tolerance still
// passes. With tolerance 2, 234 matches 232 but not 231.
bool ImageFixtures::near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance
           && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Eight digits in the order alpha, red, green, blue, padded so that a low alpha does not shorten
// the text. Opaque (234, 51, 35) reads #ffea3323.
QByteArray ImageFixtures::hex(QRgb value)
{
    return '#' + QByteArray::number(value, 16).rightJustified(8, '0');
}

QByteArray ImageFixtures::differs(QRgb actual, QRgb expected)
{
    return hex(actual) + " is not " + hex(expected);
}
