/*
 * Writes and reads the two messages of the decoding helper, a request and a reply, as bytes with
 * no field tags. Writer and Reader supply the little-endian primitives, and the order of calls is
 * the format itself, so a field added to encodeRequest or encodeReply must be added at the same
 * place in parseRequest or parseReply. The two parsers check sizes as they go, before allocating
 * for them. parseReply also takes the request, because what counts as a valid bitmap depends on
 * what was asked. MemoryStream lets bytes already in memory go through the same Reader as a live
 * stream.
 */
#include "DecodeProtocol.h"

#include "ImageLogging.h"

#include <QColorSpace>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::decodeprotocol {

namespace {

// Four raw bytes with no terminating zero, hence memcmp rather than a string compare. The third
// letter keeps a request from being taken for a reply.
constexpr char kRequestMagic[4] = {'T', 'D', 'Q', '1'};
constexpr char kReplyMagic[4] = {'T', 'D', 'R', '1'};

// Colour models a converted source is named by (ImageRep::sourceColorModel).
const char *const kColourModels[] = {"", "CMYK", "Grey", "Lab"};

// Appends fields back to back, without padding or type marks.
class Writer {
public:
    void bytes(const void *data, qsizetype size) { m_out.append(static_cast<const char *>(data), size); }
    void u32(quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        bytes(&le, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void f64(double v)
    {
        // The bits are copied into an integer first, so that the byte-order conversion works on an
        // integer and not on a double.
        quint64 raw = 0;
        std::memcpy(&raw, &v, 8);
        const quint64 le = qToLittleEndian(raw);
        bytes(&le, 8);
    }
    // Length first, then the bytes: a blob of 3 bytes takes 7 on the wire.
    void blob(const QByteArray &data)
    {
        u32(quint32(data.size()));
        m_out.append(data);
    }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

// Mirror of Writer. Each call answers false on a short read, and the number readers assign their
// output after the whole field has arrived. It keeps a reference to the stream, which must outlive
// it.
class Reader {
public:
    explicit Reader(const ReplyStream &stream) : m_stream(stream) {}
    bool bytes(void *into, qint64 size) { return m_stream.read(static_cast<char *>(into), size); }
    bool u32(quint32 *v)
    {
        quint32 le = 0;
        if (!bytes(&le, 4))
            return false;
        *v = qFromLittleEndian(le);
        return true;
    }
    bool i32(qint32 *v)
    {
        quint32 raw = 0;
        // Goes through the unsigned form, so 0xFFFFFFFF comes back as -1.
        if (!u32(&raw))
            return false;
        *v = qint32(raw);
        return true;
    }
    bool f64(double *v)
    {
        quint64 le = 0;
        if (!bytes(&le, 8))
            return false;
        const quint64 raw = qFromLittleEndian(le);
        std::memcpy(v, &raw, 8);
        return true;
    }

private:
    const ReplyStream &m_stream;
};

// Common exit of parseReply for each broken rule: the reason goes to the log, while the caller
// gets the same error code whatever the reason.
ImageLoadResult broken(const char *why)
{
    qCWarning(lcImage, "the decoding helper's reply is not valid: %s", why);
    return ImageLoadResult::failure(ImageError::DecoderFailed);
}

bool validSide(qint32 v, int most)
{
    return v >= 1 && v <= most;
}

} // namespace

QByteArray encodeRequest(const Request &request)
{
    Writer w;
    w.bytes(kRequestMagic, 4);
    w.u32(quint32(request.operation));
    w.i32(request.maxSide);
    w.blob(request.path.toUtf8());
    w.i32(int(request.kind));
    w.i32(request.page);
    w.f64(request.bounds.width());
    w.f64(request.bounds.height());
    w.i32(request.pixels.width());
    w.i32(request.pixels.height());
    // The data last, so that a large document is one write after the small fields.
    w.u32(quint32(request.data.size()));
    // The data's length is already in the head, so appending the raw bytes completes a blob that
    // parseRequest reads as length and remainder.
    QByteArray head = w.take();
    head.append(request.data);
    return head;
}

namespace {

// A stream over bytes in memory.
struct MemoryStream {
    QByteArrayView bytes;
    qsizetype at = 0;
    // Both functions capture `this` and work on `bytes` and `at`, which is why copying is deleted:
    // a copy's functions would still point at the first object.
    ReplyStream stream{
        [this](char *into, qint64 size) {
            // Compares with what is left instead of adding to `at`, so a huge size cannot
            // overflow. With 10 bytes and `at` at 8, a read of 4 fails because 4 > 2.
            if (size < 0 || size > bytes.size() - at)
                return false;
            std::memcpy(into, bytes.data() + at, size_t(size));
            at += qsizetype(size);
            return true;
        },
        [this] { return at == bytes.size(); },
    };
    explicit MemoryStream(QByteArrayView b) : bytes(b) {}
    MemoryStream(const MemoryStream &) = delete;
};

} // namespace

// `*request` is written after every check has passed, so a false answer leaves it as it was.
bool parseRequest(QByteArrayView bytes, Request *request)
{
    MemoryStream memory(bytes);
    Reader r(memory.stream);
    char magic[4];
    // Signed fields are read as unsigned and cast back. A maxSide sent as -1 arrives as
    // 4294967295, becomes -1 again in the cast and fails the lower bound.
    quint32 operation = 0, maxSide = 0, pathSize = 0, kind = 0, page = 0, pw = 0, ph = 0, dataSize = 0;
    double bw = 0, bh = 0;
    if (!r.bytes(magic, 4) || std::memcmp(magic, kRequestMagic, 4) != 0 || !r.u32(&operation)
        || !r.u32(&maxSide) || !r.u32(&pathSize) || pathSize > 65536)
        return false;
    // The path length was capped at 65536 just above, before this allocation depends on it.
    QByteArray path(qsizetype(pathSize), Qt::Uninitialized);
    // The order of the conditions matters: `memory.at` is compared after dataSize was read, when
    // it stands at the first data byte. Equality rejects both missing and surplus bytes.
    if (!r.bytes(path.data(), pathSize) || !r.u32(&kind) || !r.u32(&page) || !r.f64(&bw) || !r.f64(&bh)
        || !r.u32(&pw) || !r.u32(&ph) || !r.u32(&dataSize) || memory.at + qsizetype(dataSize) != bytes.size()
        || operation < 1 || operation > 3 || kind > 2 || int(maxSide) < 1 || int(maxSide) > kMaxImageSide)
        return false;
    request->operation = Operation(operation);
    request->maxSide = int(maxSide);
    request->path = QString::fromUtf8(path);
    request->kind = ImageRep::Kind(kind);
    request->page = int(page);
    request->bounds = QSizeF(bw, bh);
    request->pixels = QSize(int(pw), int(ph));
    // Makes an own copy, so the request does not depend on the caller's buffer.
    request->data = bytes.sliced(memory.at).toByteArray();
    return true;
}

QByteArray encodeReply(const ImageLoadResult &result)
{
    Writer w;
    w.bytes(kReplyMagic, 4);
    // A successful result whose first representation is no bitmap cannot be sent as pixels, so it
    // goes out as DecoderFailed.
    const bool ok = result.ok() && result.image.representations().first().isBitmap();
    const ImageError code = ok ? ImageError::None
                               : (result.code == ImageError::None ? ImageError::DecoderFailed : result.code);
    w.u32(quint32(code));
    // An unset QSize is -1 by -1 and is sent as 0 by 0, which parseReply turns back into an unset
    // size.
    w.i32(std::max(0, result.declared.width()));
    w.i32(std::max(0, result.declared.height()));
    // A failure ends here after 16 bytes: magic, code and the two declared sides.
    if (!ok)
        return w.take();

    const ImageRep &rep = result.image.representations().first();
    const QImage bitmap = rep.bitmap.format() == kCanvasFormat ? rep.bitmap : rep.bitmap.convertToFormat(kCanvasFormat);
    w.i32(bitmap.width());
    w.i32(bitmap.height());
    // Zero in both sides tells parseReply that the bitmap was not reduced from a larger source.
    w.i32(rep.sourcePixels.width() > 0 ? rep.sourcePixels.width() : 0);
    w.i32(rep.sourcePixels.height() > 0 ? rep.sourcePixels.height() : 0);
    w.f64(result.image.size().width());
    w.f64(result.image.size().height());
    // A model name that is not in the table is sent as index 0.
    quint32 model = 0;
    for (quint32 i = 1; i < std::size(kColourModels); ++i) {
        if (rep.sourceColorModel == QLatin1String(kColourModels[i]))
            model = i;
    }
    w.u32(model);
    // A profile of length 0 stands for sRGB on the reading side.
    const QColorSpace space = bitmap.colorSpace();
    const bool plain = !space.isValid() || space == QColorSpace(QColorSpace::SRgb);
    w.blob(plain ? QByteArray() : space.iccProfile());
    QByteArray out = w.take();
    const qsizetype rowBytes = qsizetype(bitmap.width()) * 4;
    const qsizetype head = out.size();
    out.resize(head + rowBytes * bitmap.height());
    // Row by row, because a QImage's rows may be further apart than their pixels need, while the
    // message packs them at width * 4 bytes.
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(out.data() + head + rowBytes * y, bitmap.constScanLine(y), size_t(rowBytes));
    return out;
}

ImageLoadResult parseReply(const ReplyStream &stream, const Request &request)
{
    Reader r(stream);
    char magic[4];
    quint32 code = 0;
    qint32 declaredW = 0, declaredH = 0;
    if (!r.bytes(magic, 4) || std::memcmp(magic, kReplyMagic, 4) != 0)
        return broken("no reply header");
    if (!r.u32(&code) || !r.i32(&declaredW) || !r.i32(&declaredH))
        return broken("a short header");
    // Checked before the cast, so that no value outside the enumeration becomes an ImageError.
    if (code >= quint32(kImageErrorCount))
        return broken("an unknown error code");
    if (code != quint32(ImageError::None)) {
        if (declaredW < 0 || declaredH < 0 || declaredW > (1 << 30) || declaredH > (1 << 30))
            return broken("an impossible declared size");
        if (!stream.atEnd())
            return broken("bytes after a failure");
        const QSize declared = declaredW || declaredH ? QSize(declaredW, declaredH) : QSize();
        return ImageLoadResult::failure(ImageError(code), declared);
    }

    qint32 width = 0, height = 0, sourceW = 0, sourceH = 0;
    double pointW = 0, pointH = 0;
    quint32 model = 0, profileSize = 0;
    if (!r.i32(&width) || !r.i32(&height) || !r.i32(&sourceW) || !r.i32(&sourceH) || !r.f64(&pointW)
        || !r.f64(&pointH) || !r.u32(&model) || !r.u32(&profileSize))
        return broken("a short image header");

    // The bitmap is exactly what was asked for: the source fitted into the request's bounds, or
    // the rasterising's own pixel size.
    const bool reduced = sourceW != 0 || sourceH != 0;
    if (request.operation == Operation::Rasterize) {
        if (QSize(width, height) != request.pixels || reduced)
            return broken("a drawing of another size than asked");
    } else {
        if (!validSide(width, request.maxSide) || !validSide(height, request.maxSide))
            return broken("a bitmap larger than asked");
        // A reduced bitmap must have the very size fittedPixelSize gives for the claimed source. A
        // source equal to the bitmap is refused, since an unreduced one is sent as zeros.
        if (reduced) {
            if (!validSide(sourceW, kMaxImageSide) || !validSide(sourceH, kMaxImageSide)
                || fittedPixelSize(QSize(sourceW, sourceH), request.maxSide) != QSize(width, height)
                || QSize(sourceW, sourceH) == QSize(width, height))
                return broken("a bitmap that does not fit its source");
        }
    }
    constexpr double kMostPoints = double(kMaxImageSide) * 72.0;
    // Written as !(x > 0), which also refuses zero and negative sizes; NaN and infinity fall to
    // isfinite.
    if (!std::isfinite(pointW) || !std::isfinite(pointH) || !(pointW > 0) || !(pointH > 0)
        || pointW > kMostPoints || pointH > kMostPoints)
        return broken("an impossible point size");
    if (model >= std::size(kColourModels))
        return broken("an unknown colour model");
    if (profileSize > kMaxProfileBytes)
        return broken("a colour profile too large");
    QByteArray profile(qsizetype(profileSize), Qt::Uninitialized);
    if (!r.bytes(profile.data(), profileSize))
        return broken("a short colour profile");
    QColorSpace space(QColorSpace::SRgb);
    if (profileSize > 0) {
        space = QColorSpace::fromIccProfile(profile);
        if (!space.isValid())
            return broken("a colour profile Qt does not read");
    }

    // Both sides are bounded or match the request by now, so the allocation does not follow an
    // arbitrary number from the reply.
    QImage bitmap(width, height, kCanvasFormat);
    if (bitmap.isNull())
        return broken("no memory for the bitmap");
    const qint64 rowBytes = qint64(width) * 4;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        if (!r.bytes(reinterpret_cast<char *>(row), rowBytes))
            return broken("short pixels");
        // In premultiplied form no colour channel exceeds alpha: alpha 128 with red 200 is
        // refused, red 128 is accepted.
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (qRed(p) > a || qGreen(p) > a || qBlue(p) > a)
                return broken("pixels that are not premultiplied");
        }
    }
    if (!stream.atEnd())
        return broken("bytes after the pixels");
    bitmap.setColorSpace(space);

    Image image(bitmap, QSizeF(pointW, pointH));
    // A reference into `image`, so these fields must be set before the image is copied into the
    // result.
    ImageRep &rep = image.representations().first();
    rep.sourceColorModel = QString::fromLatin1(kColourModels[model]);
    if (reduced)
        rep.sourcePixels = QSize(sourceW, sourceH);
    ImageLoadResult result;
    result.image = image;
    return result;
}

ImageLoadResult parseReply(QByteArrayView bytes, const Request &request)
{
    // The end of the bytes is the end of the stream here, so surplus bytes are refused just as on
    // a live one.
    MemoryStream memory(bytes);
    return parseReply(memory.stream, request);
}

} // namespace platform::decodeprotocol
