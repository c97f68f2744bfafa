// The drawing work of one whole reading with the voice off: the reading card
// made from the shared sheets, the card turn, the face and the reveal of both
// verses on the real host. The clock is virtual, so the reader's fixed pacing
// (measured by deck_bench) takes no time here and only the drawing is left.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

#include "game/CardDeck.h"
#include "game/Scene.h"
#include "game/testing/SceneHarness.h"
#include "platform/crt/Crt.h"
#include "platform/ui/Messages.h"

namespace {

class ReadingScene : public CScene, public CCardDeck {
public:
    explicit ReadingScene(CGameHost* host) : CScene(host), CCardDeck(this, 224, 0, 226, 100, 140) {}
    ~ReadingScene() override { StopReader(); }
};

void BM_WholeRevealDrawing(benchmark::State& state) {
    CSceneHarness harness;
    harness.Host().Options().Set(OPTION_SPEEK, FALSE);
    harness.Host().Options().Set(OPTION_GRAPHIC, TRUE);
    ReadingScene scene(&harness.Host());
    scene.StartReader();
    int poem = 1;
    for (auto _ : state) {
        scene.RequestReading(poem, poem);
        ui::ProcessEventsUntil([&] { return scene.IsDone() != 0; }, 60000);
        poem = poem % 100 + 1;
    }
    scene.StopReader();
}
BENCHMARK(BM_WholeRevealDrawing)->Unit(benchmark::kMillisecond)->Iterations(10);

// Real time that ten virtual minutes of a scene cost while its reader idles and
// another thread polls every 100 ms: their sleeps follow the scene's clock.
class WaitingScene : public ReadingScene {
public:
    using ReadingScene::ReadingScene;
    void Run() override {
        StartReader();
        std::atomic<bool> done{false};
        std::thread poller = crt::StartThread([&] {
            while (!done && !crt::IsStopRequested()) Sleep(100);
        });
        Wait(600000);
        done = true;
        poller.join();
    }
};

void BM_TenVirtualMinutesIdleReaderAndPoller(benchmark::State& state) {
    for (auto _ : state) {
        CSceneHarness harness;
        WaitingScene scene(&harness.Host());
        if (!harness.RunScene(scene, 700000, 120000)) state.SkipWithError(harness.Failure().c_str());
    }
}
BENCHMARK(BM_TenVirtualMinutesIdleReaderAndPoller)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

