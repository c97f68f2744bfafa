#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QImageReader>

#include <thread>

#include "platform/gdi/Gdi.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WndInternal.h"

namespace {
CWinApp* g_app = nullptr;
int g_exitCode = 0;
bool g_quit = false;
CString g_commandLine;

// Two things Qt does the first time they are needed, each some milliseconds
// on the way to the first frame, are done on a thread while the first windows
// are built: finding and loading its icon reader (its plugins are listed and
// one is loaded; the main window's icon needs it), and filling its font
// database (fontconfig's whole list of fonts; the first control with text
// needs it). Both run under Qt's own locks, which a user on the UI thread
// waits for. Joined before the application object goes.
class LoadAhead {
public:
    LoadAhead() {
        try {
            m_thread = std::thread([] {
                QBuffer nothing;
                nothing.open(QIODevice::ReadOnly);
                QImageReader(&nothing, "ico").canRead();
                // One fontconfig start-up at a time: ours may still be reading.
                gdi::AwaitFontConfigLoad();
                QFontDatabase::families();
            });
        } catch (...) {
            // No thread: the first uses load them.
        }
    }
    ~LoadAhead() {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};
}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return g_exitCode; }

int CWinApp::Run() {
    while (!g_quit && m_pMainWnd && m_pMainWnd->m_hWnd) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ExitInstance();
}

void CWinApp::BeginWaitCursor() {
    if (m_nWaitCursor++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CWinApp::EndWaitCursor() {
    if (m_nWaitCursor > 0 && --m_nWaitCursor == 0) QApplication::restoreOverrideCursor();
}

void CWinApp::RestoreWaitCursor() {
    if (m_nWaitCursor > 0) QApplication::changeOverrideCursor(Qt::WaitCursor);
}

CWinApp* AfxGetApp() { return g_app; }
void AfxEnableControlContainer() {}
LPCTSTR GetCommandLine() { return g_commandLine; }

void PostQuitMessage(int exitCode) {
    g_exitCode = exitCode;
    g_quit = true;
}

int AfxWinMain(int argc, char** argv) {
    ui::PrepareQtEnvironment();
    QApplication qapp(argc, argv);
    LoadAhead loadAhead;
    ui::InitializeUiThread();
    ui::InitializeWindowLayer();
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    // Arguments arrive in the locale's UTF-8; the game sees code page 932.
    CString path;
    {
        std::string cp;
        path = argc > 0 && cp932::FromUtf8(argv[0], std::strlen(argv[0]), cp) ? CString(cp) : CString();
    }
    app->m_arguments.clear();
    CString args;
    for (int i = 1; i < argc; ++i) {
        std::string cp;
        if (!cp932::FromUtf8(argv[i], std::strlen(argv[i]), cp)) continue;
        app->m_arguments.push_back(CString(cp));
        if (!args.IsEmpty()) args += " ";
        args += cp.c_str();
    }
    app->m_cmdLine = args;
    app->m_lpCmdLine = app->m_cmdLine;
    g_commandLine = "\"" + path + "\"";
    if (!args.IsEmpty()) g_commandLine += " " + args;
    int code;
    if (!app->InitInstance()) code = app->ExitInstance();
    else code = app->Run();
    return code;
}
