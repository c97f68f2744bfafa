/*
 * Carries messages, timer ticks and cursor changes from any thread to the UI thread. Work goes
 * into a locked queue and a Qt event wakes the dispatcher, which runs one item per event. Handles
 * are looked up again at delivery, so a target that has gone simply gets nothing. Timers live as
 * QTimers on the UI thread, while a generation table shared by all threads decides whether a tick
 * still counts. InitializeUiThread must come first; until then Post and SetTimer fail.
 */
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/crt/Crt.h"

// A cursor handle is the address of one of these, so two picture cursors with the same id of 0 are
// still different cursors.
struct HCURSOR__ {
    int standardId;
};

namespace ui {
namespace {

std::mutex g_handleMutex;
std::unordered_map<HWND, MessageTarget*> g_targets;
// Handles only count upwards and are not handed out again, so a stale one does not reach a newer
// target. Guarded by g_handleMutex.
uintptr_t g_nextHandle = 0x10000;

// Work posted to the UI thread waits in our own queue, under a lock that
// ThreadSanitizer sees; Qt's event queue (which it cannot see into) carries only
// a knock per item, an event Qt itself copies from a template, so that nothing
// our code touches crosses between threads inside Qt.
std::mutex g_postMutex;
std::deque<std::function<void()>> g_posted;
const QEvent::Type kKnock = static_cast<QEvent::Type>(QEvent::registerEventType());
QEvent* g_knock = nullptr;  // the template, made on the UI thread

// Takes the front item under the lock but runs it after letting go, so the function can itself
// post more work without a deadlock.
void RunOnePosted() {
    std::function<void()> fn;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        if (g_posted.empty()) return;
        fn = std::move(g_posted.front());
        g_posted.pop_front();
    }
    fn();
}

class Dispatcher : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* e) override {
        if (e->type() != kKnock) return QObject::event(e);
        RunOnePosted();
        return true;
    }
};

std::atomic<QObject*> g_dispatcher{nullptr};

// Timer generations, guarded by g_timerMutex: a tick is delivered only while the
// generation it was started with is still the current one, so KillTimer takes
// effect at once on every thread.
typedef std::pair<HWND, UINT_PTR> TimerKey;
std::mutex g_timerMutex;
std::map<TimerKey, uint64_t> g_timerGeneration;
// One counter serves all timers, so a timer killed and set again never gets its old generation
// back.
uint64_t g_nextGeneration = 1;

struct UiTimer {
    QTimer* timer = nullptr;
    uint64_t generation = 0;
};
std::map<TimerKey, UiTimer> g_uiTimers;  // UI thread only

HCURSOR__ g_arrow{CursorArrow}, g_wait{CursorWait}, g_upArrow{CursorUpArrow}, g_hand{CursorHand};
std::atomic<HCURSOR> g_cursor{&g_arrow};
std::mutex g_cursorMutex;
std::function<void(HCURSOR)> g_cursorApplier;

// Compares the generation the QTimer was armed with to the current one and drops the tick if they
// differ. The lock is released before OnMessage, because handlers may call SetTimer or KillTimer,
// which take it again.
void DeliverTick(TimerKey key) {
    auto it = g_uiTimers.find(key);
    if (it == g_uiTimers.end()) return;
    {
        std::lock_guard<std::mutex> lock(g_timerMutex);
        auto gen = g_timerGeneration.find(key);
        if (gen == g_timerGeneration.end() || gen->second != it->second.generation) return;
    }
    if (MessageTarget* target = FromHandle(key.first)) target->OnMessage(WM_TIMER, key.second, 0);
}

// May run well after the SetTimer that asked for it. If generations 5 and 6 are set for one key
// before either start runs, the start for 5 returns here and only 6 arms the timer.
void StartUiTimer(TimerKey key, uint64_t generation, UINT periodMs) {
    {
        std::lock_guard<std::mutex> lock(g_timerMutex);
        auto gen = g_timerGeneration.find(key);
        if (gen == g_timerGeneration.end() || gen->second != generation) return;  // superseded
    }
    // A second set reuses the QTimer, whose start() restarts it with the new period; connecting
    // again would deliver each tick twice.
    UiTimer& t = g_uiTimers[key];
    if (!t.timer) {
        t.timer = new QTimer(g_dispatcher.load());
        QObject::connect(t.timer, &QTimer::timeout, [key] { DeliverTick(key); });
    }
    t.generation = generation;
    t.timer->start(static_cast<int>(periodMs));
}

void StopUiTimer(TimerKey key) {
    {
        std::lock_guard<std::mutex> lock(g_timerMutex);
        // The newer set owns the QTimer now. Until its start runs, the old timer may still fire,
        // but DeliverTick drops those ticks because the generations differ.
        if (g_timerGeneration.count(key)) return;  // set again after the kill
    }
    auto it = g_uiTimers.find(key);
    if (it == g_uiTimers.end()) return;
    // Killing from inside the tick is common: the timer may be emitting right now.
    it->second.timer->stop();
    it->second.timer->deleteLater();
    g_uiTimers.erase(it);
}

}  // namespace

MessageTarget::MessageTarget() {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    m_hwnd = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 16;
    g_targets[m_hwnd] = this;
}

MessageTarget::~MessageTarget() {
    {
        std::lock_guard<std::mutex> lock(g_handleMutex);
        g_targets.erase(m_hwnd);
    }
    // Removing the generations also cancels starts that are still queued for this handle:
    // StartUiTimer finds no entry and creates nothing.
    std::lock_guard<std::mutex> lock(g_timerMutex);
    for (auto it = g_timerGeneration.begin(); it != g_timerGeneration.end();)
        it = it->first.first == m_hwnd ? g_timerGeneration.erase(it) : std::next(it);
    // g_uiTimers has no lock and belongs to the UI thread, so no other thread may touch it here.
    if (IsUiThread()) {
        for (auto it = g_uiTimers.begin(); it != g_uiTimers.end();) {
            if (it->first.first == m_hwnd) {
                it->second.timer->stop();
                it->second.timer->deleteLater();
                it = g_uiTimers.erase(it);
            } else {
                ++it;
            }
        }
    }
}

MessageTarget* FromHandle(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = g_targets.find(hwnd);
    return it == g_targets.end() ? nullptr : it->second;
}

void InitializeUiThread() {
    if (g_dispatcher.load()) return;
    // The template must exist before g_dispatcher is stored, because Post clones it as soon as it
    // sees a dispatcher. A second call changes nothing.
    g_knock = new QEvent(kKnock);
    QObject* d = new Dispatcher(QCoreApplication::instance());
    g_dispatcher.store(d);
}

// False on every thread until InitializeUiThread has run.
bool IsUiThread() {
    QObject* d = g_dispatcher.load();
    return d && QThread::currentThread() == d->thread();
}

bool Post(std::function<void()> fn) {
    QObject* d = g_dispatcher.load();
    if (!d) return false;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        // The item goes in before its event is posted, so an event finds work waiting. Events are
        // not tied to items: each runs whatever is at the front, which keeps the queue's order
        // even when several threads post.
        g_posted.push_back(std::move(fn));
    }
    QCoreApplication::postEvent(d, g_knock->clone());
    return true;
}

bool Invoke(const std::function<void()>& fn) {
    if (IsUiThread()) {
        fn();
        return true;
    }
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool started = false, done = false, cancelled = false;
    };
    // Shared, because a caller that gives up returns while the queued function still holds the
    // state. That function refers to fn, which may be gone by then, so it must check cancelled
    // before touching it.
    auto st = std::make_shared<State>();
    bool posted = Post([st, &fn] {
        {
            // Starting and cancelling are decided under the same mutex, so only one of them can
            // win; once started is set, the caller stays until fn has finished.
            std::lock_guard<std::mutex> lock(st->m);
            if (st->cancelled) return;
            st->started = true;
        }
        fn();
        std::lock_guard<std::mutex> lock(st->m);
        st->done = true;
        st->cv.notify_all();
    });
    if (!posted) return false;
    std::unique_lock<std::mutex> lock(st->m);
    while (!st->done) {
        // Once fn runs it is the UI side's business to end it on a stop (modal loops do).
        if (!st->started && crt::IsStopRequested()) {
            st->cancelled = true;
            return false;
        }
        // A stop request does not signal this condition variable, so the wait wakes every 20 ms to
        // look for one.
        st->cv.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Checked here to tell the caller about a dead handle, and again at delivery, since the target
    // may be destroyed in between.
    if (!FromHandle(hwnd)) return FALSE;
    return Post([=] {
               if (MessageTarget* t = FromHandle(hwnd)) t->OnMessage(message, wParam, lParam);
           })
               ? TRUE
               : FALSE;
}

// The result stays 0 when the target is gone or Invoke gives up, so a 0 from the handler looks the
// same.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    Invoke([&] {
        if (MessageTarget* t = FromHandle(hwnd)) result = t->OnMessage(message, wParam, lParam);
    });
    return result;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT periodMs) {
    if (!FromHandle(hwnd) || !g_dispatcher.load()) return 0;
    TimerKey key(hwnd, id);
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(g_timerMutex);
        generation = g_nextGeneration++;
        // Replacing the generation at once silences ticks of the previous period, even when the
        // restart itself has to wait in the queue.
        g_timerGeneration[key] = generation;
    }
    if (IsUiThread())
        StartUiTimer(key, generation, periodMs);
    else
        Post([=] { StartUiTimer(key, generation, periodMs); });
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    TimerKey key(hwnd, id);
    {
        std::lock_guard<std::mutex> lock(g_timerMutex);
        // This erase is what ends delivery; stopping the QTimer afterwards is cleanup that may
        // happen later on the UI thread. FALSE means no such timer was set.
        if (!g_timerGeneration.erase(key)) return FALSE;
    }
    if (IsUiThread())
        StopUiTimer(key);
    else
        Post([=] { StopUiTimer(key); });
    return TRUE;
}

HCURSOR LoadStandardCursor(int id) {
    switch (id) {
        case CursorArrow: return &g_arrow;
        case CursorWait: return &g_wait;
        case CursorUpArrow: return &g_upArrow;
        case CursorHand: return &g_hand;
        default: return nullptr;
    }
}

// The applier runs only when the choice really changes. It is copied under the lock and called
// outside it, so it may itself call SetCursor.
HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_cursor.exchange(cursor);
    if (old != cursor) {
        std::function<void(HCURSOR)> apply;
        {
            std::lock_guard<std::mutex> lock(g_cursorMutex);
            apply = g_cursorApplier;
        }
        if (apply) {
            if (IsUiThread())
                apply(cursor);
            else
                Post([apply, cursor] { apply(cursor); });
        }
    }
    return old;
}

HCURSOR GetCursor() { return g_cursor.load(); }

void SetCursorApplier(std::function<void(HCURSOR)> apply) {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    g_cursorApplier = std::move(apply);
}

int StandardCursorId(HCURSOR cursor) { return cursor ? cursor->standardId : 0; }

HCURSOR NewPictureCursor() {
    // Never freed: handles may be held anywhere until the end.
    static std::mutex m;
    static auto* pool = new std::deque<HCURSOR__>;
    std::lock_guard<std::mutex> lock(m);
    // A deque keeps its elements in place when it grows at the end, so addresses handed out
    // earlier stay valid; a vector would move them.
    pool->push_back(HCURSOR__{0});
    return &pool->back();
}

bool ProcessEventsUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // timeout of 0.
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace ui
