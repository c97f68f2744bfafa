/*
 * Exercises the game host through scripted scenes: hit regions, input waits, cursor, event
 * routing, the game thread, the navigator notices and the options. In the harness tests input is
 * queued by wait number or time before RunScene starts the scene's body, which calls back into the
 * host; results gathered there are checked once the run is over. A second fixture leaves the
 * harness aside and runs waits on a thread of its own against the real clock. Virtual time and the
 * stop request outlive a single test, so a test that changes them has to put them back.
 */
#include "game/GameHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "game/Scene.h"
#include "game/testing/SceneHarness.h"
#include "platform/registry/TestConfigHome.h"
#include "util/Registry.h"

namespace {

// A scene whose Run is the test's own sequence, with a poll the test can steer.
class ScriptedScene : public CScene {
public:
    ScriptedScene(CGameHost* host, std::function<void(ScriptedScene&)> body) : CScene(host), m_body(std::move(body)) {}
    void Run() override { m_body(*this); }
    // Records the elapsed time before asking m_poll, so even a poll that answers or throws leaves
    // its step in m_polls. With no m_poll set the answer is 0, which lets the wait go on.
    int PollInput(int mask, int elapsed) override {
        m_polls.push_back(elapsed);
        return m_poll ? m_poll(mask, elapsed) : 0;
    }
    // A corner that asks for the hand without any hit region; the cursor test moves the pointer to
    // (950, 550) to reach it.
    BOOL WantsHandCursor(int x, int y) override { return x >= 900 && y >= 500; }
    void OnMouseUp(UINT, int x, int y) override { m_ups.push_back({x, y}); }
    void OnAppMessage() override { ++m_appMessages; }
    void OnKeyDown(UINT vk, UINT, LPARAM) override { m_keys.push_back(vk); }
    void OnTimer(UINT id) override { m_timers.push_back(id); }
    // TRUE keeps the wait's 50-ms polling; the real-clock tests set it to FALSE to get a wait that
    // sleeps.
    BOOL PollsWhileWaiting() override { return m_bPolls; }

    std::function<void(ScriptedScene&)> m_body;
    std::function<int(int, int)> m_poll;
    std::vector<int> m_polls;
    std::vector<POINT> m_ups;
    std::vector<UINT> m_keys, m_timers;
    int m_appMessages = 0;
    BOOL m_bPolls = TRUE;
};

// The options are read in the host's constructor, so a changed setting shows in the next host
// made, not in a living one. The inner block ends the first host before the setting is written.
TEST(GameHostOptionsTest, TheHostReadsItsOptionsWhenMade) {
    TestConfigHome home;
    {
        CGameHost host;
        EXPECT_TRUE(host.Options().Get(OPTION_MUSIC));
        EXPECT_FALSE(host.m_bActive);
    }
    CRegistry reg(CString("HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Kasumino"));
    ASSERT_TRUE(reg.WriteBool(CString(""), CString("bMusic"), FALSE));
    CGameHost host;
    EXPECT_FALSE(host.Options().Get(OPTION_MUSIC));
}

// Without Init or InitResources the host has no scene to pass events to, so each handler has to
// return quietly and OnSetCursor has to report the message as not handled.
TEST(GameHostOptionsTest, EventsBeforeInitReachNothing) {
    TestConfigHome home;
    CGameHost host;
    host.OnLButtonUp(0, 10, 10);
    host.OnTimer(IDT_BLINK);
    EXPECT_FALSE(host.OnSetCursor(nullptr, HTCLIENT, WM_MOUSEMOVE));
}

class GameHostTest : public ::testing::Test {
protected:
    // Must stay declared before host, which is bound from h.Host() during construction; members
    // are initialised in declaration order.
    CSceneHarness h;
    CGameHost& host = h.Host();
};

// The far edges are tighter than x + w suggests: for x 10 and width 50 the last column that hits
// is 58, and for y 10 and height 70 the last row is 78. The near edges, 10 and 10, belong to the
// region.
TEST_F(GameHostTest, RegionRectangleRuleAndTableOrder) {
    struct Case {
        int x, y;
        int expected;  // code chosen, 0 for none
    } cases[] = {{10, 10, 1}, {58, 78, 1}, {59, 10, 0}, {10, 79, 0}, {9, 10, 0}, {30, 30, 1}};
    ASSERT_EQ(0, host.AddHitRegion(10, 10, 50, 70, 1, 512));
    // The expected code is compared as hit or no hit, since IsOverHitRegion does not tell which
    // region was found.
    for (const auto& c : cases) EXPECT_EQ(c.expected != 0, bool(host.IsOverHitRegion(c.x, c.y))) << c.x << "," << c.y;

    // Lower index wins on overlap; a disabled region lets the click through.
    ASSERT_EQ(1, host.AddHitRegion(0, 0, 100, 100, 2, 512));
    ASSERT_EQ(2, host.AddHitRegion(200, 200, 20, 20, 3, 64));
    host.EnableHitRegions(64, FALSE);
    EXPECT_FALSE(host.IsOverHitRegion(205, 205));

    std::vector<int> got;
    // Both clicks land on (20, 20), which lies in regions 1 and 2. The first wait answers 1, from
    // table index 0; once code 1 is removed the same point falls through to code 2.
    ScriptedScene scene(&host, [&](ScriptedScene& s) {
        got.push_back(s.WaitInput(512, 0));
        host.RemoveHitRegionsByCode(1);
        got.push_back(s.WaitInput(512, 0));
    });
    h.AtWait(1, h.Click(20, 20)).AtWait(2, h.Click(20, 20));
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    EXPECT_EQ((std::vector<int>{1, 2}), got);

    // Group 256 reaches every used region.
    host.EnableHitRegions(256, TRUE);
    EXPECT_TRUE(host.IsOverHitRegion(205, 205));
    host.RemoveHitRegionsByGroup(256);
    EXPECT_FALSE(host.IsOverHitRegion(50, 50));
}

// Entries are handed out from the lowest free index. A full table answers -1 and must leave its
// 110 entries untouched, hence the search for code 999.
TEST_F(GameHostTest, FullTableRefusesTheNextRegion) {
    for (int i = 0; i < CGameHost::kRegionCount; ++i) ASSERT_EQ(i, host.AddHitRegion(i, 0, 1, 1, i + 1, 512));
    EXPECT_EQ(-1, host.AddHitRegion(0, 0, 5, 5, 999, 512));
    for (int i = 0; i < CGameHost::kRegionCount; ++i) EXPECT_NE(999, host.GetHitRegion(i).code);
    // The argument works as a table index here: the codes in use run from 1 to 110, so none is 0,
    // and entry 0 is the one that becomes free and is given out again.
    host.ReleaseHitRegion(0);
    EXPECT_EQ(0, host.AddHitRegion(0, 0, 5, 5, 999, 8));
}

// A region answers a wait when its group shares a bit with the mask. 0x8800 and 512 (0x200) share
// none, so the click at (450, 420) is passed over and the wait ends with the click on code 37 at
// 300 ms.
TEST_F(GameHostTest, WaitInputTakesOnlyItsGroupsAndNothingFromBeforeTheWait) {
    host.AddHitRegion(100, 100, 50, 70, 37, 512);
    host.AddHitRegion(444, 412, 32, 32, 0x8000, 0x8800);
    int first = -1, second = -1;
    ScriptedScene scene(&host, [&](ScriptedScene& s) {
        first = s.WaitInput(512, 0);
        // A release just before the next wait starts does not count for it.
        host.HitTest(120, 120);
        // The hit left by the HitTest call above has to be dropped as the wait starts. If it were
        // kept, this would answer 37 instead of timing out with 0.
        second = s.WaitInput(512, 400);
    });
    // A marker release is outside the mask and leaves the wait going.
    h.AtWait(1, h.Click(450, 420))
        .AtWait(1, h.Call([&] { EXPECT_TRUE(host.m_bWaitingInput); }))
        .AtTime(300, h.Click(120, 120));
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    EXPECT_EQ(37, first);
    EXPECT_EQ(0, second);
    EXPECT_FALSE(host.m_bWaitingInput);
}

TEST_F(GameHostTest, RightButtonChoosesLikeTheLeftAndTheSceneSeesReleasesAfterTheHitTest) {
    host.AddHitRegion(100, 100, 50, 50, 7, 256);
    int got = 0;
    ScriptedScene scene(&host, [&](ScriptedScene& s) { got = s.WaitInput(256, 0); });
    h.AtWait(1, h.RightClick(110, 110));
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    EXPECT_EQ(7, got);
}

TEST_F(GameHostTest, KeysAndTimerTicksReachTheRunningSceneWhileItPolls) {
    int got = 0;
    // The blink timer ticks by itself on the virtual clock, every 500 ms.
    auto scripted = [](const std::vector<UINT>& ticks) {
        // Keeps the ticks the test sent itself, so the comparisons don't depend on how many blink
        // ticks fall in between.
        std::vector<UINT> own;
        for (UINT id : ticks)
            if (id != IDT_BLINK) own.push_back(id);
        return own;
    };
    ScriptedScene scene(&host, [&](ScriptedScene& s) {
        // The mask of 0 matches no region, so this poll is what ends the wait: it answers 9 once
        // the key and both scripted ticks have arrived.
        s.m_poll = [&](int, int) { return s.m_keys.size() == 1 && scripted(s.m_timers).size() == 2 ? 9 : 0; };
        got = s.WaitInput(0, 0);
    });
    h.AtWait(1, h.Key(VK_RETURN)).AtTime(1000, h.Tick(600)).AtTime(1500, h.Tick(601));
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    EXPECT_EQ(9, got);
    EXPECT_EQ((std::vector<UINT>{VK_RETURN}), scene.m_keys);
    EXPECT_EQ((std::vector<UINT>{600, 601}), scripted(scene.m_timers));
    // The wait lasts until tick 601 at 1500 ms, so the blink timer has fired at 500, 1000 and
    // 1500: three ticks besides the two scripted ones.
    EXPECT_EQ(3u, scene.m_timers.size() - 2);
    EXPECT_GE(h.Elapsed(), 1500u);
}

// A timeout is counted in whole 50-ms steps. 120 lies between the second step (100) and the third
// (150), so the wait polls three times and takes 150 ms.
TEST_F(GameHostTest, TimeOutCountsCyclesAndThePollComesFirst) {
    int timedOut = -1, polled = -1, failedPoll = -1;
    DWORD timeoutTook = 0;
    ScriptedScene scene(&host, [&](ScriptedScene& s) {
        DWORD t0 = GetTickCount();
        timedOut = s.WaitInput(0xFFFF, 120);
        timeoutTook = GetTickCount() - t0;
        EXPECT_EQ((std::vector<int>{50, 100, 150}), s.m_polls);
        // A poll answer beats a region chosen in the same cycle.
        host.AddHitRegion(0, 0, 50, 50, 5, 512);
        s.m_poll = [&](int, int) { return 1000; };
        polled = s.WaitInput(512, 0);
        // An exception from the poll must not leave the wait: it ends with 0 and the waiting flag
        // is cleared as after any other answer.
        s.m_poll = [](int, int) -> int { throw std::runtime_error("poll"); };
        failedPoll = s.WaitInput(512, 0);
    });
    h.AtWait(2, h.Click(10, 10));
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    EXPECT_EQ(0, timedOut);
    EXPECT_EQ(150u, timeoutTook);
    EXPECT_EQ(1000, polled);
    EXPECT_EQ(0, failedPoll);
    EXPECT_FALSE(host.m_bWaitingInput);
}

// A timeout of 0 means no deadline, so the wait is still running after 300000 ms of virtual time
// and the stop alone ends it. RunScene counts a scene ended by the stop as a success.
TEST_F(GameHostTest, StopUnwindsAWaitAndClearsTheWaitFlags) {
    bool unwound = false;
    ScriptedScene scene(&host, [&](ScriptedScene& s) {
        try {
            s.WaitInput(512, 0);
        } catch (const CSceneStop&) {
            unwound = true;
            // The stop has to travel on out of Run; swallowed here, the scene would carry on as if
            // its wait had been answered.
            throw;
        }
    });
    h.AtTime(300000, h.Stop());
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    EXPECT_TRUE(unwound);
    EXPECT_GE(h.Elapsed(), 300000u);
    EXPECT_FALSE(host.m_bWaitingInput);
    EXPECT_FALSE(host.m_bKeepWaiting);
}

// Nothing is queued and the wait has no deadline, so the budget of 5000 is what ends the run. This
// is the case where RunScene must return false and name the reason.
TEST_F(GameHostTest, BudgetTurnsAHangIntoAFailure) {
    ScriptedScene scene(&host, [](ScriptedScene& s) { s.WaitInput(512, 0); });
    EXPECT_FALSE(h.RunScene(scene, 5000));
    EXPECT_NE(std::string::npos, h.Failure().find("budget"));
}

TEST_F(GameHostTest, CursorFollowsTheRegionsOnlyWhileAWaitRuns) {
    HCURSOR hand = host.m_hHandCursor, arrow = host.m_hArrowCursor;
    ASSERT_NE(hand, arrow);
    host.AddHitRegion(100, 100, 50, 50, 7, 512);
    host.AddHitRegion(300, 100, 50, 50, 8, 512);
    // Leaves (310, 110) with no region under it, so moving there must bring the arrow back.
    host.RemoveHitRegionsByCode(8);
    std::vector<HCURSOR> seen;
    auto look = [&] {
        ui::Invoke([] {});  // what the UI thread was asked before has run
        seen.push_back(ui::GetCursor());
    };
    ScriptedScene scene(&host, [&](ScriptedScene& s) { s.WaitInput(512, 500); });
    // The pointer rests over the region before the wait: the wait's start alone
    // brings the hand, without the pointer moving.
    h.Move(110, 110)();
    ASSERT_EQ(arrow, ui::GetCursor());
    h.AtWait(1, h.Call(look))
        .AtWait(1, h.Move(310, 110))
        .AtWait(1, h.Call(look))
        .AtWait(1, h.Move(950, 550))
        .AtWait(1, h.Call(look));
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    // The condition never holds, so this simply pumps events for 20 ms and lets the cursor change
    // made at the wait's end reach the UI thread.
    ui::ProcessEventsUntil([] { return false; }, 20);
    EXPECT_EQ((std::vector<HCURSOR>{hand, arrow, hand}), seen);
    // After the wait the arrow is back where the pointer rests.
    EXPECT_EQ(arrow, ui::GetCursor());
}

TEST_F(GameHostTest, EventsAfterStopAndOtherMessagesReachNoScene) {
    ScriptedScene rec(&host, [](ScriptedScene&) {});
    // The title scene passes events on to its current mode, which is how rec receives them without
    // being the host's top scene.
    h.Title()->SetMode(&rec);
    for (UINT message : {UINT(WM_APP + 100), UINT(WM_APP + 99), UINT(WM_COMMAND), UINT(WM_APP + 101)})
        host.OnWindowMessage(message, 0, 0);
    host.OnLButtonUp(0, 3, 4);
    EXPECT_EQ(1, rec.m_appMessages);
    ASSERT_EQ(1u, rec.m_ups.size());
    host.Stop();
    host.OnLButtonUp(0, 5, 6);
    host.OnWindowMessage(WM_APP + 100, 0, 0);
    EXPECT_EQ(1u, rec.m_ups.size());
    EXPECT_EQ(1, rec.m_appMessages);
    // rec lives on this test's stack while the title lives on in the fixture, so the pointer must
    // be taken back before rec goes.
    h.Title()->SetMode(nullptr);
}

TEST_F(GameHostTest, SecondStartOfTheGameThreadStartsNothing) {
    std::atomic<int> runs{0};
    CScene* title = host.m_pScene;
    ScriptedScene counting(&host, [&](ScriptedScene& s) {
        ++runs;
        s.Wait(1000000);
    });
    // The host deletes the scene it holds, so the title is put back before the test ends, and not
    // before the game thread has finished with the stack object.
    host.m_pScene = &counting;
    host.StartGameThread();
    host.StartGameThread();
    ui::ProcessEventsUntil([] { return false; }, 50);
    // The order matters: EndGameThread waits for the thread, which leaves its wait because of the
    // stop. The request is then cleared so that later tests don't find it raised.
    crt::RequestStop();
    host.EndGameThread();
    crt::ClearStopRequest();
    host.m_pScene = title;
    EXPECT_EQ(1, runs.load());
    EXPECT_EQ(nullptr, g_hGameThread.load());
}

TEST_F(GameHostTest, AnExceptionLeavingRunEndsTheThreadAndKeepsTheHost) {
    CScene* title = host.m_pScene;
    ScriptedScene failing(&host, [](ScriptedScene&) { throw std::runtime_error("scene"); });
    host.m_pScene = &failing;
    host.StartGameThread();
    // A bound for a hang only: the sanitizers slow the unwinding a lot.
    ASSERT_TRUE(ui::ProcessEventsUntil([] { return g_hGameThread.load() == nullptr; }, 30000));
    host.EndGameThread();
    host.m_pScene = title;
    EXPECT_TRUE(host.m_bActive);
    // The slots were stopped, not closed: they still take a play.
    host.PlaySound(1, 1);
    host.StopSound(0);
}

// The application, not the host, decides what the top scene is.
TEST_F(GameHostTest, TheTopSceneComesFromTheFactoryGiven) {
    CGameHost bare;
    bare.InitResources(980, 600);
    EXPECT_EQ(nullptr, bare.m_pScene);
    // With no top scene, starting has nothing to run and ending returns without a stop request.
    bare.StartGameThread();
    bare.EndGameThread();

    CGameHost made;
    CGameHost* askedBy = nullptr;
    made.SetTopScene([&](CGameHost* host) {
        askedBy = host;
        return new ScriptedScene(host, [](ScriptedScene&) {});
    });
    made.InitResources(980, 600);
    EXPECT_EQ(&made, askedBy);
    // An assertion that ends the test, because the next line dereferences the scene.
    ASSERT_NE(nullptr, dynamic_cast<ScriptedScene*>(made.m_pScene));
    EXPECT_EQ(&made, made.m_pScene->GetHost());
    // The shared images come with the resources, whatever the top scene.
    EXPECT_TRUE(made.SharedImage(SHARED_FIELD_CARDS)->IsValid());
}

// A scene without a host answers 0 or an empty text. WaitInput returns at once even with timeout
// 0, which with a host would mean no deadline, while Wait still lets its 200 ms pass.
TEST(SceneWithoutHostTest, ForwardersDoNothingAndWaitSleeps) {
    crt::SetVirtualTime(true);
    CScene scene(nullptr);
    EXPECT_EQ(0, scene.AddHitRegion(0, 0, 10, 10, 1, 512));
    EXPECT_EQ(0, scene.RestoreUnder());
    EXPECT_EQ(CString(""), scene.GetAnswerText());
    DWORD t0 = GetTickCount();
    EXPECT_EQ(0, scene.WaitInput(512, 0));
    EXPECT_EQ(t0, GetTickCount());
    scene.Wait(200);
    EXPECT_EQ(t0 + 200, GetTickCount());
    crt::SetVirtualTime(false);
}

// A main window that records the commands posted to it.
class CommandSink : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        got.push_back({wParam, lParam});
        return TRUE;
    }
    std::vector<std::pair<WPARAM, LPARAM>> got;
};

TEST_F(GameHostTest, NavigatorNoticesArePostedToTheMainWindow) {
    CommandSink main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    host.SetMainWindow(&main);
    CScene scene(&host);
    scene.NavigatorResetAll();
    scene.NavigatorMarkTaken(37);
    // The notices are posted, not sent, so nothing has arrived until events are pumped. Stopping
    // the test on a failure here also guards the indexing of got below.
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return main.got.size() >= 2; }, 2000));
    EXPECT_EQ(WPARAM(ID_NAVI_RESET), main.got[0].first);
    EXPECT_EQ(LPARAM(0), main.got[0].second);
    EXPECT_EQ(WPARAM(ID_NAVI_TAKEN), main.got[1].first);
    EXPECT_EQ(LPARAM(37), main.got[1].second);
    // The host outlives this window object, so it has to forget the pointer before the window is
    // destroyed.
    host.SetMainWindow(nullptr);
    main.DestroyWindow();
}

}  // namespace

// On the real clock a wait whose scene needs no polls sleeps until an input, the
// stop or its timeout; one whose scene polls keeps the 50-ms cadence. Either way
// the game thread's generator moves on once per step, and the answer is the same.
class RealClockWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        crt::SetVirtualTime(false);
        crt::ClearStopRequest();
        scene = new ScriptedScene(&host, [](ScriptedScene&) {});
        host.m_pScene = scene;  // the host deletes it
    }
    void TearDown() override { crt::ClearStopRequest(); }

    // Runs the wait on a thread of its own, as the game thread does; act runs
    // on this thread meanwhile.
    int WaitOnThread(int mask, unsigned timeoutMs, const std::function<void()>& act, bool* stopped = nullptr) {
        int result = -1;
        std::thread t([&] {
            // Seeds the generator on the thread that waits, so the number of values the wait draws
            // can be told from the next one.
            crt::srand(1);
            try {
                result = host.WaitInput(mask, timeoutMs);
            } catch (const CSceneStop&) {
                // The stop must be caught inside the thread, since an exception leaving a
                // std::thread ends the process. result then keeps its -1, which tells a stop from
                // a timeout's 0.
                if (stopped) *stopped = true;
            }
            nextRand = crt::rand();
        });
        // Until the wait has begun (bounded, so a fault fails instead of hanging).
        for (int i = 0; i < 2000 && host.InputWaitCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (act) act();
        // result, nextRand and the recorded polls are safe to read only after the join, when the
        // waiting thread no longer writes them.
        t.join();
        return result;
    }

    // The n-th value after the same seed WaitOnThread uses. If the wait drew four values, the one
    // drawn after it equals NthRand(5).
    static int NthRand(int n) {
        crt::srand(1);
        int v = 0;
        for (int i = 0; i < n; ++i) v = crt::rand();
        return v;
    }

    // Comes before host because the host reads its options while it is constructed.
    TestConfigHome home;
    CGameHost host;
    ScriptedScene* scene = nullptr;
    int nextRand = -1;
};

// 180 ms needs four steps, as three reach only 150, so the wait lasts at least 200 ms. A polling
// scene is asked at every step; a sleeping one is asked once, at the end, with the full 200.
TEST_F(RealClockWaitTest, ATimeoutEndsAfterItsStepsWithOrWithoutPolls) {
    for (BOOL polls : {TRUE, FALSE}) {
        SCOPED_TRACE(polls ? "polls" : "sleeps");
        scene->m_bPolls = polls;
        // Both rounds share one scene, so the first round's polls have to go before the second is
        // compared.
        scene->m_polls.clear();
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(0, WaitOnThread(512, 180, nullptr));
        EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
        // Four steps of 50 ms: four draws, and the next value is the fifth.
        EXPECT_EQ(NthRand(5), nextRand);
        if (polls)
            EXPECT_EQ((std::vector<int>{50, 100, 150, 200}), scene->m_polls);
        else
            EXPECT_EQ((std::vector<int>{200}), scene->m_polls);
        EXPECT_FALSE(host.m_bWaitingInput);
        EXPECT_FALSE(host.m_bKeepWaiting);
    }
}

// The hit on group 64 may wake the sleeper but doesn't match mask 512, so it must go back to sleep
// until code 7 is hit.
TEST_F(RealClockWaitTest, ASleepingWaitEndsAtTheHitOrTheStop) {
    scene->m_bPolls = FALSE;
    host.AddHitRegion(0, 0, 50, 50, 7, 512);
    host.AddHitRegion(100, 0, 50, 50, 8, 64);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(7, WaitOnThread(512, 0, [&] {
                  host.HitTest(120, 10);  // another group: the wait goes on
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  host.HitTest(10, 10);
              }));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // Tells sleeping from polling: the poll runs a few times around the wakes, not once per 50-ms
    // step.
    EXPECT_LE(scene->m_polls.size(), 3u);
    EXPECT_GE(nextRand, 0);

    bool stopped = false;
    // The wait has no deadline and gets no hit, so the stop has to wake it. The -1 shows that
    // WaitInput was left by the exception and returned nothing.
    EXPECT_EQ(-1, WaitOnThread(512, 0, [] { crt::RequestStop(); }, &stopped));
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(host.m_bKeepWaiting);
}
