/*
 * Measures a message, works out a window that fits it and runs that window as a modal dialog on
 * the UI thread. ShowMessageBox moves the call to that thread when needed, RunMessageBox builds
 * the dialog and sets its kind before DoModal, and OnInitDialog then measures, places and sizes
 * everything. The placing and measuring functions use no dialog state, so they can be called
 * without any window.
 */
#include "app/MessageBoxDlg.h"

#include "platform/gdi/AfxGdi.h"
#include "platform/ui/WinApp.h"

POINT CentreOnMainWindow(const RECT& mainWnd, int x, int y, int w, int h) {
    if (x != 0) return POINT{mainWnd.left + x - w / 2, mainWnd.top + y - h / 2};
    // With a main window from 100 to 1088 and w = 186, the left edge is 100 + (988 - 186) / 2 =
    // 501.
    return POINT{mainWnd.left + (mainWnd.right - mainWnd.left - w) / 2,
                 mainWnd.top + (mainWnd.bottom - mainWnd.top - h) / 2};
}

MessageBoxLayout LayoutMessageBox(SIZE text, int x, int y, const RECT& mainWnd, const RECT& workArea) {
    MessageBoxLayout out;
    const int W = text.cx + 90;
    const int H = text.cy + 80;
    const POINT at = CentreOnMainWindow(mainWnd, x, y, W, H);
    int left = at.x;
    const int top = at.y;
    // Only the right edge is kept on the work area.
    if (left + W > workArea.right) left -= left + W - workArea.right;
    out.window = RECT{left, top, left + W, top + H};
    out.text = text;
    out.button = POINT{W / 2 - 28, H - 60};
    return out;
}

SIZE MeasureMessageText(const CString& text, int logPixels) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    // CreatePointFont scales by the screen's resolution, so the size is first scaled the other
    // way: at 120 pixels per inch 240 becomes 192 tenths of a point, which is 32 pixels, the same
    // as 240 at 96.
    font.CreatePointFont(MulDiv(240, 96, logPixels > 0 ? logPixels : 96), "ＭＳ 明朝");
    CFont* old = dc.SelectObject(&font);
    RECT r{0, 0, 0, 0};
    dc.DrawText(text, text.GetLength(), &r, DT_CALCRECT | DT_EXPANDTABS);
    // font is destroyed before dc, so it must no longer be selected by then.
    if (old) dc.SelectObject(old);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

namespace {

int RunMessageBox(int kind, const CString& text, int x, int y) {
    CMessageBoxDlg dlg(text, x, y, AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    dlg.m_nKind = kind;
    INT_PTR result = dlg.DoModal();
    // Everything but IDOK, a failed DoModal included, counts as a cancel.
    return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace

int ShowMessageBox(int kind, CString text, int x, int y) {
    if (ui::IsUiThread()) return RunMessageBox(kind, text, x, y);
    // Windows belong to the UI thread: the caller waits there for the answer.
    int result = IDCANCEL;
    if (!ui::Invoke([&] { result = RunMessageBox(kind, text, x, y); })) return IDCANCEL;
    return result;
}

CMessageBoxDlg::CMessageBoxDlg(CString text, int x, int y, CWnd* parent)
    : CDialog(IDD_MESSAGEBOX, parent), m_nX(x), m_nY(y), m_strText(text) {}

CMessageBoxDlg::~CMessageBoxDlg() = default;

void CMessageBoxDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDC_MESSAGE, m_stcMessage);
    DDX_Control(dx, IDC_ICON_RIGHT, m_stcRight);
    DDX_Control(dx, IDC_ICON_WRONG, m_stcWrong);
    DDX_Text(dx, IDC_MESSAGE, m_strText);
}

HBRUSH CMessageBoxDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
    // Only the dialog's own background is replaced; the controls keep the brush the base class
    // chose. m_brush still owns the handle.
    if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    return brush;
}

BOOL CMessageBoxDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int logPixels = ScreenLogPixels();

    m_stcMessage.SetBkColor(0xFFFFFF);
    m_stcMessage.SetTextColor(0x000000);
    // Same face and scaled size as in MeasureMessageText: the static is sized from that
    // measurement, so a different font here would not fit it.
    m_stcMessage.SetFontDesc("ＭＳ 明朝", MulDiv(240, 96, logPixels), "標準");
    m_btnOK.SetFaceColor(0xFFFFFF);
    m_btnOK.SetTextColor(0x000000);
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(0xFFFFFF);
    UpdateData(FALSE);

    const SIZE text = MeasureMessageText(m_strText, logPixels);
    RECT main{0, 0, 0, 0};
    if (CWnd* mainWnd = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr) {
        if (mainWnd->m_hWnd) mainWnd->GetWindowRect(&main);
    }
    RECT work{0, 0, 0, 0};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const MessageBoxLayout layout = LayoutMessageBox(text, m_nX, m_nY, main, work);

    SetWindowPos(nullptr, layout.window.left, layout.window.top, layout.window.right - layout.window.left,
                 layout.window.bottom - layout.window.top, SWP_NOZORDER);
    if (m_stcMessage.m_hWnd) {
        RECT r;
        m_stcMessage.GetWindowRect(&r);
        // A child is moved in its parent's client coordinates, so the template's position is
        // converted before it is reused.
        ScreenToClient(&r);
        m_stcMessage.MoveWindow(r.left, r.top, text.cx, text.cy);
    }
    if (m_btnOK.m_hWnd) {
        RECT r;
        m_btnOK.GetWindowRect(&r);
        // Only the width and height of r are used, so its screen coordinates need no conversion.
        m_btnOK.MoveWindow(layout.button.x, layout.button.y, r.right - r.left, r.bottom - r.top);
    }
    if (m_nKind != 0)
        m_stcWrong.ShowWindow(SW_HIDE);
    else
        m_stcRight.ShowWindow(SW_HIDE);
    return TRUE;
}
