// Times the renderers' Lanczos-3 resampler on one core: a 1024 x 1024 source to each of the
// seven icon sizes of a desktop icon set, the seven together, and a 2048 canvas to 1024.
// libvips' own Lanczos-3 resize runs on the same sources for comparison. Run:
//   build/bench/lanczos --benchmark_min_time=0.2 --benchmark_repetitions=5
#include "Image.h"
#include "LanczosResampler.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>
#include <vips/vips8>

namespace {

const int kIconSizes[] = {16, 32, 64, 128, 256, 512, 1024};

QImage sourceImage(int side)
{
    QImage image(side, side, platform::kCanvasFormat);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, side, side);
    g.setColorAt(0, QColor(255, 40, 0, 255));
    g.setColorAt(1, QColor(0, 80, 255, 128));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8), side * 0.18, side * 0.18);
    p.end();
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

const QImage &source(int side)
{
    static const QImage s1024 = sourceImage(1024);
    static const QImage s2048 = sourceImage(2048);
    return side == 2048 ? s2048 : s1024;
}

void BM_resize(benchmark::State &state)
{
    const QImage &src = source(int(state.range(0)));
    const QSize size(int(state.range(1)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LanczosResampler::resize(src, size));
}

void BM_iconSet(benchmark::State &state)
{
    const QImage &src = source(1024);
    for (auto _ : state) {
        for (int side : kIconSizes)
            benchmark::DoNotOptimize(LanczosResampler::resize(src, QSize(side, side)));
    }
}

vips::VImage vipsImage(const QImage &image)
{
    return vips::VImage::new_from_memory(const_cast<uchar *>(image.constBits()),
                                         size_t(image.sizeInBytes()), image.width(),
                                         image.height(), 4, VIPS_FORMAT_UCHAR);
}

void vipsResize(const vips::VImage &in, int from, int side)
{
    size_t length = 0;
    void *pixels = in.resize(double(side) / from, vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3))
                       .write_to_memory(&length);
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
}

void BM_vipsIconSet(benchmark::State &state)
{
    const vips::VImage in = vipsImage(source(1024));
    for (auto _ : state) {
        for (int side : kIconSizes)
            vipsResize(in, 1024, side);
    }
}

double fastest(const std::vector<double> &runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

} // namespace

// With --benchmark_repetitions, "min" is the figure least disturbed by other load on the machine.
BENCHMARK(BM_resize)->ArgNames({"from", "to"})
    ->Args({1024, 16})->Args({1024, 32})->Args({1024, 64})->Args({1024, 128})
    ->Args({1024, 256})->Args({1024, 512})->Args({1024, 1024})->Args({2048, 1024})
    ->ComputeStatistics("min", fastest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_iconSet)->ComputeStatistics("min", fastest)->Unit(benchmark::kMillisecond);
// libvips works on a thread of its own: compare wall-clock time.
BENCHMARK(BM_vipsIconSet)->UseRealTime()->ComputeStatistics("min", fastest)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (VIPS_INIT(argv[0]))
        return 1;
    vips_concurrency_set(1); // one core, as the figures are stated
    vips_cache_set_max(0);   // or repeated runs would be answered from the cache
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    vips_shutdown();
    return 0;
}
