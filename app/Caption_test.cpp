/*
 * Checks the caption band first as plain geometry and then as painted pixels. The geometry tests
 * lay out the buttons from a right edge of 984 and hand those rectangles to the hit test and the
 * click lookup, so placement, hit codes and click targets have to agree. The drawing tests paint a
 * caption into a memory surface, once active and once inactive, and read pixels back; their
 * fixture registers the asset resources beforehand.
 */
#include "app/Caption.h"

#include <gtest/gtest.h>

#include "platform/gdi/GdiTestUtil.h"
#include "platform/registry/TestConfigHome.h"
#include "platform/resources/ResourceBitmap.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "res/Assets.h"
#include "util/Registry.h"

namespace {

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// Fills out by enum value, so out[CAPTION_CLOSE] is the close button's rectangle whatever its
// place on screen.
void Buttons(int right, RECT out[CAPTION_BUTTON_COUNT]) {
    for (int i = 0; i < CAPTION_BUTTON_COUNT; ++i) out[i] = CaptionButtonRect(CaptionButton(i), right);
}

// Buttons are placed by their distance from the right edge: close starts at 984 - 21 = 963 and
// ends at 979. The steps are uneven (18 from close to the unnamed cell, 20 from minimize to help),
// so the table lists each left edge.
TEST(CaptionGeometry, ButtonsFromTheRightEdge) {
    struct Case {
        CaptionButton button;
        int id, left, column;
        const char* tip;
    } cases[] = {
        {CAPTION_CLOSE, ID_CAPTION_CLOSE, 963, 0, "閉じる"},
        {CAPTION_UNNAMED, 0, 945, 16, nullptr},
        {CAPTION_MINIMIZE, ID_CAPTION_MINIMIZE, 929, 32, "最小化"},
        {CAPTION_HELP, ID_CAPTION_HELP, 909, 48, "ヘルプ"},
        {CAPTION_NAVI, ID_CAPTION_NAVI, 891, 64, "決まり字ナビゲーター"},
        {CAPTION_VOICE, ID_CAPTION_VOICE, 873, 80, "音声詠み上げ ON/OFF"},
        {CAPTION_GRAPHIC, ID_CAPTION_GRAPHIC, 855, 96, "詠み上げグラフィック表示 ON/OFF"},
        {CAPTION_MUSIC, ID_CAPTION_MUSIC, 837, 112, "音楽 ON/OFF"},
        {CAPTION_HARAI, ID_CAPTION_HARAI, 819, 128, "はらい手 ON/OFF"},
    };
    for (const Case& c : cases) {
        RECT r = CaptionButtonRect(c.button, 984);
        EXPECT_TRUE(EqualRect(&r, &(const RECT&)Rect(c.left, 6, c.left + 16, 20))) << c.button;
        EXPECT_EQ(g_aCaptionButtons[c.button].id, c.id);
        EXPECT_EQ(g_aCaptionButtons[c.button].column, c.column);
        if (c.tip)
            EXPECT_STREQ(g_aCaptionButtons[c.button].tip, c.tip);
        else
            EXPECT_EQ(g_aCaptionButtons[c.button].tip, nullptr);
        // Cells: rows 0/14 active off/on, 28/42 inactive off/on.
        EXPECT_EQ(CaptionButtonCell(c.button, TRUE, FALSE).y, 0);
        EXPECT_EQ(CaptionButtonCell(c.button, TRUE, TRUE).y, 14);
        EXPECT_EQ(CaptionButtonCell(c.button, FALSE, FALSE).y, 28);
        EXPECT_EQ(CaptionButtonCell(c.button, FALSE, TRUE).y, 42);
        EXPECT_EQ(CaptionButtonCell(c.button, FALSE, TRUE).x, c.column);
    }
    // The tips are registered by id, 100 to 107.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_aCaptionButtons[g_aCaptionTipOrder[i]].id, 100 + i);
}

// Hit code and click target are two separate answers about one point. Rectangles exclude their
// right and bottom edges: close covers x 963 to 978 and y 6 to 19, so 979 and 20 already belong to
// the band. A click value of -1 means no action, also on the unnamed cell, which still counts as
// HTCLIENT.
TEST(CaptionGeometry, HitTestAndClickTarget) {
    RECT buttons[CAPTION_BUTTON_COUNT];
    Buttons(984, buttons);
    const RECT icon = CaptionIconRect();
    struct Case {
        POINT p;
        UINT hit;
        int click;
    } cases[] = {
        {{6, 5}, HTMENU, -1},          // icon's corner
        {{20, 20}, HTMENU, -1},
        {{21, 10}, HTCAPTION, -1},     // just right of the icon
        {{5, 10}, HTCAPTION, -1},
        {{0, 0}, HTCAPTION, -1},
        {{500, 25}, HTCAPTION, -1},
        {{500, 26}, HTNOWHERE, -1},    // the client frame begins
        {{963, 6}, HTCLIENT, CAPTION_CLOSE},
        {{978, 19}, HTCLIENT, CAPTION_CLOSE},
        {{979, 10}, HTCAPTION, -1},    // right of close
        {{963, 20}, HTCAPTION, -1},    // below a button, still the band
        {{963, 5}, HTCAPTION, -1},
        {{950, 10}, HTCLIENT, -1},     // unnamed cell: a button to the hit test, no action
        {{962, 10}, HTCAPTION, -1},    // the gap between close and the unnamed cell
        {{930, 10}, HTCLIENT, CAPTION_MINIMIZE},
        {{910, 10}, HTCLIENT, CAPTION_HELP},
        {{891, 10}, HTCLIENT, CAPTION_NAVI},
        {{880, 10}, HTCLIENT, CAPTION_VOICE},
        {{860, 10}, HTCLIENT, CAPTION_GRAPHIC},
        {{840, 10}, HTCLIENT, CAPTION_MUSIC},
        {{819, 10}, HTCLIENT, CAPTION_HARAI},
        {{818, 10}, HTCAPTION, -1},
        {{700, 300}, HTNOWHERE, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptionHitTest(c.p, icon, buttons), c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(CaptionClickTarget(c.p, buttons), c.click) << c.p.x << "," << c.p.y;
    }
}

class CaptionDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterAssetResources(); }
};

TEST_F(CaptionDrawing, BandBordersAndCellsFollowTheActivity) {
    for (BOOL active : {TRUE, FALSE}) {
        TestSurface s(32, 400, 80);
        // This colour is neither black nor one of the caption's greys, so a pixel that still holds
        // it was not painted.
        s.Fill(0x123456);
        const RECT client{0, 0, 400, 80};
        BOOL pressed[CAPTION_BUTTON_COUNT] = {};
        // One pressed button among released ones brings both rows of a look into play: 14 and 0
        // when active, 42 and 28 when inactive.
        pressed[CAPTION_MUSIC] = TRUE;
        RECT icon, buttons[CAPTION_BUTTON_COUNT];
        CDC* dc = CDC::FromHandle(s.dc);
        DrawMainCaption(dc, client, active, "", 96, pressed, &icon, buttons);

        const COLORREF border = active ? 0x808080 : 0xAAAAAA;
        const COLORREF band = active ? 0x000000 : 0x808080;
        SCOPED_TRACE(active);
        // Borders are two pixels thick and the band fills rows 2 to 25, so the client frame begins
        // at y = 26, just as in the hit test.
        EXPECT_EQ(s.Get(100, 0), border);  // top line
        EXPECT_EQ(s.Get(100, 1), border);
        EXPECT_EQ(s.Get(100, 2), band);
        EXPECT_EQ(s.Get(100, 25), band);
        EXPECT_EQ(s.Get(0, 10), border);   // band's left and right edges
        EXPECT_EQ(s.Get(399, 10), border);
        EXPECT_EQ(s.Get(1, 50), border);   // frame borders
        EXPECT_EQ(s.Get(398, 50), border);
        EXPECT_EQ(s.Get(100, 79), border);
        EXPECT_EQ(s.Get(2, 50), 0x123456u);  // the client frame is not touched
        EXPECT_EQ(s.Get(397, 50), 0x123456u);
        EXPECT_EQ(s.Get(100, 77), 0x123456u);
        EXPECT_EQ(s.Get(100, 26), 0x123456u);
        EXPECT_TRUE(EqualRect(&icon, &(const RECT&)Rect(6, 5, 21, 21)));
        // The same offset as in the geometry test: 400 - 21 = 379.
        RECT close = Rect(379, 6, 395, 20);
        EXPECT_TRUE(EqualRect(&buttons[CAPTION_CLOSE], &close));

        // Each cell is a copy of the sheet's cell for this look.
        HBITMAP sheet = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_CAPTION_BUTTONS));
        ASSERT_NE(sheet, nullptr);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, sheet);
        // Samples every third pixel in both directions. ASSERT_EQ ends the test at the first
        // difference, so a wrong cell is reported once and not pixel by pixel.
        for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b) {
            POINT cell = CaptionButtonCell(CaptionButton(b), active, pressed[b]);
            for (int y = 0; y < CAPTION_CELL_H; y += 3)
                for (int x = 0; x < CAPTION_CELL_W; x += 3)
                    ASSERT_EQ(s.Get(buttons[b].left + x, buttons[b].top + y), GetPixel(mem, cell.x + x, cell.y + y))
                        << "button " << b << " at " << x << "," << y;
        }
        // The bitmap has to leave the DC before DeleteObject, since GDI does not delete a bitmap
        // that is still selected.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(sheet);
    }
}

TEST_F(CaptionDrawing, TitleIsDrawnInTheBandColourOfItsLook) {
    for (BOOL active : {TRUE, FALSE}) {
        TestSurface s(32, 400, 40);
        RECT icon, buttons[CAPTION_BUTTON_COUNT];
        BOOL pressed[CAPTION_BUTTON_COUNT] = {};
        DrawMainCaption(CDC::FromHandle(s.dc), RECT{0, 0, 400, 40}, active, "霞野", 96, pressed, &icon, buttons);
        const COLORREF text = active ? 0xFFFFFF : 0xC0C0C0;
        int hits = 0, outside = 0;
        // The scan stops short of the buttons: the leftmost one starts 165 pixels from the right
        // edge (984 - 819), here at 400 - 165 = 235, so its pixels cannot be counted as title.
        for (int y = 2; y < 26; ++y)
            for (int x = 22; x < 200; ++x) {
                if (s.Get(x, y) != text) continue;
                // The title may start at x = 28; the six columns from 22 to 27 after the icon must
                // stay free of it.
                if (x >= 28) ++hits; else ++outside;
            }
        EXPECT_GT(hits, 10) << active;
        EXPECT_EQ(outside, 0) << active;
    }
}

}  // namespace
