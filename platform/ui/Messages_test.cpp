/*
 * Exercises posting, blocking calls, timers and cursors with the test's main thread as the UI
 * thread. Worker threads make the calls, and nothing queued is delivered until the test pumps
 * events with ProcessEventsUntil. Pumping with a condition that is always false simply lets time
 * pass, to show that something does not happen. The services must already be bound to this thread.
 */
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/crt/Crt.h"

namespace {

// Logs each message and its wParam under a lock and returns wParam + lParam, so that a sender can
// check its answer.
struct Recorder : ui::MessageTarget {
    std::mutex m;
    std::vector<std::pair<UINT, WPARAM>> got;
    std::function<void(UINT, WPARAM)> onMessage;
    LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override {
        EXPECT_TRUE(ui::IsUiThread());
        {
            std::lock_guard<std::mutex> lock(m);
            got.emplace_back(message, w);
        }
        // Called after the lock is released, so a callback may use Count without a deadlock.
        if (onMessage) onMessage(message, w);
        return static_cast<LRESULT>(w) + l;
    }
    size_t Count(UINT message) {
        std::lock_guard<std::mutex> lock(m);
        size_t n = 0;
        for (auto& g : got) n += g.first == message;
        return n;
    }
};

}  // namespace

TEST(UiMessages, PostedMessagesArriveInOrderOnTheUiThread) {
    Recorder r;
    std::thread t([&] {
        for (WPARAM i = 0; i < 200; ++i) ui::PostMessage(r.GetSafeHwnd(), WM_APP + 100, i, 0);
    });
    // The thread is joined before any event is processed, so all 200 messages are waiting at once
    // and their order comes from the queue alone.
    t.join();
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return r.Count(WM_APP + 100) == 200; }, 30000));
    for (WPARAM i = 0; i < 200; ++i) EXPECT_EQ(r.got[i].second, i);
}

TEST(UiMessages, MessagesToADestroyedTargetAreDropped) {
    auto r = std::make_unique<Recorder>();
    HWND h = r->GetSafeHwnd();
    EXPECT_TRUE(ui::PostMessage(h, WM_COMMAND, 1400, 7));
    // The first message is still queued here. Its delivery looks the handle up again, finds
    // nothing and drops it.
    r.reset();  // destroyed before delivery
    EXPECT_FALSE(ui::PostMessage(h, WM_COMMAND, 1400, 7));
    ui::ProcessEventsUntil([] { return false; }, 50);  // nothing may crash
    EXPECT_EQ(ui::FromHandle(h), nullptr);
}

TEST(UiMessages, InvokeWaitsForTheUiThreadAndGivesUpOnStop) {
    Recorder r;
    std::atomic<LRESULT> result{0};
    std::atomic<bool> finished{false};
    std::thread t([&] {
        result = ui::SendMessage(r.GetSafeHwnd(), WM_USER, 40, 2);
        finished = true;
    });
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return finished.load(); }, 30000));
    t.join();
    // The recorder returns wParam + lParam, 40 + 2, which shows that the handler's result travels
    // back to the waiting thread.
    EXPECT_EQ(result.load(), 42);

    // The UI thread does not process events: the caller must give up on the stop.
    std::atomic<bool> ran{false}, returned{false}, answer{true};
    std::thread blocked([&] {
        answer = ui::Invoke([&] { ran = true; });
        returned = true;
    });
    // This thread sleeps without pumping, so the call cannot start and the worker has to keep
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    crt::RequestStop();
    blocked.join();
    // Cleared before anything else runs, or later blocking calls from other threads would give up
    // as well.
    crt::ClearStopRequest();
    EXPECT_FALSE(answer.load());
    // The cancelled call is still in the queue; pumping takes it out and lets it see that it was
    // cancelled.
    ui::ProcessEventsUntil([] { return false; }, 30);
    EXPECT_FALSE(ran.load()) << "a cancelled call must not run later";
}

TEST(UiTimers, SetRestartKillFromAnyThread) {
    Recorder r;
    HWND h = r.GetSafeHwnd();
    std::thread([&] { EXPECT_EQ(ui::SetTimer(h, 600, 10), 600u); }).join();
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return r.Count(WM_TIMER) >= 3; }, 30000));

    // Re-setting the same id restarts it with the new period: no tick for a while.
    ui::SetTimer(h, 600, 100000);
    size_t before = r.Count(WM_TIMER);
    ui::ProcessEventsUntil([] { return false; }, 60);
    EXPECT_EQ(r.Count(WM_TIMER), before);

    // A kill from another thread stops ticks that are already due.
    ui::SetTimer(h, 600, 1);
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return r.Count(WM_TIMER) > before; }, 30000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // ticks pile up
    std::thread([&] { EXPECT_TRUE(ui::KillTimer(h, 600)); }).join();
    // No events are processed between the kill and this count, so a tick that was already due
    // would show up as a difference below.
    size_t killed = r.Count(WM_TIMER);
    ui::ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(r.Count(WM_TIMER), killed);
    EXPECT_FALSE(ui::KillTimer(h, 600));
    for (auto& g : r.got) {
        if (g.first == WM_TIMER) {
            EXPECT_EQ(g.second, 600u);
        }
    }
}

// Each timer kills itself from its own first tick, so two timers give exactly two ticks. The
// target is then destroyed with a third timer still set, and its handle must refuse a new one.
TEST(UiTimers, KillInsideTheTickAndDestroyWithRunningTimers) {
    auto r = std::make_unique<Recorder>();
    HWND h = r->GetSafeHwnd();
    r->onMessage = [h](UINT m, WPARAM id) {
        if (m == WM_TIMER) ui::KillTimer(h, id);
    };
    ui::SetTimer(h, 1, 1);
    ui::SetTimer(h, 2, 1);
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return r->Count(WM_TIMER) >= 2; }, 30000));
    ui::ProcessEventsUntil([] { return false; }, 30);
    EXPECT_EQ(r->Count(WM_TIMER), 2u);
    ui::SetTimer(h, 3, 1);
    r.reset();
    ui::ProcessEventsUntil([] { return false; }, 30);
    EXPECT_EQ(ui::SetTimer(h, 4, 1), 0u);
}

TEST(UiCursor, ChoiceReachesTheWindowLayerOnTheUiThread) {
    std::atomic<int> applied{0};
    ui::SetCursorApplier([&](HCURSOR c) {
        EXPECT_TRUE(ui::IsUiThread());
        applied = ui::StandardCursorId(c);
    });
    HCURSOR hand = ui::LoadStandardCursor(ui::CursorHand);
    ASSERT_NE(hand, nullptr);
    // From another thread the change is queued: GetCursor already gives the hand, but the applier
    // runs only once events are processed.
    std::thread([&] { ui::SetCursor(hand); }).join();
    EXPECT_EQ(ui::GetCursor(), hand);
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return applied.load() == ui::CursorHand; }, 30000));
    // On the UI thread the applier is called directly, so the result can be checked without
    // pumping.
    ui::SetCursor(ui::LoadStandardCursor(ui::CursorArrow));
    EXPECT_EQ(applied.load(), ui::CursorArrow);
    // The applier refers to a local of this test, so it must be removed before the test returns.
    ui::SetCursorApplier(nullptr);
}
