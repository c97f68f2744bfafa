// The two child windows that carry the game picture: the client frame below the
// caption band and the 980 × 600 game view inside it, which hands its mouse,
// cursor, paint and timer messages to the game host.
#pragma once

#include "platform/ui/Wnd.h"

class CGameHost;
class CMainDlg;

class CClientWnd : public CDialog {
public:
    CClientWnd();
    BOOL PreTranslateMessage(MSG* msg) override;

    CGameHost* m_pHost = nullptr;
};

class CGameViewDlg : public CDialog {
public:
    CGameViewDlg();
    ~CGameViewDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnTimer(UINT_PTR id) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

    CMainDlg* m_pMainDlg = nullptr;
    CGameHost* m_pHost = nullptr;
};

// The fourteen mouse messages the caption tooltip watches (no double clicks).
bool IsRelayedMouseMessage(UINT message);
// Whether target is ancestor or lies inside it; whether it lies inside an answer box.
bool IsInsideWindow(HWND target, const CWnd* ancestor);
bool IsInsideAnswerBox(HWND target);
