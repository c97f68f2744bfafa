// The picture generator: the whole run, and its two heaviest stages on a
// card-sheet-sized picture (colour reduction and GIF encoding).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Catalog.h"

namespace {

QImage SheetLike() {
    QImage img(1500, 2120, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 3 + y) & 255, (y * 5) & 255, ((x ^ y) * 7) & 255));
    return img;
}

void BM_DrawEverything(benchmark::State& state) {
    for (auto _ : state) {
        pictures::Catalog catalog;
        if (!pictures::BuildAll(catalog)) state.SkipWithError("faces missing");
        benchmark::DoNotOptimize(catalog.Assets().size());
    }
}
BENCHMARK(BM_DrawEverything)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Quantize256(benchmark::State& state) {
    // Built outside the loop, so the slow setPixel calls are not timed.
    const QImage img = SheetLike();
    for (auto _ : state) benchmark::DoNotOptimize(pictures::Quantize(img, 256).palette.size());
}
BENCHMARK(BM_Quantize256)->Unit(benchmark::kMillisecond);

void BM_EncodeGif(benchmark::State& state) {
    // Quantized beforehand, which leaves only the encoding in the timed loop.
    const pictures::Indexed indexed = pictures::Quantize(SheetLike(), 256);
    for (auto _ : state) benchmark::DoNotOptimize(pictures::EncodeGif(indexed, 256).size());
}
BENCHMARK(BM_EncodeGif)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which reads the variable as it is built. The final
    // 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
