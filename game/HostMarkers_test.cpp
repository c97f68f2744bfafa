/*
 * Runs the host's markers, sliding panel and curtain on the harness and checks what is left on the
 * view and in the back buffer. Markers are drawn on the view alone, so a difference between the
 * two surfaces shows that one is visible. Slides and the curtain are timed with GetTickCount to
 * the exact millisecond, which works only while nothing but their waits moves the clock.
 */
#include <gtest/gtest.h>

#include "game/GameHost.h"
#include "game/Scene.h"
#include "game/testing/SceneHarness.h"
#include "image/ImageCache.h"
#include "platform/resources/Resources.h"

namespace {

class HostMarkersTest : public ::testing::Test {
protected:
    void SetUp() override { host.FillColorRect(0, 0, 980, 600, RGB(255, 255, 255)); }
    // The sprite shows at (x, y) when the view differs from the back buffer there.
    bool SpriteShown(int x, int y) { return !h.ViewMatchesBackBuffer(x + 8, y + 8, 16, 16); }

    CSceneHarness h;
    CGameHost& host = h.Host();
};

// Keeps what WaitInput returned for the test to read after the run; m_result stays -1 if Run never
// gets that far.
class WaitingScene : public CScene {
public:
    WaitingScene(CGameHost* host, int mask) : CScene(host), m_mask(mask) {}
    void Run() override { m_result = WaitInput(m_mask, 0); }
    int m_mask;
    int m_result = -1;
};

TEST_F(HostMarkersTest, MarkersByIndexOrCodeAnswerTheirCodes) {
    // 0x8000 is the code of marker 0, while 1 is an index: both ways of naming a marker must work.
    host.ShowMarker(444, 412, 0x8000);
    host.ShowMarker(580, 412, 1);
    EXPECT_TRUE(host.IsMarkerShown(0));
    EXPECT_TRUE(host.IsMarkerShown(1));
    EXPECT_FALSE(host.IsMarkerShown(2));
    EXPECT_TRUE(SpriteShown(444, 412));
    EXPECT_TRUE(SpriteShown(580, 412));

    WaitingScene scene(&host, 0xF000);
    // The 32 x 32 region answers on 31 x 31 pixels: (611, 443) is outside.
    h.AtWait(1, h.Click(611, 443)).AtTime(200, h.Click(610, 442));
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    // The click at (610, 442) is 30 pixels into the second marker. That marker was shown by index,
    // yet the wait returns its code.
    EXPECT_EQ(0x4000, scene.m_result);
}

TEST_F(HostMarkersTest, HideTakesTheMatchingMarkersAndTheirRegions) {
    host.ShowMarker(100, 100, 0);
    host.ShowMarker(200, 100, 1);
    host.ShowMarker(300, 100, 0x2000);
    host.ShowMarker(400, 100, 3);
    // Zero is an index here; as a mask it would match nothing.
    host.HideMarker(0);
    EXPECT_FALSE(host.IsMarkerShown(0));
    EXPECT_FALSE(SpriteShown(100, 100));
    EXPECT_FALSE(host.IsOverHitRegion(110, 110));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(host.IsMarkerShown(i)) << i;

    host.HideMarker(0x3000);  // the two blue ones
    EXPECT_TRUE(host.IsMarkerShown(1));
    EXPECT_FALSE(host.IsMarkerShown(2));
    EXPECT_FALSE(host.IsMarkerShown(3));

    host.HideMarker(0xF000);
    EXPECT_FALSE(host.IsMarkerShown(1));
    EXPECT_FALSE(host.IsOverHitRegion(210, 110));
    // With all four hidden, no trace of a sprite may be left anywhere on the view.
    EXPECT_TRUE(h.ViewMatchesBackBuffer(0, 0, 980, 600));
}

TEST_F(HostMarkersTest, TimerTicksBlinkTheShownMarkers) {
    host.ShowMarker(100, 100, 2);
    ASSERT_TRUE(SpriteShown(100, 100));
    host.OnTimer(IDT_BLINK);  // phase on: drawn
    EXPECT_TRUE(SpriteShown(100, 100));
    host.OnTimer(IDT_BLINK);  // phase off: the back buffer
    EXPECT_FALSE(SpriteShown(100, 100));
    host.OnTimer(IDT_BLINK);
    EXPECT_TRUE(SpriteShown(100, 100));
    host.OnTimer(7);  // other timers only go to the scene
    EXPECT_TRUE(SpriteShown(100, 100));
    host.HideMarker(0xF000);
    // A tick that arrives after the hide must not bring the sprite back.
    host.OnTimer(IDT_BLINK);
    EXPECT_FALSE(SpriteShown(100, 100));
}

TEST_F(HostMarkersTest, PanelSlidesOnceEachWay) {
    CDib content(24, 150, 200, DIB_NO_KEY);
    content.FillSolidRect(0, 0, 150, 200, RGB(0, 0, 250));
    host.SlidePanelOut();  // not shown: nothing
    EXPECT_FALSE(host.IsPanelShown());

    DWORD t0 = GetTickCount();
    host.SlidePanelIn(&content, 4, 7);
    EXPECT_EQ(210u, GetTickCount() - t0);  // 21 frames of 10 ms
    EXPECT_TRUE(host.IsPanelShown());
    // The face is black, with the content at (4, 7) in it, in both surfaces.
    EXPECT_EQ(RGB(0, 0, 0), h.BackPixel(811, 202));
    // The content's corner lies at (814, 208) on the view, so this pixel is inside it. The limits
    // leave room for rounding.
    COLORREF inside = h.BackPixel(820, 220);  // through the panel's 16 bits
    EXPECT_GT(GetBValue(inside), 240);
    EXPECT_LT(GetRValue(inside) + GetGValue(inside), 10);
    EXPECT_TRUE(h.ViewMatchesBackBuffer(810, 201, 158, 225));

    t0 = GetTickCount();
    host.SlidePanelIn(&content, 4, 7);
    // A second call returns before its first wait, so the clock stands still and t0 also serves
    // for the slide out.
    EXPECT_EQ(t0, GetTickCount());

    host.SlidePanelOut();
    EXPECT_EQ(t0 + 190, GetTickCount());  // 19 frames
    EXPECT_FALSE(host.IsPanelShown());
    CDib panel;
    ASSERT_TRUE(LoadImgResource(panel, 297));
    // Once closed, view column 810 shows picture column 165, so 850 shows 165 + 40, and row 301 is
    // picture row 100.
    EXPECT_EQ(panel.GetPixel(165 + 40, 100), h.BackPixel(850, 301));
    EXPECT_TRUE(h.ViewMatchesBackBuffer(810, 201, 158, 225));

    CScene scene(&host);
    CDib other(24, 158, 225, DIB_NO_KEY);
    scene.SlidePanelIn(&other, 0, 0);
    ASSERT_TRUE(scene.IsPanelShown());
    // The panel counts as gone after this call, though SlidePanelOut was not called.
    scene.ForgetPanel();
    EXPECT_FALSE(scene.IsPanelShown());
}

TEST_F(HostMarkersTest, CurtainBringsTheSecondScreenAndSilence) {
    host.m_dibSecondScreen.FillSolidRect(0, 0, 980, 600, RGB(9, 99, 199));
    // A sound has to be started first, or the silence checked at the end would prove nothing.
    host.PlaySound(1, -1);
    DWORD t0 = GetTickCount();
    host.CurtainReveal();
    // For 600 rows the top row index runs from 0 to 600 in steps of two, which makes 301 waits.
    EXPECT_EQ(301u * 5, GetTickCount() - t0);
    // These rows are the first and last of each sweep and those around the middle, where the two
    // sweeps pass each other.
    for (int y : {0, 1, 298, 299, 300, 301, 598, 599}) EXPECT_EQ(RGB(9, 99, 199), h.ViewPixel(500, y)) << y;
    EXPECT_EQ(RGB(255, 255, 255), h.BackPixel(500, 300));  // the view only
    CDib tile(AfxGetResourceHandle(), 171, DIB_NO_KEY);
    ASSERT_TRUE(tile.IsValid());
    EXPECT_EQ(tile.GetWidth(), host.m_dibBackground.GetWidth());
    EXPECT_EQ(tile.GetPixel(3, 5), host.m_dibBackground.GetPixel(3, 5));
    for (const auto& s : host.m_sound) EXPECT_FALSE(const_cast<CSound&>(s).IsPlaying());
}

}  // namespace
