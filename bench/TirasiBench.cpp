// ちらし取り: one look of the computer's hand, from a fresh start of a reading,
// with one or two cards left on the table: the moves the hand needs to reach a
// card (its largest and its 99th percentile over the run) and the time a look
// takes. A look that reaches the bound ends without a card and the hand looks
// again at the next poll; the share of such looks is shown too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "modes/TirasiCpu.h"
#include "platform/crt/Crt.h"
#include "res/PoemStrings.h"

namespace {

class BenchView : public ITirasiHandView {
public:
    void ShowHand(int, BOOL) override {}
    CString LowerKana(int poem) override {
        for (size_t i = 0; i < PoemStringCount; ++i)
            if (PoemStrings[i].id == UINT(999 + poem)) return CString(PoemStrings[i].text);
        return CString();
    }
};

void BM_HandLook(benchmark::State& state) {
    const int left = static_cast<int>(state.range(0));
    // The cards left lie in the table's far corners: the last one read is in
    // the lower right, the other in the upper left.
    int deck[tirasi::kCards] = {};
    deck[99] = 1;
    if (left > 1) deck[0] = 2;
    BenchView view;
    CTirasiCpu cpu(deck, &view);
    cpu.SetLevel(3);
    crt::srand(1);
    std::vector<int> moves;
    for (auto _ : state) {
        cpu.PrepareCpu(50, 50 - left, 99);
        cpu.m_nCpuCountdown = 0;
        benchmark::DoNotOptimize(cpu.Poll(TRUE, 1));
        moves.push_back(cpu.LastMoves());
    }
    std::sort(moves.begin(), moves.end());
    if (!moves.empty()) {
        state.counters["moves_max"] = moves.back();
        state.counters["moves_p99"] = moves[moves.size() * 99 / 100];
        state.counters["bound"] = CTirasiCpu::kMaxMoves;
        const auto atBound = std::count(moves.begin(), moves.end(), CTirasiCpu::kMaxMoves);
        state.counters["share_at_bound"] = double(atBound) / double(moves.size());
    }
}
BENCHMARK(BM_HandLook)->Arg(1)->Arg(2)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
