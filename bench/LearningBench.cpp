// 和歌の暗記: one click in the 決字変化 view, on the UI thread as the player
// makes it: the hundred kimari-ji recomputed and the grid of about 1200 kana
// drawn into its image and onto the real host's view.

#include <benchmark/benchmark.h>

#include "game/testing/SceneHarness.h"
#include "learning/AnkiScene.h"
#include "platform/ui/Messages.h"

namespace {

void BM_KimariChangeClick(benchmark::State& state) {
    CSceneHarness harness;
    CAnkiScene scene(&harness.Host());
    scene.ResetDeck();
    scene.ShowKimariChange();
    const RECT box = scene.KimariState().m_aCheckRect[40];
    for (auto _ : state) scene.OnMouseUp(0, box.left + 15, box.top + 5);
}
BENCHMARK(BM_KimariChangeClick)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

