// The program's entry: the resource tables, then the application object's run.
#include "app/GameApp.h"
#include "res/Assets.h"
#include "res/Dialogs.h"
#include "res/PoemStrings.h"

int main(int argc, char** argv) {
    RegisterAssetResources();
    RegisterPoemStrings();
    RegisterDialogResources();
    return AfxWinMain(argc, argv);
}
