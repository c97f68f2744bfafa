/*
 * Wraps a single edit so that the game can fill, place and compose an answer while the main window
 * hears of keys and changes by posted messages. Typing and SetAnswerText both end in an edit
 * notification, which OnEditUpdate compares with m_strLast before it posts. Positions and
 * selections are byte offsets, two for each kana. Operations on the edit do nothing while it has
 * no window.
 */
#include "app/AnswerDlg.h"

#include <QLineEdit>

#include <string>

#include "platform/text/Cp932.h"
#include "platform/ui/WinApp.h"

CAnswerDlg::CAnswerDlg(CWnd* parent) : CDialog(IDD_ANSWER, parent) {}

CAnswerDlg::~CAnswerDlg() = default;

BOOL CAnswerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Reports go to the application's main window, which need not be the parent given to the
    // constructor. Without one, nothing is posted.
    m_pOwner = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    m_edit.SetFontDesc("ＭＳ 明朝", 120, "標準");
    m_edit.SetBkColor(0xFFFFFF);
    return TRUE;
}

void CAnswerDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ANSWER_EDIT, m_edit);
    DDX_Text(dx, IDC_ANSWER_EDIT, m_strAnswer);
}

BOOL CAnswerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Enter and Escape neither close nor hide the box.
    if (wParam == IDOK || wParam == IDCANCEL) return TRUE;
    // Both edit notifications lead here; the comparison with the last reported
    // text makes one report of each change.
    if (LOWORD(wParam) == IDC_ANSWER_EDIT && (HIWORD(wParam) == EN_UPDATE || HIWORD(wParam) == EN_CHANGE)) {
        OnEditUpdate();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CAnswerDlg::PreTranslateMessage(MSG* msg) {
    // The key is posted as a copy and still goes on to the edit, so typing works as usual.
    if (msg->message == WM_KEYDOWN && m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
    return CDialog::PreTranslateMessage(msg);
}

void CAnswerDlg::OnEditUpdate() {
    CString text = GetAnswerText();
    if (text.str() == m_strLast.str()) return;
    // Stored before posting, so the second notification of the same change finds equal texts and
    // stops above.
    m_strLast = text;
    if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->PostMessage(WM_ANSWER_CHANGED, 0, 0);
}

CString CAnswerDlg::GetAnswerText() {
    CString text;
    if (m_edit.m_hWnd) m_edit.GetWindowText(text);
    return text;
}

void CAnswerDlg::SetAnswerText(LPCTSTR text) {
    CString composed = text ? text : "";
    ComposeVoicedKana(composed);
    // The comparison uses the composed text: with "あが" shown, setting "あか゛" changes nothing. A
    // null text counts as empty.
    if (!m_edit.m_hWnd || composed.str() == GetAnswerText().str()) return;
    m_edit.SetWindowText(composed);
    // Position 100 lies beyond a short answer, so the caret stops at its end, byte 4 for "ぼが".
    m_edit.SetSel(100, 100);
    Invalidate(TRUE);
    UpdateWindow();
}

void CAnswerDlg::MoveBox(int x, int y, int w, int h) {
    if (!m_hWnd) return;
    SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (m_edit.m_hWnd) m_edit.SetWindowPos(nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAnswerDlg::HideBox() {
    if (m_hWnd) ShowWindow(SW_HIDE);
}

void CAnswerDlg::GetSel(int& start, int& end) {
    start = end = 0;
    if (m_edit.m_hWnd) m_edit.GetSel(start, end);
}

void CAnswerDlg::SetSel(int start, int end) {
    if (m_edit.m_hWnd) m_edit.SetSel(start, end);
}

void CAnswerDlg::ReplaceSel(const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(m_edit.GetWidget());
    if (!edit) return;
    std::u16string wide;
    // Text that cannot be converted leaves the edit and its selection as they were.
    if (!cp932::ToUtf16(text ? text : "", std::char_traits<char>::length(text ? text : ""), wide)) return;
    // The line edit's own insertion: it replaces the selection and can be undone.
    edit->insert(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())));
}

void CAnswerDlg::RedrawEdit() {
    if (!m_edit.m_hWnd) return;
    m_edit.Invalidate(TRUE);
    m_edit.UpdateWindow();
}

void CAnswerDlg::ComposeInEdit() {
    if (!m_edit.m_hWnd) return;
    CString text = GetAnswerText();
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    // When nothing was composed the edit is not rewritten, so no notification arises.
    if (!ComposeKeepingSelection(text, start, end)) return;
    m_edit.SetWindowText(text);
    m_edit.SetSel(start, end);
}
