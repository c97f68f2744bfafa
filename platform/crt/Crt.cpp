#include "platform/crt/Crt.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace crt {
namespace {

thread_local unsigned long t_seed = 1;

std::atomic<bool> g_virtual{false};
std::atomic<bool> g_stop{false};
std::atomic<ULONGLONG> g_virtualMs{0};
std::atomic<time_t> g_virtualEpoch{0};

// The clock's owner and the threads sleeping on it. A sleeper the owner's move
// woke counts as running until it sleeps again or ends; the owner waits for
// those (up to a bound) before it goes on.
struct Sleeper {
    ULONGLONG deadline;
    bool woken;
    std::condition_variable wake;
};
std::mutex g_clockMutex;
std::condition_variable g_sleeperSettled;
std::atomic<bool> g_owned{false};
std::atomic<std::thread::id> g_owner;
std::list<Sleeper> g_sleepers;
std::atomic<int> g_running{0};
unsigned g_generation = 0;
// How long the owner waits for the threads it woke, in real time.
constexpr auto kSettleBound = std::chrono::milliseconds(200);

// Set while this thread was woken by the owner and has not slept again.
struct RunningMark {
    bool on = false;
    unsigned generation = 0;
    void Clear() {
        if (!on) return;
        std::lock_guard<std::mutex> lock(g_clockMutex);
        ClearLocked();
    }
    void ClearLocked() {
        if (!on) return;
        on = false;
        if (generation == g_generation && g_running > 0 && --g_running == 0) g_sleeperSettled.notify_all();
    }
    ~RunningMark() { Clear(); }
};
thread_local RunningMark t_running;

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

void SleepVirtual(DWORD ms);
namespace {
void NotifyClock();
}  // namespace

void SetVirtualTime(bool on) {
    if (on && !g_virtual.load()) {
        g_virtualMs.store(RealMs());
        g_virtualEpoch.store(std::time(nullptr) - static_cast<time_t>(g_virtualMs.load() / 1000));
    }
    g_virtual.store(on);
    if (!on) NotifyClock();
}

bool IsVirtualTime() { return g_virtual.load(); }

namespace {

// Under the clock lock: marks the sleepers whose deadline has come as running.
int WakeDue() {
    const ULONGLONG now = g_virtualMs.load();
    int woken = 0;
    for (auto& s : g_sleepers) {
        if (s.woken || s.deadline > now) continue;
        s.woken = true;
        s.wake.notify_one();
        ++woken;
    }
    g_running += woken;
    return woken;
}

// Under the clock lock.
void NotifySleepers() {
    for (auto& s : g_sleepers) s.wake.notify_one();
}

void NotifyClock() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    NotifySleepers();
}

bool IsOwner() { return g_owned.load() && g_owner.load() == std::this_thread::get_id(); }

// Under the clock lock: waits until every thread the owner woke or started is
// asleep again, or gives up on those that block elsewhere.
void Settle(std::unique_lock<std::mutex>& lock) {
    if (g_running == 0) return;
    // Most turns are short: a few yields see them end without a sleep.
    lock.unlock();
    for (int i = 0; i < 64 && g_running.load() != 0; ++i) std::this_thread::yield();
    lock.lock();
    if (g_running == 0) return;
    if (!g_sleeperSettled.wait_for(lock, kSettleBound, [] { return g_running == 0; })) {
        g_running = 0;
        ++g_generation;
    }
}

// The owner's move: the clock on by ms, stopping at each sleeper's deadline on
// the way so that the woken threads take their turn at their own time.
void OwnerAdvance(ULONGLONG ms) {
    std::unique_lock<std::mutex> lock(g_clockMutex);
    const ULONGLONG target = g_virtualMs.load() + ms;
    for (;;) {
        Settle(lock);
        ULONGLONG next = target;
        for (const auto& s : g_sleepers)
            if (!s.woken && s.deadline < next) next = s.deadline;
        if (next > g_virtualMs.load()) g_virtualMs.store(next);
        WakeDue();
        if (next >= target) break;
    }
    Settle(lock);
}

// Another thread's sleep: until the clock reaches the deadline, the owner lets
// go of the clock, the stop is requested or the clock stands still too long.
void SleepOnClock(DWORD ms, const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(g_clockMutex);
    auto me = g_sleepers.emplace(g_sleepers.end());
    me->deadline = g_virtualMs.load() + ms;
    me->woken = false;
    // Asleep again under the same lock: the owner cannot move past the deadline
    // before it is known.
    t_running.ClearLocked();
    ULONGLONG seen = g_virtualMs.load();
    while (g_virtualMs.load() < me->deadline && g_owned.load() && g_virtual.load() && !g_stop.load()) {
        me->wake.wait_for(lock, std::chrono::milliseconds(kClockStallMs));
        if (done && done()) break;
        const ULONGLONG now = g_virtualMs.load();
        if (now == seen && now < me->deadline) break;
        seen = now;
    }
    const bool woken = me->woken;
    g_sleepers.erase(me);
    if (woken) {
        t_running.on = true;
        t_running.generation = g_generation;
    }
}

}  // namespace

void AdvanceVirtualTime(ULONGLONG ms) {
    if (IsOwner()) return OwnerAdvance(ms);
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        g_virtualMs.fetch_add(ms);
        WakeDue();
    }
}

void TakeVirtualClock() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_owner.store(std::this_thread::get_id());
    g_owned.store(true);
}

void ReleaseVirtualClock() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_owned.store(false);
    g_owner.store(std::thread::id());
    g_running = 0;
    ++g_generation;
    NotifySleepers();
}

std::thread StartThread(std::function<void()> body) {
    bool counted = false;
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_owned.load() && g_virtual.load()) {
            ++g_running;
            counted = true;
            generation = g_generation;
        }
    }
    try {
        return std::thread([body = std::move(body), counted, generation] {
            if (counted) {
                t_running.on = true;
                t_running.generation = generation;
            }
            body();
        });
    } catch (...) {
        if (counted) {
            std::lock_guard<std::mutex> lock(g_clockMutex);
            if (generation == g_generation && g_running > 0) --g_running;
            g_sleeperSettled.notify_all();
        }
        throw;
    }
}

int VirtualSleepers() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return static_cast<int>(g_sleepers.size());
}

void SleepVirtual(DWORD ms) {
    if (!g_owned.load() || IsOwner() || ms == 0) t_running.Clear();
    if (!g_owned.load()) {
        AdvanceVirtualTime(ms);
        std::this_thread::yield();
        return;
    }
    if (IsOwner()) {
        OwnerAdvance(ms);
        return;
    }
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    SleepOnClock(ms, nullptr);
}

bool Doze(DWORD ms, const std::function<bool()>& done) {
    if (done()) return true;
    if (g_virtual.load() && g_owned.load() && !IsOwner() && ms > 0) {
        SleepOnClock(ms, done);
        return done();
    }
    // Slices of 10 ms, so that the condition is seen soon on the real clock.
    while (ms > 0) {
        DWORD slice = ms < 10 ? ms : 10;
        ::Sleep(slice);
        ms -= slice;
        if (done()) return true;
    }
    return false;
}

namespace {
std::mutex g_listenerMutex;
std::list<std::pair<int, std::function<void()>>> g_listeners;
int g_nextListener = 0;
}  // namespace

void RequestStop() {
    g_stop.store(true);
    NotifyClock();
    std::lock_guard<std::mutex> lock(g_listenerMutex);
    for (auto& l : g_listeners) l.second();
}

int AddStopListener(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(g_listenerMutex);
    g_listeners.emplace_back(++g_nextListener, std::move(fn));
    return g_nextListener;
}

void RemoveStopListener(int id) {
    std::lock_guard<std::mutex> lock(g_listenerMutex);
    g_listeners.remove_if([id](const std::pair<int, std::function<void()>>& l) { return l.first == id; });
}
bool IsStopRequested() { return g_stop.load(); }
void ClearStopRequest() { g_stop.store(false); }

bool ReturnLargeBlocksToSystem() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) == 1;
#else
    return false;
#endif
}

}  // namespace crt

void Sleep(DWORD milliseconds) {
    if (crt::IsVirtualTime()) return crt::SleepVirtual(milliseconds);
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
