/*
 * Drives the host's drawing calls and checks single pixels of the back buffer and the view,
 * through a harness that owns the host. Most tests first fill an area with a known colour, so that
 * a later call shows as a change of colour. ViewMatchesBackBuffer then tells whether the same
 * pixels also reached the view. The last two tests leave drawing: a table checks the byte ranges
 * BackspaceRange returns, and a scene's answer operations are run against the host's answer box.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/AnswerBox.h"
#include "game/GameHost.h"
#include "game/Scene.h"
#include "game/testing/SceneHarness.h"

namespace {

class HostDrawingTest : public ::testing::Test {
protected:
    CSceneHarness h;
    // Refers into h, so h must stay declared above it: members are initialised in the order of
    // their declaration.
    CGameHost& host = h.Host();

    // A 200 x 200 tile whose every pixel tells where it is.
    void UseCoordinateTile() {
        // Sides of 200 keep every coordinate within one colour byte, so red reads back as x and
        // green as y.
        host.m_dibBackground.CreateBlank(24, 200, 200, DIB_NO_KEY);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) host.m_dibBackground.SetPixelV(x, y, RGB(x, y, 77));
    }
};

TEST_F(HostDrawingTest, PaletteHoldsTheBackBuffersNearestColours) {
    // The back buffer maps colours through its palette; black and white stay.
    EXPECT_EQ(RGB(0, 0, 0), host.m_crPalette[0]);
    EXPECT_EQ(RGB(255, 255, 255), host.m_crPalette[4]);
    for (int i = 0; i < 16; ++i) {
        COLORREF want = DefaultPalette[i], got = host.m_crPalette[i];
        // Each channel is compared on its own and may be off by up to 0x33 (51), since an entry is
        // a near match and not the exact default colour.
        EXPECT_LE(std::abs(GetRValue(want) - GetRValue(got)), 0x33) << i;
        EXPECT_LE(std::abs(GetGValue(want) - GetGValue(got)), 0x33) << i;
        EXPECT_LE(std::abs(GetBValue(want) - GetBValue(got)), 0x33) << i;
    }
}

TEST_F(HostDrawingTest, BackgroundTilesLineUpWithTheViewOrigin) {
    UseCoordinateTile();
    // The tile repeats every 200 pixels, so view column 230 shows tile column 30, while row 50 is
    // still in the first tile.
    host.RestoreBackground(230, 50, 10, 10);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) ASSERT_EQ(RGB(30 + i, 50 + j, 77), h.BackPixel(230 + i, 50 + j));
    // Across a tile seam.
    host.RestoreBackground(195, 395, 10, 10);
    // This area crosses a seam in both directions: (195, 395) is tile pixel (195, 195), and five
    // pixels further on (200, 400) starts again at (0, 0).
    EXPECT_EQ(RGB(195, 195, 77), h.BackPixel(195, 395));
    EXPECT_EQ(RGB(0, 0, 77), h.BackPixel(200, 400));
    EXPECT_TRUE(h.ViewMatchesBackBuffer(195, 395, 10, 10));

    CDib target(24, 20, 20, DIB_NO_KEY);
    // The last two arguments say which view point the target's corner stands for. Column 390 gives
    // tile column 190, and target pixel (10, 1) stands for view (400, 16), which is tile pixel (0,
    // 16).
    host.PaintBackgroundInto(&target, 0, 0, 20, 20, 390, 15);
    EXPECT_EQ(RGB(190, 15, 77), target.GetPixel(0, 0));
    EXPECT_EQ(RGB(0, 16, 77), target.GetPixel(10, 1));

    // No tile: nothing changes.
    host.m_dibBackground.Release();
    host.FillColorRect(0, 0, 10, 10, RGB(1, 2, 3));
    host.RestoreBackground(0, 0, 10, 10);
    EXPECT_EQ(RGB(1, 2, 3), h.BackPixel(5, 5));
}

TEST_F(HostDrawingTest, ShapesGoIntoTheBackBufferAndOntoTheView) {
    // DrawShape gets colour index 2 below, so the expected red is read from the host's palette and
    // not written as a fixed RGB value.
    const COLORREF red = host.m_crPalette[2], white = RGB(255, 255, 255);
    struct Case {
        int type;
        POINT on[2];
        POINT off[2];
    } cases[] = {
        {0, {{10, 10}, {18, 10}}, {{19, 10}, {10, 11}}},        // a line leaves out its end point
        {1, {{10, 10}, {19, 19}}, {{15, 15}, {20, 20}}},        // the outline closes on itself
        {2, {{10, 10}, {18, 18}}, {{19, 19}, {9, 9}}},          // right and bottom edges left out
        {3, {{-1, -1}, {-1, -1}}, {{10, 10}, {15, 15}}},        // any other type draws nothing
    };
    for (const auto& c : cases) {
        host.FillColorRect(0, 0, 40, 40, white);
        // A line gets the same y at both ends and so runs level from (10, 10) towards (19, 10);
        // the other types get the full square from 10 to 19.
        host.DrawShape(10, 10, 19, c.type == 0 ? 10 : 19, 2, c.type);
        for (const auto& p : c.on) {
            // A negative x marks a case with no pixel expected to be drawn.
            if (p.x < 0) continue;
            EXPECT_EQ(red, h.BackPixel(p.x, p.y)) << c.type << " " << p.x << "," << p.y;
        }
        for (const auto& p : c.off) EXPECT_EQ(white, h.BackPixel(p.x, p.y)) << c.type << " " << p.x << "," << p.y;
        EXPECT_TRUE(h.ViewMatchesBackBuffer(0, 0, 40, 40)) << c.type;
    }
}

TEST_F(HostDrawingTest, SaveUnderRestoresInReverseAndRefusesASixthPush) {
    // With nothing saved, a restore reports 0 and is no error.
    EXPECT_EQ(0, host.RestoreUnder());
    const COLORREF colours[3] = {RGB(10, 0, 0), RGB(0, 20, 0), RGB(0, 0, 30)};
    for (int i = 0; i < 3; ++i) host.FillColorRect(100 * i, 0, 50, 50, colours[i]);
    // Each save covers the last one's place too, so only reverse order restores all.
    for (int i = 0; i < 3; ++i) {
        // The saves are 50, 150 and 250 wide. By the third one the first two squares are already
        // white, so that save holds only the third square's true colour, and the other two must
        // come from the older saves.
        ASSERT_TRUE(host.SaveUnder(0, 0, 50 + 100 * i, 50));
        host.FillColorRect(0, 0, 50 + 100 * i, 50, RGB(255, 255, 255));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, host.RestoreUnder());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(colours[i], h.BackPixel(100 * i + 25, 25)) << i;
    EXPECT_TRUE(h.ViewMatchesBackBuffer(0, 0, 250, 50));
    EXPECT_EQ(0, host.RestoreUnder());

    for (int i = 0; i < CGameHost::kSavedUnderMax; ++i) ASSERT_TRUE(host.SaveUnder(i, 0, 4, 4));
    // A refused save must leave the stack as it was: the depth stays at the maximum, and
    // FreeSavedUnder then reports that same number dropped.
    EXPECT_FALSE(host.SaveUnder(0, 0, 4, 4));
    EXPECT_EQ(CGameHost::kSavedUnderMax, host.SavedUnderDepth());
    EXPECT_EQ(CGameHost::kSavedUnderMax, host.FreeSavedUnder());
    EXPECT_EQ(0, host.RestoreUnder());
}

TEST_F(HostDrawingTest, ScreenOnlyDrawingGoesAtTheNextRepaint) {
    CDib picture(24, 30, 30, DIB_NO_KEY);
    picture.FillSolidRect(0, 0, 30, 30, RGB(0, 200, 0));
    host.FillColorRect(0, 0, 100, 100, RGB(50, 50, 50));
    host.DrawDibOnScreen(&picture, 10, 10, 30, 30, 0, 0);
    // The picture is on the view only; the back buffer keeps the grey, which is what the later
    // repaint brings back.
    EXPECT_EQ(RGB(0, 200, 0), h.ViewPixel(20, 20));
    EXPECT_EQ(RGB(50, 50, 50), h.BackPixel(20, 20));
    // Repaints wait for the game thread.
    host.Repaint();
    EXPECT_EQ(RGB(0, 200, 0), h.ViewPixel(20, 20));
    // The address of a static serves as a non-null thread handle. It is set back to null right
    // after the repaint, so that the global does not carry over into other tests.
    static int token;
    g_hGameThread = &token;
    host.Repaint();
    g_hGameThread = nullptr;
    EXPECT_TRUE(h.ViewMatchesBackBuffer(0, 0, 100, 100));

    // Zero for width and height draws the whole picture: 30 pixels from (50, 50) end at pixel 79.
    host.DrawDib(&picture, 50, 50, 0, 0, 0, 0);
    EXPECT_EQ(RGB(0, 200, 0), h.BackPixel(79, 79));
    EXPECT_TRUE(h.ViewMatchesBackBuffer(45, 45, 40, 40));
    CDib copy(24, 10, 10, DIB_NO_KEY);
    host.CaptureToDib(&copy, 75, 75, 10, 10);
    // The capture starts at 75, so copy pixel 4 is pixel 79, the picture's last, and copy pixel 5
    // is already grey.
    EXPECT_EQ(RGB(0, 200, 0), copy.GetPixel(4, 4));
    EXPECT_EQ(RGB(50, 50, 50), copy.GetPixel(5, 5));
}

TEST_F(HostDrawingTest, TextReachesBothSurfaces) {
    host.FillColorRect(0, 0, 200, 40, RGB(255, 255, 255));
    host.DrawText12(4, 4, CString("札"), 2);
    RECT r{100, 0, 200, 40};
    host.DrawStyledText(&r, CString("歌"), "ＭＳ 明朝", 24, RGB(0, 0, 255), RGB(255, 255, 255));
    int reddish = 0, blueish = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            COLORREF c = h.BackPixel(x, y);
            // Glyph shapes depend on the font, so the test counts tinted pixels and expects none
            // at a fixed place. White has equal channels and counts for neither colour.
            if (x < 100 && GetRValue(c) > GetBValue(c) + 60) ++reddish;
            if (x >= 100 && GetBValue(c) > GetRValue(c) + 60) ++blueish;
        }
    EXPECT_GT(reddish, 10);
    EXPECT_GT(blueish, 10);
    EXPECT_TRUE(h.ViewMatchesBackBuffer(0, 0, 200, 40));
}

TEST(BackspaceRangeTest, DeletesWholeCharactersFoundFromTheStart) {
    // The positions count bytes, and a kana takes two of them, so the end of two kana is position
    // 4.
    struct Case {
        const char* text;
        int start, end;
        bool deletes;
        int from, to;
    } cases[] = {
        {"かな", 4, 4, true, 2, 4},   // two kana, caret at the end: the second goes
        {"ab", 2, 2, true, 1, 2},     // ASCII: one byte
        {"かな", 2, 2, true, 0, 2},   // caret between the kana: the first goes
        {"かな", 0, 0, false, 0, 0},  // caret at the start: nothing
        {"ab", 1, 1, true, 0, 1},     // position 1: the first byte
        {"かなab", 1, 5, true, 1, 5},  // a selection goes as it is
        {"メa", 3, 3, true, 2, 3},    // メ's trail byte looks like a lead byte
        {"aメ", 3, 3, true, 1, 3},
    };
    for (const auto& c : cases) {
        int from = -1, to = -1;
        EXPECT_EQ(c.deletes, bool(BackspaceRange(CString(c.text), c.start, c.end, &from, &to))) << c.text;
        // When nothing is to be deleted, the range has no meaning and is not compared.
        if (!c.deletes) continue;
        EXPECT_EQ(c.from, from) << c.text << " " << c.start;
        EXPECT_EQ(c.to, to) << c.text << " " << c.start;
    }
}

TEST_F(HostDrawingTest, AnswerOperationsReachTheUnshownBox) {
    CScene scene(&host);
    // The cast is not checked at run time; it relies on the harness's host holding this type of
    // box.
    auto* box = static_cast<CUnshownAnswerBox*>(host.GetAnswerBox());
    scene.MoveAnswerBox(10, 20, 300, 24);
    EXPECT_TRUE(box->IsPlaced());
    scene.SetAnswerText("メかな");
    scene.AnswerBackspace();
    EXPECT_EQ(CString("メか"), scene.GetAnswerText());
    scene.InsertAnswerText("ab");
    scene.AnswerBackspace();
    EXPECT_EQ(CString("メかa"), scene.GetAnswerText());
    // From メかa the first backspace takes one byte and the second takes the two bytes of か.
    scene.AnswerBackspace();
    scene.AnswerBackspace();
    EXPECT_EQ(CString("メ"), scene.GetAnswerText());
    scene.HideAnswerBox();
    EXPECT_FALSE(box->IsPlaced());
}

}  // namespace
