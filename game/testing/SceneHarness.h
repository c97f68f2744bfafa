// For scene tests: runs a scene's Run on a game thread against the real host with
// an offscreen view and the virtual clock, and plays a script of presses,
// releases, drags, moves, keys, typed answers and timer ticks into it, each at a
// virtual time or at the k-th input wait. A budget of virtual and real time turns
// a hang into a failure.
//
// The test's own thread is the UI thread (platform/ui/UiTestMain.cpp): input is
// delivered there, while the scene's thread waits for it, so every step lands
// exactly where the script puts it. The scene's thread owns the virtual clock:
// the reader and any other thread sleep on it without moving it. The timers the
// scene sets on the view tick on that clock.
//
// It records what the scene did: sounds played and stopped, the reader's voice
// files, the commands posted to the main window (a stand-in that records them),
// the modal windows asked for (answered from the script) and the web addresses
// opened (no browser is started).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/GameHost.h"
#include "game/TitleScene.h"
#include "platform/ui/Wnd.h"

class CDib;
class TestConfigHome;

class CSceneHarness {
public:
    CSceneHarness();
    ~CSceneHarness();
    CSceneHarness(const CSceneHarness&) = delete;
    CSceneHarness& operator=(const CSceneHarness&) = delete;

    CGameHost& Host() { return *m_host; }
    CTitleScene* Title();
    CWnd& View() { return *m_view; }

    using Action = std::function<void()>;
    enum Button { LEFT, RIGHT };

    struct SoundEntry {
        SoundNote::Kind kind;
        int slot;
        int mode;
        std::string name;  // a voice file's
        DWORD ms;          // virtual ms since the run began
    };
    struct Command {
        WPARAM id;
        LPARAM param;
    };
    struct ModalEntry {
        std::string kind;
        int icon;
        std::string text;
        int x, y;
        DWORD ms;
    };

    // Triggers: a virtual time in ms after the run began, or the start of the
    // k-th input wait (1-based) of the run. Steps are taken in the order given.
    CSceneHarness& AtTime(DWORD ms, Action action, const char* what = "step");
    CSceneHarness& AtWait(int k, Action action, const char* what = "step");

    // Actions, delivered through the host's window events on the UI thread. A
    // press or release moves the pointer there first; moves while a button is
    // held carry its flag. Drag presses at the start, moves in steps and
    // releases at the end.
    Action Press(int x, int y, Button button = LEFT);
    Action Release(int x, int y, Button button = LEFT);
    Action Drag(int x0, int y0, int x1, int y1, Button button = LEFT, int steps = 4);
    Action Click(int x, int y);
    // Clicks the middle of the first enabled hit region that matches, at once;
    // whether there was one.
    bool ClickRegion(const std::function<bool(const HitRegion&)>& match);
    Action RightClick(int x, int y);
    Action Move(int x, int y);
    // Moves the pointer with no button held, anywhere: outside the view too, where
    // the view sees no move (the cursor seam still reports the point).
    Action CursorTo(int x, int y);
    // A scripted stroke: the pointer at points[i] at virtual time startMs + i × stepMs.
    CSceneHarness& CursorPath(DWORD startMs, DWORD stepMs, const std::vector<POINT>& points);
    // Committed text in the answer box and its one change notice.
    Action Type(const std::string& text);
    Action Key(UINT vk);
    Action Tick(UINT id);
    // Runs on the scene's thread, where the test may look at the host.
    Action Call(std::function<void()> fn) { return fn; }
    // Raises the program's stop: the scene unwinds at its next wait.
    Action Stop();
    // Moves the virtual clock on, as if the scene had waited.
    Action Advance(DWORD ms);

    // The next modal window of kind ("MessageBox", or a dialog's name) is
    // answered with result instead of opening; a modal window asked for without
    // an answer fails the run and gets IDCANCEL.
    CSceneHarness& AnswerModal(const char* kind, int result);

    // Runs the title scene on the host's own game thread until it ends.
    bool RunTitle(DWORD virtualBudgetMs = 600000, int realBudgetMs = 60000);
    // Runs scene (made with this host) as the running mode of the title scene.
    bool RunScene(CScene& scene, DWORD virtualBudgetMs = 600000, int realBudgetMs = 60000);

    // Why the last run failed; empty after a good run.
    const std::string& Failure() const { return m_failure; }
    // Virtual ms since the run began.
    DWORD Elapsed() const;
    // Steps not taken when the run ended.
    int PendingSteps() const;
    // A pixel of the view's front surface and of the host's back buffer.
    COLORREF ViewPixel(int x, int y);
    COLORREF BackPixel(int x, int y) { return m_host->BackBufferPixel(x, y); }
    // Whether the view shows exactly the back buffer in the rectangle; the first
    // difference goes to the test's log.
    bool ViewMatchesBackBuffer(int x, int y, int w, int h);
    // Whether the view shows image's rectangle (sx, sy, w, h) at (x, y), as that
    // rectangle looks once copied into a 24-bit image.
    bool ViewShows(int x, int y, CDib* image, int sx, int sy, int w, int h);
    // Where the last scripted move left the pointer.
    POINT Pointer() const;
    // Where the program put the pointer itself (SetCursorPos), in view coordinates.
    struct CursorMove {
        POINT p;
        DWORD ms;
    };
    std::vector<CursorMove> CursorMoves();

    // What the scene did, in order.
    std::vector<SoundEntry> Sounds();
    // The reader's voice files only.
    std::vector<SoundEntry> Voices();
    std::vector<Command> Commands();
    std::vector<ModalEntry> Modals();
    std::vector<std::string> WebAddresses();
    // The scene's timers on the view that are set now.
    std::vector<UINT> ViewTimers();

private:
    struct Timer {
        UINT id;
        DWORD period;
        DWORD next;
    };
    struct Answer {
        std::string kind;
        int result;
    };
    struct Step {
        bool atWait;
        DWORD ms;
        int wait;
        Action action;
        std::string what;
    };
    void OnSlice();
    void FireTimers();
    void Deliver(std::function<void()> fn);
    UINT HeldFlags() const;
    BOOL AnswerRequest(const ModalRequest& request, int* result);
    void Fail(const std::string& why);
    bool Finish(const std::function<bool()>& ended, int realBudgetMs);
    void BeginRun(DWORD virtualBudgetMs);
    // The view's rectangle at (x, y) into shot's top-left.
    bool ShootView(CDib* shot, int x, int y, int w, int h);

    std::unique_ptr<TestConfigHome> m_config;
    std::unique_ptr<CWnd> m_view;
    std::unique_ptr<CWnd> m_mainWnd;
    std::unique_ptr<CGameHost> m_host;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    DWORD m_start = 0;
    DWORD m_budget = 0;
    int m_waitBase = 0;
    std::string m_failure;
    void SetPointer(POINT p);
    // The pointer is read on the scene's thread too (harai-te measures it).
    mutable std::mutex m_pointerMutex;
    POINT m_pointer{-1, -1};
    std::vector<CursorMove> m_cursorMoves;
    bool m_left = false;
    bool m_right = false;
    bool m_clockTaken = false;
    std::mutex m_logMutex;
    std::vector<SoundEntry> m_sounds;
    std::vector<Command> m_commands;
    std::vector<ModalEntry> m_modals;
    std::vector<std::string> m_webAddresses;
    std::vector<Answer> m_answers;
    std::vector<Timer> m_timers;
};
