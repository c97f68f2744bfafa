/*
 * Runs a real CGameHost against a scripted world: its timers, modal windows, sounds, cursor and
 * web addresses all go through hooks installed by the constructor. During a run the host calls
 * OnSlice from the scene's waits; it fires due timers, checks the virtual budget and takes the
 * script steps that are due. Input steps cross to the UI thread through Deliver, so that thread
 * must be pumping events, which Finish does until the scene has ended. Both threads touch the logs
 * and the timer list, so m_logMutex guards them, while the pointer has its own mutex. BeginRun
 * must come before the scene's thread starts, and Finish after.
 */
#include "game/testing/SceneHarness.h"

#include <stdlib.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "game/AnswerBox.h"
#include "image/ImageCache.h"
#include "platform/crt/Crt.h"
#include "platform/files/NativePath.h"
#include "platform/registry/TestConfigHome.h"
#include "platform/ui/Shell.h"
#include "res/Assets.h"

namespace {

// One image cache for the whole test program: decoding the big sheets once is
// enough, and the files are checked before every use anyway.
std::string g_cacheFolder;

void RemoveCacheFolder() {
    if (!g_cacheFolder.empty()) std::filesystem::remove_all(g_cacheFolder);
}

// Process-wide set-up, done by the first harness only. If mkdtemp fails, g_cacheFolder stays empty
// and the constructor leaves the image cache folder as it was.
void PrepareOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    ui::InitializeWindowLayer();
    RegisterAssetResources();
    char pattern[] = "/tmp/kasumino-scene-XXXXXX";
    if (mkdtemp(pattern)) {
        g_cacheFolder = pattern;
        std::filesystem::create_directory(g_cacheFolder + "/Data");
        std::atexit(RemoveCacheFolder);
    }
}

// The view as the game view is to the host: a 980 x 600 window with a surface.
class HarnessView : public CWnd {};

// The main window as the host sees it: it records the commands posted to it.
class HarnessMainWnd : public CWnd {
public:
    // The callback runs inside WindowProc, on the thread that pumps the window's messages. A
    // WM_COMMAND stops here with result 1; other messages go on to CWnd.
    explicit HarnessMainWnd(std::function<void(WPARAM, LPARAM)> record) : m_record(std::move(record)) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) {
            m_record(wParam, lParam);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void(WPARAM, LPARAM)> m_record;
};

}  // namespace

// m_config is the first member, so it is built before the host and the windows and destroyed after
// them.
CSceneHarness::CSceneHarness() : m_config(std::make_unique<TestConfigHome>()) {
    PrepareOnce();
    // The stop flag and the clock belong to the whole process, so each harness sets both before it
    // creates its host.
    crt::ClearStopRequest();
    crt::SetVirtualTime(true);
    CString folder;
    if (!g_cacheFolder.empty() && files::FromNativePath(g_cacheFolder, folder)) SetImageCacheFolder(folder);

    m_view = std::make_unique<HarnessView>();
    m_view->CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 980, 600), nullptr, 0);
    m_view->ShowWindow(SW_SHOW);
    // The condition is never true, so this simply pumps events for its 20 ms.
    ui::ProcessEventsUntil([] { return false; }, 20);
    m_mainWnd = std::make_unique<HarnessMainWnd>([this](WPARAM id, LPARAM param) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_commands.push_back(Command{id, param});
    });
    m_mainWnd->CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    m_host = std::make_unique<CGameHost>();
    m_host->SetTopScene(CreateTitleScene);
    m_host->SetSoundObserver([this](const SoundNote& note) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_sounds.push_back(SoundEntry{note.kind, note.slot, note.mode, note.name.GetString(), Elapsed()});
    });
    m_host->SetTimerSource(
        [this](UINT id, UINT ms) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            // The period must be at least 1: FireTimers sets the next tick to now + period, and
            // with 0 the same timer would be due again at once and its loop would not end.
            DWORD period = ms > 0 ? ms : 1;
            for (auto& t : m_timers)
                if (t.id == id) {
                    // Setting an id that is already there restarts its count instead of adding a
                    // second timer, so the list holds one entry for an id.
                    t.period = period;
                    t.next = Elapsed() + period;
                    return;
                }
            m_timers.push_back(Timer{id, period, Elapsed() + period});
        },
        [this](UINT id) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            for (size_t i = 0; i < m_timers.size(); ++i)
                if (m_timers[i].id == id) {
                    m_timers.erase(m_timers.begin() + static_cast<long>(i));
                    return;
                }
        });
    m_host->SetModalSeam([this](const ModalRequest& request, int* result) { return AnswerRequest(request, result); });
    ui::SetWebAddressOpener([this](const std::string& address) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_webAddresses.push_back(address);
        return true;
    });
    // The hooks above are in place before Init, so a timer set from here on already lands in
    // m_timers.
    m_host->Init(m_view.get(), 980, 600);
    // The shared images are there before the scene runs, so that the load takes
    // no real time from the scene's bounds.
    m_host->SharedImage(SHARED_FAULT_OVERLAY);
    m_host->SetMainWindow(m_mainWnd.get());
    // The result is FALSE while x is negative, as it is before the first scripted move, when the
    // pointer is still (-1, -1).
    m_host->SetCursorPosSource([this](POINT* p) {
        *p = Pointer();
        return p->x >= 0 ? TRUE : FALSE;
    });
    ui::SetCursorMoveSeam([this](int x, int y) {
        // Called on the UI thread, where the view maps the screen point.
        POINT p{x, y};
        // The seam gets screen coordinates, while m_pointer and the log hold view coordinates.
        m_view->ScreenToClient(&p);
        SetPointer(p);
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_cursorMoves.push_back(CursorMove{p, Elapsed()});
    });
}

// The order matters. The stop is raised first so that a running scene unwinds and its thread can
// be ended; the host then goes while the windows it points to still exist. The seams that capture
// this are cleared, and at the end the process-wide stop flag, clock and cache folder are put back
// for the next harness.
CSceneHarness::~CSceneHarness() {
    crt::RequestStop();
    m_host->EndGameThread();
    ui::SetCursorMoveSeam(nullptr);
    m_host->Shutdown();
    m_host.reset();
    ui::SetWebAddressOpener(nullptr);
    crt::ReleaseVirtualClock();
    ui::ProcessEventsUntil([] { return false; }, 10);
    m_mainWnd->DestroyWindow();
    m_mainWnd.reset();
    m_view->DestroyWindow();
    m_view.reset();
    crt::ClearStopRequest();
    crt::SetVirtualTime(false);
    SetImageCacheFolder(CString(""));
}

// The cast is not checked; it holds because the constructor gives the host CreateTitleScene as its
// top scene.
CTitleScene* CSceneHarness::Title() { return static_cast<CTitleScene*>(m_host->m_pScene); }

// Timed and wait steps share one queue, and a step that is not yet due holds back those behind it:
// AtTime(500) followed by AtTime(100) runs both at 500 ms.
CSceneHarness& CSceneHarness::AtTime(DWORD ms, Action action, const char* what) {
    m_steps.push_back(Step{false, ms, 0, std::move(action), what});
    return *this;
}

CSceneHarness& CSceneHarness::AtWait(int k, Action action, const char* what) {
    m_steps.push_back(Step{true, 0, k, std::move(action), what});
    return *this;
}

// The scene's thread waits here until the UI thread has run fn, so no lock that fn may need can be
// held by the caller.
void CSceneHarness::Deliver(std::function<void()> fn) { ui::Invoke(std::move(fn)); }

UINT CSceneHarness::HeldFlags() const { return (m_left ? MK_LBUTTON : 0) | (m_right ? MK_RBUTTON : 0); }

CSceneHarness::Action CSceneHarness::Press(int x, int y, Button button) {
    return [this, x, y, button] {
        Deliver([this, x, y, button] {
            SetPointer(POINT{x, y});
            if (button == LEFT) {
                // Set before HeldFlags is read, so a press carries its own button's flag; Release
                // clears it first, so the button-up does not.
                m_left = true;
                m_host->OnLButtonDown(HeldFlags(), x, y);
            } else {
                m_right = true;
                m_host->OnRButtonDown(HeldFlags(), x, y);
            }
        });
    };
}

CSceneHarness::Action CSceneHarness::Release(int x, int y, Button button) {
    return [this, x, y, button] {
        Deliver([this, x, y, button] {
            SetPointer(POINT{x, y});
            if (button == LEFT) {
                m_left = false;
                m_host->OnLButtonUp(HeldFlags(), x, y);
            } else {
                m_right = false;
                m_host->OnRButtonUp(HeldFlags(), x, y);
            }
        });
    };
}

CSceneHarness::Action CSceneHarness::Drag(int x0, int y0, int x1, int y1, Button button, int steps) {
    Action press = Press(x0, y0, button), release = Release(x1, y1, button);
    // At least one move is made, so the pointer reaches the end point before the release even when
    // steps is 0 or negative.
    if (steps < 1) steps = 1;
    std::vector<Action> moves;
    // Multiplying before dividing makes the last move land exactly on the end point: from (10, 20)
    // to (110, 60) in 4 steps the moves go to (35, 30), (60, 40), (85, 50) and (110, 60).
    for (int i = 1; i <= steps; ++i) moves.push_back(Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps));
    return [press, release, moves] {
        press();
        for (const auto& m : moves) m();
        release();
    };
}

CSceneHarness::Action CSceneHarness::Click(int x, int y) {
    Action press = Press(x, y, LEFT), release = Release(x, y, LEFT);
    return [press, release] {
        press();
        release();
    };
}

bool CSceneHarness::ClickRegion(const std::function<bool(const HitRegion&)>& match) {
    for (int i = 0; i < CGameHost::kRegionCount; ++i) {
        HitRegion r = m_host->GetHitRegion(i);
        // Group 0 marks a slot to be passed over. The lowest matching index wins, and a region
        // reaching from 300 to 350 is clicked at 325.
        if (r.group != 0 && r.enabled && match(r)) {
            Click((r.rect.left + r.rect.right) / 2, (r.rect.top + r.rect.bottom) / 2)();
            return true;
        }
    }
    return false;
}

CSceneHarness::Action CSceneHarness::RightClick(int x, int y) {
    Action press = Press(x, y, RIGHT), release = Release(x, y, RIGHT);
    return [press, release] {
        press();
        release();
    };
}

// The move is passed to the host wherever the point lies; CursorTo is the one that checks it
// against the view's client rectangle.
CSceneHarness::Action CSceneHarness::Move(int x, int y) {
    return [this, x, y] {
        Deliver([this, x, y] {
            SetPointer(POINT{x, y});
            m_host->OnMouseMove(HeldFlags(), x, y);
            m_host->OnSetCursor(m_view.get(), HTCLIENT, WM_MOUSEMOVE);
        });
    };
}

CSceneHarness::Action CSceneHarness::CursorTo(int x, int y) {
    return [this, x, y] {
        Deliver([this, x, y] {
            SetPointer(POINT{x, y});
            RECT rc;
            m_view->GetClientRect(&rc);
            // The right and bottom edges are outside: in a view 980 wide, x = 979 is still a move
            // and 980 is not. The pointer was already set above, so the scene can still read the
            // outside point.
            if (x < rc.left || y < rc.top || x >= rc.right || y >= rc.bottom) return;
            m_host->OnMouseMove(HeldFlags(), x, y);
            m_host->OnSetCursor(m_view.get(), HTCLIENT, WM_MOUSEMOVE);
        });
    };
}

// Each point becomes a timed step of its own: with startMs 100 and stepMs 20 the third point comes
// at 140 ms. An empty path adds nothing.
CSceneHarness& CSceneHarness::CursorPath(DWORD startMs, DWORD stepMs, const std::vector<POINT>& points) {
    for (size_t i = 0; i < points.size(); ++i)
        AtTime(startMs + static_cast<DWORD>(i) * stepMs, CursorTo(points[i].x, points[i].y), "cursor path");
    return *this;
}

// x and y are written together under the lock, so a reader on another thread cannot get a mix of
// two moves.
void CSceneHarness::SetPointer(POINT p) {
    std::lock_guard<std::mutex> lock(m_pointerMutex);
    m_pointer = p;
}

POINT CSceneHarness::Pointer() const {
    std::lock_guard<std::mutex> lock(m_pointerMutex);
    return m_pointer;
}

std::vector<CSceneHarness::CursorMove> CSceneHarness::CursorMoves() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_cursorMoves;
}

CSceneHarness::Action CSceneHarness::Type(const std::string& text) {
    return [this, text] {
        Deliver([this, text] {
            // The real box reports each change of its committed text once.
            if (IAnswerBox* box = m_host->GetAnswerBox()) box->SetAnswerText(text.c_str());
            // The notice is sent even when the host has no answer box.
            m_host->OnWindowMessage(WM_ANSWER_CHANGED, 0, 0);
        });
    };
}

CSceneHarness::Action CSceneHarness::Key(UINT vk) {
    return [this, vk] { Deliver([this, vk] { m_host->OnKeyDown(vk, 1, 0); }); };
}

// Calls the host's timer handler directly: the id need not be in m_timers, and a timer set there
// keeps its next due time.
CSceneHarness::Action CSceneHarness::Tick(UINT id) {
    return [this, id] { Deliver([this, id] { m_host->OnTimer(id); }); };
}

// Needs no UI thread. OnSlice takes no further steps once the stop is up, so those left over stay
// in PendingSteps.
CSceneHarness::Action CSceneHarness::Stop() {
    return [] { crt::RequestStop(); };
}

// Steps behind this one in the same slice already see the new time, but timers it makes due wait
// for the next slice, as OnSlice fires timers before it takes steps.
CSceneHarness::Action CSceneHarness::Advance(DWORD ms) {
    return [ms] { crt::AdvanceVirtualTime(ms); };
}

CSceneHarness& CSceneHarness::AnswerModal(const char* kind, int result) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_answers.push_back(Answer{kind, result});
    return *this;
}

// Takes the first unused answer of the same kind and removes it, so two answers for one kind are
// given in the order they were scripted, and answers for other kinds are left in place. The
// request is logged before the search, so an unanswered one shows in Modals too. The result is
// TRUE in both cases, with *result filled in.
BOOL CSceneHarness::AnswerRequest(const ModalRequest& request, int* result) {
    std::string kind = request.kind ? request.kind : "";
    bool answered = false;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_modals.push_back(ModalEntry{kind, request.icon, request.text.GetString(), request.x, request.y, Elapsed()});
        for (size_t i = 0; i < m_answers.size(); ++i) {
            if (m_answers[i].kind != kind) continue;
            *result = m_answers[i].result;
            m_answers.erase(m_answers.begin() + static_cast<long>(i));
            answered = true;
            break;
        }
    }
    if (!answered) {
        // Never a real window in a test: it would wait for a player.
        *result = IDCANCEL;
        Fail("a " + kind + " was opened with no answer in the script");
    }
    return TRUE;
}

std::vector<CSceneHarness::SoundEntry> CSceneHarness::Sounds() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_sounds;
}

std::vector<CSceneHarness::SoundEntry> CSceneHarness::Voices() {
    std::vector<SoundEntry> voices;
    // Sounds() takes m_logMutex itself and returns a copy; locking here as well would deadlock,
    // since the mutex is not recursive.
    for (const auto& s : Sounds())
        if (s.kind == SoundNote::VOICE_LOADED) voices.push_back(s);
    return voices;
}

std::vector<CSceneHarness::Command> CSceneHarness::Commands() {
    // Posted commands arrive through the UI thread's queue.
    ui::ProcessEventsUntil([] { return false; }, 0);
    // Locked after the pump, not before: the main window's recorder takes the same mutex on this
    // thread while the events are processed.
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_commands;
}

std::vector<CSceneHarness::ModalEntry> CSceneHarness::Modals() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_modals;
}

std::vector<std::string> CSceneHarness::WebAddresses() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_webAddresses;
}

std::vector<UINT> CSceneHarness::ViewTimers() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    std::vector<UINT> ids;
    for (const auto& t : m_timers) ids.push_back(t.id);
    return ids;
}

// Ticks are delivered one at a time with the lock released, because a handler may set or kill
// timers, which takes the same mutex. The search then restarts from the front, as the list may
// have changed. With period 300 and next tick 300, a slice at 950 ms gives one tick and sets the
// next to 1250. Timers due together tick in list order.
void CSceneHarness::FireTimers() {
    for (;;) {
        UINT due = 0;
        bool any = false;
        {
            std::lock_guard<std::mutex> lock(m_logMutex);
            const DWORD now = Elapsed();
            for (auto& t : m_timers) {
                if (now < t.next) continue;
                due = t.id;
                // A timer that fell behind ticks once, as a system timer does.
                t.next = now + t.period;
                any = true;
                break;
            }
        }
        if (!any) return;
        Deliver([this, due] { m_host->OnTimer(due); });
    }
}

// The unsigned subtraction stays right when the tick count wraps past zero during a run.
DWORD CSceneHarness::Elapsed() const { return GetTickCount() - m_start; }

int CSceneHarness::PendingSteps() const { return static_cast<int>(m_steps.size() - m_next); }

void CSceneHarness::Fail(const std::string& why) {
    // The first reason is kept, so a failure that follows from the stop, such as a spent budget,
    // does not hide the cause.
    if (m_failure.empty()) m_failure = why;
    crt::RequestStop();
}

// Runs on the scene's thread. Timers go before steps, so at the same virtual time a tick reaches
// the scene ahead of scripted input. After a stop nothing more is delivered, which leaves the
// scene free to unwind.
void CSceneHarness::OnSlice() {
    if (!m_clockTaken) {
        // The first wait tells which thread is the scene's.
        crt::TakeVirtualClock();
        m_clockTaken = true;
    }
    if (crt::IsStopRequested()) return;
    FireTimers();
    if (Elapsed() > m_budget) {
        Fail("virtual time budget spent at step " + std::to_string(m_next) + " of " +
             std::to_string(m_steps.size()));
        return;
    }
    // Turns the host's running count into the run's own: with a base of 12, a count of 13 is wait
    // 1.
    const int waits = m_host->InputWaitCount() - m_waitBase;
    while (m_next < m_steps.size() && !crt::IsStopRequested()) {
        const Step& s = m_steps[m_next];
        // A step is due from its moment on, not just at it: with slices at 200 and 300 ms,
        // AtTime(250) runs at 300.
        bool due = s.atWait ? waits >= s.wait : Elapsed() >= s.ms;
        if (!due) break;
        // Advanced before the action runs, so a wait inside the action that comes back to OnSlice
        // does not take the same step twice.
        ++m_next;
        s.action();
    }
}

// Starts the script from its first step again; m_steps is kept, so a second run replays it. Modal
// answers and timers are kept too, since they may be set before the run begins.
void CSceneHarness::BeginRun(DWORD virtualBudgetMs) {
    m_failure.clear();
    m_next = 0;
    m_budget = virtualBudgetMs;
    m_start = GetTickCount();
    m_waitBase = m_host->InputWaitCount();
    m_clockTaken = false;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_sounds.clear();
        m_commands.clear();
        m_modals.clear();
        m_webAddresses.clear();
        // Timers set before the run count from its start.
        for (auto& t : m_timers) t.next = t.period;
    }
    // A failed run leaves the stop raised, and a new scene would end at its first wait if it were
    // not cleared.
    crt::ClearStopRequest();
    // Installed last, so the first slice finds the start time, the wait base and the logs ready.
    m_host->SetWaitSliceHook([this] { OnSlice(); });
}

bool CSceneHarness::Finish(const std::function<bool()>& ended, int realBudgetMs) {
    if (!ui::ProcessEventsUntil(ended, realBudgetMs)) {
        Fail("real time budget spent at step " + std::to_string(m_next) + " of " + std::to_string(m_steps.size()));
        // Fail has raised the stop; pumping goes on for up to 10 seconds because the scene's
        // thread may need the UI thread to finish a delivery before it can unwind.
        ui::ProcessEventsUntil(ended, 10000);
    }
    m_host->SetWaitSliceHook(nullptr);
    crt::ReleaseVirtualClock();
    m_clockTaken = false;
    return m_failure.empty();
}

bool CSceneHarness::RunTitle(DWORD virtualBudgetMs, int realBudgetMs) {
    BeginRun(virtualBudgetMs);
    m_host->StartGameThread();
    bool ok = Finish([] { return g_hGameThread.load() == nullptr; }, realBudgetMs);
    // The thread is ended before the stop flag is cleared, so nothing still running can miss the
    // stop.
    m_host->EndGameThread();
    crt::ClearStopRequest();
    return ok;
}

bool CSceneHarness::RunScene(CScene& scene, DWORD virtualBudgetMs, int realBudgetMs) {
    BeginRun(virtualBudgetMs);
    std::atomic<bool> ended{false};
    std::string thrown;
    Title()->SetMode(&scene);
    std::thread thread([&] {
        static int token;
        // The address of token merely serves as a non-null value while this thread acts as the
        // game thread.
        g_hGameThread = &token;
        crt::TakeVirtualClock();
        // This thread has taken the clock itself, so OnSlice need not; with RunTitle the host
        // makes the thread, and the first slice does it.
        m_clockTaken = true;
        try {
            // CSceneStop is the normal way out after a stop and counts as no failure by itself.
            // Other exceptions are turned into text, because one that left the thread function
            // would end the whole test program.
            scene.Run();
        } catch (const CSceneStop&) {
        } catch (const std::exception& e) {
            thrown = e.what();
        } catch (...) {
            thrown = "an exception";
        }
        g_hGameThread = nullptr;
        ended = true;
    });
    bool ok = Finish([&] { return ended.load(); }, realBudgetMs);
    thread.join();
    // The mode is taken back only after the join, when the scene's thread can no longer use it;
    // the scene belongs to the caller.
    Title()->SetMode(nullptr);
    crt::ClearStopRequest();
    // Read after the join, so thrown needs no lock. An exception replaces any earlier failure
    // text.
    if (!thrown.empty()) {
        m_failure = "the scene threw " + thrown;
        ok = false;
    }
    return ok;
}

COLORREF CSceneHarness::ViewPixel(int x, int y) {
    HDC dc = ::GetDC(m_view->GetSafeHwnd());
    if (!dc) return CLR_INVALID;
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(m_view->GetSafeHwnd(), dc);
    return c;
}

bool CSceneHarness::ShootView(CDib* shot, int x, int y, int w, int h) {
    HWND hwnd = m_view->GetSafeHwnd();
    HDC hdc = ::GetDC(hwnd);
    if (!hdc) return false;
    CDC dc;
    dc.Attach(hdc);
    shot->BitBltFrom(&dc, 0, 0, w, h, x, y, SRCCOPY);
    // Detached before the release, since a CDC in MFC deletes a DC it still holds, and this one
    // must go back through ReleaseDC.
    dc.Detach();
    ::ReleaseDC(hwnd, hdc);
    return true;
}

bool CSceneHarness::ViewShows(int x, int y, CDib* image, int sx, int sy, int w, int h) {
    if (!image || !image->IsValid()) return false;
    CDib shot(24, w, h, DIB_NO_KEY), expected(24, w, h, DIB_NO_KEY);
    if (!ShootView(&shot, x, y, w, h)) return false;
    expected.DrawFrom(image, 0, 0, w, h, sx, sy, SRCCOPY);
    for (int j = 0; j < h; ++j) {
        const BYTE* a = shot.GetPixelAddress(0, j);
        const BYTE* b = expected.GetPixelAddress(0, j);
        // Compares pixel bytes only and leaves out the row padding: a 24-bit row 5 pixels wide has
        // 15 bytes of pixels in a 16-byte row.
        if (!a || !b || std::memcmp(a, b, static_cast<size_t>(w) * 3) != 0) return false;
    }
    return true;
}

bool CSceneHarness::ViewMatchesBackBuffer(int x, int y, int w, int h) {
    CDib shot(24, w, h, DIB_NO_KEY);
    if (!ShootView(&shot, x, y, w, h)) return false;
    CDib& back = m_host->m_dibBackBuffer;
    for (int j = 0; j < h; ++j) {
        const BYTE* a = shot.GetPixelAddress(0, j);
        const BYTE* b = back.GetPixelAddress(x, y + j);
        if (!a || !b) return false;
        // Whole rows are compared first, and a differing row is then searched pixel by pixel for
        // the place to report. The 3 bytes per pixel need a 24-bit back buffer. The shot starts at
        // (0, 0) and the back buffer at (x, y), so the report adds x and y.
        if (std::memcmp(a, b, static_cast<size_t>(w) * 3) == 0) continue;
        int i = 0;
        while (i < w && std::memcmp(a + 3 * i, b + 3 * i, 3) == 0) ++i;
        std::fprintf(stderr, "view differs at (%d, %d): %06lX, back buffer %06lX\n", x + i, y + j,
                     static_cast<unsigned long>(shot.GetPixel(i, j)), static_cast<unsigned long>(BackPixel(x + i, y + j)));
        return false;
    }
    return true;
}
