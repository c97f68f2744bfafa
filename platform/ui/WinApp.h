// The application object and the program's entry: the Qt application is made, the
// window layer set up and InitInstance called; a FALSE from it ends the program
// with the code given to PostQuitMessage (0 when none was).
#pragma once

#include "platform/text/CString.h"
#include "platform/ui/Wnd.h"

class CWinApp {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop for an InitInstance that returns TRUE (ends when the main
    // window is destroyed or PostQuitMessage is called).
    virtual int Run();

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    // The arguments after the program name, joined by blanks (code page 932).
    LPCTSTR m_lpCmdLine = "";
    // The arguments themselves, each in code page 932.
    std::vector<CString> m_arguments;

private:
    CString m_cmdLine;
    int m_nWaitCursor = 0;
    friend int AfxWinMain(int argc, char** argv);
};

CWinApp* AfxGetApp();
void AfxEnableControlContainer();
// The whole command line: the program path in double quotes, then the arguments.
LPCTSTR GetCommandLine();
void PostQuitMessage(int exitCode);
// The entry the program's main calls.
int AfxWinMain(int argc, char** argv);
