#include "app/SplashDlg.h"

#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "res/Dialogs.h"

namespace {
int g_nLiveSplashes = 0;
}

CSplashDlg::CSplashDlg(CWnd* parent) : CDialog(IDD_SPLASH, parent) {}

CSplashDlg::~CSplashDlg() = default;

int CSplashDlg::LiveCount() { return g_nLiveSplashes; }

BOOL CSplashDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ++g_nLiveSplashes;
    // A picture that cannot be loaded leaves an empty window of no size.
    if (!m_dibPicture.LoadBitmap(AfxGetResourceHandle(), IDB_SPLASH, DIB_NO_KEY)) m_dibPicture.Release();
    const int w = m_dibPicture.IsValid() ? m_dibPicture.GetWidth() : 0;
    const int h = m_dibPicture.IsValid() ? m_dibPicture.GetHeight() : 0;
    SetWindowPos(&CWnd::TopMost(), 0, 0, w, h, SWP_NOMOVE);
    CenterWindow();
    return TRUE;
}

void CSplashDlg::OnDestroy() {
    --g_nLiveSplashes;
    CDialog::OnDestroy();
}

void CSplashDlg::OnPaint() {
    CPaintDC dc(this);
    if (m_dibPicture.IsValid()) m_dibPicture.Draw(&dc, 0, 0, 0, 0, 0, 0, SRCCOPY);
}

CSplashHolder::CSplashHolder() : m_pSplash(new CSplashDlg(nullptr)) {
    if (!m_pSplash->Create(IDD_SPLASH, nullptr)) {
        m_pSplash.reset();
        return;
    }
    // The initialisation that follows runs without the message loop: the
    // picture is put on the screen now, or it would never be seen.
    ui::PresentWindowNow(m_pSplash.get());
}

void CSplashHolder::Close() {
    if (!m_pSplash) return;
    m_pSplash->ShowWindow(SW_HIDE);
    m_pSplash->DestroyWindow();
    m_pSplash.reset();
}
