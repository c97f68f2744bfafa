/*
 * Paints the title screen once, then loops for good between the menu and the chosen mode.
 * Everything in Run and RunMode happens on the game thread, while events may arrive from the UI
 * thread and are passed to the scene held in m_pMode. m_modeMutex ties the two sides together: an
 * event holds it for as long as it is inside the mode, so a mode can be cleared and then destroyed
 * without an event still using it. Run has no normal way out of its loop; a stop leaves it as a
 * CSceneStop, which RunMode passes on after taking the mode down.
 */
#include "game/TitleScene.h"

#include <ctime>
#include <memory>

#include "image/ImageCache.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Wnd.h"
#include "res/AssetIds.h"

std::atomic<int> g_bGreetingPending{1};

// The rows must stand in the order of their codes: Run registers each button under its code and
// later uses the code it gets back as the index here. MENU_ANKI is 4, for example, and
// ModeTable[4] is the row with help chapter 12. The table is not const because the factories are
// filled in later.
ModeEntry ModeTable[kModeCount] = {
    {MENU_GENPEI_GASSEN, 175, 210, 90, 66, "源平合戦", "源平合戦 を始めますが、", 20, nullptr},
    {MENU_TIRASI_TORI, 275, 210, 90, 66, "ちらし取り", "ちらし取り を始めますが、", 30, nullptr},
    {MENU_KYOUGI_KARUTA, 375, 210, 100, 66, "競技かるた", "競技かるた を始めますが、", 40, nullptr},
    {MENU_BOUZU_MEKURI, 485, 210, 90, 66, "坊主めくり", "坊主めくり を始めますが、", 50, nullptr},
    {MENU_ANKI, 585, 210, 100, 66, "和歌の暗記", "和歌の暗記 を始めますが、", 12, nullptr},
    {MENU_YOMI, 685, 210, 100, 66, "和歌の詠み上げ", "和歌の詠み上げ を始めますが、", 13, nullptr},
};

namespace {

const COLORREF kMenuColour = RGB(80, 100, 128);
const COLORREF kWhite = RGB(255, 255, 255);
const char kMincho[] = "ＭＳ 明朝";
const char kGothic[] = "ＭＳ ゴシック";
// 真 and 偽 of the confirmation.
const int kYesMarker = MARKER_RED_A;
const int kNoMarker = MARKER_RED_B;

void SystemDate(int* month, int* day) {
    time_t now = crt::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    *month = local.tm_mon + 1;
    *day = local.tm_mday;
}

}  // namespace

CScene* CreateTitleScene(CGameHost* host) { return new CTitleScene(host); }

CTitleScene::CTitleScene(CGameHost* host) : CScene(host), m_dateSource(SystemDate) { m_pMode = nullptr; }

CTitleScene::~CTitleScene() = default;

// An empty source falls back to the system clock, so GreetingDue can call m_dateSource untested;
// calling an empty std::function would throw.
void CTitleScene::SetDateSource(std::function<void(int*, int*)> source) {
    m_dateSource = source ? std::move(source) : std::function<void(int*, int*)>(SystemDate);
}

void CTitleScene::SetMode(CScene* mode) {
    // Taking the lock waits for an event that is inside the old mode.
    std::lock_guard<std::mutex> lock(m_modeMutex);
    // The mode and its stop flag change under one lock, so a new mode never inherits the flag of
    // the one before.
    m_pMode = mode;
    m_bModeStopped = false;
}

// The lock is held for the whole of fn, not just for reading the pointer; that is what makes
// SetMode wait. The mutex is not recursive, so a mode's handler must not call SetMode or a
// forwarding method of this scene on the same thread. In the menu fn is not called at all.
template <class Fn>
void CTitleScene::WithMode(Fn fn) {
    std::lock_guard<std::mutex> lock(m_modeMutex);
    if (CScene* mode = m_pMode.load()) fn(mode);
}

void CTitleScene::Reserved1() {
    WithMode([](CScene* m) { m->Reserved1(); });
}
void CTitleScene::OnMouseDown(UINT flags, int x, int y) {
    WithMode([&](CScene* m) { m->OnMouseDown(flags, x, y); });
}
void CTitleScene::OnMouseUp(UINT flags, int x, int y) {
    WithMode([&](CScene* m) { m->OnMouseUp(flags, x, y); });
}
void CTitleScene::OnMouseMove(UINT flags, int x, int y) {
    WithMode([&](CScene* m) { m->OnMouseMove(flags, x, y); });
}
void CTitleScene::OnRButtonDown(UINT flags, int x, int y) {
    WithMode([&](CScene* m) { m->OnRButtonDown(flags, x, y); });
}
void CTitleScene::OnRButtonUp(UINT flags, int x, int y) {
    WithMode([&](CScene* m) { m->OnRButtonUp(flags, x, y); });
}
void CTitleScene::OnKeyDown(UINT vk, UINT repeat, LPARAM lParam) {
    WithMode([&](CScene* m) { m->OnKeyDown(vk, repeat, lParam); });
}
void CTitleScene::OnAppMessage() {
    WithMode([](CScene* m) { m->OnAppMessage(); });
}
void CTitleScene::OnTimer(UINT id) {
    WithMode([&](CScene* m) { m->OnTimer(id); });
}
int CTitleScene::Reserved2(int a, int b, int c) {
    // In the menu fn does not run, and this 0 is the answer.
    int r = 0;
    WithMode([&](CScene* m) { r = m->Reserved2(a, b, c); });
    return r;
}
BOOL CTitleScene::WantsHandCursor(int x, int y) {
    BOOL r = 0;
    WithMode([&](CScene* m) { r = m->WantsHandCursor(x, y); });
    return r;
}
void CTitleScene::Reserved3(int a, int b, int c) {
    WithMode([&](CScene* m) { m->Reserved3(a, b, c); });
}
void CTitleScene::OnMusicChanged(BOOL on) {
    WithMode([&](CScene* m) { m->OnMusicChanged(on); });
}

// The poll runs on the game thread, the one that sets and clears the mode, so it
// needs no lock (and must not hold one: a mode's poll may wait for the UI thread).
int CTitleScene::PollInput(int mask, int elapsedMs) {
    CScene* mode = m_pMode.load();
    return mode ? mode->PollInput(mask, elapsedMs) : 0;
}

// The menu's own poll answers nothing: only a running mode may need the cadence.
BOOL CTitleScene::PollsWhileWaiting() {
    CScene* mode = m_pMode.load();
    return mode ? mode->PollsWhileWaiting() : FALSE;
}

void CTitleScene::OnStop() {
    WithMode([this](CScene* m) {
        // Set in the same hold of the lock as the call below, so when RunMode reads true, the
        // mode's OnStop has also finished.
        m_bModeStopped = true;
        m->OnStop();
    });
}

void CTitleScene::DrawMinchoText(int x, int y, int w, int h, CString text, int size, COLORREF colour,
                                 COLORREF shadow) {
    // The box moves one pixel right and keeps its width: x 0 with w 980 gives 1 to 981.
    RECT r{x + 1, y, x + w + 1, y + h};
    DrawStyledText(&r, text, kMincho, size, colour, shadow);
}

void CTitleScene::DrawGothicText(int x, int y, int w, int h, CString text, int size, COLORREF colour,
                                 COLORREF shadow) {
    RECT r{x + 1, y, x + w + 1, y + h};
    DrawStyledText(&r, text, kGothic, size, colour, shadow);
}

void CTitleScene::WriteMenuLine(int y, const char* text) {
    DrawMinchoText(0, y, 980, 32, CString(text), 30, kMenuColour, kWhite);
}

bool CTitleScene::GreetingDue() {
    // Starting from 0 means that a source which writes nothing counts as no greeting.
    int month = 0, day = 0;
    m_dateSource(&month, &day);
    return month == 1 && day >= 1 && day <= 7;
}

void CTitleScene::Run() {
    CGameHost* host = m_pHost;
    if (!host) return;
    const int width = host->ViewWidth(), height = host->ViewHeight();
    FillColorRect(0, 0, width, height, RGB(255, 231, 247));
    CDib title;
    LoadImgResource(title, IDR_IMG_TITLE);

    // Asked once, before the loop, so a change of date while the program runs has no effect.
    const bool greeting = GreetingDue();
    if (!greeting) g_bGreetingPending = 0;

    PlaySound(SOUND_TITLE_MUSIC, PLAY_LOOPED);
    LoadBackground(IDB_TITLE_TILE);
    DrawDib(&title, 0, 0, 0, 0, 0, 0);
    DrawGothicText(0, 470, 980, 32, CString("百人一首の札で遊ぶ六つの遊戯を御用意しております。"), 24,
                   RGB(80, 100, 128), kWhite);
    DrawResourceBitmap(IDB_TITLE_STRIP, 170, 520, 660, 36, 0, 0);
    // Taken before any menu line or greeting is drawn, so the copy holds the bare title screen. It
    // is drawn again after a mode has run.
    CaptureToDib(&host->m_dibSecondScreen, 0, 0, width, height);
    host->RepaintMainWindow();

    bool firstPass = true;
    for (;;) {
        // Set on every pass, because RunMode changes the chapter and each way back to the menu
        // comes through here.
        host->SetHelpPage(kMenuHelpChapter, 0);
        RestoreBackground(0, 290, 980, 170);
        WriteMenuLine(328, "どうぞ御選び下さい、");
        WriteMenuLine(360, "お相手致しましょう。");
        for (const auto& m : ModeTable)
            AddHitRegion(m.x, m.y, m.w, m.h, m.code, kMenuGroup);

        if (firstPass && greeting) {
            CDib card(AfxGetResourceHandle(), IDB_GREETING, DIB_NO_KEY);
            // The fallback size keeps the centring defined when the card did not load. At 424 wide
            // in a view of 980, cx is 278.
            const int cw = card.IsValid() ? card.GetWidth() : 424, ch = card.IsValid() ? card.GetHeight() : 292;
            const int cx = (width - cw) / 2, cy = (height - ch) / 2;
            const BOOL saved = SaveUnder(cx, cy, cw, ch);
            DrawDib(&card, cx, cy, cw, ch, 0, 0);
            Wait(5000);
            // Only a save that succeeded is undone, so the saves and restores stay paired.
            if (saved) RestoreUnder();
            g_bGreetingPending = 0;
        }
        firstPass = false;

        int code = WaitInput(kMenuGroup, 0);
        // The buttons go before the question is asked, so a click on one cannot count during the
        // confirmation.
        ClearHitRegions();
        RestoreBackground(200, 290, 700, 170);
        // Guards the table index; any other answer just shows the menu again.
        if (code < 0 || code >= kModeCount) continue;
        const ModeEntry& mode = ModeTable[code];

        WriteMenuLine(328, mode.confirmation);
        WriteMenuLine(360, "良ろしいですか。");
        WriteMenuLine(412, "真。　 　偽。");
        ShowMarker(580, 412, kNoMarker);
        ShowMarker(444, 412, kYesMarker);
        int answer = WaitInput(MARKER_ANY, 0);
        HideMarker(MARKER_ANY);
        if (answer != kYesMarker) continue;

        RunMode(mode);
        // The mode may have loaded its own background and drawn over the whole view. Both are put
        // back before the next pass restores the menu band.
        LoadBackground(IDB_TITLE_TILE);
        DrawDib(&host->m_dibSecondScreen, 0, 0, 0, 0, 0, 0);
    }
}

void CTitleScene::RunMode(const ModeEntry& mode) {
    CGameHost* host = m_pHost;
    // A mode whose scene is not built yet is not offered: back to the menu.
    if (!mode.create) return;
    host->SetHelpPage(mode.helpChapter, 0);
    StopSound(SOUND_TITLE_MUSIC);
    std::unique_ptr<CScene> scene(mode.create(host));
    if (!scene) return;
    // Events reach the mode from here on, so this comes after its construction is complete.
    SetMode(scene.get());
    bool failed = false;
    try {
        scene->Run();
    } catch (const CSceneStop&) {
        bool stopped;
        {
            // Reading the flag and clearing the mode in one hold makes OnStop run exactly once. If
            // the host's stop came first, the flag is true and the call below is skipped; if this
            // side came first, a later OnStop of the title scene finds no mode.
            std::lock_guard<std::mutex> lock(m_modeMutex);
            stopped = m_bModeStopped;
            m_pMode = nullptr;
        }
        // Its OnStop runs before it goes, whichever side noticed the stop first.
        if (!stopped) scene->OnStop();
        // Unwinding destroys the scene, which by now is out of reach of events.
        throw;
    } catch (...) {
        failed = true;
    }
    // Must come before scene goes out of scope at the end: it waits out an event still inside the
    // mode and keeps further ones away.
    SetMode(nullptr);
    StopSound(SOUND_ALL);
    PlaySound(SOUND_TITLE_MUSIC, PLAY_LOOPED);
    if (failed) {
        // A failing mode ends; what it left behind goes, and the menu comes back.
        host->ClearHitRegions();
        host->HideMarker(MARKER_ANY);
        host->FreeSavedUnder();
    }
}
