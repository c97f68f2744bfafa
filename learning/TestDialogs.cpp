/*
 * Runs the two modal dialogs that come before a test and keeps their choices in the registry.
 * SelectTestRange and RunTestStartDialog copy the caller's values, create the dialog through
 * OnUiThread and read its members after DoModal returns. Each dialog fills its fields from its
 * members with UpdateData(FALSE) and reads them back with UpdateData(TRUE), so a member is current
 * only after such a read. The range dialog writes its registry values in OnOK, whereas those of
 * the start dialog are written by RunTestStartDialog after IDOK.
 */
#include "learning/TestDialogs.h"

#include <algorithm>
#include <cstring>

#include "app/MessageBoxDlg.h"
#include "game/GameIds.h"
#include "image/Dib.h"
#include "learning/AnkiStats.h"
#include "platform/files/System.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApp.h"
#include "res/AssetIds.h"
#include "res/Dialogs.h"
#include "util/FileBrowse.h"
#include "util/FileUtil.h"
#include "util/Registry.h"

const char kTestFromValue[] = "TestFrom";
const char kTestToValue[] = "TestTo";
const char kScorePathValue[] = "DefTestScoreDataPath";
const char kScoreUseValue[] = "DefTestScoreUseFile";

namespace {

const COLORREF kDialogColour = RGB(0xFF, 0xFF, 0xE8);  // 0xE8FFFF
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kKeyColour = RGB(255, 0, 255);
const char kMincho[] = "ＭＳ 明朝";
const char kPlain[] = "標準";
const int kFirstPoem = 1;
const int kLastPoem = 100;
const int kPresetCount = 5;
const char kNoUserName[] = "名無しのゴンベ";
const char kBrowseTitle[] = "成績ファイルを選択してください。";
const char kBadScoreFile[] =
    "このファイルは成績ファイルではないため使えません。\n別のファイルを指定してください。";
const char kNoScoreFile[] = "成績ファイルの場所を指定してください。";

CWnd* MainWindow() { return AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr; }

// Centres the dialog on a point of the main window, or on the main window.
void PlaceOnMainWindow(CWnd* dlg, POINT place) {
    // Stays all zero when there is no main window yet, and is passed on like that.
    RECT main{0, 0, 0, 0};
    CWnd* mainWnd = MainWindow();
    if (mainWnd && mainWnd->m_hWnd) mainWnd->GetWindowRect(&main);
    RECT own;
    dlg->GetWindowRect(&own);
    // The dialog's present size enters the calculation, so a dialog must have its final size
    // before it is placed.
    const POINT at = CentreOnMainWindow(main, place.x, place.y, own.right - own.left, own.bottom - own.top);
    dlg->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void DrawKeyed(CDC& dc, UINT bitmap, int x, int y) {
    CDib dib(AfxGetResourceHandle(), bitmap, kKeyColour);
    // A bitmap that cannot be loaded is left out and the rest of the dialog still paints.
    if (dib.IsValid()) dib.Draw(&dc, x, y);
}

// Both dialogs' own background.
HBRUSH DialogBrush(HBRUSH given, UINT ctlColor, CBrush& background) {
    // Only the dialog's own surface gets this brush; its controls keep the one they were given.
    // The brush stays owned by the dialog object and must outlive the painting.
    if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(background.GetSafeHandle());
    return given;
}

CRegistry GameKey() { return CRegistry(kOptionsKey); }

// A stored integer only when it is one: a value of another type reads as missing.
bool ReadStoredInt(const char* name, int* value) {
    HKEY key = nullptr;
    static const char kRoot[] = "HKEY_CURRENT_USER\\";
    // The key name carries its root in front, but RegOpenKeyExA takes the root separately. sizeof
    // counts the closing zero, so 19 - 1 = 18 characters are skipped; kOptionsKey must therefore
    // begin with this root.
    const char* subKey = kOptionsKey + sizeof kRoot - 1;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = sizeof(DWORD);
    DWORD v = 0;
    // Read into a local, so the caller's variable stays untouched when the value is missing or of
    // another type.
    LONG r = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(DWORD)) return false;
    *value = static_cast<int>(v);
    return true;
}

// Runs on the UI thread; the game thread waits for it.
int OnUiThread(const std::function<int()>& run) {
    if (ui::IsUiThread()) return run();
    int result = IDCANCEL;
    // The lambda writes to result by reference, so this frame has to stay alive until run has
    // finished. A call that could not be carried out counts as a cancel.
    if (!ui::Invoke([&] { result = run(); })) return IDCANCEL;
    return result;
}

}  // namespace

void RangeFromStored(const int* storedFrom, const int* storedTo, int& from, int& to) {
    // Without a stored start the stored end is ignored as well, and the range is 1 to 20.
    if (!storedFrom) {
        from = 1;
        to = 20;
    } else {
        // Clamped before the default end is added, so a huge value cannot overflow.
        from = std::clamp(*storedFrom, kFirstPoem, kLastPoem);
        // With a start of 95 and no end, 95 + 19 = 114 is cut to 100.
        to = storedTo ? std::clamp(*storedTo, kFirstPoem, kLastPoem) : std::min(from + 19, kLastPoem);
    }
    // A stored 30 and 10 become 10 to 30.
    if (from > to) std::swap(from, to);
}

CString DefaultScoreFilePath() {
    CString folder, user, name;
    files::GetCurrentFolder(&folder);
    if (!files::GetUserName(&user) || user.IsEmpty()) user = kNoUserName;
    name.Format("\\%sさんの成績.dat", user.GetString());
    return JoinPath(GetLongPathString(folder), name);
}

// ---------------------------------------------------------------------------
// Range

CTestRangeDlg::CTestRangeDlg(int x, int y, CWnd* parent) : CDialog(IDD_TESTRANGE, parent), m_ptPlace{x, y} {}

// Runs in both directions: it attaches the controls and moves the two numbers between the fields
// and the members.
void CTestRangeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_RANGE_TAIL, m_stcTail);
    DDX_Control(dx, IDC_RANGE_TO, m_stcTo);
    DDX_Control(dx, IDC_RANGE_PROMPT, m_stcPrompt);
    DDX_Control(dx, IDC_RANGE_LAST_SPIN, m_spinLast);
    DDX_Control(dx, IDC_RANGE_FIRST_SPIN, m_spinFirst);
    DDX_Text(dx, IDC_RANGE_FIRST, m_nFrom);
    DDX_Text(dx, IDC_RANGE_LAST, m_nTo);
    // The check belongs directly after the exchange of the same field, because it applies to the
    // field handled last. The first number has no such check and is limited in OnOK.
    DDV_MinMaxInt(dx, m_nTo, kFirstPoem, kLastPoem);
    // Relies on the five preset buttons having consecutive identifiers, as OnCommand does.
    for (int i = 0; i < kPresetCount; ++i) DDX_Control(dx, IDC_RANGE_1_20 + i, m_btnPreset[i]);
    DDX_Control(dx, IDOK, m_btnOK);
}

BOOL CTestRangeDlg::OnInitDialog() {
    // The base call comes first: it attaches the control members that are used below.
    CDialog::OnInitDialog();
    int from = 0, to = 0;
    const bool hasFrom = ReadStoredInt(kTestFromValue, &from);
    // The end is read only when there is a start, matching RangeFromStored, which ignores an end
    // on its own.
    const bool hasTo = hasFrom && ReadStoredInt(kTestToValue, &to);
    RangeFromStored(hasFrom ? &from : nullptr, hasTo ? &to : nullptr, m_nFrom, m_nTo);
    UpdateData(FALSE);
    m_spinFirst.SetRange32(kFirstPoem, kLastPoem);
    m_spinLast.SetRange32(kFirstPoem, kLastPoem);

    // Releases the brush of an earlier creation of the same object before a new one is made.
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(kDialogColour);
    m_stcPrompt.SetBkColor(kDialogColour);
    m_stcPrompt.SetTextColor(kBlack);
    // Scaled against the screen's resolution: at 120 dpi the 120 becomes 96, at 96 dpi it stays
    // 120.
    m_stcPrompt.SetFontDesc(kMincho, MulDiv(120, 96, ScreenLogPixels()), kPlain);
    m_stcTo.SetBkColor(kDialogColour);
    m_stcTail.SetBkColor(kDialogColour);
    for (CColorButton& b : m_btnPreset) b.SetFaceColor(kDialogColour);
    m_btnOK.SetFaceColor(kDialogColour);
    PlaceOnMainWindow(this, m_ptPlace);
    return TRUE;
}

void CTestRangeDlg::OnPreset(int index) {
    UpdateData(TRUE);
    // Index 2 gives 41 to 60, and the last index, 4, gives 81 to 100.
    m_nFrom = 1 + 20 * index;
    m_nTo = m_nFrom + 19;
    UpdateData(FALSE);
}

void CTestRangeDlg::OnOK() {
    // A refused field only shows its message; the clamped values are taken.
    UpdateData(TRUE);
    m_nFrom = std::clamp(m_nFrom, kFirstPoem, kLastPoem);
    m_nTo = std::clamp(m_nTo, kFirstPoem, kLastPoem);
    // Ordered before the values are stored, so the registry receives a range within 1..100 whose
    // start is not above its end.
    if (m_nFrom > m_nTo) std::swap(m_nFrom, m_nTo);
    CRegistry key = GameKey();
    key.WriteInt("", kTestFromValue, m_nFrom);
    key.WriteInt("", kTestToValue, m_nTo);
    // The fields must show the corrected values before the base call. MFC's CDialog::OnOK reads
    // them again, and a leftover 150 would be refused there and keep the dialog open.
    UpdateData(FALSE);
    CDialog::OnOK();
}

BOOL CTestRangeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Only 決  定 ends it: Esc and the close command do nothing.
    if (id == IDCANCEL) return TRUE;
    // The identifier's distance from the first preset button is the preset index.
    if (id >= IDC_RANGE_1_20 && id < IDC_RANGE_1_20 + kPresetCount && HIWORD(wParam) == BN_CLICKED) {
        OnPreset(id - IDC_RANGE_1_20);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Zero is the answer that lets an up-down control make its change. It is given for any WM_NOTIFY,
// so a control added here that depends on notifications would need its case handled before this
// return.
LRESULT CTestRangeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Every step of both up-down controls is accepted.
    if (message == WM_NOTIFY) return 0;
    return CDialog::WindowProc(message, wParam, lParam);
}

void CTestRangeDlg::OnPaint() {
    // Constructing the paint context also validates the window; without it Windows would keep
    // sending WM_PAINT.
    CPaintDC dc(this);
    DrawKeyed(dc, IDB_TEST_RANGE, 16, 10);
    DrawKeyed(dc, IDB_TEST_DATA, 390, 10);
}

HBRUSH CTestRangeDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    return DialogBrush(CDialog::OnCtlColor(dc, wnd, ctlColor), ctlColor, m_brBackground);
}

BOOL SelectTestRange(int x, int y, int& from, int& to) {
    // The dialog works on copies, so a cancel leaves the caller's range alone.
    int chosenFrom = from, chosenTo = to;
    int result = OnUiThread([&] {
        CTestRangeDlg dlg(x, y, MainWindow());
        INT_PTR r = dlg.DoModal();
        // The members can still be read here because the dialog object outlives its window.
        chosenFrom = dlg.m_nFrom;
        chosenTo = dlg.m_nTo;
        return static_cast<int>(r);
    });
    if (result != IDOK) return FALSE;
    from = chosenFrom;
    to = chosenTo;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Start

CTestStartDlg::CTestStartDlg(const CString& description, int x, int y, CWnd* parent)
    : CDialog(IDD_TESTSTART, parent), m_ptPlace{x, y}, m_strDescription(description) {}

void CTestStartDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_TESTSTART_SAVE_LABEL, m_stcSaveLabel);
    DDX_Control(dx, IDC_TESTSTART_PATH, m_edtPath);
    DDX_Control(dx, IDC_TESTSTART_SAVE, m_chkSave);
    DDX_Control(dx, IDC_TESTSTART_BROWSE, m_btnBrowse);
    DDX_Control(dx, IDC_TESTSTART_NOTE, m_stcNote);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDC_TESTSTART_TEXT, m_stcDescription);
    // The description passes through the exchange too, which is how the constructor's text reaches
    // its control.
    DDX_Text(dx, IDC_TESTSTART_TEXT, m_strDescription);
    DDX_Check(dx, IDC_TESTSTART_SAVE, m_bUseFile);
    DDX_Text(dx, IDC_TESTSTART_PATH, m_strPath);
}

BOOL CTestStartDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int dpi = ScreenLogPixels();
    const int small = MulDiv(90, 96, dpi);
    for (CColorButton* b : {&m_btnCancel, &m_chkSave, &m_btnBrowse, &m_btnOK}) {
        b->SetFaceColor(kDialogColour);
        b->SetTextColor(kBlack);
        b->SetFontDesc(kMincho, small, kPlain);
    }
    for (CColorStatic* s : {&m_stcSaveLabel, &m_stcNote, &m_stcDescription}) {
        s->SetBkColor(kDialogColour);
        s->SetTextColor(kBlack);
        s->SetFontDesc(kMincho, s == &m_stcDescription ? MulDiv(120, 96, dpi) : small, kPlain);
    }
    // The label acts as part of the check box: a click on it toggles the option.
    m_stcSaveLabel.SetHandCursor(TRUE);
    m_edtPath.SetBkColor(kWhite);
    m_edtPath.SetTextColor(kBlack);
    m_edtPath.SetFontDesc(kMincho, small, kPlain);
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(kDialogColour);

    // A path given by the caller wins, and its flag is then kept too. The registry is consulted
    // for either of them only when the path is empty.
    if (m_strPath.IsEmpty()) {
        CRegistry key = GameKey();
        if (!key.ReadString("", kScorePathValue, &m_strPath)) m_strPath = DefaultScoreFilePath();
        BOOL use = m_bUseFile;
        // The flag changes only if a stored one could be read; otherwise the caller's stays.
        if (key.ReadBool("", kScoreUseValue, &use)) m_bUseFile = use ? 1 : 0;
    }
    UpdateData(FALSE);
    UpdateData(TRUE);
    // Has to follow the reading of the flag, because the path controls are enabled from
    // m_bUseFile.
    EnablePathControls();

    // Sized to the description, then the lower controls follow the new size.
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    CFont font;
    // The size is in tenths of a point and cancels out the screen resolution: 12 points at 96 dpi
    // and 9.6 points at 120 dpi are both 16 pixels.
    font.CreatePointFont(MulDiv(120, 96, dpi), kMincho);
    CFont* old = measure.SelectObject(&font);
    RECT text{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only extends the rectangle to the size of the text, line
    // breaks and tabs included.
    measure.DrawText(m_strDescription, m_strDescription.GetLength(), &text, DT_CALCRECT | DT_EXPANDTABS);
    // font is declared after measure and so destroyed first; it must no longer be selected in the
    // context by then.
    if (old) measure.SelectObject(old);
    const int tw = text.right - text.left, th = text.bottom - text.top;
    // A text of 300 by 80 gives a window of 370 by 260. The rows below are counted up from the
    // bottom edge, so here the note is at 120 and the buttons are at 200.
    const int W = tw + 70, H = th + 180;
    // Sized first, because PlaceOnMainWindow centres by the size the window has at that moment.
    SetWindowPos(nullptr, 0, 0, W, H, SWP_NOMOVE | SWP_NOZORDER);
    PlaceOnMainWindow(this, m_ptPlace);
    // Moves a control without changing its size and skips one that has no window.
    auto moveTo = [&](CWnd& c, int x, int y) {
        if (!c.m_hWnd) return;
        RECT r;
        c.GetWindowRect(&r);
        c.MoveWindow(MulDiv(x, 96, dpi), MulDiv(y, 96, dpi), r.right - r.left, r.bottom - r.top);
    };
    if (m_stcDescription.m_hWnd) {
        RECT r;
        m_stcDescription.GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates, but a child window is moved in those of its
        // parent's client area.
        ScreenToClient(&r);
        m_stcDescription.MoveWindow(r.left, r.top, MulDiv(tw, 96, dpi), MulDiv(th, 96, dpi));
    }
    moveTo(m_stcNote, W / 2 - 140, H - 140);
    moveTo(m_chkSave, W / 2 - 140, H - 110);
    moveTo(m_stcSaveLabel, W / 2 - 124, H - 110);
    moveTo(m_edtPath, W / 2 - 140, H - 90);
    // The path field must have been moved already, since its right edge supplies the browse
    // button's position.
    if (m_edtPath.m_hWnd) {
        RECT r;
        m_edtPath.GetWindowRect(&r);
        ScreenToClient(&r);
        moveTo(m_btnBrowse, r.right, H - 90);
    }
    moveTo(m_btnOK, W / 2 - 110, H - 60);
    moveTo(m_btnCancel, W / 2, H - 60);
    return TRUE;
}

void CTestStartDlg::EnablePathControls() {
    if (m_edtPath.m_hWnd) m_edtPath.EnableWindow(m_bUseFile);
    if (m_btnBrowse.m_hWnd) m_btnBrowse.EnableWindow(m_bUseFile);
}

void CTestStartDlg::OnSaveToFileClicked() {
    UpdateData(TRUE);
    EnablePathControls();
}

void CTestStartDlg::OnSaveToFileLabelClicked() {
    // Reads the box first, so the toggle starts from what is shown. The new state must then be set
    // on the box, because OnSaveToFileClicked reads it from there again.
    UpdateData(TRUE);
    m_bUseFile = !m_bUseFile;
    m_chkSave.SetCheck(m_bUseFile);
    OnSaveToFileClicked();
}

void CTestStartDlg::OnBrowse() {
    CString path;
    // When no file is chosen, the path and its field stay as they are.
    if (BrowseForFile(m_hWnd, kBrowseTitle, &path, FALSE)) {
        m_strPath = path;
        if (m_edtPath.m_hWnd) m_edtPath.SetWindowText(m_strPath);
    }
}

void CTestStartDlg::OnOK() {
    UpdateData(TRUE);
    // The game keeps its scores only in a score file of its own: something else
    // at the path is refused here rather than read or written over.
    if (m_bUseFile) {
        // Stays null while the path is acceptable. With the option off nothing is checked, so even
        // an empty path passes.
        const char* refusal = nullptr;
        if (m_strPath.IsEmpty())
            refusal = kNoScoreFile;
        else if (!ScoreFileUsable(m_strPath))
            refusal = kBadScoreFile;
        if (refusal) {
            ::MessageBox(m_hWnd, refusal, "霞野", MB_OK | MB_ICONWARNING);
            if (m_edtPath.m_hWnd) m_edtPath.SetFocus();
            // Leaving without the base call keeps the dialog open for another path.
            return;
        }
    }
    CDialog::OnOK();
}

void CTestStartDlg::OnCancel() {
    // Read even on a cancel, because RunTestStartDialog hands the edited path and option back in
    // that case too.
    UpdateData(TRUE);
    CDialog::OnCancel();
}

BOOL CTestStartDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_TESTSTART_SAVE && code == BN_CLICKED) {
        OnSaveToFileClicked();
        return TRUE;
    }
    if (id == IDC_TESTSTART_SAVE_LABEL && code == STN_CLICKED) {
        OnSaveToFileLabelClicked();
        return TRUE;
    }
    if (id == IDC_TESTSTART_BROWSE && code == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    // OK and Cancel are not handled above; the base class turns them into the OnOK and OnCancel
    // overrides.
    return CDialog::OnCommand(wParam, lParam);
}

void CTestStartDlg::OnPaint() {
    CPaintDC dc(this);
    DrawKeyed(dc, IDB_TEST_DATA, 16, 10);
}

HBRUSH CTestStartDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    return DialogBrush(CDialog::OnCtlColor(dc, wnd, ctlColor), ctlColor, m_brBackground);
}

int RunTestStartDialog(const CString& description, int& useFile, CString& path, int x, int y) {
    int use = useFile;
    CString chosen = path;
    int result = OnUiThread([&] {
        CTestStartDlg dlg(description, x, y, MainWindow());
        dlg.m_bUseFile = use;
        dlg.m_strPath = chosen;
        INT_PTR r = dlg.DoModal();
        // Written after IDOK alone, when OnOK has already accepted the path.
        if (r == IDOK) {
            CRegistry key = GameKey();
            key.WriteString("", kScorePathValue, dlg.m_strPath);
            key.WriteBool("", kScoreUseValue, dlg.m_bUseFile);
        }
        use = dlg.m_bUseFile;
        chosen = dlg.m_strPath;
        return static_cast<int>(r);
    });
    // If the dialog could not be run, these are still the copies of the caller's own values.
    useFile = use;
    path = chosen;
    // Any other way of ending, such as a stop, is reported as a cancel.
    return result == IDOK ? IDOK : IDCANCEL;
}
