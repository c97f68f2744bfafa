// The version window of the system menu, the program's version numbers and the
// maker's web page that its link (and the welcome window's) opens.
#pragma once

#include "app/ColorControls.h"
#include "platform/ui/Wnd.h"

// Our own project page: only an http or https address is ever opened.
extern const char MakerHomePage[];

// The four numbers of the program file's "FileVersion" text; 1, 0, 0, 0 when it
// cannot be read.
void ReadProgramVersion(int numbers[4]);
// The version window's text for those numbers ("... Version 10.0" for 10, 0, 0, 1).
CString FormatAboutVersion(const int numbers[4]);

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    // Opens MakerHomePage in the browser; serves both link labels. A page that
    // cannot be opened is ignored.
    static void OnLinkClicked();

    CColorStatic m_stcLink;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The link labels' look: blue, 9-point underlined gothic and the hand cursor.
void StyleLinkLabel(CColorStatic& label);
