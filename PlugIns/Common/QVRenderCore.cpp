#include "QVRenderCore.h"

#include "BitmapRepresentationCategory.h"
#include "LanczosResampler.h"
#include "QVExportFailure.h"
#include "QVExportNotification.h"
#include "QVRenderJob.h"
#include "RendererImageFunctions.h"

#include "ColorConversion.h"
#include "Dispatch.h"
#include "Strings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QPainter>
#include <QScreen>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <vector>
#include <cmath>

Q_LOGGING_CATEGORY(lcRenderCore, "tandrel.renderer.core")

using platform::Image;

namespace {

// Premultiplied pixels drawn over opaque white: each channel gains what the alpha leaves.
void flattenRowOntoWhite(QRgb *row, int width)
{
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time: what the alpha leaves, in every byte, added with saturation (the
    // alpha byte itself comes to 255).
    const __m128i full = _mm_set1_epi32(255);
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
        __m128i rest = _mm_sub_epi32(full, _mm_srli_epi32(p, 24));
        rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 8));
        rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), _mm_adds_epu8(p, rest));
    }
#endif
    for (; x < width; ++x) {
        const QRgb p = row[x];
        const uint rest = 255 - qAlpha(p);
        row[x] = qRgba(std::min(255u, uint(qRed(p)) + rest), std::min(255u, uint(qGreen(p)) + rest),
                       std::min(255u, uint(qBlue(p)) + rest), 255);
    }
}

// isOpaque, remembered for the last image found opaque. Every slot of a run asks it of the same
// flattened source (a full scan of a megapixel each time); a cache key names one unchanged
// state of one image's pixels (any write through the image gives it a new key), so the answer
// kept under it cannot go stale.
bool isOpaqueRemembered(const QImage &bitmap)
{
    static std::atomic<qint64> lastOpaque{0};
    const qint64 key = bitmap.cacheKey();
    if (key != 0 && lastOpaque.load(std::memory_order_relaxed) == key)
        return true;
    const bool opaque = platform::isOpaque(bitmap);
    if (opaque && key != 0)
        lastOpaque.store(key, std::memory_order_relaxed);
    return opaque;
}

// A rendered bitmap as an image whose point size is its pixel size, or a null image.
Image wrapped(const QImage &bitmap)
{
    return bitmap.isNull() ? Image() : Image(bitmap);
}

} // namespace

QVRenderCore::QVRenderCore(Options options, int prototypeCount)
    : m_options(std::move(options)), m_prototypeCount(prototypeCount),
      m_prototypes(size_t(prototypeCount))
{
}

void QVRenderCore::start()
{
    {
        QMutexLocker locker(&m_sharedLock);
        m_shared.clear();
    }
    m_status = 0;
    m_queue = platform::SerialQueue::create(m_options.queueLabel);
    QMutexLocker locker(&m_prototypesLock);
    for (auto &prototype : m_prototypes)
        prototype = std::make_shared<QVIconPrototype>();
}

bool QVRenderCore::async(std::function<void()> step)
{
    if (!m_queue)
        return false;
    m_queue->async(std::move(step));
    return true;
}

bool QVRenderCore::queueRender(std::shared_ptr<QVRenderJob> job, std::function<void(const Rendered &)> store,
                               std::function<void()> deliver)
{
    return async([job = std::move(job), store = std::move(store), deliver = std::move(deliver)] {
        store(job->result());
        platform::dispatchMain(deliver);
    });
}

void QVRenderCore::runExport(const QString &path, std::function<bool()> write,
                             QVRendererInterface::ExportCompletion completion)
{
    auto task = [path, write = std::move(write), completion = std::move(completion), outcome = m_lastExport] {
        QVExportFailure::Scope failure;
        const bool written = write();
        // An export that failed without saying why still says that nothing was written.
        QString reason = failure.reason();
        if (!written && reason.isEmpty())
            reason = platform::localizedString("QVInterfaceString", QStringLiteral("no files were written"));
        platform::dispatchMain([path, written, reason, completion, outcome] {
            if (written) {
                *outcome = {path, QString()};
                QVExportNotification::send(path, QFileInfo(path).fileName());
            } else {
                *outcome = {QString(), reason};
                qCWarning(lcRenderCore, "export to %s failed (%s); nothing was announced", qPrintable(path),
                          qPrintable(reason));
            }
            if (completion)
                completion(!written);
        });
    };
    // Behind every render already queued, so the files hold the finished images.
    if (!async(task))
        platform::dispatchGlobal(std::move(task));
    QVExportNotification::prepare();
}

void QVRenderCore::endExport(const QString &failureReason, const QVRendererInterface::ExportCompletion &completion)
{
    *m_lastExport = {QString(), failureReason};
    if (completion)
        completion(true);
}

std::shared_ptr<QVIconPrototype> QVRenderCore::prototype(int slot) const
{
    QMutexLocker locker(&m_prototypesLock);
    if (slot < 0 || slot >= m_prototypeCount)
        return {};
    return m_prototypes[size_t(slot)];
}

void QVRenderCore::setPrototype(int slot, std::shared_ptr<QVIconPrototype> prototype)
{
    QMutexLocker locker(&m_prototypesLock);
    if (slot >= 0 && slot < m_prototypeCount)
        m_prototypes[size_t(slot)] = std::move(prototype);
}

void QVRenderCore::setScreenScaleProvider(QVRendererInterface::ScreenScaleProvider provider)
{
    m_screenScale = std::move(provider);
}

double QVRenderCore::screenScale() const
{
    if (m_screenScale)
        return m_screenScale();
    // No GUI application (the host program) or no screen: a 1x display.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1.0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QImage QVRenderCore::sharedRescale(const QImage &source, int side) const
{
    std::promise<QImage> mine;
    {
        QMutexLocker locker(&m_sharedLock);
        for (const SharedRescale &entry : m_shared) {
            if (entry.side == side && entry.source.cacheKey() == source.cacheKey()) {
                const std::shared_future<QImage> result = entry.result;
                locker.unlock();
                return result.get(); // being made, or made, by another slot
            }
        }
        if (m_shared.size() >= kMaxSharedRescales)
            m_shared.erase(m_shared.begin());
        m_shared.push_back({source, side, mine.get_future().share()});
    }
    const QImage result = CGImageRescaleImageFromCGImage(source, side, side, m_options.colorSpace);
    mine.set_value(result);
    return result;
}

QVRenderCore::Rendered QVRenderCore::render(const Image &image, int size, int retinaSize,
                                            int previewSize) const
{
    Image working = m_options.flattenOntoWhite ? flattenedOntoWhite(image) : image;
    const QImage source = BitmapRepresentationCategory::copyCGImage(working);
    if (source.isNull())
        return {};
    const int w = source.width();
    const int h = source.height();

    // Each target is a pure function of (picture, size); a target size met twice is scaled once.
    // The source itself is shared by every slot of a run, so its rescales are shared too; a
    // canvas is this slot's own.
    const auto scaleAll = [&](const QImage &picture, bool shared) {
        const auto scale = [&](int side) {
            return shared ? sharedRescale(picture, side)
                          : CGImageRescaleImageFromCGImage(picture, side, side, m_options.colorSpace);
        };
        // The sizes this slot needs, each once, scaled side by side: the slot is ready when its
        // largest is.
        std::vector<int> sides{size};
        for (const int side : {retinaSize, previewSize})
            if (std::find(sides.begin(), sides.end(), side) == sides.end())
                sides.push_back(side);
        std::vector<QImage> scaled(sides.size());
        platform::concurrentFor(qsizetype(sides.size()), [&](qsizetype i) { scaled[size_t(i)] = scale(sides[size_t(i)]); });
        const auto at = [&](int side) { return scaled[size_t(std::find(sides.begin(), sides.end(), side) - sides.begin())]; };
        Rendered out;
        const QImage tool = at(size);
        const QImage hires = at(retinaSize);
        const QImage preview = at(previewSize);
        out.tool = wrapped(tool);
        out.hiresInterface = wrapped(hires);
        out.interface = wrapped(preview);
        return out;
    };

    if (w == h && size <= w)
        return scaleAll(source, true);

    // The canvas: the background stretched over a square, the source centred on it unscaled.
    // The background is read anew for every canvas, so a changed resource is picked up.
    const QImage background(m_options.resourcePrefix + QStringLiteral("/AlphaSpace.png"));
    const int side = w == h ? size : std::max(size, std::max(w, h));
    const QImage composite = CGImageSetImageOnImage(background, source, side, side);
    if (composite.isNull())
        return {};
    return scaleAll(composite, false);
}

void QVRenderCore::createIconTo(QVIconPrototype &prototype, const Image &image, int size,
                                int retinaSize) const
{
    const Rendered images = render(image, size, retinaSize, size);
    prototype.setToolImageSize(images.tool);
    prototype.setHiresInterfaceImageSize(images.hiresInterface);
    prototype.setInterfaceImageSize(images.interface);
}

Image QVRenderCore::boundedImage(const Image &image)
{
    if (image.isNull())
        return image;
    const QSizeF pixels = BitmapRepresentationCategory::pixelSize(image);
    const double longer = std::max(pixels.width(), pixels.height());
    if (longer <= kMaxSourceSide)
        return image;
    const double scale = kMaxSourceSide / longer;
    const QSize target(std::max(1, int(std::lround(pixels.width() * scale))),
                       std::max(1, int(std::lround(pixels.height() * scale))));
    const platform::ImageRep &first = image.representations().first();
    // A vector document is drawn at the target size straight away; a bitmap gets the same
    // Lanczos filter as every slot.
    const QImage bitmap = first.isBitmap() ? LanczosResampler::resize(first.bitmap, target)
                                           : image.cgImageForProposedRect(QRectF(QPointF(0, 0), target));
    return wrapped(bitmap);
}

Image QVRenderCore::flattenedOntoWhite(const Image &image)
{
    Image working = image;
    const QImage source = BitmapRepresentationCategory::copyCGImage(working);
    const QSizeF points = image.size();
    const int w = int(points.width());
    const int h = int(points.height());
    if (source.isNull() || w <= 0 || h <= 0)
        return {};
    // An opaque bitmap at its point size comes out of the white canvas unchanged. Handing back
    // the same pixels keeps them one image, so the slots of a run (whose source the start
    // operation flattened already) still share their rescales.
    if (source.size() == QSize(w, h) && isOpaqueRemembered(source))
        return Image(source);
    QImage canvas(w, h, platform::kCanvasFormat);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::white);
    canvas.setColorSpace(source.colorSpace());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, w, h), source);
    painter.end();
    return Image(canvas);
}

Image QVRenderCore::genericRGBSource(const Image &image, bool onWhite)
{
    Image bounded = boundedImage(image);
    const QImage bitmap = BitmapRepresentationCategory::bitmapImageRepresentation(bounded);
    if (bitmap.isNull())
        return {};
    const QImage pixels = bitmap.convertToFormat(platform::kCanvasFormat);
    const QColorSpace target = platform::genericRGBColorSpace();
    QImage out(pixels.size(), platform::kCanvasFormat);
    if (pixels.isNull() || out.isNull())
        return {};

    constexpr int kBandRows = 64;
    std::vector<int> firstRows;
    for (int y = 0; y < pixels.height(); y += kBandRows)
        firstRows.push_back(y);
    std::atomic<bool> failed{false};
    uchar *const outBits = out.bits(); // once, here: the bands write into it side by side
    platform::concurrentFor(qsizetype(firstRows.size()), [&](qsizetype index) {
        const int first = firstRows[size_t(index)];
        const int rows = std::min(kBandRows, pixels.height() - first);
        // Views of the band's rows (no copies): the source's, tagged as its image, converted
        // straight into the result's.
        QImage band(pixels.constScanLine(first), pixels.width(), rows, pixels.bytesPerLine(), pixels.format());
        band.setColorSpace(pixels.colorSpace());
        QImage converted(outBits + qsizetype(first) * out.bytesPerLine(), out.width(), rows, out.bytesPerLine(),
                         out.format());
        if (!platform::convertToColorSpace(band, target, converted)) {
            failed = true;
            return;
        }
        if (onWhite) {
            for (int y = 0; y < rows; ++y)
                flattenRowOntoWhite(reinterpret_cast<QRgb *>(converted.scanLine(y)), pixels.width());
        }
    });
    if (failed)
        return {};
    out.setColorSpace(target);
    return Image(out, BitmapRepresentationCategory::pixelSize(bounded));
}
