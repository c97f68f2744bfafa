// The two dialogs before a test: the range of the test in poem-number order and
// the start dialog with the score-file option. Both open modally from the game
// thread (the work is done on the UI thread, which the caller waits for).
#pragma once

#include "app/ColorControls.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/text/CString.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/Wnd.h"

// The registry values both dialogs keep under the game's key.
extern const char kTestFromValue[];
extern const char kTestToValue[];
extern const char kScorePathValue[];
extern const char kScoreUseValue[];

// The range offered from what is stored: from and to as read (NULL when the
// value is missing), clamped to 1..100 and put in order.
void RangeFromStored(const int* storedFrom, const int* storedTo, int& from, int& to);

// The path offered when none is stored: the current folder, then
// "<user>さんの成績.dat".
CString DefaultScoreFilePath();

class CTestRangeDlg : public CDialog {
public:
    CTestRangeDlg(int x, int y, CWnd* parent = nullptr);

    POINT m_ptPlace;
    CBrush m_brBackground;
    CColorStatic m_stcTail, m_stcTo, m_stcPrompt;
    CSpinButtonCtrl m_spinLast, m_spinFirst;
    int m_nFrom = 1;
    int m_nTo = 20;
    CColorButton m_btnPreset[5];
    CColorButton m_btnOK;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnPreset(int index);
};

class CTestStartDlg : public CDialog {
public:
    CTestStartDlg(const CString& description, int x, int y, CWnd* parent = nullptr);

    POINT m_ptPlace;
    CBrush m_brBackground;
    CColorButton m_btnCancel;
    CColorStatic m_stcSaveLabel;
    CColorEdit m_edtPath;
    CColorButton m_chkSave;
    CColorButton m_btnBrowse;
    CColorStatic m_stcNote;
    CColorButton m_btnOK;
    CColorStatic m_stcDescription;
    CString m_strDescription;
    int m_bUseFile = 0;
    CString m_strPath;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnSaveToFileClicked();
    void OnSaveToFileLabelClicked();
    void OnBrowse();
    void EnablePathControls();
};

// TRUE with the chosen range; FALSE leaves from and to as they were.
BOOL SelectTestRange(int x, int y, int& from, int& to);
// IDOK or IDCANCEL. On IDOK the option and path are stored; on both the
// dialog's last values come back through useFile and path.
int RunTestStartDialog(const CString& description, int& useFile, CString& path, int x, int y);
