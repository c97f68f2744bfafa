// The program as a player starts it, beside a bare frameless window of its size
// (bare_window, the anchor), each run as its own process on the X display of
// DISPLAY (Xvfb), with the image cache warm; the two start in turns, so that the
// machine's load weighs on both alike, and the medians are compared:
//  - exec to the first painted title frame: the moment the title band of the
//    view shows the colours it settles to;
//  - the peak memory of the process a second after that frame, and on the
//    title screen once everything the start loads is there (four seconds after
//    the window shows);
//  - the CPU the process uses while the title waits (KASUMINO_IDLE_SECONDS,
//    30 by default), sound through OpenAL's null device.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path Beside(const char* name) { return fs::canonical("/proc/self/exe").parent_path() / name; }

// A window may go between the listing and the look at it (another program's).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

Display* TheDisplay() {
    static Display* d = [] {
        XSetErrorHandler(IgnoreXError);
        return XOpenDisplay(nullptr);
    }();
    return d;
}

struct Program {
    fs::path path;
    int probeX, probeY;  // the view's origin inside the window
};

// Points of the title band left and right of where the welcome window and a
// greeting card lie (the welcome window opens later, over the middle).
std::vector<std::pair<int, int>> Probes() {
    std::vector<std::pair<int, int>> p;
    for (int y : {40, 80, 120})
        for (int x : {20, 60, 120, 840, 900, 950}) p.emplace_back(x, y);
    return p;
}

// The child's mapped top-level window, by the pid Qt puts on it.
bool FindWindow(pid_t pid, int& x, int& y) {
    Display* d = TheDisplay();
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None) return false;
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return false;
    bool found = false;
    for (unsigned i = 0; i < n && !found; ++i) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width > 900) {
                x = a.x;
                y = a.y;
                found = true;
            }
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

std::vector<unsigned long> ReadProbes(int wx, int wy, const Program& p) {
    Display* d = TheDisplay();
    std::vector<unsigned long> colours;
    for (auto [x, y] : Probes()) {
        XImage* img = XGetImage(d, DefaultRootWindow(d), wx + p.probeX + x, wy + p.probeY + y, 1, 1, AllPlanes, ZPixmap);
        colours.push_back(img ? XGetPixel(img, 0, 0) : 0);
        if (img) XDestroyImage(img);
    }
    return colours;
}

pid_t Launch(const Program& p) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("ALSOFT_DRIVERS", "null", 0);
        execl(p.path.c_str(), p.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

struct Run {
    double firstFrameMs = -1;
    long peakKb = 0;
    double idleCpu = -1;  // CPU seconds per second
    double idleBusiest = -1;  // of that, the busiest thread's (the audio mixer's in the game)
};

double CpuSeconds(const std::string& statPath) {
    std::ifstream f(statPath);
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::istringstream in(s.substr(s.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU seconds of each thread of the process, by thread id.
std::vector<std::pair<std::string, double>> ThreadCpuSeconds(pid_t pid) {
    std::vector<std::pair<std::string, double>> out;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(tasks, ec))
        out.emplace_back(t.path().filename().string(), CpuSeconds(t.path().string() + "/stat"));
    return out;
}

// expected: the settled colours of the probes (empty: none yet, only the window).
Run Start(const Program& p, const std::vector<unsigned long>& expected, double idleSeconds,
          std::vector<unsigned long>* settled = nullptr) {
    Run r;
    const auto t0 = Clock::now();
    pid_t pid = Launch(p);
    int wx = 0, wy = 0;
    bool window = false;
    while (Clock::now() - t0 < std::chrono::seconds(20)) {
        if (!window) window = FindWindow(pid, wx, wy);
        if (window && !expected.empty() && ReadProbes(wx, wy, p) == expected) {
            r.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            break;
        }
        if (window && expected.empty()) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::this_thread::sleep_for(std::chrono::seconds(expected.empty() ? 4 : 1));
    if (settled && window) *settled = ReadProbes(wx, wy, p);
    if (idleSeconds > 0) {
        const auto before = ThreadCpuSeconds(pid);
        const auto w0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const auto after = ThreadCpuSeconds(pid);
        const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
        double total = 0, busiest = 0;
        for (const auto& [tid, cpu] : after) {
            double was = 0;
            for (const auto& b : before)
                if (b.first == tid) was = b.second;
            total += cpu - was;
            busiest = std::max(busiest, cpu - was);
        }
        r.idleCpu = total / wall;
        r.idleBusiest = busiest / wall;
    }
    kill(pid, SIGKILL);
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    r.peakKb = u.ru_maxrss;
    return r;
}

const Program kGame{Beside("kasumino"), 2, 26};
const Program kBare{Beside("bare_window"), 0, 0};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration starts the game and the anchor once, in alternating order.
void BM_ExecToFirstFrame(benchmark::State& state) {
    if (!TheDisplay()) {
        state.SkipWithError("no X display (DISPLAY)");
        return;
    }
    const Program* programs[2] = {&kGame, &kBare};
    std::vector<unsigned long> settled[2];
    for (int i = 0; i < 2; ++i) Start(*programs[i], {}, 0, &settled[i]);  // the colours they settle to; warms the caches
    std::vector<double> ms[2], peakMb[2];
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int i = (round + k) % 2;
            Run r = Start(*programs[i], settled[i], 0);
            if (r.firstFrameMs < 0) {
                state.SkipWithError(i == 0 ? "the title never showed" : "the bare window never showed");
                return;
            }
            ms[i].push_back(r.firstFrameMs);
            peakMb[i].push_back(static_cast<double>(r.peakKb) / 1024);
        }
        state.SetIterationTime(ms[0].back() / 1000);
        ++round;
    }
    state.counters["game_ms"] = Median(ms[0]);
    state.counters["bare_ms"] = Median(ms[1]);
    state.counters["ratio"] = Median(ms[0]) / Median(ms[1]);
    state.counters["game_peak_MB"] = Median(peakMb[0]);
    state.counters["bare_peak_MB"] = Median(peakMb[1]);
    state.counters["peak_ratio"] = Median(peakMb[0]) / Median(peakMb[1]);
}

// The settled title screen: each iteration starts both once, in alternating order.
void BM_PeakMemory(benchmark::State& state) {
    if (!TheDisplay()) {
        state.SkipWithError("no X display (DISPLAY)");
        return;
    }
    const Program* programs[2] = {&kGame, &kBare};
    std::vector<double> peakMb[2];
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int i = (round + k) % 2;
            peakMb[i].push_back(static_cast<double>(Start(*programs[i], {}, 0).peakKb) / 1024);
        }
        ++round;
    }
    state.counters["game_peak_MB"] = Median(peakMb[0]);
    state.counters["bare_peak_MB"] = Median(peakMb[1]);
    state.counters["peak_ratio"] = Median(peakMb[0]) / Median(peakMb[1]);
}

void BM_IdleCpu(benchmark::State& state, const Program* p) {
    if (!TheDisplay()) {
        state.SkipWithError("no X display (DISPLAY)");
        return;
    }
    const char* env = std::getenv("KASUMINO_IDLE_SECONDS");
    const double seconds = env ? std::atof(env) : 30;
    Run r;
    for (auto _ : state) r = Start(*p, {}, seconds);
    state.counters["cpu_ms_per_s"] = r.idleCpu * 1000;
    state.counters["busiest_thread_ms_per_s"] = r.idleBusiest * 1000;
    state.counters["other_threads_ms_per_s"] = (r.idleCpu - r.idleBusiest) * 1000;
}

}  // namespace

BENCHMARK(BM_ExecToFirstFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleCpu, game, &kGame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleCpu, bare_window, &kBare)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
