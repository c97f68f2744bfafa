/*
 * Builds the main window and the windows it owns, connects them to the game host, passes messages
 * between them and takes everything down in a fixed order. OnInitDialog does the wiring and starts
 * the game thread only once the host has its view, main window and answer box. From then on key
 * presses reach the host through PreTranslateMessage, and other messages through WindowProc. The
 * close paths all lead to Shutdown, whose body runs once, guarded by m_bShutDown.
 */
#include "app/MainDlg.h"

#include "app/AboutDlg.h"
#include "app/Caption.h"
#include "app/MessageBoxDlg.h"
#include "app/SplashDlg.h"
#include "app/WelcomeDlg.h"
#include "game/PoemReader.h"
#include "game/TitleScene.h"
#include "platform/crt/Crt.h"
#include "platform/resources/Resources.h"
#include "platform/ui/WinApp.h"
#include "res/AssetIds.h"
#include "res/Dialogs.h"
#include "sound/Sound.h"
#include "util/FileUtil.h"

CMainDlg::CMainDlg() : CDialog(IDD_MAIN, nullptr), m_dlgGuideBook(this) {
    m_hIcon = LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_PROGRAM));
}

CMainDlg::~CMainDlg() {
    // A window destroyed without the close paths still stops the threads first.
    if (!m_bShutDown && m_hWnd) Shutdown();
}

BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Creating OpenAL's context takes tens of milliseconds; the window is built meanwhile.
    OpenDirectSoundInBackground(m_hWnd);
    // Shown from now until the host is ready; gone on every way out of here.
    CSplashHolder splash;
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        CString about;
        about.LoadString(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            menu->AppendMenu(MF_SEPARATOR);
            // OnSysCommand masks off the low four bits of a command, so both ids keep them clear:
            // 16 is 0x10 and 32 is 0x20.
            menu->AppendMenu(MF_STRING, IDM_WELCOME, "ようこそ霞野（彩遊シリーズ）へ(&W)...");
            menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Without a readable version the caption says 1.0.
    int v[4];
    ReadProgramVersion(v);
    m_strTitle.Format("霞野（彩遊シリーズ）version %d.%d", v[0], v[1]);
    // Fills m_rcClient, from which the size of the client pane is computed further down.
    PlaceWindow();
    m_dlgGuideBook.Create(this);
    // The navigator stays hidden at its own place on the screen; it tells this
    // window when it shows or hides.
    if (m_dlgNavi.Create(IDD_NAVIGATOR, this)) {
        m_dlgNavi.m_pOwner = this;
        m_dlgNavi.SetWindowPos(nullptr, 760, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    int w = m_rcClient.right - m_rcClient.left, h = m_rcClient.bottom - m_rcClient.top;
    m_wndClient.Create(IDD_CLIENT, this);
    // The pane leaves 26 pixels at the top for the caption band and 2 on the other sides, so a 984
    // by 628 client area gives a 980 by 600 pane.
    m_wndClient.SetWindowPos(nullptr, 2, 26, w - 4, h - 28, SWP_NOZORDER | SWP_SHOWWINDOW);
    // Each parent must exist before its child: the pane holds the view, and the view holds the
    // answer box.
    m_dlgView.Create(IDD_GAMEVIEW, &m_wndClient);
    m_dlgAnswer.Create(IDD_ANSWER, &m_dlgView);
    m_dlgView.SetWindowPos(nullptr, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_host.SetTopScene(CreateTitleScene);
    m_host.SetMessageBoxOpener(ShowMessageBox);
    m_host.Init(&m_dlgView, VIEW_WIDTH, VIEW_HEIGHT);
    m_host.SetMainWindow(this);
    m_wndClient.m_pHost = &m_host;
    m_dlgView.m_pHost = &m_host;
    // The host's answer operations reach the box over the view from now on.
    m_host.SetAnswerBox(&m_dlgAnswer);
    splash.Close();
    SetWindowText(m_strTitle);
    m_host.StartGameThread();
    // The timer repeats until OnTimer kills it, so a tick that comes too early only delays the
    // welcome.
    SetTimer(IDT_STARTUP, 1000);
    // DrawFrame fills the button rectangles whose addresses RegisterTips then hands to the
    // tooltip.
    DrawFrame();
    RegisterTips();
    return TRUE;
}

void CMainDlg::PlaceWindow() {
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    MainWindowPlacement p = PlaceMainWindow(window, client.Width(), client.Height(), work);
    SetWindowPos(nullptr, p.window.left, p.window.top, p.window.right - p.window.left, p.window.bottom - p.window.top,
                 SWP_NOZORDER | (p.moved ? 0 : SWP_NOMOVE));
    // Read again after the resize, because the size granted decides how much of the view is cut
    // off.
    GetClientRect(&m_rcClient);
    int cw = m_rcClient.right - m_rcClient.left, ch = m_rcClient.bottom - m_rcClient.top;
    // The shortfall is never negative: a client 100 pixels too narrow gives 100, a wider one gives
    // 0. AutoScrollView uses it as the room to scroll.
    m_nShortX = MAIN_CLIENT_WIDTH - cw > 0 ? MAIN_CLIENT_WIDTH - cw : 0;
    m_nShortY = MAIN_CLIENT_HEIGHT - ch > 0 ? MAIN_CLIENT_HEIGHT - ch : 0;
}

void CMainDlg::RegisterTips() {
    if (!m_dlgTip.Create(this)) return;
    // Indexed by CaptionButton, so the entries must stay in the enum's order; g_aCaptionTipOrder
    // decides only the order of registration.
    const RECT* rects[CAPTION_BUTTON_COUNT] = {&m_rcClose, &m_rcDecor, &m_rcMinimize, &m_rcHelp, &m_rcNavi,
                                               &m_rcVoice, &m_rcGraphic, &m_rcMusic, &m_rcHarai};
    for (CaptionButton b : g_aCaptionTipOrder)
        m_dlgTip.AddTip(g_aCaptionButtons[b].tip, rects[b], g_aCaptionButtons[b].id);
}

LRESULT CMainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        switch (RouteMainCommand(wParam)) {
            case ROUTE_NAVI_SHOWN:
                m_bNaviShown = static_cast<BOOL>(lParam);
                DrawFrame();
                return 1;
            case ROUTE_TO_NAVIGATOR:
                // Unchanged: the navigator itself ignores what is not a poem.
                if (m_dlgNavi.m_hWnd) m_dlgNavi.PostMessage(WM_COMMAND, wParam, lParam);
                return 1;
            case ROUTE_OTHER: break;
        }
    }
    if (message == WM_SOUND_NOTIFY) return OnSoundNotify(wParam, lParam);
    // The host sees the message before the dialog's own handling, including commands that belong
    // to neither navigator route.
    m_host.OnWindowMessage(message, wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

// Enter and Escape never end the main window.
BOOL CMainDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (wParam == IDOK || wParam == IDCANCEL) return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

void CMainDlg::RelayToTip(MSG* msg) {
    // The tooltip has a window only between RegisterTips and Shutdown, while messages can arrive
    // outside that span.
    if (m_dlgTip.m_hWnd) m_dlgTip.RelayEvent(msg);
}

BOOL CMainDlg::PreTranslateMessage(MSG* msg) {
    if (IsRelayedMouseMessage(msg->message)) RelayToTip(msg);
    else if (msg->message == WM_KEYDOWN &&
             RouteKeyDown(IsInsideWindow(msg->hwnd, &m_wndClient), IsInsideAnswerBox(msg->hwnd)) == KEY_FROM_MAIN_WINDOW)
        m_host.OnKeyDown(static_cast<UINT>(msg->wParam), LOWORD(msg->lParam), msg->lParam);
    // Relayed mouse messages and keys given to the host still go through the normal dialog
    // processing.
    return CDialog::PreTranslateMessage(msg);
}

void CMainDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are cleared before
    // comparing: 0x21 still means IDM_WELCOME.
    switch (id & 0xFFF0) {
        case IDM_ABOUTBOX: {
            CAboutDlg about;
            about.DoModal();
            return;
        }
        case IDM_WELCOME: {
            CWelcomeDlg welcome(this);
            // OnTimer posts the same command with WELCOME_AT_STARTUP, which is how the dialog
            // learns that no menu choice opened it.
            welcome.m_bFromMenu = lParam != WELCOME_AT_STARTUP;
            welcome.DoModal();
            return;
        }
        default: Default(); return;
    }
}

void CMainDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect r;
        GetClientRect(&r);
        // Adding 1 rounds an odd gap up: a width of 37 and an icon of 32 give (5 + 1) / 2 = 3.
        int x = (r.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (r.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    CDialog::OnPaint();
    DrawFrame();
}

HCURSOR CMainDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

LRESULT CMainDlg::OnSoundNotify(WPARAM wParam, LPARAM lParam) {
    m_host.OnSoundNotify(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

void CMainDlg::OnTimer(UINT_PTR id) {
    if (id == IDT_STARTUP) {
        // Nothing at all while the greeting still shows.
        if (g_bGreetingPending) return;
        // Killed before the post, so that the welcome is requested once; posting lets this handler
        // return before the modal dialog runs.
        KillTimer(IDT_STARTUP);
        PostMessage(WM_SYSCOMMAND, IDM_WELCOME, WELCOME_AT_STARTUP);
        Default();
        return;
    }
    m_dlgView.OnTimer(id);
    Default();
}

void CMainDlg::OnClose() {
    // Runs before EndDialog, while the child windows that Shutdown hides and destroys still exist.
    Shutdown();
    EndDialog(1);
}

void CMainDlg::OnDestroy() {
    if (!m_bShutDown) Shutdown();
    CDialog::OnDestroy();
}

void CMainDlg::Shutdown() {
    if (m_bShutDown) return;
    // Set before any work, so that a second call, such as OnDestroy after OnClose, returns at
    // once.
    m_bShutDown = true;
    ++m_nShutdowns;
    CWinApp* app = AfxGetApp();
    if (app) app->BeginWaitCursor();
    // Gone from the screen at once: what follows only waits for the threads to end.
    ShowWindow(SW_HIDE);
    KillTimer(IDT_STARTUP);
    // No thread is killed: the stop request unwinds the scenes (each running
    // mode's OnStop runs and its reader is joined as the scene goes), then the
    // game thread is joined.
    crt::RequestStop();
    m_host.EndGameThread();
    // Looked up only after the game thread has been joined; a null handle leaves nothing to stop.
    if (HANDLE reader = g_hReaderThread.load()) static_cast<CPoemReader*>(reader)->StopReader();
    m_dlgGuideBook.ShowWindow(SW_HIDE);
    m_host.m_bActive = 0;
    m_host.Shutdown();
    ReleaseDirectSound();
    m_dlgNavi.ShowWindow(SW_HIDE);
    // Cleared first, so that nothing during the navigator's destruction can reach this window
    // through it.
    m_dlgNavi.m_pOwner = nullptr;
    m_dlgNavi.DestroyWindow();
    m_dlgTip.DestroyWindow();
    m_dlgAnswer.ShowWindow(SW_HIDE);
    m_dlgView.ShowWindow(SW_HIDE);
    m_wndClient.ShowWindow(SW_HIDE);
    m_dlgGuideBook.DestroyWindow();
    // The windows lose their host pointers, and the host its answer box, before the windows go.
    // They are then destroyed from the inside out: answer box, view, pane.
    m_dlgView.m_pHost = nullptr;
    m_wndClient.m_pHost = nullptr;
    m_host.SetAnswerBox(nullptr);
    m_dlgAnswer.DestroyWindow();
    m_dlgView.DestroyWindow();
    m_wndClient.DestroyWindow();
    if (app) app->EndWaitCursor();
}

void CMainDlg::OpenHelp() {
    int chapter = m_host.HelpChapter(), page = m_host.HelpPage();
    // An unknown chapter also resets the page, since a page recorded for it means nothing in the
    // general chapter. The page of a known chapter is passed on unchecked.
    if (!FindGuideChapter(chapter)) {
        chapter = GUIDE_CHAPTER_GENERAL;
        page = 0;
    }
    m_dlgGuideBook.Navigate(chapter, page);
}

void CMainDlg::ToggleNavigator() {
    m_bNaviShown = m_bNaviShown ? FALSE : TRUE;
    m_dlgNavi.ShowWindow(m_bNaviShown ? SW_SHOW : SW_HIDE);
    DrawFrame();
}

void CMainDlg::AutoScrollView(int x, int y) {
    int w = m_rcClient.right - m_rcClient.left, h = m_rcClient.bottom - m_rcClient.top;
    int nx, ny;
    if (!AutoScrollStep(x, y, m_nViewX, m_nViewY, m_nShortX, m_nShortY, w, h, nx, ny)) return;
    m_nViewX = nx;
    m_nViewY = ny;
    m_dlgView.SetWindowPos(nullptr, nx, ny, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Drops the paint request caused by the move, as the host repaints the visible part itself.
    // With nx = -40 and ny = 0 that part starts at 40 in the view and ends at w + 40.
    m_dlgView.ValidateRect(nullptr);
    m_host.RepaintRect(-nx, -ny, w - nx, h - ny);
}
