/*
 * Drives the title scene through a scripted harness, then its event forwarding and the shared
 * images directly. The scripts count waits: without a greeting or a waiting mode, wait 1 is the
 * menu, wait 2 the confirmation and wait 3 the menu again, so an extra WaitInput in Run shifts
 * every later step. Fake modes are put into the global ModeTable and report through the global
 * g_log, and the fixture resets both around each test.
 */
#include "game/TitleScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "game/testing/SceneHarness.h"
#include "image/ImageCache.h"
#include "platform/files/NativePath.h"

namespace {

// Centre of a mode button, and the two answer markers.
POINT ModeButton(int code) {
    // The middle in whole pixels: mode 0 at 175, 210 with size 90 by 66 gives 220, 243.
    const ModeEntry& m = ModeTable[code];
    return POINT{m.x + m.w / 2, m.y + m.h / 2};
}
// 444, 412 and 580, 412 are the places where Run shows the markers, and 16 pixels further in lands
// on them. Moving a marker there means changing these too.
const POINT kYes{444 + 16, 412 + 16};
const POINT kNo{580 + 16, 412 + 16};

// What a fake mode saw while it ran.
struct ModeLog {
    int constructed = 0;
    int destroyed = 0;
    int stopped = 0;
    // -1 is no chapter of the table, so it shows that Run was never entered.
    int chapterInside = -1;
    bool wasRunningMode = false;
    bool stoppedBeforeDestroyed = false;
    enum Behaviour { Return, Throw, WaitForever } behaviour = Return;
};
// Global because a ModeSceneFactory is a plain function pointer and cannot carry a log with it; it
// also outlives the modes, whose destructors write to it.
ModeLog g_log;

class FakeMode : public CScene {
public:
    explicit FakeMode(CGameHost* host) : CScene(host) { ++g_log.constructed; }
    ~FakeMode() override {
        ++g_log.destroyed;
        // Recorded in the destructor because the order can no longer be told from the counts
        // afterwards.
        g_log.stoppedBeforeDestroyed = g_log.stopped > 0;
    }
    void Run() override {
        g_log.chapterInside = m_pHost->HelpChapter();
        // The host's scene is still the title scene while a mode runs; the mode is known only to
        // the title scene.
        auto* title = static_cast<CTitleScene*>(m_pHost->m_pScene);
        g_log.wasRunningMode = title->GetMode() == this;
        // Left behind on purpose, before the throw below, so that the failing mode has something
        // for RunMode to clear.
        AddHitRegion(0, 0, 10, 10, 1, 512);
        if (g_log.behaviour == ModeLog::Throw) throw std::runtime_error("mode");
        // Adds a wait of its own to the script's count. With Return the mode ends at once and adds
        // none.
        if (g_log.behaviour == ModeLog::WaitForever) WaitInput(512, 0);
    }
    void OnStop() override { ++g_log.stopped; }
};
CScene* MakeFake(CGameHost* host) { return new FakeMode(host); }

class TitleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = ModeLog();
        g_bGreetingPending = 1;
        // A date outside the greeting days, so the first wait is not held back by the five seconds
        // of the card.
        SetDate(3, 14);
    }
    void TearDown() override {
        // The table outlives the test, and a factory left in it would break the test that needs a
        // mode without one.
        for (auto& m : ModeTable) m.create = nullptr;
    }
    void SetDate(int month, int day) {
        // Captured by value, since the source is called later, from Run, when the parameters are
        // gone.
        h.Title()->SetDateSource([month, day](int* m, int* d) {
            *m = month;
            *d = day;
        });
    }
    CSceneHarness::Action Click(POINT p) { return h.Click(p.x, p.y); }
    CSceneHarness::Action Expect(std::function<void()> fn) { return h.Call(std::move(fn)); }
    int Chapter() { return h.Host().HelpChapter(); }

    CSceneHarness h;
};

TEST_F(TitleSceneTest, MenuOffersTheSixModesWithChapterTen) {
    h.AtWait(1, Expect([&] {
        EXPECT_EQ(10, Chapter());
        EXPECT_EQ(0, h.Host().HelpPage());
        // Already 0 at the first wait, because on a day without a greeting Run clears it before it
        // paints.
        EXPECT_EQ(0, g_bGreetingPending.load());
        for (int code = 0; code < kModeCount; ++code) {
            POINT p = ModeButton(code);
            EXPECT_TRUE(h.Host().IsOverHitRegion(p.x, p.y)) << code;
        }
        // Left of the first button, which starts at 175, and above the row, which starts at 210.
        EXPECT_FALSE(h.Host().IsOverHitRegion(100, 100));
        // The title screen was kept for the curtain.
        EXPECT_EQ(h.BackPixel(490, 100), h.Host().m_dibSecondScreen.GetPixel(490, 100));
    }));
    // A right click on nothing is ignored; the menu goes on waiting.
    h.AtWait(1, h.RightClick(50, 50)).AtTime(5000, Expect([&] { EXPECT_EQ(1, h.Host().InputWaitCount()); }));
    // Later than the check at 5000, which needs the menu still waiting; the count of 1 there shows
    // that the right click did not end the wait.
    h.AtTime(6000, h.Stop());
    ASSERT_TRUE(h.RunTitle()) << h.Failure();
    EXPECT_EQ(0, h.PendingSteps());
}

// A program folder where no cache file can be written still shows the title
// picture, decoded from the resources, and leaves nothing behind.
TEST_F(TitleSceneTest, AnUnwritableCacheStillShowsTheTitlePicture) {
    char pattern[] = "/tmp/kasumino-readonly-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    // A plain file takes the name Data, so no folder of that name can be made. Unlike a missing
    // write permission, this holds for a privileged user too.
    const std::string folder = pattern;
    { std::ofstream(folder + "/Data") << "a file where the folder should be"; }
    CString windows;
    ASSERT_TRUE(files::FromNativePath(folder, windows));
    SetImageCacheFolder(windows);
    CDib picture;
    ASSERT_TRUE(LoadImgResource(picture, 311));
    h.AtWait(1, Expect([&] {
        int same = 0, pink = 0;
        // Gives ten samples, at x 10, 107 and so on up to 883, which is the 10 expected below.
        for (int x = 10; x < 980; x += 97) {
            same += h.BackPixel(x, 40) == picture.GetPixel(x, 40);
            // The colour Run fills the view with first. Fewer than ten such samples show that a
            // picture was drawn over the fill.
            pink += h.BackPixel(x, 40) == RGB(255, 231, 247);
        }
        EXPECT_EQ(10, same);
        EXPECT_LT(pink, 10);
    }));
    h.AtWait(1, h.Stop());
    ASSERT_TRUE(h.RunTitle()) << h.Failure();
    int entries = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it)
        ++entries;
    EXPECT_EQ(1, entries);  // only the file named Data
    std::filesystem::remove_all(folder);
}

TEST_F(TitleSceneTest, AnsweringNoReturnsToTheMenu) {
    // A factory is set although the answer is no, so that constructed staying 0 shows the answer
    // was obeyed and not that there was nothing to build.
    ModeTable[3].create = MakeFake;
    h.AtWait(1, Click(ModeButton(3)))
        .AtWait(2, Expect([&] {
            EXPECT_TRUE(h.Host().IsMarkerShown(0));
            EXPECT_TRUE(h.Host().IsMarkerShown(1));
            // Run clears the buttons before it asks, so during the question the place of the
            // button is dead.
            EXPECT_FALSE(h.Host().IsOverHitRegion(ModeButton(3).x, ModeButton(3).y));
        }))
        .AtWait(2, Click(kNo))
        .AtWait(3, Expect([&] {
            EXPECT_EQ(10, Chapter());
            EXPECT_FALSE(h.Host().IsMarkerShown(0));
            EXPECT_FALSE(h.Host().IsMarkerShown(1));
        }))
        .AtWait(3, h.Stop());
    ASSERT_TRUE(h.RunTitle()) << h.Failure();
    EXPECT_EQ(0, g_log.constructed);
}

TEST_F(TitleSceneTest, AnsweringYesRunsTheModeUnderItsChapter) {
    ModeTable[4].create = MakeFake;
    h.AtWait(1, Click(ModeButton(4)))
        .AtWait(2, Click(kYes))
        .AtWait(3, Expect([&] {
            // The chapter is back at 10 although the mode ran under 12, because each pass of the
            // menu sets it again.
            EXPECT_EQ(10, Chapter());
            EXPECT_EQ(nullptr, h.Title()->GetMode());
        }))
        .AtWait(3, h.Stop());
    ASSERT_TRUE(h.RunTitle()) << h.Failure();
    EXPECT_EQ(1, g_log.constructed);
    EXPECT_EQ(1, g_log.destroyed);
    EXPECT_EQ(12, g_log.chapterInside);
    // Seen from inside Run: the title scene had published the mode before starting it.
    EXPECT_TRUE(g_log.wasRunningMode);
}

TEST_F(TitleSceneTest, HelpChapterFollowsTheRunningModeAndTheStopReachesIt) {
    ModeTable[1].create = MakeFake;
    g_log.behaviour = ModeLog::WaitForever;
    // Wait 3 is the fake mode's own here, so the chapter is that of row 1, 30, and the stop
    // arrives while the mode runs.
    h.AtWait(1, Click(ModeButton(1)))
        .AtWait(2, Click(kYes))
        .AtWait(3, Expect([&] { EXPECT_EQ(30, Chapter()); }))
        .AtWait(3, h.Stop());
    ASSERT_TRUE(h.RunTitle()) << h.Failure();
    // Exactly once, whether the host's stop or the game thread's CSceneStop reached the mode
    // first.
    EXPECT_EQ(1, g_log.stopped);
    EXPECT_TRUE(g_log.stoppedBeforeDestroyed);
    EXPECT_EQ(nullptr, h.Title()->GetMode());
}

TEST_F(TitleSceneTest, AModeNotBuiltYetLeadsBackToTheMenu) {
    // No factory is set, so RunMode returns before it touches the chapter or the music, and wait 3
    // is the menu.
    h.AtWait(1, Click(ModeButton(0)))
        .AtWait(2, Click(kYes))
        .AtWait(3, Expect([&] { EXPECT_EQ(10, Chapter()); }))
        .AtWait(3, h.Stop());
    ASSERT_TRUE(h.RunTitle()) << h.Failure();
    EXPECT_EQ(0, h.PendingSteps());
}

TEST_F(TitleSceneTest, AFailingModeLeavesTheMenuWorking) {
    ModeTable[2].create = MakeFake;
    g_log.behaviour = ModeLog::Throw;
    // The mode throws before it waits, so waits 3 and 5 are both the menu. The second round shows
    // that a failure does not spoil the next run.
    h.AtWait(1, Click(ModeButton(2)))
        .AtWait(2, Click(kYes))
        .AtWait(3, Expect([&] {
            EXPECT_EQ(10, Chapter());
            EXPECT_EQ(nullptr, h.Title()->GetMode());
            // Inside the 10 by 10 region that the fake mode adds before it throws.
            EXPECT_FALSE(h.Host().IsOverHitRegion(5, 5));  // what the mode left is gone
            EXPECT_TRUE(h.Host().m_bActive);
        }))
        .AtWait(3, Click(ModeButton(2)))
        .AtWait(4, Click(kYes))
        .AtWait(5, h.Stop());
    ASSERT_TRUE(h.RunTitle()) << h.Failure();
    EXPECT_EQ(2, g_log.constructed);
    EXPECT_EQ(2, g_log.destroyed);
}

TEST(TitleGreetingTest, NewYearGreetingOnTheFirstSevenDaysOfJanuary) {
    struct Case {
        // The cases sit on the edges: the first and last greeting day, the day after, and the day
        // before.
        int month, day;
        bool greets;
    } cases[] = {{1, 1, true}, {1, 7, true}, {1, 8, false}, {12, 31, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day);
        // A new harness for each case, because a greeting is shown only in the first pass of a
        // Run.
        CSceneHarness run;
        g_bGreetingPending = 1;
        run.Title()->SetDateSource([c](int* m, int* d) {
            *m = c.month;
            *d = c.day;
        });
        DWORD firstWaitAt = 0;
        // Stays -1 if the step at 2500 never runs, which then fails the check for 1.
        int pendingDuring = -1;
        // Halfway through the card's 5000 ms, when the flag must still be 1; it is cleared only
        // after the card is gone.
        if (c.greets) run.AtTime(2500, run.Call([&] { pendingDuring = g_bGreetingPending; }));
        run.AtWait(1, run.Call([&] {
            firstWaitAt = run.Elapsed();
            EXPECT_EQ(0, g_bGreetingPending.load());
            // The picture saved under the card has been restored, so nothing is left on the stack.
            EXPECT_EQ(0, run.Host().SavedUnderDepth());
        }));
        run.AtWait(1, run.Stop());
        ASSERT_TRUE(run.RunTitle()) << run.Failure();
        if (c.greets) {
            EXPECT_EQ(1, pendingDuring);
            EXPECT_GE(firstWaitAt, 5000u);
        } else {
            EXPECT_LT(firstWaitAt, 5000u);
        }
    }
}

// Events come from the UI thread while the game thread swaps modes: once the mode
// is cleared, no event may still be inside it (it is destroyed next).
TEST(TitleForwardingTest, NoEventIsInsideAModeOnceItIsCleared) {
    CSceneHarness h;
    CTitleScene* title = h.Title();
    struct Mode : CScene {
        explicit Mode(CGameHost* host) : CScene(host) {}
        void OnMouseMove(UINT, int, int) override {
            // Checked on both sides of the yield: the first catches an event that enters too late,
            // the second one that entered in time but was not waited for.
            if (cleared) ++late;
            std::this_thread::yield();
            if (cleared) ++late;
        }
        std::atomic<bool> cleared{false};
        std::atomic<int> late{0};
    };
    std::atomic<bool> done{false};
    std::atomic<int> late{0};
    std::thread game([&] {
        for (int i = 0; i < 300; ++i) {
            // Destroyed at the end of each round, as RunMode does with a real mode.
            auto mode = std::make_unique<Mode>(&h.Host());
            title->SetMode(mode.get());
            std::this_thread::yield();
            title->SetMode(nullptr);
            // Set only after SetMode has returned. A handler that sees it true was therefore
            // inside the mode without SetMode having waited for it.
            mode->cleared = true;
            std::this_thread::yield();
            // Collected before the mode and its counter are destroyed.
            late += mode->late.load();
        }
        done = true;
    });
    while (!done) title->OnMouseMove(0, 1, 1);
    game.join();
    EXPECT_EQ(0, late.load());
}

TEST(SharedImageTest, UnknownIdsGiveTheFaultOverlay) {
    CSceneHarness h;
    CDib* overlay = h.Host().SharedImage(217);
    // Equal pointers mean the same slot: an id that is not in the table ends at its last entry,
    // the overlay.
    EXPECT_EQ(overlay, h.Host().SharedImage(0));
    EXPECT_EQ(overlay, h.Host().SharedImage(999));
    EXPECT_NE(overlay, h.Host().SharedImage(800));
    struct Case {
        int id, width, height;
    } cases[] = {{204, 500, 1400}, {800, 500, 1400}, {208, 150, 212}, {210, 50, 70},  {224, 1000, 1400},
                 {226, 100, 140},  {291, 150, 212},  {214, 349, 300}, {217, 150, 212}};
    for (const auto& c : cases) {
        CDib* image = h.Host().SharedImage(c.id);
        ASSERT_TRUE(image->IsValid()) << c.id;
        EXPECT_EQ(c.width, image->GetWidth()) << c.id;
        EXPECT_EQ(c.height, image->GetHeight()) << c.id;
    }
    // The tinted sheet is sheet 204 with green and blue lowered (through 16 bits).
    COLORREF plain = h.Host().SharedImage(204)->GetPixel(25, 35), tinted = h.Host().SharedImage(800)->GetPixel(25, 35);
    // Leaves room for the 10 taken off below plus the tolerance, so the result is not cut off at
    // 0.
    ASSERT_GT(GetGValue(plain), 20);
    // The tolerance of 4 allows for the low bits lost in 16-bit colour.
    EXPECT_NEAR(GetRValue(plain), GetRValue(tinted), 4);
    EXPECT_NEAR(GetGValue(plain) - 10, GetGValue(tinted), 4);
    h.Host().Stop();
    // Get still returns the slot's address after the stop; only the image in it is empty.
    EXPECT_FALSE(h.Host().SharedImage(204)->IsValid());
}

// The load runs behind the caller; whatever comes next finds it ended.
TEST(SharedImageTest, CallsAfterTheLoadWaitForIt) {
    CSceneHarness h;
    {
        CSharedImages images;
        images.Load();
        // Get joins the loader thread before it returns the slot, so no sleep or polling is needed
        // here.
        EXPECT_TRUE(images.Get(SHARED_CARD_FACES)->IsValid()) << "at once after the load began";
        EXPECT_EQ(1000, images.Get(SHARED_CARD_FACES)->GetWidth());
        // Load settles the earlier load first, so two loaders never write the same slots.
        images.Load();  // again: the same pictures
        EXPECT_TRUE(images.Get(SHARED_FIELD_CARDS_TINTED)->IsValid());
        images.Load();
        images.Release();  // during the load: nothing stays
        // Get waits for the loader, which frees the images itself if it was abandoned. Had it
        // already finished, Release would have freed them, so the result does not depend on
        // timing.
        for (int id : {204, 800, 224, 217}) EXPECT_FALSE(images.Get(id)->IsValid()) << id;
    }
    CSharedImages left;
    // The destructor joins the loader, which writes into this object's images; destroying a
    // std::thread that is still joinable would end the program.
    left.Load();  // destroyed while it loads
}

}  // namespace
