// Blits of the whole 980 × 600 game view, each beside the plain loop it is
// measured against (the anchors), for interleaved runs:
//   gdi_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/GdiTestUtil.h"

namespace {

const int kWidth = 980, kHeight = 600;

void Picture(TestSurface& s) {
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 3) SetPixel(s.dc, x, y, RGB(x & 0xFF, y & 0xFF, (x + y) & 0xFF));
}

// One pair of surfaces per depth pair, shared by ours and the anchor's loop: the
// same memory (and the same placement of source against destination) for both.
struct Pair {
    TestSurface src, dst;
    Pair(int srcBpp, int dstBpp)
        : src(srcBpp, kWidth, kHeight, BasicTable()), dst(dstBpp, kWidth, kHeight, BasicTable()) {
        Picture(src);
    }
};
Pair& Surfaces(int srcBpp, int dstBpp) {
    static std::map<std::pair<int, int>, std::unique_ptr<Pair>> pairs;
    auto& p = pairs[{srcBpp, dstBpp}];
    if (!p) p = std::make_unique<Pair>(srcBpp, dstBpp);
    return *p;
}

void Blit(benchmark::State& state, int srcBpp, int dstBpp) {
    TestSurface& src = Surfaces(srcBpp, dstBpp).src;
    TestSurface& dst = Surfaces(srcBpp, dstBpp).dst;
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_SrcCopy980x600_24to24(benchmark::State& state) { Blit(state, 24, 24); }
void BM_SrcCopy980x600_16to24(benchmark::State& state) { Blit(state, 16, 24); }
void BM_SrcCopy980x600_8to24(benchmark::State& state) { Blit(state, 8, 24); }
void BM_SrcCopy980x600_24to32(benchmark::State& state) { Blit(state, 24, 32); }
void BM_SrcCopy980x600_32to24(benchmark::State& state) { Blit(state, 32, 24); }

// Anchor of the 24-bit copy: memcpy of each row, bottom-up (memory order).
void BM_Anchor_MemcpyRows24(benchmark::State& state) {
    TestSurface& src = Surfaces(24, 24).src;
    TestSurface& dst = Surfaces(24, 24).dst;
    const size_t stride = static_cast<size_t>(src.Stride());
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) std::memcpy(dst.bits + stride * y, src.bits + stride * y, kWidth * 3);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Anchor of the 16 → 24 conversion: a 64K table of 24-bit values and word stores.
void BM_Anchor_Lut16to24(benchmark::State& state) {
    TestSurface& src = Surfaces(16, 24).src;
    TestSurface& dst = Surfaces(16, 24).dst;
    std::vector<uint32_t> lut(65536);
    for (uint32_t v = 0; v < 65536; ++v) {
        uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        lut[v] = ((b << 3) | (b >> 2)) | (((g << 2) | (g >> 4)) << 8) | (((r << 3) | (r >> 2)) << 16);
    }
    const size_t ss = static_cast<size_t>(src.Stride()), ds = static_cast<size_t>(dst.Stride());
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const BYTE* s = src.bits + ss * y;
            BYTE* d = dst.bits + ds * y;
            int x = 0;
            for (; x + 1 < kWidth; ++x, d += 3) {
                uint16_t v;
                std::memcpy(&v, s + 2 * x, 2);
                std::memcpy(d, &lut[v], 4);
            }
            uint16_t v;
            std::memcpy(&v, s + 2 * x, 2);
            std::memcpy(d, &lut[v], 3);
        }
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

BENCHMARK(BM_SrcCopy980x600_24to24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Anchor_MemcpyRows24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrcCopy980x600_16to24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Anchor_Lut16to24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrcCopy980x600_8to24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrcCopy980x600_24to32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrcCopy980x600_32to24)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
