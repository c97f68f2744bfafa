// The program's own message box: a right or wrong icon, large mincho text and
// one OK button, sized to the text and centred on a point of the main window.
#pragma once

#include "app/ColorControls.h"
#include "platform/gdi/Rect.h"
#include "platform/text/CString.h"
#include "platform/ui/Wnd.h"
#include "res/Dialogs.h"


// The top-left corner of a w × h window centred on the point (x, y) of the main
// window, or on the main window when x is 0; mainWnd: the main window's rectangle.
POINT CentreOnMainWindow(const RECT& mainWnd, int x, int y, int w, int h);

// Where the box and its parts go, all from the measured text size.
struct MessageBoxLayout {
    RECT window;   // screen coordinates
    SIZE text;     // the message static's size (its position stays the template's)
    POINT button;  // the OK button's top-left in the box's client area
};

// text: the measured message; (x, y): the point of the main window the box is
// centred on, x = 0 for none (then centred on the main window); mainWnd: the main
// window's rectangle; workArea: only its right edge keeps the box in.
MessageBoxLayout LayoutMessageBox(SIZE text, int x, int y, const RECT& mainWnd, const RECT& workArea);

// The size the message takes in "ＭＳ 明朝" of 24 points at 96 pixels per inch
// (logPixels the screen's), broken only at line feeds, tabs expanded.
SIZE MeasureMessageText(const CString& text, int logPixels);

// kind 0 shows the wrong-answer icon, any other the right-answer icon; (x, y) as
// for LayoutMessageBox. Runs modally on the UI thread, also when called from
// another thread, which then waits; IDOK or IDCANCEL, IDCANCEL when the program
// stops first.
int ShowMessageBox(int kind, CString text, int x, int y);

class CMessageBoxDlg : public CDialog {
public:
    CMessageBoxDlg(CString text, int x, int y, CWnd* parent = nullptr);
    ~CMessageBoxDlg() override;

    int m_nX;
    int m_nY;
    int m_nKind = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    CBrush m_brush;
    CColorButton m_btnOK;
    CColorStatic m_stcMessage;
    CStatic m_stcRight;
    CStatic m_stcWrong;
    CString m_strText;
};
