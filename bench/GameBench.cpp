// The game host: everything it loads at start with a warm image cache, a
// full-screen background restore, and the CPU an input wait uses while nothing
// happens. Runs beside the program (its Data folder) on the offscreen platform.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <filesystem>

#include "game/GameHost.h"
#include "game/TitleScene.h"
#include "image/ImageCache.h"
#include "platform/crt/Crt.h"
#include "platform/files/NativePath.h"
#include "platform/ui/Wnd.h"
#include "res/Assets.h"
#include "sound/Sound.h"

namespace {

// Points at main's local window. It is set before the benchmarks run, because each of them passes
// it to CGameHost::Init.
CWnd* g_view = nullptr;

// Counts the calling thread only: CPU spent by other threads does not show up in the difference of
// two readings.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void BM_HostInit(benchmark::State& state) {
    {
        CGameHost warm;  // fills the image cache
        warm.Init(g_view, 980, 600);
        warm.Shutdown();
    }
    for (auto _ : state) {
        CGameHost host;
        host.Init(g_view, 980, 600);
        // Shutting down and draining the event queue stay out of the measured time. The drain also
        // keeps events left by one host from running during the next one's Init.
        state.PauseTiming();
        host.Shutdown();
        ui::ProcessEventsUntil([] { return false; }, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HostInit)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RestoreBackgroundFullScreen(benchmark::State& state) {
    CGameHost host;
    host.Init(g_view, 980, 600);
    // Loaded once before the loop, so that only the restore is timed.
    host.LoadBackground(312);
    for (auto _ : state) host.RestoreBackground(0, 0, 980, 600);
    host.Shutdown();
    ui::ProcessEventsUntil([] { return false; }, 0);
}
BENCHMARK(BM_RestoreBackgroundFullScreen)->Unit(benchmark::kMillisecond);

// One second of WaitInput with nothing happening, on the real clock.
void BM_IdleWaitInput(benchmark::State& state) {
    CGameHost host;
    host.Init(g_view, 980, 600);
    host.AddHitRegion(0, 0, 100, 100, 1, 512);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        // CPU and wall time are read around the wait alone and summed over the iterations, so the
        // event drain below enters neither.
        double c0 = ThreadCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        host.WaitInput(512, 1000);
        cpu += ThreadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        ui::ProcessEventsUntil([] { return false; }, 0);
        state.ResumeTiming();
    }
    // CPU milliseconds per second of waiting: 0.006 s of CPU over 3 s of wall time gives 1000 *
    // 0.006 / 3 = 2. The test avoids dividing by zero.
    state.counters["cpu_ms_per_s"] = wall > 0 ? 1000.0 * cpu / wall : 0;
    host.Shutdown();
}
BENCHMARK(BM_IdleWaitInput)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which chooses its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::InitializeUiThread();
    ui::InitializeWindowLayer();
    RegisterAssetResources();
    char pattern[] = "/tmp/kasumino-bench-XXXXXX";
    // mkdtemp writes the created name over the X's in pattern. If it fails, cache stays empty, the
    // image cache folder is not redirected and nothing is removed at the end.
    std::string cache = mkdtemp(pattern) ? pattern : "";
    CString folder;
    if (!cache.empty()) {
        std::filesystem::create_directory(cache + "/Data");
        if (files::FromNativePath(cache, folder)) SetImageCacheFolder(folder);
    }
    CWnd view;
    view.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 980, 600), nullptr, 0);
    ui::ProcessEventsUntil([] { return false; }, 50);
    g_view = &view;
    InitDirectSound(view.GetSafeHwnd());  // the sound slots decode for real

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ReleaseDirectSound();
    view.DestroyWindow();
    // Runs after the last benchmark, since the hosts use the cache folder until then.
    if (!cache.empty()) std::filesystem::remove_all(cache);
    return 0;
}
