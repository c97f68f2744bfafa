// The program's entry: the resource tables, then the application object's run.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/GameApp.h"
#include "app/MainLayout.h"
#include "platform/crt/Crt.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/FileDialog.h"
#include "res/Assets.h"
#include "res/Dialogs.h"
#include "res/PoemStrings.h"

int main(int argc, char** argv) {
    crt::ReturnLargeBlocksToSystem();
    RegisterAssetResources();
    RegisterPoemStrings();
    RegisterDialogResources();
    ui::InstallFileDialog();
    // The cache build opens no window, so it needs no display either.
    std::vector<CString> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const bool windowless = HasRegistSwitch(arguments) || HasFileCheckSwitch(arguments);
    if (windowless) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Without a display Qt would abort with a page of its own; one line says it.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        std::fputs("kasumino: no display (X11 or Wayland) to open the window on\n", stderr);
        return 1;
    }
    // A window opens: its first text needs fontconfig's configuration, read meanwhile.
    if (!windowless) gdi::StartFontConfigLoad();
    // The application object lives in a library: naming it links it in.
    if (AfxGetApp() != &theApp) return 1;
    return AfxWinMain(argc, argv);
}
