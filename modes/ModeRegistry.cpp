#include "modes/ModeRegistry.h"

// Every mode's file defines its factory; the declarations and the lines below
// are the only other places that name it. A mode not listed here is not built
// yet, and choosing it leads back to the menu.
//
//   CScene* CreateGenpeiGassenScene(CGameHost* host);
CScene* CreateKyougiKarutaScene(CGameHost* host);
//   table[MENU_GENPEI_GASSEN].create = CreateGenpeiGassenScene;

CScene* CreateAnkiScene(CGameHost* host);
CScene* CreateBouzuMekuriScene(CGameHost* host);
CScene* CreateGenpeiGassenScene(CGameHost* host);
CScene* CreateKyougiKarutaScene(CGameHost* host);
CScene* CreateYomiScene(CGameHost* host);
CScene* CreateTirasiToriScene(CGameHost* host);

void RegisterModes(ModeEntry* table) {
    if (!table) return;
    table[MENU_GENPEI_GASSEN].create = CreateGenpeiGassenScene;
    table[MENU_KYOUGI_KARUTA].create = CreateKyougiKarutaScene;
    table[MENU_BOUZU_MEKURI].create = CreateBouzuMekuriScene;
    table[MENU_ANKI].create = CreateAnkiScene;
    table[MENU_YOMI].create = CreateYomiScene;
    table[MENU_TIRASI_TORI].create = CreateTirasiToriScene;
}
