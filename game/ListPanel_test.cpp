// The list panel's rules, without a host: what lies in view, where the thumb
// goes, which row a click selects, and what drags and held presses do.
#include "game/ListPanel.h"

#include <gtest/gtest.h>

#include "game/Scene.h"
#include "game/testing/SceneHarness.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "res/Assets.h"

namespace {

constexpr RECT kBar = CListPanel::kScrollBar;
constexpr RECT kRows = CListPanel::kRows;

struct PanelFixture : ::testing::Test {
    static void SetUpTestSuite() { RegisterAssetResources(); }

    CScene owner;  // no host: the panel's drawing goes nowhere
    CListPanel panel{&owner};

    void Fill(int n) {
        panel.Clear();
        for (int i = 0; i < n; ++i) panel.Add(CString("line"));
        ASSERT_TRUE(panel.LoadImages());
        panel.Show();
    }
    // The y of the middle of the thumb.
    int ThumbMiddle() {
        RECT t = panel.ThumbRect();
        return (t.top + t.bottom) / 2;
    }
    // A press on the track that the view's page timer repeats.
    void HoldOnTrack(int y) { panel.OnMouseDown(kBar.left, y); }
};

TEST_F(PanelFixture, TopStaysInTheRangeOfTheListWhateverTheScroll) {
    struct Case {
        int count, delta, top;
    } cases[] = {
        {0, 1, 0},       {5, 3, 0},      {10, 1, 0},   {11, 1, 1},  {11, 5, 1},   {101, 9, 9},
        {101, 200, 91},  {101, -5, 0},   {101, 0, 0},  {12, 2, 2},  {200, 500, 190},
    };
    for (const Case& c : cases) {
        Fill(c.count);
        panel.Scroll(c.delta);
        EXPECT_EQ(panel.Top(), c.top) << c.count << " lines scrolled by " << c.delta;
    }
}

TEST_F(PanelFixture, ThumbRunsFromBelowTheUpArrowToAboveTheDownArrow) {
    Fill(101);
    RECT t = panel.ThumbRect();
    EXPECT_EQ(t.top, kBar.top + CListPanel::kArrowZone);
    EXPECT_EQ(t.left, kBar.left);
    EXPECT_EQ(t.right - t.left, 14);
    panel.Scroll(1000);
    t = panel.ThumbRect();
    EXPECT_EQ(t.bottom, kBar.bottom - CListPanel::kArrowZone);
    // A list that fits keeps its thumb at the top.
    Fill(7);
    panel.Scroll(3);
    EXPECT_EQ(panel.ThumbRect().top, kBar.top + CListPanel::kArrowZone);
}

TEST_F(PanelFixture, AClickSelectsTheRowDrawnWhereItLands) {
    Fill(101);
    panel.Scroll(20);
    struct Case {
        int y, row;
    } cases[] = {
        {kRows.top + 6, 20},                       // first pixel of the first bar
        {kRows.top + 5, -1},                       // above it
        {kRows.top + 6 + 18 * 3, 23},              // first pixel of the fourth bar
        {kRows.top + 6 + 18 * 3 - 1, 22},          // last pixel of the third
        {kRows.top + 6 + 18 * 9 + 17, 29},         // last visible row
        {kRows.bottom - 2, 29},                    // the last bar ends a pixel above the rows' edge
        {kRows.bottom - 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panel.OnMouseUp(kRows.left + 10, c.y), c.row) << "y " << c.y;
        if (c.row >= 0) {
            EXPECT_EQ(panel.Current(), c.row);
        }
    }
    // x is taken two pixels to the right: x = left - 2 is already inside.
    EXPECT_EQ(panel.OnMouseUp(kRows.left - 2, kRows.top + 10), 20);
    EXPECT_EQ(panel.OnMouseUp(kRows.left - 3, kRows.top + 10), -1);
}

TEST_F(PanelFixture, AClickBelowTheLastLineSelectsNothing) {
    Fill(5);
    panel.Select(2);
    EXPECT_EQ(panel.OnMouseUp(kRows.left + 10, kRows.top + 6 + 18 * 7), -1);
    EXPECT_EQ(panel.Current(), 2);
}

TEST_F(PanelFixture, ScrollBarClicksMoveByOneOrByAPage) {
    Fill(101);
    panel.Scroll(40);
    panel.OnMouseUp(kBar.left, kBar.top + 3);  // up arrow
    EXPECT_EQ(panel.Top(), 39);
    panel.OnMouseUp(kBar.left, kBar.bottom - 3);  // down arrow
    EXPECT_EQ(panel.Top(), 40);
    panel.OnMouseUp(kBar.left, panel.ThumbRect().top - 2);  // track above the thumb
    EXPECT_EQ(panel.Top(), 31);
    panel.OnMouseUp(kBar.left, panel.ThumbRect().bottom + 2);  // below it
    EXPECT_EQ(panel.Top(), 40);
    panel.OnMouseUp(kBar.left, ThumbMiddle());  // on the thumb
    EXPECT_EQ(panel.Top(), 40);
}

TEST_F(PanelFixture, DragsFollowTheThumbAndStayInRangeForEveryLength) {
    for (int n : {6, 10, 11, 12, 20, 100}) {
        Fill(n);
        int grabY = ThumbMiddle();
        panel.OnMouseDown(kBar.left, grabY);
        EXPECT_EQ(bool(panel.IsDragging()), n > 10) << n;
        for (int y : {grabY + 5, grabY + 60, kBar.bottom + 100, kBar.top - 100, grabY + 30}) {
            panel.OnMouseMove(kBar.left, y);
            EXPECT_LE(panel.Top(), std::max(0, n - 10)) << n;
            EXPECT_GE(panel.Top(), 0) << n;
        }
        panel.OnMouseMove(kBar.left, kBar.bottom + 100);
        EXPECT_EQ(panel.Top(), std::max(0, n - 10)) << n << ": the bottom of the track shows the last page";
        panel.OnMouseUp(kBar.left, kBar.bottom + 100);
        EXPECT_FALSE(panel.IsDragging());
        // Releasing the drag is not a click: nothing was selected.
        EXPECT_EQ(panel.Current(), -1);
    }
}

TEST_F(PanelFixture, HeldPressesRepeatOnTheirTimersOnlyWhileShown) {
    Fill(101);
    HoldOnTrack(kBar.bottom - 40);  // track below the thumb
    EXPECT_TRUE(panel.OnTimer(CListPanel::kTimerPage));
    EXPECT_EQ(panel.Top(), 9);
    EXPECT_TRUE(panel.OnTimer(CListPanel::kTimerPage));
    EXPECT_EQ(panel.Top(), 18);
    EXPECT_TRUE(panel.OnTimer(CListPanel::kTimerDown));
    EXPECT_EQ(panel.Top(), 19);
    EXPECT_TRUE(panel.OnTimer(CListPanel::kTimerUp));
    EXPECT_EQ(panel.Top(), 18);
    EXPECT_FALSE(panel.OnTimer(600));
    panel.Hide();
    EXPECT_TRUE(panel.OnTimer(CListPanel::kTimerDown));
    EXPECT_EQ(panel.Top(), 18);
    EXPECT_FALSE(panel.WantsHandCursor(kRows.left, kRows.top + 10));
}

TEST_F(PanelFixture, ClearEmptiesAndHides) {
    Fill(30);
    panel.Scroll(12);
    panel.Select(14);
    panel.Clear();
    EXPECT_EQ(panel.Count(), 0);
    EXPECT_EQ(panel.Top(), 0);
    EXPECT_EQ(panel.Current(), -1);
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(panel.OnMouseUp(kRows.left + 10, kRows.top + 10), -1);
}

TEST_F(PanelFixture, NewLinesKeepTopAndHighlightOnlyWhereTheyStillFit) {
    Fill(101);
    panel.Scroll(80);
    panel.Select(85);
    panel.SetLines(std::vector<CString>(101, CString("x")));
    EXPECT_EQ(panel.Top(), 80);
    EXPECT_EQ(panel.Current(), 85);
    panel.SetLines(std::vector<CString>(12, CString("x")));
    EXPECT_EQ(panel.Top(), 2);
    EXPECT_EQ(panel.Current(), -1);
    panel.SetLines(std::vector<CString>(300, CString("x")));
    EXPECT_EQ(panel.Count(), CListPanel::kCapacity);
}

TEST_F(PanelFixture, ShowPositionCentresTheRowAndClampsTheHighlight) {
    Fill(101);
    struct Case {
        int p, highlight, top, current;
    } cases[] = {{0, 0, 0, 0}, {3, 2, 0, 2}, {50, 49, 45, 49}, {100, 99, 91, 99}, {101, 101, 91, 100}};
    for (const Case& c : cases) {
        panel.ShowPosition(c.p, c.highlight);
        EXPECT_EQ(panel.Top(), c.top) << c.p;
        EXPECT_EQ(panel.Current(), c.current) << c.p;
    }
}

TEST(ListPanelText, CutsNeverSplitACharacter) {
    struct Case {
        const char* text;
        int bytes;
        const char* cut;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"あいう", 4, "あい"},
        {"あいう", 5, "あい"},
        {"aあい", 2, "a"},
        {"aあい", 3, "aあ"},
        {"", 3, ""},
        {"あ", 0, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(CListPanel::CutOnCharBoundary(c.text, c.bytes), c.cut) << c.bytes;
}

}  // namespace

// Against the real host: the bars and the thumb land where the hit tests look.

namespace {

TEST(ListPanelDrawing, BarThumbAndTheTrackUnderAMovedThumb) {
    CSceneHarness h;
    CScene owner(&h.Host());
    CListPanel panel(&owner);
    ASSERT_TRUE(panel.LoadImages());
    for (int i = 0; i < 101; ++i) panel.Add(CString("あきのたの"));
    panel.Show();
    panel.Select(3);
    int barY = kRows.top + 6 + 18 * 3;
    EXPECT_EQ(h.BackPixel(kRows.left + 1, barY), CListPanel::kBarColour);
    EXPECT_EQ(h.BackPixel(kRows.left + 1, barY + 17), CListPanel::kBarColour);
    EXPECT_EQ(h.BackPixel(kRows.left + 1, barY - 1), CListPanel::kWhite);
    EXPECT_EQ(h.BackPixel(kRows.left + 1, barY + 18), CListPanel::kWhite);

    // A click on another row whitens the old bar.
    EXPECT_EQ(panel.OnMouseUp(kRows.left + 1, barY + 18 * 2), 5);
    EXPECT_EQ(h.BackPixel(kRows.left + 1, barY), CListPanel::kWhite);
    EXPECT_EQ(h.BackPixel(kRows.left + 1, barY + 18 * 2), CListPanel::kBarColour);

    // Two pages down: the old thumb's place shows the panel's track again.
    RECT old = panel.ThumbRect();
    panel.Scroll(18);
    RECT now = panel.ThumbRect();
    ASSERT_GT(now.top, old.top);
    CDib track;
    ASSERT_TRUE(track.LoadBitmap(AfxGetResourceHandle(), IDB_LIST_PANEL, DIB_NO_KEY));
    for (int y = old.top; y < std::min(old.bottom, now.top); ++y)
        for (int x = old.left - 1; x < old.right + 1; ++x)
            ASSERT_EQ(h.BackPixel(x, y), track.GetPixel(x - CListPanel::kPanelX, y - CListPanel::kPanelY)) << x << "," << y;
    EXPECT_TRUE(h.ViewMatchesBackBuffer(CListPanel::kPanelX, CListPanel::kPanelY, 331, 250));
}

}  // namespace
