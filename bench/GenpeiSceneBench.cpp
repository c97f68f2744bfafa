// 源平合戦: the field's drawing work of one reading on the real host: the
// field redrawn with its regions, the card touched drawn tinted and then
// untinted, the card taken off its cell and the counters.

#include <benchmark/benchmark.h>

#include "game/testing/SceneHarness.h"
#include "modes/GenpeiGassenScene.h"
#include "platform/ui/Messages.h"
#include "res/AssetIds.h"

namespace {

class BenchGenpei : public CGenpeiGassenScene {
public:
    using CGenpeiGassenScene::CGenpeiGassenScene;
    void Deal() {
        DealCards();
        m_cpu.LayOutCpuCards(m_deal.m_aPlayerDeal, m_deal.m_aCpuDeal);
        PlaceCards();
        m_nPlayerCount = m_nOpponentCount = kSideCards;
    }
    void OneReading(int poem) {
        int side, c, r;
        m_field.FindCard(poem, &side, &c, &r);
        RedrawField();
        DrawTouched(poem, TRUE);
        DrawTouched(poem, FALSE);
        RemoveCard(poem);
        DrawCounters();
        // Back where it was, for the next round.
        m_field.SetCell(side, c, r, poem);
    }
    int Card(int i) const { return m_deal.m_aInPlay[i % kDealtCards]; }
};

void BM_OneReadingFieldDrawing(benchmark::State& state) {
    CSceneHarness harness;
    BenchGenpei scene(&harness.Host());
    scene.LoadBackground(IDB_FIELD_TILE);
    scene.Deal();
    int i = 0;
    for (auto _ : state) scene.OneReading(scene.Card(i++));
}
BENCHMARK(BM_OneReadingFieldDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

