#include "platform/crt/Crt.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace crt {
namespace {

thread_local unsigned long t_seed = 1;

std::atomic<bool> g_virtual{false};
std::atomic<bool> g_stop{false};
std::atomic<ULONGLONG> g_virtualMs{0};
std::atomic<time_t> g_virtualEpoch{0};

ULONGLONG RealMs() {
    using namespace std::chrono;
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int rand() {
    t_seed = (t_seed * 214013UL + 2531011UL) & 0xFFFFFFFFUL;
    return static_cast<int>((t_seed >> 16) & 0x7FFF);
}

void srand(unsigned seed) { t_seed = seed; }

time_t time(time_t* out) {
    time_t t;
    if (g_virtual.load())
        t = g_virtualEpoch.load() + static_cast<time_t>(g_virtualMs.load() / 1000);
    else
        t = std::time(nullptr);
    if (out) *out = t;
    return t;
}

void SetVirtualTime(bool on) {
    if (on && !g_virtual.load()) {
        g_virtualMs.store(RealMs());
        g_virtualEpoch.store(std::time(nullptr) - static_cast<time_t>(g_virtualMs.load() / 1000));
    }
    g_virtual.store(on);
}

bool IsVirtualTime() { return g_virtual.load(); }

void AdvanceVirtualTime(ULONGLONG ms) { g_virtualMs.fetch_add(ms); }

void RequestStop() { g_stop.store(true); }
bool IsStopRequested() { return g_stop.load(); }
void ClearStopRequest() { g_stop.store(false); }

}  // namespace crt

void Sleep(DWORD milliseconds) {
    if (crt::IsVirtualTime()) {
        crt::AdvanceVirtualTime(milliseconds);
        std::this_thread::yield();
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ULONGLONG GetTickCount64() {
    if (crt::IsVirtualTime()) return crt::g_virtualMs.load();
    return crt::RealMs();
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFFULL); }
