// The harness plays a whole mode: a stub built as the modes are (the scene base
// first, the card deck second) is driven through every kind of scripted input
// and its sounds, voices, commands, timers and modal windows are recorded.
#include "game/testing/SceneHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameIds.h"
#include "game/testing/ModeStub.h"
#include "platform/crt/Crt.h"
#include "platform/ui/Shell.h"

namespace {

struct Event {
    std::string what;
    UINT flags;
    int x, y;
};

class StubMode : public CModeStub {
public:
    using CModeStub::CModeStub;
    void OnMouseDown(UINT flags, int x, int y) override { events.push_back({"down", flags, x, y}); }
    void OnMouseMove(UINT flags, int x, int y) override { events.push_back({"move", flags, x, y}); }
    void OnMouseUp(UINT flags, int x, int y) override { events.push_back({"up", flags, x, y}); }
    void OnRButtonDown(UINT flags, int x, int y) override { events.push_back({"rdown", flags, x, y}); }
    void OnRButtonUp(UINT flags, int x, int y) override { events.push_back({"rup", flags, x, y}); }
    void OnAppMessage() override {
        ++appMessages;
        typed = GetAnswerText().GetString();
    }
    void OnTimer(UINT id) override {
        if (id != IDT_BLINK) ticks.push_back({id, GetTickCount()});
    }

    std::vector<Event> events;
    std::vector<std::pair<UINT, DWORD>> ticks;
    std::atomic<int> appMessages{0};
    std::string typed;
};

class SceneHarnessTest : public ::testing::Test {
protected:
    CSceneHarness h;
    CGameHost& host = h.Host();
    StubMode mode{&host};
};

TEST_F(SceneHarnessTest, PressDragAndReleaseReachTheSceneWithTheirPointsAndButtons) {
    int rightRelease = -1;
    mode.body = [&] {
        mode.AddHitRegion(300, 300, 50, 50, 77, GROUP_CARDS);
        mode.WaitInput(0, 300);
        rightRelease = mode.WaitInput(GROUP_CARDS, 2000);
    };
    h.AtWait(1, h.Drag(10, 20, 110, 60, CSceneHarness::LEFT, 2))
        .AtWait(2, h.Press(320, 320, CSceneHarness::RIGHT))
        .AtWait(2, h.Release(330, 310, CSceneHarness::RIGHT));
    ASSERT_TRUE(h.RunScene(mode)) << h.Failure();
    EXPECT_EQ(77, rightRelease);
    const std::vector<Event> expected = {
        {"down", MK_LBUTTON, 10, 20}, {"move", MK_LBUTTON, 60, 40}, {"move", MK_LBUTTON, 110, 60},
        {"up", 0, 110, 60},           {"rdown", MK_RBUTTON, 320, 320}, {"rup", 0, 330, 310},
    };
    ASSERT_EQ(expected.size(), mode.events.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].what, mode.events[i].what) << i;
        EXPECT_EQ(expected[i].flags, mode.events[i].flags) << i;
        EXPECT_EQ(expected[i].x, mode.events[i].x) << i;
        EXPECT_EQ(expected[i].y, mode.events[i].y) << i;
    }
    // The region's click sound is in the log.
    bool clicked = false;
    for (const auto& s : h.Sounds()) clicked |= s.kind == SoundNote::PLAYED && s.slot == SOUND_CLICK;
    EXPECT_TRUE(clicked);
}

TEST_F(SceneHarnessTest, OneReadingLoadsItsTwoVoicesInOrderAtTheirTimes) {
    host.Options().Set(OPTION_SPEEK, FALSE);  // the timing alone, whatever voice files lie beside the tests
    DWORD polled = 0;
    mode.body = [&] {
        mode.StartReader();
        // The reader has looked for a request and dozes until its next look.
        mode.Wait(10);
        polled = h.Elapsed() - 10 + 300;
        mode.PlaySound(SOUND_MODE_MUSIC, PLAY_LOOPED);
        mode.RequestReading(7, 7);
        for (int i = 0; i < 400 && !mode.IsDone(); ++i) mode.Wait(50);
        mode.StopSound(SOUND_ALL);
    };
    ASSERT_TRUE(h.RunScene(mode)) << h.Failure();
    ASSERT_TRUE(mode.IsDone());
    const auto voices = h.Voices();
    ASSERT_EQ(2u, voices.size());
    EXPECT_EQ("Uta\\0071.mp3", voices[0].name);
    EXPECT_EQ("Uta\\0072.mp3", voices[1].name);
    // Taken at the reader's next look (every 300 ms), the card turns in 10 x
    // 40 ms, then the upper verse's three columns are revealed in 53 steps of
    // 25 ms each before the lower verse's voice.
    EXPECT_EQ(polled + 400, voices[0].ms);
    EXPECT_EQ(polled + 400 + 3 * 53 * 25, voices[1].ms);
    const auto sounds = h.Sounds();
    ASSERT_EQ(4u, sounds.size());
    EXPECT_EQ(SoundNote::PLAYED, sounds[0].kind);
    EXPECT_EQ(SOUND_MODE_MUSIC, sounds[0].slot);
    EXPECT_EQ(PLAY_LOOPED, sounds[0].mode);
    EXPECT_EQ(SoundNote::STOPPED, sounds[3].kind);
    EXPECT_EQ(SOUND_ALL, sounds[3].slot);
}

TEST_F(SceneHarnessTest, ViewTimersTickOnTheVirtualClockUntilKilled) {
    mode.body = [&] {
        mode.SetTimer(42, 300);
        mode.Wait(1000);
        mode.KillTimer(42);
        mode.Wait(1000);
    };
    ASSERT_TRUE(h.RunScene(mode)) << h.Failure();
    ASSERT_EQ(3u, mode.ticks.size());
    for (size_t i = 1; i < mode.ticks.size(); ++i) {
        EXPECT_EQ(42u, mode.ticks[i].first);
        // The scene's waits move on in slices of 100 ms, where the ticks land.
        EXPECT_NEAR(300.0, double(mode.ticks[i].second - mode.ticks[i - 1].second), 100.0);
    }
    EXPECT_TRUE(h.ViewTimers() == std::vector<UINT>{IDT_BLINK});
}

TEST_F(SceneHarnessTest, CommandsModalAnswersTypedTextAndWebAddressesAreScripted) {
    int answer = 0;
    mode.body = [&] {
        mode.NavigatorResetAll();
        mode.NavigatorMarkTaken(17);
        answer = mode.ShowMessageBox(1, CString("正解。"), 700, 250);
        mode.WaitInput(0, 500);
        ui::OpenWebAddress("https://example.org/");
    };
    h.AnswerModal("MessageBox", IDOK).AtWait(1, h.Type("あきの"));
    ASSERT_TRUE(h.RunScene(mode)) << h.Failure();
    EXPECT_EQ(IDOK, answer);
    const auto commands = h.Commands();
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(WPARAM(ID_NAVI_RESET), commands[0].id);
    EXPECT_EQ(WPARAM(ID_NAVI_TAKEN), commands[1].id);
    EXPECT_EQ(LPARAM(17), commands[1].param);
    const auto modals = h.Modals();
    ASSERT_EQ(1u, modals.size());
    EXPECT_EQ("MessageBox", modals[0].kind);
    EXPECT_EQ(1, modals[0].icon);
    EXPECT_EQ(CString("正解。").GetString(), modals[0].text);
    EXPECT_EQ(700, modals[0].x);
    EXPECT_EQ(1, mode.appMessages.load());
    EXPECT_EQ(CString("あきの").GetString(), mode.typed);
    EXPECT_EQ(std::vector<std::string>{"https://example.org/"}, h.WebAddresses());
}

TEST_F(SceneHarnessTest, AModalWindowWithoutAnAnswerFailsTheRun) {
    int answer = 0;
    mode.body = [&] { answer = mode.ShowMessageBox(0, CString("不正解。"), 0, 0); };
    EXPECT_FALSE(h.RunScene(mode));
    EXPECT_NE(std::string::npos, h.Failure().find("MessageBox"));
    EXPECT_EQ(IDCANCEL, answer);
}

// Another thread's sleeps follow the scene's clock instead of moving it: an idle
// reader (10-ms slices) and a 100-ms poller cost the scene nothing of its time.
// (How much real time the ten minutes take is measured by deck_reveal_bench.)
TEST_F(SceneHarnessTest, TenVirtualMinutesWithAnIdleReaderAndAPollerRunQuickly) {
    std::atomic<bool> done{false};
    std::atomic<int> polls{0};
    DWORD waited = 0;
    mode.body = [&] {
        mode.StartReader();
        std::thread poller = crt::StartThread([&] {
            while (!done && !crt::IsStopRequested()) {
                Sleep(100);
                ++polls;
            }
        });
        const DWORD t0 = GetTickCount();
        try {
            mode.Wait(600000);
        } catch (...) {
            done = true;
            poller.join();
            throw;
        }
        waited = GetTickCount() - t0;
        done = true;
        poller.join();
    };
    ASSERT_TRUE(h.RunScene(mode, 700000)) << h.Failure();
    EXPECT_EQ(600000u, waited);
    EXPECT_NEAR(6000, polls.load(), 2);
}

}  // namespace
