// The title scene: the host's top scene. It shows the title screen and the menu
// of the six modes, runs the chosen mode and passes every event on to it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "game/Scene.h"

// 1 until the title scene knows that no New-Year greeting is due, or has shown it.
extern std::atomic<int> g_bGreetingPending;

// Makes a mode's scene on the game thread. An entry whose create is NULL (its
// scene not built yet) leads back to the menu when chosen. The application fills
// in the factories (modes/ModeRegistry.h) before the host makes the title scene.
typedef CScene* (*ModeSceneFactory)(CGameHost* host);

struct ModeEntry {
    int code;
    int x, y, w, h;  // the button's hit region
    const char* name;
    const char* confirmation;
    int helpChapter;
    ModeSceneFactory create;
};

// The menu's modes: their buttons' region codes and their entries in the table.
enum MenuMode {
    MENU_GENPEI_GASSEN = 0,
    MENU_TIRASI_TORI = 1,
    MENU_KYOUGI_KARUTA = 2,
    MENU_BOUZU_MEKURI = 3,
    MENU_ANKI = 4,
    MENU_YOMI = 5,
};

constexpr int kModeCount = 6;
constexpr int kMenuGroup = GROUP_MENU;
constexpr int kMenuHelpChapter = 10;
extern ModeEntry ModeTable[kModeCount];

// The host's top scene factory for the program.
CScene* CreateTitleScene(CGameHost* host);

class CTitleScene : public CScene {
public:
    explicit CTitleScene(CGameHost* host);
    ~CTitleScene() override;

    void Run() override;
    void Reserved1() override;
    void OnMouseDown(UINT flags, int x, int y) override;
    void OnMouseUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;
    void OnKeyDown(UINT vk, UINT repeat, LPARAM lParam) override;
    void OnAppMessage() override;
    void OnTimer(UINT id) override;
    int Reserved2(int a, int b, int c) override;
    BOOL WantsHandCursor(int x, int y) override;
    void Reserved3(int a, int b, int c) override;
    void OnStop() override;
    int PollInput(int mask, int elapsedMs) override;
    void OnMusicChanged(BOOL on) override;
    BOOL PollsWhileWaiting() override;

    void DrawMinchoText(int x, int y, int w, int h, CString text, int size, COLORREF colour, COLORREF shadow);
    void DrawGothicText(int x, int y, int w, int h, CString text, int size, COLORREF colour, COLORREF shadow);

    // The mode that runs, NULL in the menu. Setting it waits until no event is
    // inside the previous mode any more.
    CScene* GetMode() const { return m_pMode.load(); }
    void SetMode(CScene* mode);

    // The local date (month 1..12, day 1..31); the system's by default.
    void SetDateSource(std::function<void(int* month, int* day)> source);

    std::atomic<CScene*> m_pMode{nullptr};

private:
    // Calls fn with the running mode, if any, holding it against its removal.
    template <class Fn>
    void WithMode(Fn fn);
    bool GreetingDue();
    void RunMode(const ModeEntry& mode);
    void WriteMenuLine(int y, const char* text);

    std::mutex m_modeMutex;
    // The running mode's OnStop has been called (by the host's stop).
    bool m_bModeStopped = false;
    std::function<void(int*, int*)> m_dateSource;
};
