// The program's entry: the resource tables, then the application object's run.
#include "app/GameApp.h"
#include "res/Assets.h"
#include "res/Dialogs.h"
#include "res/PoemStrings.h"

int main(int argc, char** argv) {
    RegisterAssetResources();
    RegisterPoemStrings();
    RegisterDialogResources();
    // The application object lives in a library: naming it links it in.
    if (AfxGetApp() != &theApp) return 1;
    return AfxWinMain(argc, argv);
}
