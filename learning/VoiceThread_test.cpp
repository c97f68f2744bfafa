#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "learning/VoiceThread.h"
#include "platform/crt/Crt.h"
#include "sound/Sound.h"

namespace {

// Voice loads and interruptions as the thread made them, on the virtual clock.
class VoiceThreadTest : public ::testing::Test {
protected:
    struct Event {
        std::string what;
        ULONGLONG at;
    };

    // The test's thread owns the clock: only its steps move it on.
    void SetUp() override {
        crt::ClearStopRequest();
        crt::SetVirtualTime(true);
        crt::TakeVirtualClock();
    }
    void TearDown() override {
        voice.Quit();
        crt::ReleaseVirtualClock();
        crt::ClearStopRequest();
        crt::SetVirtualTime(false);
    }

    CVoiceThread::Hooks Hooks() {
        CVoiceThread::Hooks h;
        h.load = [this](CSound&, const CString& name) {
            std::function<void()> then;
            {
                std::lock_guard<std::mutex> lock(mutex);
                events.push_back({std::string(name), GetTickCount64()});
                if (onLoad) then = onLoad(std::string(name));
            }
            if (then) then();
        };
        h.interrupt = [this] {
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back({"interrupt", GetTickCount64()});
        };
        return h;
    }

    // Moves the clock on until pred holds or a real-time budget is spent.
    bool WaitFor(const std::function<bool()>& pred) {
        for (int i = 0; i < 20000; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (pred()) return true;
            }
            crt::AdvanceVirtualTime(10);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    bool WaitForEvents(size_t n) {
        return WaitFor([&] { return events.size() >= n; });
    }
    // Lets the thread run for about ms of virtual time.
    void Idle(ULONGLONG ms) {
        ULONGLONG until = GetTickCount64() + ms;
        WaitFor([&] { return GetTickCount64() >= until; });
    }
    std::vector<std::string> Names() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.what);
        return out;
    }

    std::mutex mutex;
    std::vector<Event> events;
    // Called with each loaded name under the lock; may return an action to run
    // inside the load, as if it came during the reading.
    std::function<std::function<void()>(const std::string&)> onLoad;
    CVoiceThread voice{Hooks()};
};

TEST_F(VoiceThreadTest, TheLowerVerseFollowsTheUpperAfterItsPause) {
    voice.Start();
    voice.Play(1);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ((std::vector<std::string>{"Uta\\0011.mp3", "Uta\\0012.mp3"}), Names());
    EXPECT_GE(events[1].at - events[0].at, 900u);
    Idle(2000);
    EXPECT_EQ(2u, Names().size());
}

TEST_F(VoiceThreadTest, ANewRequestCutsTheReadingOffWithTheShortSound) {
    onLoad = [this](const std::string& name) -> std::function<void()> {
        if (name == "Uta\\0011.mp3") return [this] { voice.Play(57); };
        return nullptr;
    };
    voice.Start();
    voice.Play(1);
    ASSERT_TRUE(WaitForEvents(4));
    std::vector<std::string> names = Names();
    names.resize(4);
    EXPECT_EQ((std::vector<std::string>{"Uta\\0011.mp3", "interrupt", "Uta\\0571.mp3", "Uta\\0572.mp3"}), names);
    EXPECT_GE(events[2].at - events[1].at, 400u);
}

TEST_F(VoiceThreadTest, AStopSilencesTheReadingBeforeItsLowerVerse) {
    onLoad = [this](const std::string& name) -> std::function<void()> {
        if (name == "Uta\\1001.mp3") return [this] { voice.Stop(); };
        return nullptr;
    };
    voice.Start();
    voice.Play(100);
    ASSERT_TRUE(WaitForEvents(1));
    Idle(3000);
    EXPECT_EQ((std::vector<std::string>{"Uta\\1001.mp3"}), Names());
}

// Requests that come in the pause between the verses (the upper verse of a
// silent device ends at once): the lower verse is not begun.
TEST_F(VoiceThreadTest, RequestsInThePauseBetweenTheVersesComeBeforeTheLowerVerse) {
    struct Case {
        const char* what;
        std::function<void(CVoiceThread&)> request;
        std::vector<std::string> names;
    } cases[] = {
        {"a stop", [](CVoiceThread& v) { v.Stop(); }, {"Uta\\0011.mp3"}},
        {"another poem", [](CVoiceThread& v) { v.Play(57); },
         {"Uta\\0011.mp3", "interrupt", "Uta\\0571.mp3", "Uta\\0572.mp3"}},
    };
    voice.Start();
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.clear();
        }
        voice.Play(1);
        ASSERT_TRUE(WaitForEvents(1)) << c.what;
        Idle(300);
        c.request(voice);
        Idle(4000);
        EXPECT_EQ(c.names, Names()) << c.what;
    }
}

TEST_F(VoiceThreadTest, AFailingLoadEndsThatReadingAndNotTheThread) {
    onLoad = [](const std::string& name) -> std::function<void()> {
        if (name == "Uta\\0011.mp3") return [] { throw std::runtime_error("damaged voice"); };
        return nullptr;
    };
    voice.Start();
    voice.Play(1);
    ASSERT_TRUE(WaitForEvents(1));
    Idle(1500);
    EXPECT_TRUE(voice.IsRunning());
    voice.Play(2);
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ((std::vector<std::string>{"Uta\\0011.mp3", "Uta\\0021.mp3", "Uta\\0022.mp3"}), Names());
}

TEST_F(VoiceThreadTest, AQuitDuringAReadingEndsTheThreadBeforeTheLowerVerse) {
    onLoad = [this](const std::string& name) -> std::function<void()> {
        if (name != "Uta\\0011.mp3") return nullptr;
        // The quit is raised during the reading of the upper verse.
        return [this] { voice.m_bVoiceQuit = 1; };
    };
    voice.Start();
    voice.Play(1);
    ASSERT_TRUE(WaitFor([&] { return !voice.IsRunning(); }));
    voice.Quit();
    EXPECT_EQ(1u, Names().size());
}

TEST_F(VoiceThreadTest, TheProgramStopEndsTheThread) {
    voice.Start();
    EXPECT_TRUE(voice.IsRunning());
    crt::RequestStop();
    ASSERT_TRUE(WaitFor([&] { return !voice.IsRunning(); }));
    voice.Quit();
    crt::ClearStopRequest();
    // It can be started again for a new run.
    voice.Start();
    voice.Play(3);
    ASSERT_TRUE(WaitForEvents(2));
}

}  // namespace
