// Times the kit's bitmap helpers on a 1024 x 1024 image, one core. Run:
//   build/bench/kit-helpers --benchmark_min_time=0.2
#include "BitmapRepresentationCategory.h"
#include "CGImageFunctions.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QPainter>
#include <QThreadPool>

#include <benchmark/benchmark.h>

using namespace BitmapRepresentationCategory;

namespace {

// Worst case for the colour helpers: every pixel translucent (alpha 255 to 128), all distinct.
QImage gradientImage(int endAlpha = 128)
{
    QImage image(1024, 1024, platform::kCanvasFormat);
    // A new QImage holds uninitialised memory, and the translucent gradient blends with what lies
    // beneath it, so the pixels must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1024, 1024);
    // Alpha runs along the diagonal: with the default endAlpha of 128 it is about 191 at the
    // centre. With 255 both stops are opaque, and so is the whole image.
    g.setColorAt(0, QColor(255, 40, 0, 255));
    g.setColorAt(1, QColor(0, 80, 255, endAlpha));
    p.fillRect(image.rect(), g);
    p.end();
    // This tags the finished pixels as sRGB without converting them. Painting has to end before
    // the image is tagged and returned.
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// Shared timing loop: f takes the fresh image by reference and returns its result. As a template
// it calls the lambda directly, with no std::function overhead in the figure.
template <typename F>
void run(benchmark::State &state, F f, int endAlpha = 128)
{
    // Painted once, outside the loop, so the gradient's cost stays out of the figure. The
    // platform::Image built on each pass is inside the loop and is counted.
    const QImage source = gradientImage(endAlpha);
    for (auto _ : state) {
        platform::Image image(source); // a fresh receiver each time: the helpers change it
        // Without this the compiler could drop a call whose result nobody uses, so each lambda
        // must return what its helper made.
        benchmark::DoNotOptimize(f(image));
    }
}

} // namespace

static void BM_bitmapImageRepresentation(benchmark::State &s) { run(s, [](platform::Image &i) { return bitmapImageRepresentation(i); }); }
static void BM_rgbaImage(benchmark::State &s) { run(s, [](platform::Image &i) { return rgbaImage(i); }); }
// Same helper as BM_rgbaImage but with alpha 255 throughout, so the pair shows what translucency
// costs.
static void BM_rgbaImageOpaque(benchmark::State &s) { run(s, [](platform::Image &i) { return rgbaImage(i); }, 255); }
static void BM_sRGBImage(benchmark::State &s) { run(s, [](platform::Image &i) { return sRGBImage(i); }); }
static void BM_rgbaImageRetagged(benchmark::State &s) { run(s, [](platform::Image &i) { return rgbaImageRetagged(i); }); }
static void BM_copyCGImage(benchmark::State &s) { run(s, [](platform::Image &i) { return copyCGImage(i); }); }
static void BM_copyCGImageRescaleImageToSize512(benchmark::State &s) { run(s, [](platform::Image &i) { return copyCGImageRescaleImageToSize(i, QSizeF(512, 512)); }); }
static void BM_CGImageNoAlphaWithSize1024(benchmark::State &s) { run(s, [](platform::Image &i) { return CGImageNoAlphaWithSize(i, QSizeF(1024, 1024)); }); }
// Passes the bitmap itself rather than the wrapper. first() needs a non-empty list, so this relies
// on an Image made from a QImage having a representation.
static void BM_CGImageRescaleImageFromCGImage512(benchmark::State &s) { run(s, [](platform::Image &i) { return CGImageRescaleImageFromCGImage(i.representations().first().bitmap, 512, 512); }); }
static void BM_CGImageSetMaskOnImage(benchmark::State &s)
{
    QImage mask(1024, 1024, QImage::Format_Grayscale8);
    // Every mask byte is 64, about a quarter of full scale, so the mask is uniform and has no
    // fully black or white pixels.
    mask.fill(64);
    // Capturing by reference is fine here, because run() has finished calling the lambda before
    // the mask goes out of scope.
    run(s, [&](platform::Image &i) { return CGImageSetMaskOnImage(i.representations().first().bitmap, mask); });
}
static void BM_CGImageSetImageOnImage(benchmark::State &s)
{
    // Scaled before run(), so it isn't timed. At 800 x 800 the overlay is smaller than the 1024 x
    // 1024 size passed below.
    const QImage overlay = gradientImage().scaled(800, 800);
    run(s, [&](platform::Image &i) { return CGImageSetImageOnImage(i.representations().first().bitmap, overlay, 1024, 1024); });
}

// A benchmark runs only if it is registered here; defining the function is not enough.
BENCHMARK(BM_bitmapImageRepresentation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rgbaImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rgbaImageOpaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sRGBImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rgbaImageRetagged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_copyCGImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_copyCGImageRescaleImageToSize512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CGImageNoAlphaWithSize1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CGImageRescaleImageFromCGImage512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CGImageSetMaskOnImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CGImageSetImageOnImage)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(1); // one core, as the figure is stated
    // Reads the --benchmark_ flags, such as the minimum time, so it has to come before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
