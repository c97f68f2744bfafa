// The blinking markers, the information panel and the curtain.
#include "game/GameHost.h"
#include "image/ImageCache.h"
#include "platform/ui/Wnd.h"
#include "res/AssetIds.h"

namespace {

// The position in this table is the marker's index in m_dibMarker, m_ptMarker and m_anMarkerRegion
// too, so the orders must agree. HideMarker tests the codes as bits.
const int kMarkerCode[4] = {MARKER_RED_A, MARKER_RED_B, MARKER_BLUE_A, MARKER_BLUE_B};

// Takes an index from 0 to 3 or one exact code; a mask of several codes matches none and gives -1.
int MarkerIndex(int type) {
    if (type >= 0 && type < 4) return type;
    for (int i = 0; i < 4; ++i)
        if (type == kMarkerCode[i]) return i;
    return -1;
}

constexpr UINT kBlinkMs = 500;
constexpr int kPanelId = IDR_IMG_SLIDE_PANEL;
constexpr int kPanelX = 810;
constexpr int kPanelY = 201;
constexpr int kPanelW = 158;
constexpr int kPanelH = 225;
constexpr int kFaceW = 165;
constexpr int kFaceFill = 164;

}  // namespace

void CGameHost::ShowMarker(int x, int y, int type) {
    int i = MarkerIndex(type);
    if (i < 0) return;
    std::lock_guard<std::recursive_mutex> lock(m_markerMutex);
    // A marker shown again moves: its old place is cleared first.
    if (m_anMarkerRegion[i] >= 0) UnshowMarker(i);
    // Drawn on the view only: the back buffer keeps what lies under the marker, and UnshowMarker
    // copies that back.
    DrawDibOnScreen(&m_dibMarker[i], x, y, 32, 32, 0, 0);
    m_ptMarker[i] = POINT{x, y};
    m_anMarkerRegion[i] = AddHitRegion(x, y, 32, 32, kMarkerCode[i], kMarkerCode[i] | MARKER_GROUP_BIT);
    // A full table leaves the marker drawn but not choosable; it still blinks.
    if (m_anMarkerRegion[i] < 0) m_anMarkerRegion[i] = CGameHost::kRegionCount;
    // The phase restarts at on, so the first tick does not blank a marker that has just appeared.
    m_bBlinkOn = 1;
    SetViewTimer(IDT_BLINK, kBlinkMs);
}

// The caller holds m_markerMutex. The region is removed by its code and not by the stored number,
// which may be the kRegionCount placeholder.
void CGameHost::UnshowMarker(int i) {
    POINT p = m_ptMarker[i];
    CopyToView(p.x, p.y, 32, 32);
    m_anMarkerRegion[i] = -1;
    RemoveHitRegionsByCode(kMarkerCode[i]);
}

void CGameHost::HideMarker(int type) {
    std::lock_guard<std::recursive_mutex> lock(m_markerMutex);
    for (int i = 0; i < 4; ++i) {
        if (m_anMarkerRegion[i] < 0) continue;
        // Type may be an index or a mask of codes. Index 0 shares no bit with a code, so only the
        // first comparison can match it.
        if (type != i && (type & kMarkerCode[i]) == 0) continue;
        KillViewTimer(IDT_BLINK);
        UnshowMarker(i);
    }
}

BOOL CGameHost::IsMarkerShown(int index) {
    return index >= 0 && index < 4 && m_anMarkerRegion[index] >= 0;
}

void CGameHost::SlidePanelIn(CDib* content, int x, int y) {
    if (m_bPanelShown) return;
    CDib panel;
    LoadImgResource(panel, kPanelId);
    auto fillFace = [&] { panel.FillSolidRect(0, 0, kFaceFill, kPanelH, RGB(0, 0, 0)); };
    auto drawContent = [&](int at) {
        if (!content || at >= kFaceW) return;
        fillFace();
        panel.DrawFrom(content, at, y, kFaceW - at, 0, 0, 0, SRCCOPY);
    };
    fillFace();
    // The window into the panel picture starts at column n, from 165 down to 5 in 21 steps.
    // Content drawn at n + x therefore stays still on the view while the closed picture, from
    // column 165 on, slides off to the right. At n = 157 and x = 4, four columns of content show.
    for (int n = kFaceW; n >= 5; n -= 8) {
        Wait(10);
        drawContent(n + x);
        DrawDibOnScreen(&panel, kPanelX, kPanelY, kPanelW, kPanelH, n, 0);
    }
    drawContent(x);
    DrawDibOnScreen(&panel, kPanelX, kPanelY, kPanelW, kPanelH, 0, 0);
    m_dibBackBuffer.DrawFrom(&panel, kPanelX, kPanelY, kPanelW, kPanelH, 0, 0, SRCCOPY);
    m_bPanelShown = 1;
}

void CGameHost::SlidePanelOut() {
    if (!m_bPanelShown) return;
    CDib panel;
    LoadImgResource(panel, kPanelId);
    // The right edge stays at 968 while the left edge moves from 960 to 816; the draw after the
    // loop covers the last step to 810.
    for (int n = 960; n >= 816; n -= 8) {
        Wait(10);
        DrawDibOnScreen(&panel, n, kPanelY, 968 - n, kPanelH, kFaceW, 0);
    }
    DrawDibOnScreen(&panel, kPanelX, kPanelY, kPanelW, kPanelH, kFaceW, 0);
    m_dibBackBuffer.DrawFrom(&panel, kPanelX, kPanelY, kPanelW, kPanelH, kFaceW, 0, SRCCOPY);
    m_bPanelShown = 0;
}

void CGameHost::CurtainReveal() {
    LoadBackground(IDB_CURTAIN_TILE);
    const int w = m_dibSecondScreen.GetWidth(), h = m_dibSecondScreen.GetHeight();
    // Even rows come from the top and, with an even height, odd rows from the bottom, so together
    // they cover the picture. At i == h both draws are skipped, but the wait still runs.
    for (int i = 0, j = h - 1; i <= h; i += 2, j -= 2) {
        if (i < h) DrawDibOnScreen(&m_dibSecondScreen, 0, i, w, 1, 0, i);
        if (j >= 0) DrawDibOnScreen(&m_dibSecondScreen, 0, j, w, 1, 0, j);
        Wait(5);
    }
    StopSound(SOUND_ALL);
}
