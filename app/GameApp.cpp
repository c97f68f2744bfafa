#include "app/GameApp.h"

#include "app/MainDlg.h"
#include "app/MainLayout.h"
#include "image/ImageCache.h"
#include "modes/ModeRegistry.h"
#include "platform/files/File.h"
#include "res/AssetIds.h"
#include "util/FileUtil.h"
#include "util/WindowsVersion.h"

const int kPrebuiltImgIds[14] = {
    IDR_IMG_READING_PICTURES, IDR_IMG_CARD_FACES,      IDR_IMG_RANKING_WON,     IDR_IMG_RANKING_LOST,
    IDR_IMG_SLIDE_PANEL,      IDR_IMG_RIGHT_PANEL,     IDR_IMG_GUIDE_PAGE,      IDR_IMG_POPUP_COMPUTER,
    IDR_IMG_POPUP_PLAYER,     IDR_IMG_BUTTON_FACES,    IDR_IMG_TRANSPORT_FACES, IDR_IMG_GUIDE_COMPETITION,
    IDR_IMG_GUIDE_TEAMS,      IDR_IMG_HARAI_DEMO};

CGameApp theApp;

CGameApp::CGameApp() : CWinApp(nullptr) {}
CGameApp::~CGameApp() = default;

BOOL BuildImageCache() {
    BOOL all = TRUE;
    for (int id : kPrebuiltImgIds)
        if (!PrebuildImageCache(id)) all = FALSE;
    if (!BuildTintedBitmapCache(IDB_FIELD_CARDS, 0, -10, -10)) all = FALSE;
    return all;
}

BOOL ConfirmSmallScreen(int screenWidth) {
    if (screenWidth >= 1024) return TRUE;
    return MessageBox(nullptr,
                      "本製品は１０２４×７６８以上の画面サイズでお楽しみください。\n\n"
                      "[ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ]の[画面]を起動し[設定]タブの[画面の領域]を変更してください。\n"
                      "このままでゲームを始めますか？",
                      "霞野（彩遊シリーズ）", MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

BOOL CGameApp::InitInstance() {
    AfxEnableControlContainer();
    // What a kill during a write left behind, here and in the cache build.
    RemoveStaleCacheTemps();
    CFile::RemoveStaleTemps(GetModuleDirectoryString(""));
    // The switch counts among the arguments only, never in the program's own path.
    if (HasRegistSwitch(m_arguments)) {
        // The exit status tells whether every cache file was written.
        PostQuitMessage(BuildImageCache() ? 0 : 1);
        return FALSE;
    }
    if (!ConfirmSmallScreen(GetSystemMetrics(SM_CXSCREEN))) return FALSE;
    int version = GetWindowsVersionCode();
    if (version == 10 || version == 11) g_nImageDepth = 8;
    RegisterModes();
    {
        CMainDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
    }
    ::InvalidateRect(nullptr, nullptr, FALSE);
    return FALSE;
}
