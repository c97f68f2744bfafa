// 競技かるた on the real host: a sweep over a full field with its drawing (sound,
// swept places restored, cards flying, then cleared and the field drawn whole
// again), and how evenly the card wait polls (every 50 ms: the sweep speed is
// measured per poll) while the reader turns and reveals a reading card.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "game/testing/SceneHarness.h"
#include "modes/KyougiKarutaScene.h"
#include "platform/crt/Crt.h"
#include "platform/ui/Messages.h"
#include "res/AssetIds.h"

namespace {

class BenchKyougi : public CKyougiKarutaScene {
public:
    using CKyougiKarutaScene::CKyougiKarutaScene;
    void FillField() {
        int poem = 1;
        for (int side : {SIDE_PLAYER, SIDE_CPU})
            for (int r = 0; r < kFieldRows; ++r)
                for (int c = 0; c < kFieldCols; ++c) m_field.SetCell(side, c, r, poem++);
        m_nPlayerCount = m_nOpponentCount = kMaxSideCards;
        RedrawField();
    }
    void OneSweep(int poem) {
        Harai().ShowCpuSweep(m_field, poem, poem);
        Harai().RestoreFlownCards();
        RepaintField();
    }

    // One card wait of pollLimit polls, on the real clock, while the reader reads
    // poem with the reveal on; the times of the polls.
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> polls;
    size_t pollLimit = 100;
    int poem = 1;

protected:
    void RunMode() override {
        crt::SetVirtualTime(false);
        StartReader();
        RequestReading(poem, poem);
        polls.clear();
        WaitInput(GROUP_CARDS, 0);
        AbortReading(TRUE);
        StopReader();
    }
    int ModePollInput(int, int) override {
        polls.push_back(Clock::now());
        return polls.size() >= pollLimit ? 1 : 0;
    }
};

void BM_SweepWithItsDrawingOverAFullField(benchmark::State& state) {
    CSceneHarness harness;
    harness.Host().Options().Set(OPTION_HARAI, TRUE);
    BenchKyougi scene(&harness.Host());
    scene.LoadBackground(IDB_FIELD_TILE);
    scene.FillField();
    int i = 0;
    for (auto _ : state) scene.OneSweep(1 + (i++ % 84));
}
BENCHMARK(BM_SweepWithItsDrawingOverAFullField)->Unit(benchmark::kMillisecond);

// The intervals between the polls of a 5-second card wait while the reader
// reads a poem with the reveal on (the voice off).
void BM_PollIntervalWhileTheReaderDraws(benchmark::State& state) {
    std::vector<double> gaps;
    int poem = 1;
    for (auto _ : state) {
        CSceneHarness harness;
        harness.Host().Options().Set(OPTION_SPEEK, FALSE);
        harness.Host().Options().Set(OPTION_GRAPHIC, TRUE);
        BenchKyougi scene(&harness.Host());
        scene.poem = poem;
        poem = poem % 100 + 1;
        if (!harness.RunScene(scene, 600000, 60000)) state.SkipWithError(harness.Failure().c_str());
        for (size_t k = 1; k < scene.polls.size(); ++k)
            gaps.push_back(std::chrono::duration<double, std::milli>(scene.polls[k] - scene.polls[k - 1]).count());
    }
    if (gaps.empty()) return;
    double sum = 0, sq = 0;
    for (double g : gaps) {
        sum += g;
        sq += g * g;
    }
    const double mean = sum / gaps.size();
    state.counters["mean_ms"] = mean;
    state.counters["stddev_ms"] = std::sqrt(std::max(0.0, sq / gaps.size() - mean * mean));
    state.counters["max_ms"] = *std::max_element(gaps.begin(), gaps.end());
    state.counters["min_ms"] = *std::min_element(gaps.begin(), gaps.end());
}
BENCHMARK(BM_PollIntervalWhileTheReaderDraws)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
