// The main window: a borderless popup that draws its own caption band, owns every
// other window and the game host, sizes itself to the screen, routes messages
// between them and shuts everything down.
#pragma once

#include "app/AnswerDlg.h"
#include "app/ClientWnd.h"
#include "app/GuideBookDlg.h"
#include "app/KimarijiNaviDlg.h"
#include "app/MainLayout.h"
#include "app/ToolTipDlg.h"
#include "game/GameHost.h"
#include "platform/ui/Wnd.h"

#define IDM_ABOUTBOX 16
#define IDM_WELCOME 32
#define IDT_STARTUP 121212
#define WELCOME_AT_STARTUP 1234
#define WM_SOUND_NOTIFY (WM_USER + 200)

class CMainDlg : public CDialog {
public:
    CMainDlg();
    ~CMainDlg() override;

    BOOL DestroyWindow() override { return CDialog::DestroyWindow(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;
    // A window destroyed from outside (a window manager's kill) ends the program as a close does.
    void OnDestroy() override;
    BOOL OnNcActivate(BOOL active) override;
    LRESULT OnSoundNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(CPoint point) override;

    // The caption band (its own source file).
    void DrawFrame();
    void Shutdown();
    // The help button: the guidebook at the page the host recorded for the
    // screen on show (the general chapter before any is recorded).
    void OpenHelp();
    // The navigator button: shows or hides the navigator with its caption flag.
    void ToggleNavigator();
    void AutoScrollView(int x, int y);
    // The caption tooltip's view of the mouse messages of the main window and the view.
    void RelayToTip(MSG* msg);

    CClientWnd m_wndClient;
    CGameViewDlg m_dlgView;
    CAnswerDlg m_dlgAnswer;
    CGameHost m_host;
    CGuideBookDlg m_dlgGuideBook;
    CKimarijiNaviDlg m_dlgNavi;
    RECT m_rcClient{0, 0, 0, 0};
    int m_nShortX = 0;
    int m_nShortY = 0;
    int m_nViewX = 0;
    int m_nViewY = 0;
    BOOL m_bActive = 0;
    BOOL m_bNaviShown = 0;
    RECT m_rcIcon{0, 0, 0, 0};
    RECT m_rcClose{0, 0, 0, 0};
    RECT m_rcDecor{0, 0, 0, 0};
    RECT m_rcMinimize{0, 0, 0, 0};
    RECT m_rcHelp{0, 0, 0, 0};
    RECT m_rcVoice{0, 0, 0, 0};
    RECT m_rcGraphic{0, 0, 0, 0};
    RECT m_rcHarai{0, 0, 0, 0};
    RECT m_rcNavi{0, 0, 0, 0};
    RECT m_rcMusic{0, 0, 0, 0};
    CToolTipDlg m_dlgTip;
    CString m_strTitle;
    HICON m_hIcon = nullptr;

    // For tests: what the start-up timer posted and whether shutdown ran.
    int m_nShutdowns = 0;

private:
    void PlaceWindow();
    void RegisterTips();
    bool m_bShutDown = false;
};
