#include "LcmsTransform.h"

#include "ImageLogging.h"

#include <QMutex>

#include <lcms2.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace platform::LcmsTransform {

namespace {

cmsUInt32Number lcmsIntent(RenderingIntent intent)
{
    switch (intent) {
    case RenderingIntent::AbsoluteColorimetric:
        return INTENT_ABSOLUTE_COLORIMETRIC;
    case RenderingIntent::RelativeColorimetric:
        return INTENT_RELATIVE_COLORIMETRIC;
    case RenderingIntent::Saturation:
        return INTENT_SATURATION;
    case RenderingIntent::Default:
    case RenderingIntent::Perceptual:
        break;
    }
    return INTENT_PERCEPTUAL;
}

// Two matrix/curve profiles make a transform of three steps: decode each channel, one 3 x 3
// matrix, encode each channel. Done here in integers with tables it costs a few nanoseconds a
// pixel; lcms's general 8-bit path and Qt's per-pixel transform cost several times that.
struct MatrixShaper {
    static constexpr int kLinearBits = 14;                 // linear light in Q14: 0..16384
    static constexpr int kLinearOne = 1 << kLinearBits;
    static constexpr int kMatrixBits = 12;                 // matrix coefficients in Q12
    // Maps an 8-bit channel value to linear light; with a curve that ends at 1.0, entry 255 holds
    // 16384.
    std::array<qint32, 256> decode[3];
    qint32 matrix[3][3];
    // Encoding tables indexed by Q14 linear light; channels with the same curve share one.
    std::vector<std::array<quint8, kLinearOne + 1>> encodeTables;
    // Each points into an element of encodeTables, so that vector must not reallocate, and this
    // struct must not be copied, once these are set.
    const quint8 *encode[3];
};

// Fills the matrix that takes linear RGB to the profile's XYZ: each colourant is one column, with
// X, Y and Z down the rows. Returns false when a tag is missing, possibly with m partly filled.
bool readMatrix(cmsHPROFILE profile, double m[3][3])
{
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto *xyz = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, tags[c]));
        if (!xyz)
            return false;
        m[0][c] = xyz->X;
        m[1][c] = xyz->Y;
        m[2][c] = xyz->Z;
    }
    return true;
}

bool invert(const double m[3][3], double inv[3][3])
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                       - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                       + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // A determinant this close to zero means the colourants do not span three dimensions, so no
    // inverse exists and dividing would blow up.
    if (std::abs(det) < 1e-12)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The wrapping indices yield the transposed cofactor with its sign built in. For r =
            // 0, c = 1 they give r1 = 2, r2 = 0, c1 = 1, c2 = 2, so the entry is (m[2][1] *
            // m[0][2] - m[2][2] * m[0][1]) / det, with no separate minus sign.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return true;
}

std::unique_ptr<MatrixShaper> makeMatrixShaper(cmsHPROFILE in, cmsHPROFILE out)
{
    using M = MatrixShaper;
    if (!cmsIsMatrixShaper(in) || !cmsIsMatrixShaper(out) || cmsGetColorSpace(in) != cmsSigRgbData
        || cmsGetColorSpace(out) != cmsSigRgbData)
        return nullptr;
    double src[3][3], dst[3][3], dstInv[3][3];
    if (!readMatrix(in, src) || !readMatrix(out, dst) || !invert(dst, dstInv))
        return nullptr;
    auto shaper = std::make_unique<M>();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double v = 0;
            for (int k = 0; k < 3; ++k)
                v += dstInv[r][k] * src[k][c];
            shaper->matrix[r][c] = qint32(std::lround(v * (1 << M::kMatrixBits)));
        }
    const cmsTagSignature trcs[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    shaper->encodeTables.reserve(3);
    const cmsToneCurve *outCurves[3] = {};
    for (int c = 0; c < 3; ++c) {
        const auto *inCurve = static_cast<const cmsToneCurve *>(cmsReadTag(in, trcs[c]));
        const auto *outCurve = static_cast<const cmsToneCurve *>(cmsReadTag(out, trcs[c]));
        if (!inCurve || !outCurve)
            return nullptr;
        outCurves[c] = outCurve;
        for (int v = 0; v < 256; ++v)
            shaper->decode[c][size_t(v)] =
                qint32(std::lround(cmsEvalToneCurveFloat(inCurve, float(v) / 255.f) * M::kLinearOne));
        // Profiles usually give the three channels one curve (lcms hands back the same object
        // for tags that share their data): its table is made once. Building one costs
        // milliseconds, and every thread that needs the transform meanwhile waits.
        const cmsToneCurve *const *sameCurve = std::find(outCurves, outCurves + c, outCurve);
        if (sameCurve != outCurves + c) {
            shaper->encode[c] = shaper->encode[sameCurve - outCurves];
            continue;
        }
        cmsToneCurve *reversed = cmsReverseToneCurve(outCurve);
        if (!reversed)
            return nullptr;
        const auto encoded = [reversed](int i) {
            const float e = cmsEvalToneCurveFloat(reversed, float(i) / M::kLinearOne);
            return quint8(std::lround(std::clamp(e, 0.f, 1.f) * 255.f));
        };
        std::array<quint8, M::kLinearOne + 1> table;
        if (cmsIsToneCurveMonotonic(reversed) && !cmsIsToneCurveDescending(reversed)) {
            // A rising curve makes the table 256 runs of equal values at most: the end of each
            // is found by halving, a quarter of the evaluations of every entry (the table is
            // made while the first conversion waits for it).
            for (int i = 0; i <= M::kLinearOne;) {
                const quint8 value = encoded(i);
                int last = i, beyond = M::kLinearOne + 1;
                while (beyond - last > 1) {
                    const int middle = last + (beyond - last) / 2;
                    (encoded(middle) == value ? last : beyond) = middle;
                }
                std::fill(table.begin() + i, table.begin() + last + 1, value);
                i = last + 1;
            }
        } else {
            for (int i = 0; i <= M::kLinearOne; ++i)
                table[size_t(i)] = encoded(i);
        }
        cmsFreeToneCurve(reversed);
        auto same = std::find(shaper->encodeTables.begin(), shaper->encodeTables.end(), table);
        if (same == shaper->encodeTables.end())
            same = shaper->encodeTables.insert(shaper->encodeTables.end(), table);
        shaper->encode[c] = same->data();
    }
    return shaper;
}

// Premultiplied pixels in, premultiplied pixels out: opaque and clear pixels (most of an icon)
// need no division; the rest are unpremultiplied through a table of reciprocals.
void applyMatrixShaper(const MatrixShaper &t, const QImage &premultiplied, QImage &out)
{
    using M = MatrixShaper;
    const qint32 *dr = t.decode[0].data(), *dg = t.decode[1].data(), *db = t.decode[2].data();
    const quint8 *er = t.encode[0], *eg = t.encode[1], *eb = t.encode[2];
    // 255 / alpha in Q16, for unpremultiplying: c * reciprocal[a] >> 16.
    static const std::array<quint32, 256> reciprocal = [] {
        // Entry 0 stays 0 and is not used, as clear pixels are skipped before any lookup.
        std::array<quint32, 256> r{};
        for (int a = 1; a < 256; ++a)
            r[size_t(a)] = quint32((255u * 65536u + a / 2) / a);
        return r;
    }();
    const int w = premultiplied.width();
    const int h = premultiplied.height();
#if defined(__SSE2__)
    const float scale = 1.f / (1 << M::kMatrixBits);
    const __m128 col0 = _mm_setr_ps(t.matrix[0][0] * scale, t.matrix[1][0] * scale, t.matrix[2][0] * scale, 0.f);
    const __m128 col1 = _mm_setr_ps(t.matrix[0][1] * scale, t.matrix[1][1] * scale, t.matrix[2][1] * scale, 0.f);
    const __m128 col2 = _mm_setr_ps(t.matrix[0][2] * scale, t.matrix[1][2] * scale, t.matrix[2][2] * scale, 0.f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(float(M::kLinearOne));
    const auto linear = [&](qint32 r, qint32 g, qint32 b, qint32 out3[4]) {
        __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(col0, _mm_set1_ps(float(r))),
                                         _mm_mul_ps(col1, _mm_set1_ps(float(g)))),
                              _mm_mul_ps(col2, _mm_set1_ps(float(b))));
        // The matrix can push colours outside the target gamut, below 0 or above 16384. They are
        // clamped here because the results index the encode tables directly.
        v = _mm_min_ps(_mm_max_ps(v, zero), one);
        // Stores four integers, so the output needs room for four although only three are used.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out3), _mm_cvtps_epi32(v));
    };
#else
    const qint32 m00 = t.matrix[0][0], m01 = t.matrix[0][1], m02 = t.matrix[0][2];
    const qint32 m10 = t.matrix[1][0], m11 = t.matrix[1][1], m12 = t.matrix[1][2];
    const qint32 m20 = t.matrix[2][0], m21 = t.matrix[2][1], m22 = t.matrix[2][2];
    const auto index = [](qint32 v) {
        // Adds half a unit (2048) before dropping the 12 fraction bits, which rounds to nearest:
        // 6144, or 1.5, becomes 2.
        v = (v + (1 << (M::kMatrixBits - 1))) >> M::kMatrixBits;
        return std::min(std::max(v, 0), M::kLinearOne);
    };
    const auto linear = [&](qint32 r, qint32 g, qint32 b, qint32 out3[4]) {
        out3[0] = index(m00 * r + m01 * g + m02 * b);
        out3[1] = index(m10 * r + m11 * g + m12 * b);
        out3[2] = index(m20 * r + m21 * g + m22 * b);
    };
#endif
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = src[x];
            const quint32 a = p >> 24;
            if (a == 0) {
                dst[x] = 0;
                continue;
            }
            quint32 r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // For alpha 128 the reciprocal is 130560, so a stored 64 becomes (64 * 130560 + 32768)
            // >> 16 = 128. The largest case, 255 at alpha 1, still fits in 32 bits. The clamp to
            // 255 keeps a channel greater than its alpha from indexing past the decode tables.
            if (a != 255) {
                const quint32 k = reciprocal[a];
                r = std::min<quint32>(255, (r * k + 32768) >> 16);
                g = std::min<quint32>(255, (g * k + 32768) >> 16);
                b = std::min<quint32>(255, (b * k + 32768) >> 16);
            }
            alignas(16) qint32 idx[4];
            linear(dr[r], dg[g], db[b], idx);
            quint32 or_ = er[idx[0]], og = eg[idx[1]], ob = eb[idx[2]];
            // Multiplies alpha back in with rounding: 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100. A channel of 255 gives exactly alpha, so the result remains valid premultiplied
            // data.
            if (a != 255) {
                or_ = (or_ * a + 127) / 255;
                og = (og * a + 127) / 255;
                ob = (ob * a + 127) / 255;
            }
            dst[x] = (a << 24) | (or_ << 16) | (og << 8) | ob;
        }
    }
}

// Holds the profile bytes and intent as the cache key, plus at most one of shaper and handle. With
// neither set it records that no transform could be made.
struct Transform {
    QByteArray from;
    QByteArray to;
    RenderingIntent intent;
    std::unique_ptr<MatrixShaper> shaper; // when both are matrix/curve profiles
    cmsHTRANSFORM handle = nullptr;       // otherwise
    ~Transform()
    {
        if (handle)
            cmsDeleteTransform(handle);
    }
};

std::shared_ptr<const Transform> makeTransform(const QByteArray &from, const QByteArray &to,
                                               RenderingIntent intent)
{
    auto transform = std::make_shared<Transform>();
    transform->from = from;
    transform->to = to;
    transform->intent = intent;
    cmsHPROFILE in = cmsOpenProfileFromMem(from.constData(), cmsUInt32Number(from.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(to.constData(), cmsUInt32Number(to.size()));
    // Absolute colorimetric also adapts the white point, which the plain matrix leaves out.
    if (in && out && intent != RenderingIntent::AbsoluteColorimetric)
        transform->shaper = makeMatrixShaper(in, out);
    if (in && out && !transform->shaper) {
        // Straight (not premultiplied) ARGB32 is BGRA bytes on a little-endian machine.
        const cmsUInt32Number format =
            QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8;
        // The target buffer starts uninitialised and lcms does not write alpha by default; the
        // flag makes it copy alpha across.
        transform->handle = cmsCreateTransform(in, format, out, format, lcmsIntent(intent),
                                               cmsFLAGS_COPY_ALPHA);
    }
    // The profiles can be closed now: the shaper has its own tables and an lcms transform does not
    // need them after creation.
    if (in)
        cmsCloseProfile(in);
    if (out)
        cmsCloseProfile(out);
    return transform;
}

std::shared_ptr<const Transform> transformFor(const QByteArray &from, const QByteArray &to,
                                              RenderingIntent intent)
{
    // Each transform is made outside the lock by the first thread to ask for it; others that
    // want the same one wait for it (work that is running), and those that want another are
    // not held up meanwhile: making one takes a millisecond or so, and the bands of a
    // conversion all ask at once. Never destroyed: a conversion on a worker thread may still
    // be looking here while the process exits.
    struct Entry {
        QByteArray from, to;
        RenderingIntent intent;
        std::shared_future<std::shared_ptr<const Transform>> transform;
    };
    static QMutex *const mutex = new QMutex;
    static auto *const cache = new std::vector<Entry>;
    std::promise<std::shared_ptr<const Transform>> mine;
    {
        QMutexLocker lock(mutex);
        for (const Entry &entry : *cache) {
            if (entry.intent == intent && entry.from == from && entry.to == to) {
                const auto known = entry.transform;
                lock.unlock();
                return known.get();
            }
        }
        if (cache->size() >= 8)
            cache->erase(cache->begin());
        cache->push_back({from, to, intent, mine.get_future().share()});
    }
    auto t = makeTransform(from, to, intent);
    mine.set_value(t);
    return t;
}

} // namespace

bool applyInto(const QImage &image, const QColorSpace &from, const QColorSpace &to, RenderingIntent intent,
               QImage &out)
{
    const auto transform = transformFor(from.iccProfile(), to.iccProfile(), intent);
    if (!transform->shaper && !transform->handle) {
        qCWarning(lcImage, "no colour transform between these profiles");
        return false;
    }
    if (transform->shaper) {
        applyMatrixShaper(*transform->shaper, image, out);
        return true;
    }
    // Straight (not premultiplied) pixels for lcms: its own premultiplied formats miss its
    // optimised 8-bit paths.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    QImage converted(image.size(), QImage::Format_ARGB32);
    if (straight.isNull() || converted.isNull())
        return false;
    // Transforms made with the default flags keep no per-call state: safe from several threads.
    cmsDoTransformLineStride(transform->handle, straight.constBits(), converted.bits(),
                             cmsUInt32Number(image.width()), cmsUInt32Number(image.height()),
                             cmsUInt32Number(straight.bytesPerLine()),
                             cmsUInt32Number(converted.bytesPerLine()), 0, 0);
    converted.convertTo(out.format());
    for (int y = 0; y < out.height(); ++y)
        std::memcpy(out.scanLine(y), converted.constScanLine(y), size_t(out.width()) * 4);
    return true;
}

QImage apply(const QImage &image, const QColorSpace &from, const QColorSpace &to,
             RenderingIntent intent)
{
    QImage out(image.size(), image.format());
    if (out.isNull() || !applyInto(image, from, to, intent, out))
        return {};
    out.setColorSpace(to);
    return out;
}

} // namespace platform::LcmsTransform
