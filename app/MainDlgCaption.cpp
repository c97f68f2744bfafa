// The main window's caption band: its painting, hit test, activation look and
// the buttons' actions.
#include <array>

#include "app/Caption.h"
#include "app/MainDlg.h"

namespace {

// The nine button rectangles of the main window, in the caption table's order.
std::array<RECT*, CAPTION_BUTTON_COUNT> ButtonMembers(CMainDlg& dlg) {
    // DrawFrame pairs entry i with CaptionButton(i), so this order must match the enum and the
    // list in RegisterTips.
    return {&dlg.m_rcClose, &dlg.m_rcDecor, &dlg.m_rcMinimize, &dlg.m_rcHelp,  &dlg.m_rcNavi,
            &dlg.m_rcVoice, &dlg.m_rcGraphic, &dlg.m_rcMusic,  &dlg.m_rcHarai};
}

void CopyButtons(CMainDlg& dlg, RECT out[CAPTION_BUTTON_COUNT]) {
    // The members hold zeros until the first DrawFrame, so before that the copies are empty
    // rectangles.
    const auto members = ButtonMembers(dlg);
    for (int i = 0; i < CAPTION_BUTTON_COUNT; ++i) out[i] = *members[static_cast<size_t>(i)];
}

}  // namespace

void CMainDlg::DrawFrame() {
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    RECT buttons[CAPTION_BUTTON_COUNT];
    // Computed anew from the current right edge on every draw, so the buttons follow a change of
    // width.
    for (int i = 0; i < CAPTION_BUTTON_COUNT; ++i) buttons[i] = CaptionButtonRect(CaptionButton(i), client.right);
    m_rcIcon = CaptionIconRect();

    BOOL pressed[CAPTION_BUTTON_COUNT] = {};
    // Buttons not set here stay at zero and are drawn released.
    pressed[CAPTION_NAVI] = m_bNaviShown;
    CGameOptions& options = m_host.Options();
    pressed[CAPTION_VOICE] = options.Get(OPTION_SPEEK);
    pressed[CAPTION_GRAPHIC] = options.Get(OPTION_GRAPHIC);
    pressed[CAPTION_MUSIC] = options.Get(OPTION_MUSIC);
    pressed[CAPTION_HARAI] = options.Get(OPTION_HARAI);

    CWindowDC dc(this);
    if (dc.GetSafeHdc()) {
        int logPixels = dc.GetDeviceCaps(LOGPIXELSY);
        DrawMainCaption(&dc, client, m_bActive, m_strTitle, logPixels, pressed, &m_rcIcon, buttons);
    }
    // Stored even when no device context was available, so hit test, clicks and tooltips work from
    // the current layout.
    const auto members = ButtonMembers(*this);
    for (int i = 0; i < CAPTION_BUTTON_COUNT; ++i) *members[static_cast<size_t>(i)] = buttons[i];
}

BOOL CMainDlg::OnNcActivate(BOOL active) {
    // Set before drawing, because DrawFrame takes the active or inactive look from it. The base
    // runs in between, so the band is painted over whatever it draws.
    m_bActive = active;
    CDialog::OnNcActivate(active);
    DrawFrame();
    return TRUE;
}

LRESULT CMainDlg::OnNcHitTest(CPoint point) {
    RECT window;
    GetWindowRect(&window);
    RECT buttons[CAPTION_BUTTON_COUNT];
    CopyButtons(*this, buttons);
    // The point arrives in screen coordinates and the rectangles count from the window's corner:
    // with the window at (40, 30), the screen point (50, 40) becomes (10, 10). HTNOWHERE leaves
    // the decision to the base class.
    UINT hit = CaptionHitTest(POINT{point.x - window.left, point.y - window.top}, m_rcIcon, buttons);
    if (hit != HTNOWHERE) return hit;
    return CDialog::OnNcHitTest(point);
}

void CMainDlg::OnLButtonUp(UINT flags, CPoint point) {
    RECT buttons[CAPTION_BUTTON_COUNT];
    CopyButtons(*this, buttons);
    switch (CaptionClickTarget(point, buttons)) {
        case CAPTION_HELP:
            OpenHelp();
            return;
        case CAPTION_VOICE:
            m_host.Options().Toggle(OPTION_SPEEK);
            DrawFrame();
            return;
        case CAPTION_GRAPHIC:
            m_host.Options().Toggle(OPTION_GRAPHIC);
            DrawFrame();
            return;
        case CAPTION_MUSIC: {
            // The host lets the running scene start or stop its music.
            m_host.SetMusic(m_host.Options().Get(OPTION_MUSIC) ? FALSE : TRUE);
            // The other options go through Toggle, while SetMusic is given the new value directly,
            // so the result is saved here as a separate step.
            m_host.Options().Save(OPTION_MUSIC);
            DrawFrame();
            return;
        }
        case CAPTION_HARAI:
            m_host.Options().Toggle(OPTION_HARAI);
            DrawFrame();
            return;
        case CAPTION_NAVI:
            // The navigator also reports its own closing with ID_NAVI_SHOWN.
            ToggleNavigator();
            return;
        case CAPTION_CLOSE:
            // The same order as OnClose: the threads and child windows end before the dialog does.
            Shutdown();
            EndDialog(1);
            return;
        case CAPTION_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            return;
        default:
            CDialog::OnLButtonUp(flags, point);
            return;
    }
}
