// 和歌の詠み上げ played through the scene harness: the readings it asks for, as
// the reader's voice log shows them, the automatic step, its settings, and the
// moments where two threads used to race over one reading.
#include "modes/YomiScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/PoemTable.h"
#include "game/testing/SceneHarness.h"
#include "image/Dib.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "util/Registry.h"

using namespace yomi;

namespace {

// Centres of the buttons and of the list's rows.
POINT At(int id) {
    static const RECT rects[] = {
        {270, 350, 369, 397}, {370, 350, 469, 397}, {470, 350, 569, 397}, {320, 420, 419, 467}, {420, 420, 519, 467},
    };
    if (id <= CYomiScene::BTN_NEXT) return POINT{(rects[id].left + rects[id].right) / 2, (rects[id].top + rects[id].bottom) / 2};
    switch (id) {
    case CYomiScene::BTN_SIMPLE: return POINT{90, 373};
    case CYomiScene::BTN_COMPETITION: return POINT{190, 373};
    case CYomiScene::BTN_RESET: return POINT{190, 443};
    case CYomiScene::BTN_SECRET: return POINT{90, 443};
    case CYomiScene::BTN_NEW_ORDER: return POINT{90, 513};
    case CYomiScene::BTN_END: return POINT{190, 513};
    case CYomiScene::BTN_AUTO: return POINT{690, 535};
    default: break;
    }
    // The wait buttons: two columns from (590, 310), 100 x 48 each.
    const int i = id - CYomiScene::BTN_WAIT_FIRST;
    return POINT{640 + 100 * (i % 2), 333 + 48 * (i / 2)};
}
// Row r (0..9) of the list as drawn.
POINT Row(int r) { return POINT{150, CListPanel::kRows.top + 6 + 18 * r + 9}; }

// The voice files read, as "%03d1" / "%03d2" without folder and extension.
std::vector<std::string> VoiceNames(CSceneHarness& h) {
    std::vector<std::string> names;
    for (const auto& v : h.Voices()) {
        std::string n = v.name;
        size_t slash = n.find_last_of("\\/");
        if (slash != std::string::npos) n = n.substr(slash + 1);
        if (n.size() > 4) n = n.substr(0, n.size() - 4);
        names.push_back(n);
    }
    return names;
}
std::string Upper(int poem) {
    char b[8];
    std::snprintf(b, sizeof b, "%03d1", poem);
    return b;
}
std::string Lower(int poem) {
    char b[8];
    std::snprintf(b, sizeof b, "%03d2", poem);
    return b;
}

class YomiSceneTest : public ::testing::Test {
protected:
    void SetUp() override { scene = std::make_unique<CYomiScene>(&h.Host()); }
    void TearDown() override { scene.reset(); }

    CSceneHarness::Action Press(int id) {
        POINT p = At(id);
        return h.Click(p.x, p.y);
    }
    // PLAY every five seconds from `from` on, n times; PLAY while a reading
    // runs does nothing.
    void PlayEvery(DWORD from, int n) {
        for (int i = 0; i < n; ++i) h.AtTime(from + 5000 * i, Press(CYomiScene::BTN_PLAY), "PLAY");
    }
    void WriteSetting(const char* name, DWORD value) {
        CRegistry registry{CString(CYomiScene::kRegistryKey)};
        registry.WriteDword(CYomiScene::kRegistrySubKey, name, value);
    }

    CSceneHarness h;
    std::unique_ptr<CYomiScene> scene;
};

TEST_F(YomiSceneTest, SimpleReadingReadsWholePoemsAfterTheOpeningPoem) {
    h.AtWait(1, Press(CYomiScene::BTN_PLAY));
    // The first poem follows the opening poem by itself; two more presses.
    PlayEvery(90000, 10);
    h.AtTime(170000, Press(CYomiScene::BTN_END));
    ASSERT_TRUE(h.RunScene(*scene, 400000)) << h.Failure();
    const int* order = scene->Reading().m_aReadOrder;
    std::vector<std::string> expected = {"0001", "0002"};
    for (int pos = 1; pos <= 3; ++pos) {
        expected.push_back(Upper(order[pos]));
        expected.push_back(Lower(order[pos]));
    }
    std::vector<std::string> names = VoiceNames(h);
    ASSERT_GE(names.size(), expected.size());
    names.resize(expected.size());
    EXPECT_EQ(expected, names);
    // The reading driver's and the list's timers are gone; the markers' blink stays the host's.
    for (UINT id : h.ViewTimers()) EXPECT_EQ(static_cast<UINT>(IDT_BLINK), id);
    // 終了 leaves nothing behind: no regions, no reader, the list off the screen.
    for (int i = 0; i < CGameHost::kRegionCount; ++i) EXPECT_EQ(0, h.Host().GetHitRegion(i).group) << i;
    EXPECT_EQ(nullptr, g_hReaderThread.load());
    EXPECT_EQ(CPoemReader::READER_STOPPED, scene->m_nReaderState.load());
    EXPECT_FALSE(scene->List().IsShown());
    EXPECT_FALSE(scene->IsRunning());
}

TEST_F(YomiSceneTest, CompetitionReadingToTheLastLowerVerse) {
    WriteSetting("YomiMode", 1);
    h.AtWait(1, Press(CYomiScene::BTN_PLAY));
    // After the opening poem and the first upper verse: jump to line 100.
    h.AtTime(60000, h.Call([&] { scene->List().Scroll(100); }));
    h.AtTime(60100, h.Click(Row(9).x, Row(9).y), "line 101");
    h.AtTime(61000, h.Call([&] { EXPECT_EQ(100, scene->Reading().m_nPos); }));
    PlayEvery(62000, 14);
    h.AtTime(140000, Press(CYomiScene::BTN_END));
    ASSERT_TRUE(h.RunScene(*scene, 400000)) << h.Failure();

    const int* order = scene->Reading().m_aReadOrder;
    std::vector<std::string> expected = {"0001", "0002", "0003", Upper(order[1]),
                                         // line 101: the pending lower verse, then the last upper verse
                                         Lower(order[1]), Upper(order[100]),
                                         // the 101st press: the last lower verse alone
                                         Lower(order[100])};
    EXPECT_EQ(expected, VoiceNames(h));
    EXPECT_EQ(102, scene->Reading().m_nPos);
}

TEST_F(YomiSceneTest, SecretDuringALowerVerseReadsEachUpperVerseOnce) {
    WriteSetting("YomiMode", 1);
    h.AtWait(1, Press(CYomiScene::BTN_PLAY));
    h.AtTime(50000, Press(CYomiScene::BTN_PLAY));  // lower verse of poem 1, then poem 2's upper
    h.AtTime(51500, Press(CYomiScene::BTN_SECRET));
    h.AtTime(52500, Press(CYomiScene::BTN_PLAY));
    h.AtTime(53500, Press(CYomiScene::BTN_SECRET));
    h.AtTime(90000, Press(CYomiScene::BTN_END));
    ASSERT_TRUE(h.RunScene(*scene, 200000)) << h.Failure();
    const int* order = scene->Reading().m_aReadOrder;
    std::vector<std::string> expected = {"0001", "0002", "0003", Upper(order[1]), Lower(order[1]), Upper(order[2])};
    EXPECT_EQ(expected, VoiceNames(h));
}

TEST_F(YomiSceneTest, StopRightAfterPlayLeavesNoVoice) {
    DWORD stopAt = 0;
    h.AtWait(1, Press(CYomiScene::BTN_PLAY));
    h.AtWait(2, [&] {
        stopAt = h.Elapsed();
        Press(CYomiScene::BTN_STOP)();
    });
    h.AtTime(60000, Press(CYomiScene::BTN_END));
    ASSERT_TRUE(h.RunScene(*scene, 200000)) << h.Failure();
    ASSERT_NE(0u, stopAt);
    // The upper verse's voice came with wait 2; nothing after it.
    for (const auto& v : h.Voices()) EXPECT_LE(v.ms, stopAt) << v.name;
    EXPECT_EQ(std::vector<std::string>({"0001"}), VoiceNames(h));
    EXPECT_EQ(0, scene->Reading().m_bReading);
    EXPECT_EQ(1, scene->Reading().m_nPos);
}

TEST(YomiRaceTest, AListClickAtTheStartOfAReadingStillLetsTheModeEnd) {
    // The opening poem's title shows 1.5 s before its reading is asked for; the
    // click lands around the request.
    DWORD first = 0;
    {
        CSceneHarness run;
        CYomiScene s(&run.Host());
        run.AtWait(1, [&] {
            first = run.Elapsed();
            POINT p = At(CYomiScene::BTN_END);
            run.Click(p.x, p.y)();
        });
        ASSERT_TRUE(run.RunScene(s)) << run.Failure();
    }
    for (DWORD after : {1400u, 1550u, 1600u, 1700u}) {
        SCOPED_TRACE(after);
        CSceneHarness run;
        CYomiScene s(&run.Host());
        POINT play = At(CYomiScene::BTN_PLAY), end = At(CYomiScene::BTN_END), row = Row(3);
        run.AtWait(1, run.Click(play.x, play.y));
        run.AtTime(first + after, run.Click(row.x, row.y), "line 4");
        run.AtTime(first + 8000, run.Click(end.x, end.y), "end");
        ASSERT_TRUE(run.RunScene(s, 60000)) << run.Failure();
        EXPECT_EQ(3, s.Reading().m_nPos);
        EXPECT_EQ(0, s.Reading().m_bReading);
        EXPECT_EQ(nullptr, g_hReaderThread.load());
    }
}

TEST_F(YomiSceneTest, AutomaticStepWaitsLessTowardsTheEnd) {
    WriteSetting("WaitMode", 22);  // 30 s
    DWORD overAt = 0, nextAt = 0;
    h.AtWait(1, [&] { scene->List().Scroll(45); });
    h.AtWait(1, h.Click(Row(5).x, Row(5).y), "line 51");
    h.AtTime(3000, Press(CYomiScene::BTN_AUTO));
    // Sample the state every 100 ms: when the reading at position 50 is over,
    // and when the next one starts.
    for (DWORD t = 3100; t < 80000; t += 100)
        h.AtTime(t, h.Call([&] {
            const CYomiReading& r = scene->Reading();
            if (!overAt && r.m_nPos == 51 && !r.m_bReading) overAt = h.Elapsed();
            if (overAt && !nextAt && r.m_nPos == 52) nextAt = h.Elapsed();
        }));
    h.AtTime(80000, Press(CYomiScene::BTN_END));
    ASSERT_TRUE(h.RunScene(*scene, 200000)) << h.Failure();
    ASSERT_NE(0u, overAt);
    ASSERT_NE(0u, nextAt);
    // R = 101 - 51 = 50: 10 + 20 x 50 / 100 = 20 s, counted in whole seconds.
    EXPECT_GE(nextAt - overAt, 18900u);
    EXPECT_LE(nextAt - overAt, 20400u);
}

TEST(YomiSettingsTest, FromTheRegistryAndBackOnlyThroughTheEndButton) {
    struct Case {
        DWORD yomiMode, waitMode, secret;
        int modeButton, waitButton;
        BOOL secretOn;
    } cases[] = {
        {2, 19, 5, CYomiScene::BTN_SIMPLE, 22, 1},
        {static_cast<DWORD>(-1), 28, 0, CYomiScene::BTN_SIMPLE, 22, 0},
        {1, 27, 1, CYomiScene::BTN_COMPETITION, 27, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yomiMode);
        CSceneHarness run;
        {
            CRegistry registry{CString(CYomiScene::kRegistryKey)};
            registry.WriteDword(CYomiScene::kRegistrySubKey, "YomiMode", c.yomiMode);
            registry.WriteDword(CYomiScene::kRegistrySubKey, "WaitMode", c.waitMode);
            registry.WriteDword(CYomiScene::kRegistrySubKey, "SecretMode", c.secret);
        }
        CYomiScene s(&run.Host());
        POINT secret = At(CYomiScene::BTN_SECRET), end = At(CYomiScene::BTN_END);
        run.AtWait(1, [&] {
            EXPECT_EQ(0, s.Button(c.modeButton).raised);
            EXPECT_EQ(1, s.Button(c.modeButton == CYomiScene::BTN_SIMPLE ? CYomiScene::BTN_COMPETITION
                                                                         : CYomiScene::BTN_SIMPLE)
                             .raised);
            EXPECT_EQ(0, s.Button(c.waitButton).raised);
            EXPECT_EQ(c.secretOn, s.IsSecret());
            run.Click(secret.x, secret.y)();
        });
        run.AtWait(2, run.Click(end.x, end.y));
        ASSERT_TRUE(run.RunScene(s, 60000)) << run.Failure();
        CRegistry registry{CString(CYomiScene::kRegistryKey)};
        DWORD mode = 99, wait = 99, secretValue = 99;
        ASSERT_TRUE(registry.ReadDword(CYomiScene::kRegistrySubKey, "YomiMode", &mode));
        ASSERT_TRUE(registry.ReadDword(CYomiScene::kRegistrySubKey, "WaitMode", &wait));
        ASSERT_TRUE(registry.ReadDword(CYomiScene::kRegistrySubKey, "SecretMode", &secretValue));
        EXPECT_EQ(c.modeButton == CYomiScene::BTN_SIMPLE ? 0u : 1u, mode);
        EXPECT_EQ(static_cast<DWORD>(c.waitButton), wait);
        EXPECT_EQ(c.secretOn ? 0u : 1u, secretValue);  // toggled once
    }
    // A program stop in the mode writes nothing.
    CSceneHarness run;
    CYomiScene s(&run.Host());
    POINT secret = At(CYomiScene::BTN_SECRET), wait = At(CYomiScene::BTN_WAIT_FIRST);
    run.AtWait(1, run.Click(secret.x, secret.y));
    run.AtWait(2, run.Click(wait.x, wait.y));
    run.AtWait(3, run.Stop());
    run.RunScene(s, 60000);
    CRegistry registry{CString(CYomiScene::kRegistryKey)};
    DWORD value;
    EXPECT_FALSE(registry.ReadDword(CYomiScene::kRegistrySubKey, "YomiMode", &value));
    EXPECT_FALSE(registry.ReadDword(CYomiScene::kRegistrySubKey, "WaitMode", &value));
    EXPECT_FALSE(registry.ReadDword(CYomiScene::kRegistrySubKey, "SecretMode", &value));
    EXPECT_EQ(CPoemReader::READER_STOPPED, s.m_nReaderState.load());
}

TEST_F(YomiSceneTest, NewOrdersWhileTheListScrollsAndDrags) {
    h.AtWait(1, Press(CYomiScene::BTN_PLAY));
    const POINT thumbTop{340, 32 + 16 + 5}, down{340, 258 - 4}, up{340, 32 + 4};
    DWORD t = 2000;
    for (int i = 0; i < 20; ++i, t += 700) {
        POINT order = At(CYomiScene::BTN_NEW_ORDER);
        h.AtTime(t, h.Press(down.x, down.y), "hold the down arrow");
        h.AtTime(t + 100, h.Tick(CListPanel::kTimerDown));
        h.AtTime(t + 150, h.Click(order.x, order.y), "new order");
        h.AtTime(t + 200, h.Tick(CListPanel::kTimerDown));
        h.AtTime(t + 250, h.Release(down.x, down.y));
        h.AtTime(t + 300, h.Drag(thumbTop.x, thumbTop.y, thumbTop.x, 250, CSceneHarness::LEFT, 6));
        h.AtTime(t + 400, h.Press(up.x, up.y));
        h.AtTime(t + 450, h.Tick(CListPanel::kTimerUp));
        h.AtTime(t + 500, h.Release(up.x, up.y));
    }
    h.AtTime(t + 1000, Press(CYomiScene::BTN_END));
    ASSERT_TRUE(h.RunScene(*scene, 200000)) << h.Failure();
    // The order is still the hundred poems, and the list shows it.
    std::vector<bool> seen(101, false);
    for (int pos = 1; pos <= 100; ++pos) seen[scene->Reading().m_aReadOrder[pos]] = true;
    for (int n = 1; n <= 100; ++n) EXPECT_TRUE(seen[n]) << n;
}

TEST(YomiEndTest, TheEndButtonEndsTheModeInEveryState) {
    struct Case {
        const char* state;
        std::vector<int> before;  // buttons pressed a second apart from the first wait on
        DWORD endAt;              // ms after the first wait
    } cases[] = {
        {"idle", {}, 1000},
        {"reading the opening poem", {CYomiScene::BTN_PLAY}, 6000},
        {"paused", {CYomiScene::BTN_PLAY, CYomiScene::BTN_PAUSE}, 8000},
        {"waiting for the automatic step", {CYomiScene::BTN_WAIT_FIRST, CYomiScene::BTN_AUTO}, 40000},
        {"competition, between two requests", {CYomiScene::BTN_COMPETITION, CYomiScene::BTN_PLAY}, 17000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CSceneHarness run;
        CYomiScene s(&run.Host());
        DWORD first = 0, endClick = 0;
        run.AtWait(1, [&] { first = run.Elapsed(); });
        // The first wait comes at the same virtual time in every run of the mode.
        DWORD t = 1100;
        for (int id : c.before) {
            POINT p = At(id);
            run.AtTime(t, run.Click(p.x, p.y));
            t += 1000;
        }
        POINT end = At(CYomiScene::BTN_END);
        run.AtTime(1100 + c.endAt, [&] {
            endClick = run.Elapsed();
            run.Click(end.x, end.y)();
        });
        // The harness's whole virtual budget: ending during a voice's load waits
        // for the load, real work that lets the test clock run on meanwhile.
        ASSERT_TRUE(run.RunScene(s)) << run.Failure();
        ASSERT_NE(0u, endClick);
        EXPECT_NE(0u, first);
        EXPECT_LE(first, 1100u);
        // Pressing the button takes 200 ms; a reading in progress ends at once.
        EXPECT_LE(run.Elapsed() - endClick, 2600u);
        for (int i = 0; i < CGameHost::kRegionCount; ++i) EXPECT_EQ(0, run.Host().GetHitRegion(i).group) << i;
        EXPECT_EQ(nullptr, g_hReaderThread.load());
        EXPECT_EQ(CPoemReader::READER_STOPPED, s.m_nReaderState.load());
        for (UINT id : run.ViewTimers()) EXPECT_EQ(static_cast<UINT>(IDT_BLINK), id);
        DWORD mode = 99;
        CRegistry registry{CString(CYomiScene::kRegistryKey)};
        EXPECT_TRUE(registry.ReadDword(CYomiScene::kRegistrySubKey, "YomiMode", &mode));
    }
}

TEST(YomiListTest, ListLinesAreCutOnCharacters) {
    auto kana = [](int n) {
        CString s;
        for (int i = 0; i < n; ++i) s += "あ";
        return s;
    };
    struct Case {
        CString verse;
        CString line;
    } cases[] = {
        {kana(14), kana(11)},                                        // 28 bytes: the first 22
        {kana(15), kana(11)},                                        // 30 bytes
        {CString("a") + kana(15), CString("a") + kana(8) + "..."},  // 31 bytes: 17 + "...", no half kana
        {kana(16), kana(9) + "..."},                                 // 32 bytes
        {kana(20), kana(9) + "..."},                                 // 40 bytes
        {CString("a") + kana(11), CString("a") + kana(10)},          // 23 bytes: a kana would be split
        {CString(""), CString("")},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.line, CYomiScene::ListLineOf(c.verse)) << c.verse.GetLength() << " bytes";
}

// The instructions fit the poem panel's white: all of their lines, measured as
// they are drawn, within its frame (30 pixels wide) and nothing of them drawn
// over the frame at the bottom of the text rectangle (400, 50, 740, 250).
TEST_F(YomiSceneTest, InstructionsStayInsideThePanelFrame) {
    constexpr int kPanelX = 370, kPanelY = 20, kFrame = 30;
    constexpr RECT kInside{kPanelX + kFrame, kPanelY + kFrame, 770 - kFrame, 270 - kFrame};
    constexpr int kTextBottom = 250;

    HDC dc = CreateCompatibleDC(nullptr);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(CYomiScene::kInstructionSize, "ＭＳ 明朝"));
    HGDIOBJ old = SelectObject(dc, font.GetSafeHandle());
    const CString text = CYomiScene::InstructionText();
    RECT measured{0, 0, kInside.right - kInside.left, 0};
    DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_EXTERNALLEADING);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_LE(measured.bottom, kInside.bottom - kInside.top);
    // Sixteen lines as wrapped: nothing was lost on the way.
    EXPECT_EQ(measured.bottom, 16 * tm.tmHeight);

    CDib panel;
    ASSERT_TRUE(panel.LoadBitmap(AfxGetResourceHandle(), IDB_TEXT_PANEL, DIB_NO_KEY));
    int inked = -1;
    h.AtWait(1, h.Call([&] {
        inked = 0;
        for (int y = kInside.bottom; y < kTextBottom; ++y)
            for (int x = kInside.left; x < kInside.right; ++x)
                if (h.BackPixel(x, y) != panel.GetPixel(x - kPanelX, y - kPanelY)) ++inked;
    }));
    h.AtWait(1, Press(CYomiScene::BTN_END));
    ASSERT_TRUE(h.RunScene(*scene, 400000)) << h.Failure();
    EXPECT_EQ(inked, 0);
}

}  // namespace
