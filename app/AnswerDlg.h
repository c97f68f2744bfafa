// The one-line answer box of the tests: a child of the game view holding one
// edit. Every change of its committed text is reported to the main window as
// WM_ANSWER_CHANGED, and every key pressed in it reaches the main window too.
#pragma once

#include "app/ColorControls.h"
#include "app/VoicedKana.h"
#include "game/AnswerBox.h"
#include "game/GameIds.h"
#include "platform/ui/Wnd.h"
#include "res/Dialogs.h"


// The host reaches it through IAnswerBox, always on the UI thread.
class CAnswerDlg : public CDialog, public IAnswerBox {
public:
    explicit CAnswerDlg(CWnd* parent = nullptr);
    ~CAnswerDlg() override;

    CString GetAnswerText() override;
    // Composes the voicing marks of text and shows it with the caret at the end;
    // the text already shown is left alone (and so reports nothing).
    void SetAnswerText(LPCTSTR text) override;
    // Composes the voicing marks inside the edit, keeping the caret in place.
    void ComposeInEdit() override;
    int FindVoicingPair(const CString& text, CString* replacement) { return ::FindVoicingPair(text, replacement); }

    void MoveBox(int x, int y, int w, int h) override;
    void HideBox() override;
    void GetSel(int& start, int& end) override;
    void SetSel(int start, int end) override;
    void ReplaceSel(const char* text) override;
    void RedrawEdit() override;

    CColorEdit& GetEdit() { return m_edit; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnEditUpdate();

    CWnd* m_pOwner = nullptr;
    CString m_strLast;
    CColorEdit m_edit;
    CString m_strAnswer;
};
