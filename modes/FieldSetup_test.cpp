// The level choice and the memorisation countdown on the scene harness.
#include "modes/FieldSetup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "game/GameIds.h"
#include "game/Scene.h"
#include "game/testing/SceneHarness.h"

namespace {

constexpr int kQuitX = 880, kQuitY = 585;

// A scene with a quit button as the modes have it: its press sets the flag, and
// every wait then ends with 1000.
class SetupScene : public CScene {
public:
    explicit SetupScene(CGameHost* host) : CScene(host) {}
    // The test supplies the body, so the function under test runs inside the scene, where its
    // waits work.
    void Run() override { body(); }
    void OnMouseDown(UINT, int x, int y) override {
        // The right and bottom edges are excluded, which matches a region of 32 by 16 pixels at
        // (874, 580).
        if (x >= 874 && x < 906 && y >= 580 && y < 596) quit = 1;
    }
    // The flag is not cleared by reading it, so a press made during one wait also ends the waits
    // after it.
    int PollInput(int, int) override { return quit ? INPUT_QUIT : 0; }
    std::function<void()> body;
    std::atomic<int> quit{0};
};

class FieldSetupTest : public ::testing::Test {
protected:
    // The middle of portrait k and of the two answer markers.
    static POINT Portrait(int k) { return POINT{138 + 105 * (k - 1) + 49, 230 + 70}; }
    // The markers' drawing positions plus 16 pixels each way, to land inside them.
    static constexpr POINT kYes{352 + 16, 184 + 16};
    static constexpr POINT kNo{460 + 16, 184 + 16};

    int Choose(const LevelChoiceStyle& style) {
        // ChooseLevel returns 0 to 5, so -1 shows a body that did not run and cannot pass for a
        // quit.
        int level = -1;
        scene.body = [&] { level = ChooseLevel(scene, style); };
        EXPECT_TRUE(h.RunScene(scene)) << h.Failure();
        return level;
    }

    CSceneHarness h;
    // Declared after the harness because it is built from the harness's host, and so destroyed
    // before it.
    SetupScene scene{&h.Host()};
};

TEST_F(FieldSetupTest, APortraitConfirmedWithYesIsTheLevel) {
    // Waits are counted from 1 across the whole run: the portraits are the first, the question the
    // second.
    h.AtWait(1, h.Click(Portrait(3).x, Portrait(3).y));
    h.AtWait(2, h.Click(kYes.x, kYes.y));
    EXPECT_EQ(Choose({kLevelQuestion, true}), 3);
    EXPECT_EQ(h.PendingSteps(), 0);
    // Nothing of the choice is left to click.
    for (int i = 0; i < CGameHost::kRegionCount; ++i) EXPECT_EQ(h.Host().GetHitRegion(i).group, 0) << i;
}

TEST_F(FieldSetupTest, NoAsksAgainAndOnlyPortraitsAnswer) {
    // Refusing starts a second round, so the waits run portrait, no, portrait, yes. The result
    // must be 5, from the second round, not the refused 2.
    h.AtWait(1, h.Click(Portrait(2).x, Portrait(2).y));
    h.AtWait(2, h.Click(kNo.x, kNo.y));
    h.AtWait(3, h.Click(Portrait(5).x, Portrait(5).y));
    h.AtWait(4, h.Click(kYes.x, kYes.y));
    EXPECT_EQ(Choose({kLevelQuestionIndented, false}), 5);
}

TEST_F(FieldSetupTest, TheQuitButtonEndsTheChoiceHoweverItIsReleased) {
    struct Case {
        const char* what;
        bool quitRegion;
        std::function<CSceneHarness::Action(CSceneHarness&)> act;
    } cases[] = {
        // The region alone: m_bQuit stays 0, the wait returns 1000.
        {"right click", true, [](CSceneHarness& h) { return h.RightClick(kQuitX, kQuitY); }},
        {"press elsewhere, release over quit", true,
         [](CSceneHarness& h) {
             // The inner action runs later, during RunScene, and holds the harness by reference;
             // the loop's harness lives until the end of its case.
             return [&h] {
                 h.Press(400, 100)();
                 h.Release(kQuitX, kQuitY)();
             };
         }},
        // The press itself, with no region (ちらし取り).
        {"left click without region", false, [](CSceneHarness& h) { return h.Click(kQuitX, kQuitY); }},
    };
    for (const Case& c : cases) {
        // A fresh pair for each case, hiding the fixture's: the quit flag stays set once pressed
        // and would end the next case at once.
        CSceneHarness h;
        SetupScene scene(&h.Host());
        int level = -1;
        scene.body = [&] { level = ChooseLevel(scene, {kLevelQuestion, c.quitRegion}); };
        h.AtWait(1, c.act(h));
        ASSERT_TRUE(h.RunScene(scene)) << c.what << ": " << h.Failure();
        EXPECT_EQ(level, 0) << c.what;
    }
}

TEST_F(FieldSetupTest, QuitAtTheQuestionEndsTheChoice) {
    h.AtWait(1, h.Click(Portrait(1).x, Portrait(1).y));
    // The second wait is the question, so a level already picked must be dropped in favour of 0.
    h.AtWait(2, h.Click(kQuitX, kQuitY));
    EXPECT_EQ(Choose({kLevelQuestion, true}), 0);
}

// The cases sit on both sides of each limit: 61 and 60 for the format, 11 and 10 for yellow, 6 and
// 5 for red. A COLORREF holds red in its lowest byte, so 0x0000FF is red and 0x00FFFF yellow.
TEST(MemorisationClock, MinutesAboveAMinuteThenSecondsWithTheirColours) {
    struct Case {
        int s;
        const char* text;
        COLORREF colour;
    } cases[] = {
        {900, "１５：００", 0xFFFFFF}, {300, "５：００", 0xFFFFFF}, {61, "１：０１", 0xFFFFFF},
        {60, "６０", 0xFFFFFF},         {11, "１１", 0xFFFFFF},     {10, "１０", 0x00FFFF},
        {6, "６", 0x00FFFF},            {5, "５", 0x0000FF},        {0, "０", 0x0000FF},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(static_cast<const char*>(MemorisationClockText(c.s)), c.text) << c.s;
        EXPECT_EQ(MemorisationClockColour(c.s), c.colour) << c.s;
    }
}

// Five characters at 32 points (about 43 pixels each) would not fit the clock's
// 158-pixel box, whose edges would cut the first and last of them; below ten
// minutes the clock keeps its 32 points.
TEST(MemorisationClock, TenMinutesAndMoreFitTheBox) {
    // A memory DC is enough, as the text is measured and not shown.
    HDC dc = CreateCompatibleDC(nullptr);
    for (int s : {900, 659, 600}) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(MemorisationClockPointSize(s), "MS 明朝"));
        HGDIOBJ old = SelectObject(dc, font.GetSafeHandle());
        const CString text = MemorisationClockText(s);
        SIZE size{};
        GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
        // The font must leave the DC before its destructor deletes it at the end of the pass.
        SelectObject(dc, old);
        // The size starts at zero, so a failed measurement would otherwise satisfy the upper
        // limit.
        EXPECT_GT(size.cx, 0) << s;
        EXPECT_LE(size.cx, 158) << s;
    }
    DeleteDC(dc);
    for (int s : {599, 300, 61, 60, 0}) EXPECT_EQ(MemorisationClockPointSize(s), 320) << s;
}

// The lower time limits count full one-second waits: 5 seconds idle makes six, or 6000 ms; a click
// at the third wait comes after two, or 2000 ms; one at the second wait after one, or 1000 ms.
TEST_F(FieldSetupTest, TheCountdownRunsItsStepsOrEndsOnYesOrQuit) {
    struct Case {
        const char* what;
        int seconds;
        int clickAtWait;  // 0: none
        POINT where;
        BOOL finished;
        DWORD minMs, maxMs;
    } cases[] = {
        {"idle", 5, 0, {}, TRUE, 6000, 7000},
        {"yes", 300, 3, {873 + 16, 383 + 16}, TRUE, 2000, 4000},
        {"quit", 300, 2, {kQuitX, kQuitY}, FALSE, 1000, 3000},
    };
    for (const Case& c : cases) {
        CSceneHarness h;
        SetupScene scene(&h.Host());
        // Neither TRUE nor FALSE, so a result that was not written fails the comparison.
        BOOL finished = -1;
        DWORD ended = 0;
        scene.body = [&] {
            finished = MemorisationTime(scene, c.seconds);
            // Taken inside the body, so that the end of the scene does not count towards the time.
            ended = h.Elapsed();
        };
        if (c.clickAtWait) h.AtWait(c.clickAtWait, h.Click(c.where.x, c.where.y));
        ASSERT_TRUE(h.RunScene(scene)) << c.what << ": " << h.Failure();
        EXPECT_EQ(finished, c.finished) << c.what;
        EXPECT_GE(ended, c.minMs) << c.what;
        EXPECT_LE(ended, c.maxMs) << c.what;
        // The panel has to be gone only when the countdown finished; a quit leaves it out.
        EXPECT_FALSE(h.Host().IsPanelShown() && c.finished) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(h.Host().IsMarkerShown(i)) << c.what;
    }
}

}  // namespace
