// The program's start: from the main window's creation to the first title frame
// on the game view, with the image cache warm and empty, and the CPU the process
// uses while the title screen waits. Runs beside the program (its Data folder)
// on the offscreen platform.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/MainDlg.h"
#include "game/GameHost.h"
#include "platform/crt/Crt.h"
#include "res/Assets.h"
#include "res/Dialogs.h"
#include "res/PoemStrings.h"
#include "util/FileUtil.h"

namespace {

namespace fs = std::filesystem;

CWinApp& g_app = theApp;

fs::path DataFolder() { return fs::canonical("/proc/self/exe").parent_path() / "Data"; }

void RemoveImageCache() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(DataFolder(), ec))
        if (e.path().extension() == ".dat") fs::remove(e.path(), ec);
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the main window once; during() runs when the title scene first waits for
// a choice, with the milliseconds from creation to then.
void RunMainWindow(const std::function<void(double)>& during) {
    crt::ClearStopRequest();
    QElapsedTimer clock;
    clock.start();
    CMainDlg dlg;
    // The splash lets queued events run during the initialisation: the wait
    // starts once the title scene runs, from the dialog's own loop.
    QTimer start;
    QObject::connect(&start, &QTimer::timeout, [&] {
        if (!g_hGameThread.load() || !dlg.m_hWnd) return;
        start.stop();
        ui::ProcessEventsUntil([&] { return dlg.m_host.InputWaitCount() > 0; }, 30000);
        // The frame the wait shows is on the view once the queued repaint ran.
        QCoreApplication::processEvents();
        during(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        dlg.PostMessage(WM_CLOSE);
    });
    start.start(5);
    g_app.m_pMainWnd = &dlg;
    dlg.DoModal();
    g_app.m_pMainWnd = nullptr;
}

void BM_StartToTitleFrame(benchmark::State& state, bool warm) {
    BuildImageCache();
    for (auto _ : state) {
        if (!warm) RemoveImageCache();
        double ms = 0;
        RunMainWindow([&](double elapsed) { ms = elapsed; });
        state.SetIterationTime(ms / 1000);
    }
    BuildImageCache();
}
BENCHMARK_CAPTURE(BM_StartToTitleFrame, warm_cache, true)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToTitleFrame, empty_cache, false)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// CPU seconds per second while the title screen waits with nothing happening.
void BM_TitleIdleCpu(benchmark::State& state) {
    BuildImageCache();
    double perSecond = 0;
    for (auto _ : state) {
        RunMainWindow([&](double) {
            ui::ProcessEventsUntil([] { return false; }, 500);  // settle after the start
            double cpu0 = ProcessCpuSeconds();
            QElapsedTimer wall;
            wall.start();
            ui::ProcessEventsUntil([] { return false; }, 3000);
            perSecond = (ProcessCpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
        });
    }
    state.counters["cpu_s_per_s"] = perSecond;
}
BENCHMARK(BM_TitleIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
    ui::PrepareQtEnvironment();
    QApplication app(argc, argv);
    ui::InitializeUiThread();
    ui::InitializeWindowLayer();
    RegisterAssetResources();
    RegisterPoemStrings();
    RegisterDialogResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
