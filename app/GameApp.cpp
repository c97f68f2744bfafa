#include "app/GameApp.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "app/MainDlg.h"
#include "app/MainLayout.h"
#include "app/WelcomeDlg.h"
#include "game/GameIds.h"
#include "game/GameOptions.h"
#include "game/ScoreFile.h"
#include "image/ImageCache.h"
#include "modes/HaraiRules.h"
#include "modes/ModeRegistry.h"
#include "platform/files/File.h"
#include "platform/files/NativePath.h"
#include "res/AssetIds.h"
#include "util/FileUtil.h"
#include "util/ProgramFolders.h"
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

namespace {

std::string Shown(const CString& folder) {
    std::string native;
    if (folder.IsEmpty() || !files::ToNativePath(folder, native)) return "-";
    return native;
}

// What a start and a finished game do to the files, without a window: the
// install test runs it twice and compares what the second run reads back.
BOOL RunFileCheck(const ProgramFolders& folders) {
    std::printf("program %s\nwritable %s\ncache %s\n", Shown(folders.program).c_str(),
                Shown(folders.writable).c_str(), Shown(folders.cache).c_str());
    BOOL ok = BuildImageCache();
    CScoreFile scores;
    scores.Read(CScoreFile::DefaultReadPath());
    CGameOptions options;
    options.Load();
    const CString marker = WelcomeMarkerPath();
    HaraiCalibration harai;
    const BOOL calibrated = LoadHaraiCalibration(HaraiFilePath(), &harai);
    std::printf("rankings %d music %s welcome %s harai %d\n", scores.UsedCount(GAME_GENPEI_GASSEN),
                options.Get(OPTION_MUSIC) ? "on" : "off", IsWelcomeSwitchedOff(marker) ? "off" : "on",
                calibrated ? harai.threshold : 0);
    std::fflush(stdout);
    if (scores.Insert(GAME_GENPEI_GASSEN, TRUE, 0, 12, static_cast<int>(std::time(nullptr))) < 0 ||
        !scores.Write(CScoreFile::DefaultPath()))
        ok = FALSE;
    options.Set(OPTION_MUSIC, FALSE);
    if (!options.Save(OPTION_MUSIC) || !SwitchWelcome(marker, TRUE)) ok = FALSE;
    if (!SaveHaraiCalibration(HaraiFilePath(), HaraiCalibration{200, 60})) ok = FALSE;
    return ok;
}

}  // namespace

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
    // Where this copy keeps its files is settled once, before anything is read.
    const ProgramFolders& folders = TheProgramFolders();
    // What a kill during a write left behind, here and in the cache build.
    RemoveStaleCacheTemps();
    if (!folders.writable.IsEmpty()) CFile::RemoveStaleTemps(folders.writable);
    // The switch counts among the arguments only, never in the program's own path.
    if (HasRegistSwitch(m_arguments)) {
        // The exit status tells whether every cache file was written.
        PostQuitMessage(BuildImageCache() ? 0 : 1);
        return FALSE;
    }
    if (HasFileCheckSwitch(m_arguments)) {
        PostQuitMessage(RunFileCheck(folders) ? 0 : 1);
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
