// The welcome window: shown once the title screen is ready (unless the player
// switched it off with its check box, which writes "startup.ini" where the game
// keeps its files) and opened again from the system menu.
#pragma once

#include "app/ColorControls.h"
#include "platform/ui/Wnd.h"

extern const char WelcomeText[];

// "startup.ini" in the folder the game writes to (util/ProgramFolders.h).
CString WelcomeMarkerPath();
// Whether the marker switches the window off: its first kilobytes hold
// "NoWelcome" (carriage returns left out). A missing or unreadable file: no.
BOOL IsWelcomeSwitchedOff(const CString& path);
// Writes the marker ("NoWelcome", nine bytes) or deletes it; FALSE on failure.
BOOL SwitchWelcome(const CString& path, BOOL off);

class CWelcomeDlg : public CDialog {
public:
    // marker: where the switch is kept (the program folder's "startup.ini").
    explicit CWelcomeDlg(CWnd* parent = nullptr, CString marker = WelcomeMarkerPath());
    ~CWelcomeDlg() override;

    void OnNoWelcomeClicked();

    BOOL m_bFromMenu = 0;
    CColorStatic m_stcText;
    CColorStatic m_stcLink;
    int m_bNoWelcome = 0;
    CString m_strText;
    CString m_strMarker;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
