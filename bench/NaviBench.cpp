// The kimari-ji navigator during a match: one poem read (ID_NAVI_TAKEN) makes it
// recompute every value and redraw its owner-drawn items at once, on the UI
// thread. Runs on the offscreen platform with the navigator shown.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "app/KimarijiNaviDlg.h"
#include "res/Assets.h"
#include "res/Dialogs.h"

namespace {

void BM_NaviPoemTaken(benchmark::State& state) {
    CKimarijiNaviDlg navi;
    if (!navi.Create(IDD_NAVIGATOR)) {
        state.SkipWithError("no navigator");
        return;
    }
    navi.ShowWindow(SW_SHOW);
    ui::ProcessEventsUntil([] { return false; }, 100);
    int poem = 0;
    for (auto _ : state) {
        // A match reads the poems in turn; a new one starts when all are read.
        if (poem == 100) {
            navi.SendMessage(WM_COMMAND, ID_NAVI_RESET, 0);
            poem = 0;
        }
        navi.SendMessage(WM_COMMAND, ID_NAVI_TAKEN, ++poem);
    }
    navi.DestroyWindow();
}
BENCHMARK(BM_NaviPoemTaken)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::InitializeUiThread();
    ui::InitializeWindowLayer();
    RegisterAssetResources();
    RegisterDialogResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
