/*
 * Shows the tip window for the logic inherited from CCaptionTips. RelayEvent turns mouse messages
 * into positions relative to the main window and hands them to that logic, which acts back on the
 * window through the Tip functions. Those functions and RelayEvent do nothing while there is no
 * window, so messages may arrive before Create or after DestroyWindow.
 */
#include "app/ToolTipDlg.h"

#include <QWidget>

CToolTipDlg::CToolTipDlg() : CDialog(IDD_TOOLTIP, nullptr) {}

CToolTipDlg::~CToolTipDlg() = default;

BOOL CToolTipDlg::Create(CWnd* parent) {
    m_pParent = parent;
    return CDialog::Create(IDD_TOOLTIP, parent);
}

BOOL CToolTipDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nCurrent = -1;
    m_bPending = FALSE;
    m_stcText.SetFontDesc("ＭＳ ゴシック", 90, "標準");
    m_brush.DeleteObject();
    // The colour is stored as 0x00BBGGRR, so this is red FF, green FF, blue E8.
    m_brush.CreateSolidBrush(0xE8FFFF);
    // A tip must never take the focus from the main window, on any platform:
    // a tool-tip window is never activated.
    if (QWidget* w = GetWidget()) {
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    return TRUE;
}

void CToolTipDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TIP_TEXT, m_stcText);
    DDX_Text(dx, IDC_TIP_TEXT, m_strText);
}

void CToolTipDlg::OnPaint() {
    // Constructing the paint DC marks the window as painted; the background comes from the brush
    // in OnCtlColor.
    CPaintDC dc(this);
}

HBRUSH CToolTipDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    CDialog::OnCtlColor(dc, wnd, ctlColor);
    // Dialog and text static share this brush, so the tip has one even colour.
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

void CToolTipDlg::OnTimer(UINT_PTR id) {
    OnTipTimer(id);
    CDialog::OnTimer(id);
}

BOOL CToolTipDlg::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    KillTimer(IDT_TIP_SHOW);
    KillTimer(IDT_TIP_HIDE);
    ShowWindow(SW_HIDE);
    return CDialog::DestroyWindow();
}

void CToolTipDlg::RelayEvent(MSG* msg) {
    if (!msg || !m_hWnd || !m_pParent || !m_pParent->m_hWnd) return;
    RECT parent;
    m_pParent->GetWindowRect(&parent);
    RelayMouse(msg->message, POINT{msg->pt.x - parent.left, msg->pt.y - parent.top});
}

void CToolTipDlg::TipSetTimer(UINT_PTR id, UINT periodMs) {
    if (m_hWnd) SetTimer(id, periodMs);
}

void CToolTipDlg::TipKillTimer(UINT_PTR id) {
    if (m_hWnd) KillTimer(id);
}

void CToolTipDlg::TipShow() {
    if (m_hWnd) ShowWindow(SW_SHOWNA);
}

void CToolTipDlg::TipHide() {
    if (m_hWnd) ShowWindow(SW_HIDE);
}

void CToolTipDlg::TipPlace(const CString& text) {
    if (!m_hWnd) return;
    RECT r{0, 0, 0, 0};
    {
        // Glyph metrics are the same on every context here; a memory one needs
        // no window surface.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont font;
        // A point size for the screen as it is, unlike the other fonts.
        font.CreatePointFont(90, "ＭＳ ゴシック");
        CFont* old = dc.SelectObject(&font);
        dc.DrawText(text, text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE | DT_EXTERNALLEADING);
        if (old) dc.SelectObject(old);
    }
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    POINT c{0, 0};
    GetCursorPos(&c);
    // The text, not the window, is centred on the cursor: for a text 80 × 12 and the cursor at
    // (500, 300) the window is at (460, 320) and 90 × 16 in size, the extra 10 pixels all on the
    // right.
    MoveWindow(c.x - w / 2, c.y + 20, w + 10, h + 4, FALSE);
    if (m_stcText.m_hWnd) m_stcText.MoveWindow(0, 1, w + 10, h + 4, FALSE);
    m_strText = text;
    // Copies m_strText into the static.
    UpdateData(FALSE);
}
