// 源平合戦: the computer's hand in its costliest poll, a scan over a field that
// has one card left at the far end of its path.
#include <benchmark/benchmark.h>

#include "game/GameIds.h"
#include "modes/CpuOpponent.h"
#include "platform/crt/Crt.h"

namespace {

struct NoHand : ICpuHandView {
    void ShowHand(int, BOOL) override {}
};

void BM_CpuScanOnNearlyEmptyField(benchmark::State& state) {
    CKarutaField field;
    NoHand hand;
    // The path's last cell before it comes back to the start.
    field.SetCell(SIDE_PLAYER, 1, 2, 42);
    CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
    cpu.SetCpuLevel(0, 1);  // speed 100: a step on every poll
    crt::srand(1);
    for (auto _ : state) {
        cpu.m_nCpuState = CPU_SCAN;
        cpu.m_nCpuScanPos = 1;
        cpu.m_nCpuScanDir = 1;
        cpu.m_nCpuCountdown = 0;
        benchmark::DoNotOptimize(cpu.Poll(GROUP_CARDS, 7, 1));
    }
}
BENCHMARK(BM_CpuScanOnNearlyEmptyField);

}  // namespace

BENCHMARK_MAIN();
