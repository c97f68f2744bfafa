// 競技かるた: the geometry of one sweep over a full field (both grids full), the
// player's diagonal stroke through the middle of the player's grid and the
// computer's claim coming down onto its far corner.
#include <benchmark/benchmark.h>

#include "modes/HaraiRules.h"
#include "platform/crt/Crt.h"

namespace {

CKarutaField FullField() {
    CKarutaField field;
    int poem = 1;
    for (int side : {SIDE_PLAYER, SIDE_CPU})
        for (int r = 0; r < kFieldRows; ++r)
            for (int c = 0; c < kFieldCols; ++c) field.SetCell(side, c, r, poem++);
    return field;
}

void BM_SweepGeometryOverAFullField(benchmark::State& state) {
    const CKarutaField field = FullField();
    crt::srand(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateSweepGeometry(field, POINT{120, 560}, POINT{520, 350}, 300, 20));
}
BENCHMARK(BM_SweepGeometryOverAFullField);

void BM_ComputersSweepGeometryOverAFullField(benchmark::State& state) {
    const CKarutaField field = FullField();
    const RECT& cell = field.CellRect(SIDE_PLAYER, 13, 2);
    const POINT centre{cell.left + 25, cell.top + 35};
    crt::srand(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            EvaluateSweepGeometry(field, POINT{490, centre.y - 400}, centre, kCpuSweepStep, 42));
}
BENCHMARK(BM_ComputersSweepGeometryOverAFullField);

}  // namespace

BENCHMARK_MAIN();
