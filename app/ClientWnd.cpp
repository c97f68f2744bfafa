/*
 * Passes input, paint and timer messages from the two child windows on to the game host. Key
 * presses are picked up in the client frame's PreTranslateMessage, before they are dispatched,
 * while the other messages arrive through the game view's handlers. The host pointers may be null,
 * and the messages then get just their default handling.
 */
#include "app/ClientWnd.h"

#include "app/AnswerDlg.h"
#include "app/MainDlg.h"
#include "app/MainLayout.h"
#include "game/GameHost.h"
#include "res/Dialogs.h"

bool IsRelayedMouseMessage(UINT m) {
    switch (m) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONUP: return true;
        default: return false;
    }
}

CClientWnd::CClientWnd() : CDialog(IDD_CLIENT) {}

// Climbs the parent chain comparing object pointers, so it relies on FromHandle giving back the
// same CWnd object that the caller holds.
bool IsInsideWindow(HWND target, const CWnd* ancestor) {
    if (!ancestor) return false;
    for (CWnd* w = CWnd::FromHandle(target); w; w = w->GetParent())
        if (w == ancestor) return true;
    return false;
}

bool IsInsideAnswerBox(HWND target) {
    for (CWnd* w = CWnd::FromHandle(target); w; w = w->GetParent())
        if (dynamic_cast<CAnswerDlg*>(w)) return true;
    return false;
}

BOOL CClientWnd::PreTranslateMessage(MSG* msg) {
    // The host sees the key first, and the dialog still gets it afterwards. The low word of lParam
    // is the repeat count; the full value goes along for the other key bits.
    if (m_pHost && msg->message == WM_KEYDOWN &&
        RouteKeyDown(IsInsideWindow(msg->hwnd, this), IsInsideAnswerBox(msg->hwnd)) == KEY_FROM_CLIENT_FRAME)
        m_pHost->OnKeyDown(static_cast<UINT>(msg->wParam), LOWORD(msg->lParam), msg->lParam);
    return CDialog::PreTranslateMessage(msg);
}

CGameViewDlg::CGameViewDlg() : CDialog(IDD_GAMEVIEW) {}
CGameViewDlg::~CGameViewDlg() = default;

BOOL CGameViewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The view sits in the client frame and the frame in the main dialog, hence two steps up. With
    // any other nesting the cast gives null, and tooltip relay and auto-scroll are skipped.
    CWnd* frame = GetParent();
    m_pMainDlg = frame ? dynamic_cast<CMainDlg*>(frame->GetParent()) : nullptr;
    return TRUE;
}

BOOL CGameViewDlg::PreTranslateMessage(MSG* msg) {
    if (m_pMainDlg && IsRelayedMouseMessage(msg->message)) m_pMainDlg->RelayToTip(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CGameViewDlg::OnPaint() {
    {
        // Begins and ends the paint within this block, before the host draws. Without it the
        // window would stay invalid and WM_PAINT would keep coming.
        CPaintDC dc(this);
    }
    if (!IsIconic() && IsWindowVisible() && m_pHost && g_hGameThread.load()) {
        m_pHost->Repaint();
        m_pHost->RedrawAnswerEdit();
    }
}

void CGameViewDlg::OnLButtonDown(UINT flags, CPoint p) {
    if (m_pHost) m_pHost->OnLButtonDown(flags, p.x, p.y);
    Default();
}

void CGameViewDlg::OnLButtonUp(UINT flags, CPoint p) {
    if (m_pHost) m_pHost->OnLButtonUp(flags, p.x, p.y);
    Default();
}

void CGameViewDlg::OnRButtonDown(UINT flags, CPoint p) {
    if (m_pHost) m_pHost->OnRButtonDown(flags, p.x, p.y);
    Default();
}

void CGameViewDlg::OnRButtonUp(UINT flags, CPoint p) {
    if (m_pHost) m_pHost->OnRButtonUp(flags, p.x, p.y);
    Default();
}

void CGameViewDlg::OnMouseMove(UINT flags, CPoint p) {
    if (m_pHost) m_pHost->OnMouseMove(flags, p.x, p.y);
    if (m_pMainDlg) m_pMainDlg->AutoScrollView(p.x, p.y);
    Default();
}

BOOL CGameViewDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_pHost && m_pHost->OnSetCursor(wnd, hitTest, message)) return TRUE;
    return CDialog::OnSetCursor(wnd, hitTest, message);
}

void CGameViewDlg::OnTimer(UINT_PTR id) {
    if (m_pHost) m_pHost->OnTimer(id);
    Default();
}

// Keys reach the host through the main window and the client frame.
void CGameViewDlg::OnKeyDown(UINT, UINT, UINT) { Default(); }
