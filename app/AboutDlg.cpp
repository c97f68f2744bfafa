/*
 * Fills the version text and styles the link each time the dialog opens, and turns a click on the
 * link into opening the maker's page. The click arrives as a command and ends in a static
 * function, so other windows can use it without a dialog object.
 */
#include "app/AboutDlg.h"

#include "platform/ui/Shell.h"
#include "res/Dialogs.h"
#include "util/FileUtil.h"
#include "util/VersionInfo.h"

const char MakerHomePage[] = "https://kasumino.example.org/";

void ReadProgramVersion(int numbers[4]) {
    int v[4] = {1, 0, 0, 0};
    if (!GetFileVersionNumbers(GetModuleFilePathString(""), &v[0], &v[1], &v[2], &v[3])) {
        // A failed read may have filled part of v, so all four numbers are set again.
        v[0] = 1;
        v[1] = v[2] = v[3] = 0;
    }
    for (int i = 0; i < 4; ++i) numbers[i] = v[i];
}

CString FormatAboutVersion(const int numbers[4]) {
    CString text;
    text.Format("彩遊シリーズ\n霞野 Version %d.%d", numbers[0], numbers[1]);
    return text;
}

void StyleLinkLabel(CColorStatic& label) {
    // A COLORREF keeps blue in its high byte, so 0xFF0000 is blue and not red.
    label.SetTextColor(0xFF0000);
    label.SetFontDesc("ＭＳ ゴシック", 90, "標準|下線");
    label.SetHandCursor(TRUE);
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MAKER_LINK, m_stcLink);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // This follows the base call, whose data exchange ties m_stcLink to its control.
    StyleLinkLabel(m_stcLink);
    int v[4];
    ReadProgramVersion(v);
    SetDlgItemText(IDC_VERSION, FormatAboutVersion(v));
    return TRUE;
}

BOOL CAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_MAKER_LINK && HIWORD(wParam) == STN_CLICKED) {
        OnLinkClicked();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAboutDlg::OnLinkClicked() {
    // The address is our own constant; the opener takes it only as http(s).
    ShellExecute(nullptr, "open", MakerHomePage, nullptr, nullptr, SW_SHOWNORMAL);
}
