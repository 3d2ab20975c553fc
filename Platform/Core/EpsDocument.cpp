/*
 * Extracts the PostScript and the bounding box from an EPS file by reading bytes and comment
 * lines. postScript takes the program out of a DOS EPS wrapper, and boundingBox then works on that
 * program. It splits the text into lines, scans the header comments, and scans the trailer too
 * when a box is deferred to it. Input that cannot be used yields an empty result rather than an
 * error.
 */
#include "EpsDocument.h"

#include <QList>
#include <QtEndian>


namespace platform {

namespace {

constexpr uchar kDosEpsMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
constexpr qsizetype kDosEpsHeaderSize = 30;

bool isDosEps(const QByteArray &file)
{
    return file.size() >= 4 && memcmp(file.constData(), kDosEpsMagic, 4) == 0;
}

// The document's lines, split on CR, LF or CR LF (all three occur in the wild).
QList<QByteArrayView> lines(QByteArrayView text)
{
    // The entries are views into the caller's bytes, which must outlive the list.
    QList<QByteArrayView> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        out.append(text.sliced(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        out.append(text.sliced(start));
    return out;
}

// None also stands for a box that is malformed or has no area; AtEnd means the value is deferred
// to the trailer.
enum class Box { None, AtEnd, Found };

struct BoxValue {
    Box state = Box::None;
    QRectF rect;
};

// Parses "llx lly urx ury" after a bounding-box keyword.
BoxValue parseBox(QByteArrayView value)
{
    const QByteArray text = value.trimmed().toByteArray();
    if (text.startsWith("(atend)"))
        return {Box::AtEnd, {}};
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() < 4)
        return {};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok)
            return {};
    }
    const QRectF rect(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
    // "10 20 110 220" gives x 10, y 20, width 100 and height 200. The tests are negated so that
    // NaN fails them as well.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return {};
    return {Box::Found, rect};
}

struct Boxes {
    BoxValue plain;  // %%BoundingBox
    BoxValue hiRes;  // %%HiResBoundingBox
};

void scan(const QList<QByteArrayView> &section, Boxes &boxes, bool headerOnly)
{
    static constexpr QByteArrayView kBox("%%BoundingBox:");
    static constexpr QByteArrayView kHiRes("%%HiResBoundingBox:");
    bool first = true;
    for (QByteArrayView line : section) {
        if (headerOnly) {
            // The header comments end at %%EndComments or at the first line that is not a
            // comment; boxes further down belong to embedded documents.
            if (line.startsWith("%%EndComments"))
                return;
            if (!first && !line.startsWith('%') && !line.trimmed().isEmpty())
                return;
        }
        first = false;
        // The first usable box wins, while a deferred or malformed one can still be replaced by a
        // later line.
        if (line.startsWith(kBox) && boxes.plain.state != Box::Found)
            boxes.plain = parseBox(line.sliced(kBox.size()));
        else if (line.startsWith(kHiRes) && boxes.hiRes.state != Box::Found)
            boxes.hiRes = parseBox(line.sliced(kHiRes.size()));
    }
}

} // namespace

bool EpsDocument::looksLike(const QByteArray &file)
{
    return isDosEps(file) || file.startsWith("%!");
}

QByteArray EpsDocument::postScript(const QByteArray &file)
{
    if (!isDosEps(file))
        return file;
    if (file.size() < kDosEpsHeaderSize)
        return {};
    const quint32 offset = qFromLittleEndian<quint32>(file.constData() + 4);
    const quint32 length = qFromLittleEndian<quint32>(file.constData() + 8);
    // Summed in 64 bits: an offset of 4294967290 plus a length of 10 would wrap to 4 in 32 bits
    // and pass the size test.
    if (offset < kDosEpsHeaderSize || length == 0 || quint64(offset) + length > quint64(file.size()))
        return {};
    return file.mid(offset, length);
}

QRectF EpsDocument::boundingBox(const QByteArray &postScript)
{
    Boxes boxes;
    scan(lines(postScript), boxes, true);

    if (boxes.plain.state == Box::AtEnd || boxes.hiRes.state == Box::AtEnd) {
        // The last trailer is taken, since an embedded document can carry its own earlier on.
        const qsizetype trailer = postScript.lastIndexOf("%%Trailer");
        if (trailer >= 0) {
            Boxes atEnd;
            scan(lines(QByteArrayView(postScript).sliced(trailer)), atEnd, false);
            // Only a box that was deferred is replaced. Without a trailer it stays AtEnd, which
            // the tests below treat as missing.
            if (boxes.plain.state == Box::AtEnd)
                boxes.plain = atEnd.plain;
            if (boxes.hiRes.state == Box::AtEnd)
                boxes.hiRes = atEnd.hiRes;
        }
    }
    if (boxes.hiRes.state == Box::Found)
        return boxes.hiRes.rect;
    if (boxes.plain.state == Box::Found)
        return boxes.plain.rect;
    return {};
}

} // namespace platform
