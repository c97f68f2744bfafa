// Blits of the whole 980 × 600 game view.
#include <benchmark/benchmark.h>

#include "platform/gdi/GdiTestUtil.h"

namespace {

void Blit(benchmark::State& state, int srcBpp, int dstBpp) {
    TestSurface src(srcBpp, 980, 600, BasicTable());
    TestSurface dst(dstBpp, 980, 600, BasicTable());
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 980; x += 3) SetPixel(src.dc, x, y, RGB(x & 0xFF, y & 0xFF, (x + y) & 0xFF));
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, 980, 600, src.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    state.SetItemsProcessed(state.iterations() * 980 * 600);
}

void BM_SrcCopy980x600_24to24(benchmark::State& state) { Blit(state, 24, 24); }
void BM_SrcCopy980x600_16to24(benchmark::State& state) { Blit(state, 16, 24); }

}  // namespace

BENCHMARK(BM_SrcCopy980x600_24to24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrcCopy980x600_16to24)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
