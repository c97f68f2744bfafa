/*
 * Joins the window's thread to the scene that plays the game on a thread of its own. Window events
 * come in through the handlers, go to the scene and raise a wake count; WaitInput, called from the
 * scene, sleeps on that count and returns what the scene's poll or the last hit region says. A
 * stop request makes the waits throw CSceneStop, which unwinds the scene back to GameThreadProc.
 * InitResources must have made the scene before the thread is started, and Shutdown joins the
 * thread before it closes the sounds and deletes the scene. Regions, markers, replaceable
 * callbacks, wakes and the thread pointer each have their own mutex.
 */
#include "game/GameHost.h"

#include <algorithm>
#include <chrono>

#include "game/AnswerBox.h"
#include "game/Scene.h"
#include "platform/crt/Crt.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "platform/ui/Wnd.h"

// Holds the address of the host's std::thread object, not a system handle. Repaint only asks
// whether it is null.
std::atomic<void*> g_hGameThread{nullptr};
// Bits per pixel of the marker images; the back buffer and the second screen are made with 24
// whatever this says.
int g_nImageDepth = 8;

namespace {

// Sound n stands at index n - 1. File numbers and sound numbers agree up to 15, but sound 16 is
// Sound18.wav.
const char* const kSoundFiles[CGameHost::kSoundCount] = {
    "Data\\Sound01.mp3", "Data\\Sound02.mp3", "Data\\Sound03.mp3", "Data\\Sound04.mp3",
    "Data\\Sound05.mp3", "Data\\Sound06.mp3", "Data\\Sound07.mp3", "Data\\Sound08.mp3",
    "Data\\Sound09.mp3", "Data\\Sound10.mp3", "Data\\Sound11.mp3", "Data\\Sound12.mp3",
    "Data\\Sound13.mp3", "Data\\Sound14.mp3", "Data\\Sound15.mp3", "Data\\Sound18.wav",
};

const int kBlinkMs = 500;
// An input wait goes in steps of this many ms.
constexpr unsigned kStep = 50;
const int kOldHandCursor = 250;
const int kOldestHandCursor = 249;

// Half open: the left and top edges belong to the rectangle, the right and bottom ones do not.
bool Contains(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// Group 0 is what marks a slot as free. The rectangle keeps its old values, so a reader must test
// the group before trusting it.
void FreeRegion(HitRegion& r) {
    r.code = 0;
    r.group = 0;
    r.enabled = 1;
}

}  // namespace

CGameHost::CGameHost() : m_alive(std::make_shared<std::atomic<bool>>(true)) {
    for (auto& m : m_anMarkerRegion) m = -1;
    for (auto& r : m_aRegion) {
        r.rect = RECT{0, 0, 0, 0};
        FreeRegion(r);
    }
    // The host owns this box, while m_pAnswerBox only points at the one in use; it is set here so
    // that it is never unset after construction.
    m_pOwnAnswerBox = std::make_unique<CUnshownAnswerBox>();
    m_pAnswerBox = m_pOwnAnswerBox.get();
    m_options.Load();
    // A wait without a timeout sleeps on the condition variable alone, so a stop request has to
    // wake it from here.
    m_nStopListener = crt::AddStopListener([this] { WakeInputWait(); });
}

CGameHost::~CGameHost() {
    // Cleared before anything is torn down: a cursor update still queued for the UI thread looks
    // at this flag and returns without using the host.
    m_alive->store(false);
    m_bActive = 0;
    if (m_pGameThread && m_pGameThread->joinable()) {
        // The owner should have ended it; never leave a thread running on a dead host.
        crt::RequestStop();
        m_pGameThread->join();
    }
    // The game thread's wait listens for the stop until here.
    crt::RemoveStopListener(m_nStopListener);
    FreeSavedUnder();
    // Only after the join, since the game thread runs inside this object.
    delete m_pScene;
    m_pScene = nullptr;
    for (auto& s : m_sound) s.Close();
}

int CGameHost::PollInput(int mask, int elapsedMs) { return m_pScene ? m_pScene->PollInput(mask, elapsedMs) : 0; }

void CGameHost::OnMusicChanged(BOOL on) {
    if (m_pScene) m_pScene->OnMusicChanged(on);
}

// ---------------------------------------------------------------------------
// Life cycle

UINT CGameHost::Init(CWnd* view, int width, int height) {
    crt::srand(static_cast<unsigned>(crt::time(nullptr)));
    m_pView = view;
    InitResources(width, height);
    return static_cast<UINT>(SetViewTimer(IDT_BLINK, kBlinkMs));
}

// The order matters at the end: buffers, fonts, palette and shared images are ready before the
// factory builds the scene, which is handed this host, and m_bActive goes up last because the
// event handlers drop everything until then.
void CGameHost::InitResources(int width, int height) {
    m_nWidth = width;
    m_nHeight = height;
    HINSTANCE inst = AfxGetResourceHandle();
    // The program's hand cursor, else the two older ones that may stand in for it.
    for (int id : {IDC_HAND_CURSOR, kOldHandCursor, kOldestHandCursor}) {
        m_hHandCursor = LoadCursor(inst, MAKEINTRESOURCE(id));
        if (m_hHandCursor) break;
    }
    if (!m_hHandCursor) m_hHandCursor = LoadCursor(nullptr, IDC_UPARROW);
    m_hArrowCursor = LoadCursor(nullptr, IDC_ARROW);

    ClearHitRegions();
    // Loaded on worker threads while the first frames are drawn; a sound asked for
    // before its load has ended waits for it.
    for (int i = 0; i < kSoundCount; ++i) m_sound[i].LoadInBackground(m_pView, CString(kSoundFiles[i]), 0);

    HDC screen = ::GetDC(nullptr);
    int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    // A zero would make MulDiv fail below, so an unusable answer counts as 96.
    if (dpi <= 0) dpi = 96;
    // CreatePointFont takes tenths of a point and scales by the screen's resolution; 96 / dpi
    // cancels that, so the text keeps its pixel size. At 96 dpi 12 points are 16 pixels; at 144
    // dpi the call asks for 8 points, again 16 pixels.
    m_font12.CreatePointFont(MulDiv(120, 96, dpi), "ＭＳ 明朝");
    m_font9.CreatePointFont(MulDiv(90, 96, dpi), "ＭＳ 明朝");

    CDib sheet(inst, IDB_MARKERS, DIB_NO_KEY);
    // The sheet holds four 32 x 32 pictures side by side, so marker 2 starts at x = 64. If the
    // sheet did not load, the images still exist but receive no picture.
    for (int i = 0; i < 4; ++i) {
        m_dibMarker[i].CreateBlank(g_nImageDepth, 32, 32, DIB_NO_KEY);
        if (sheet.IsValid()) m_dibMarker[i].DrawFrom(&sheet, 0, 0, 32, 32, 32 * i, 0);
        m_dibMarker[i].SetTransparentColor(RGB(255, 0, 255));
    }

    m_dibBackBuffer.CreateBlank(24, width, height, DIB_NO_KEY);
    m_dibSecondScreen.CreateBlank(24, width, height, DIB_NO_KEY);

    FreeSavedUnder();
    SetPalette(DefaultPalette);
    for (auto& m : m_anMarkerRegion) m = -1;

    m_sharedImages.Load();
    delete m_pScene;
    m_pScene = m_topScene ? m_topScene(this) : nullptr;
    m_bActive = 1;
}

void CGameHost::SetTopScene(SceneFactory factory) { m_topScene = std::move(factory); }

void CGameHost::StartGameThread() {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_bThreadRunning) return;
    // A thread that has run to its end is still joinable, and replacing its object unjoined would
    // terminate the program. Joining under the lock does not deadlock: the running flag is false
    // only once the old thread has taken the lock for its last step, and holding the lock here
    // means it has let go.
    if (m_pGameThread && m_pGameThread->joinable()) m_pGameThread->join();
    m_bThreadRunning = true;
    m_pGameThread = std::make_unique<std::thread>(GameThreadProc, this);
    g_hGameThread = m_pGameThread.get();
}

// Takes the thread object out under the lock but joins outside it, because GameThreadProc needs
// the same mutex for its last step and would otherwise never finish. It asks for no stop itself;
// the caller must have done so if the scene would not end alone.
void CGameHost::EndGameThread() {
    std::unique_ptr<std::thread> thread;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        thread = std::move(m_pGameThread);
    }
    if (thread && thread->joinable()) thread->join();
}

// Runs the scene once. Exceptions are caught here because one that left a thread's function would
// terminate the whole program.
void CGameHost::GameThreadProc(CGameHost* host) {
    try {
        if (host->m_pScene) host->m_pScene->Run();
    } catch (const CSceneStop&) {
        // The program is stopping.
    } catch (...) {
        // Stopped, not closed: the reader or voice thread may still be playing
        // one of them, and the host stays usable.
        host->StopSound(SOUND_ALL);
    }
    // Under the start's lock: a Run that ends at once must not end before the
    // start has published the thread, or the published handle would stay.
    std::lock_guard<std::mutex> lock(host->m_threadMutex);
    host->m_bThreadRunning = false;
    g_hGameThread = nullptr;
}

// Turns events and the blink off but leaves the game thread, the sounds and the scene object in
// place; Shutdown goes on to end those.
void CGameHost::Stop() {
    if (m_pScene) m_pScene->OnStop();
    m_sharedImages.Release();
    m_bActive = 0;
    FreeSavedUnder();
    KillViewTimer(IDT_BLINK);
}

void CGameHost::Shutdown() {
    Stop();
    m_bActive = 0;
    // Without the request the join below could last as long as the scene cares to wait for input.
    if (m_bThreadRunning) crt::RequestStop();
    EndGameThread();
    // No pause for the sounds to fade: the threads that played them are joined.
    for (auto& s : m_sound) s.Close();
    // The thread is joined by now, so Finish does not run beside the scene's Run.
    if (m_pScene) m_pScene->Finish();
    delete m_pScene;
    m_pScene = nullptr;
}

// ---------------------------------------------------------------------------
// Events

void CGameHost::OnLButtonDown(UINT flags, int x, int y) {
    if (!m_bActive || !m_pScene) return;
    m_pScene->OnMouseDown(flags, x, y);
    WakeInputWait();
}

// The regions are tested on release, before the scene hears of it, so its handler can already read
// the new hit. The wake comes last, so that the waiting thread polls a scene that has dealt with
// the event.
void CGameHost::OnLButtonUp(UINT flags, int x, int y) {
    if (!m_bActive || !m_pScene) return;
    HitTest(x, y);
    m_pScene->OnMouseUp(flags, x, y);
    WakeInputWait();
}

void CGameHost::OnMouseMove(UINT flags, int x, int y) {
    if (!m_bActive || !m_pScene) return;
    // The value is dropped; the call only moves this thread's generator on. Unlike a click or a
    // key, a move does not wake an input wait.
    crt::rand();
    m_pScene->OnMouseMove(flags, x, y);
}

void CGameHost::OnRButtonDown(UINT flags, int x, int y) {
    if (!m_bActive || !m_pScene) return;
    m_pScene->OnRButtonDown(flags, x, y);
    WakeInputWait();
}

void CGameHost::OnRButtonUp(UINT flags, int x, int y) {
    if (!m_bActive || !m_pScene) return;
    HitTest(x, y);
    m_pScene->OnRButtonUp(flags, x, y);
    WakeInputWait();
}

void CGameHost::OnKeyDown(UINT vk, UINT repeat, LPARAM lParam) {
    if (!m_bActive || !m_pScene) return;
    m_pScene->OnKeyDown(vk, repeat, lParam);
    WakeInputWait();
}

void CGameHost::OnTimer(UINT_PTR id) {
    if (!m_bActive || !m_pScene) return;
    if (id == IDT_BLINK) {
        std::lock_guard<std::recursive_mutex> lock(m_markerMutex);
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            // A negative region index means that this marker is not shown.
            if (m_anMarkerRegion[i] < 0) continue;
            any = true;
            POINT p = m_ptMarker[i];
            if (m_bBlinkOn)
                DrawDibOnScreen(&m_dibMarker[i], p.x, p.y, 32, 32, 0, 0);
            else
                CopyToView(p.x, p.y, 32, 32);
        }
        // One phase serves all four markers, so they blink together; it stands still while none is
        // shown.
        if (any) m_bBlinkOn = !m_bBlinkOn;
    }
    m_pScene->OnTimer(static_cast<UINT>(id));
    // The blink is the host's own; the scene's timers may change what its poll says.
    if (id != IDT_BLINK) WakeInputWait();
}

// Only WM_ANSWER_CHANGED is passed to the scene, yet any message that gets here wakes the wait, so
// the scene is polled again.
void CGameHost::OnWindowMessage(UINT message, WPARAM, LPARAM) {
    if (!m_bActive || !m_pScene) return;
    if (message == WM_ANSWER_CHANGED) m_pScene->OnAppMessage();
    WakeInputWait();
}

void CGameHost::SetMainWindow(CWnd* main) { m_pMainWnd = main; }

void CGameHost::RepaintMainWindow() {
    CWnd* main = m_pMainWnd;
    if (!main || !main->GetSafeHwnd()) return;
    // UpdateWindow paints at once instead of leaving the invalid area to a later WM_PAINT.
    ui::Invoke([main] {
        main->Invalidate(FALSE);
        main->UpdateWindow();
    });
}

void CGameHost::SetHelpPage(int chapter, int page) {
    m_nHelpChapter = chapter;
    m_nHelpPage = page;
}

void CGameHost::Repaint() {
    if (m_bActive && g_hGameThread.load()) FlushScreen();
}

void CGameHost::SetMusic(BOOL on) {
    // Stored before the scene is told, so a scene that reads the option in its handler finds the
    // new value.
    m_options.Set(OPTION_MUSIC, on);
    OnMusicChanged(on);
}

int CGameHost::OnSoundNotify(int, int) { return 0; }

// ---------------------------------------------------------------------------
// Sounds

void CGameHost::NoteSound(const SoundNote& note) {
    // The callback is copied under the lock and called after it, so one that calls back into the
    // host does not block on m_seamMutex. The other replaceable callbacks are read the same way.
    std::function<void(const SoundNote&)> observer;
    {
        std::lock_guard<std::mutex> lock(m_seamMutex);
        observer = m_soundObserver;
    }
    if (observer) observer(note);
}

void CGameHost::LoadVoice(CSound* voice, const CString& name) {
    NoteSound(SoundNote{SoundNote::VOICE_LOADED, 0, 0, name});
    voice->Load(nullptr, name, 0);
}

void CGameHost::PlaySound(int n, int mode) {
    if (n < 1 || n > kSoundCount) return;
    NoteSound(SoundNote{SoundNote::PLAYED, n, mode, CString()});
    m_bKeepWaiting = 1;
    CSound& s = m_sound[n - 1];
    // Stopped first, so a sound asked for again while it still plays starts over.
    s.Stop();
    s.Play(mode, nullptr);
}

// 0 stops all the sounds and 1 to kSoundCount a single one; other numbers do nothing and are not
// reported to the observer.
void CGameHost::StopSound(int n) {
    if (n >= 0 && n <= kSoundCount) NoteSound(SoundNote{SoundNote::STOPPED, n, 0, CString()});
    if (n == 0) {
        for (auto& s : m_sound) s.Stop();
    } else if (n >= 1 && n <= kSoundCount) {
        m_sound[n - 1].Stop();
    }
}

// Does not start the sound: it waits, in 10 ms steps, for one already playing to end, for the flag
// to be cleared or for a stop. The sound is stopped and the flag lowered before CSceneStop is
// thrown.
void CGameHost::PlaySoundAndWait(int n) {
    if (n < 1 || n > kSoundCount) return;
    CSound& s = m_sound[n - 1];
    m_bKeepWaiting = 1;
    while (m_bKeepWaiting && s.IsPlaying() && !crt::IsStopRequested()) ::Sleep(10);
    s.Stop();
    m_bKeepWaiting = 0;
    if (crt::IsStopRequested()) throw CSceneStop();
}

// ---------------------------------------------------------------------------
// Hit regions

int CGameHost::AddHitRegion(int x, int y, int w, int h, int code, int group) {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    // The lowest free slot is taken, and HitTest searches in the same order, so where regions
    // overlap the lower slot wins, not the newer region. With no slot free the result is -1.
    for (int i = 0; i < kRegionCount; ++i) {
        HitRegion& r = m_aRegion[i];
        if (r.group != 0) continue;
        r.rect = RECT{x, y, x + w - 1, y + h - 1};
        r.code = code;
        r.group = group;
        r.enabled = 1;
        return i;
    }
    return -1;
}

void CGameHost::RemoveHitRegionsByCode(int code) {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    for (auto& r : m_aRegion)
        if (r.group != 0 && r.code == code) FreeRegion(r);
}

void CGameHost::RemoveHitRegionsByGroup(int group) {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    for (auto& r : m_aRegion)
        if (r.group != 0 && (group == GROUP_EVERY || r.group == group)) FreeRegion(r);
}

// A disabled region keeps its slot, code and group; hit tests pass over it until it is enabled
// again.
void CGameHost::EnableHitRegions(int group, BOOL enabled) {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    for (auto& r : m_aRegion)
        if (r.group != 0 && (group == GROUP_EVERY || r.group == group)) r.enabled = enabled;
}

// Code 0 stands for the whole card group; regions of other groups stay.
void CGameHost::ReleaseHitRegion(int code) {
    if (code != 0)
        RemoveHitRegionsByCode(code);
    else
        RemoveHitRegionsByGroup(GROUP_CARDS);
}

void CGameHost::ClearHitRegions() {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    for (auto& r : m_aRegion) FreeRegion(r);
}

HitRegion CGameHost::GetHitRegion(int index) {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    // A bad index yields an empty region with group 0, which reads like a free slot.
    if (index < 0 || index >= kRegionCount) return HitRegion{{0, 0, 0, 0}, 0, 0, 1};
    return m_aRegion[index];
}

// The return value is -1 whether or not something was hit. The result is left in m_last, where
// WaitInput finds it, and a miss leaves the earlier hit there.
int CGameHost::HitTest(int x, int y) {
    bool hit = false;
    {
        std::lock_guard<std::mutex> lock(m_regionMutex);
        for (const auto& r : m_aRegion) {
            if (r.group == 0 || !r.enabled || !Contains(r.rect, x, y)) continue;
            m_last = LastHit{r.rect, r.code, r.group};
            hit = true;
            break;
        }
    }
    // Done after the region lock is released, so a sound observer may itself ask about regions.
    if (hit) {
        PlaySound(SOUND_CLICK, PLAY_ONCE);
        WakeInputWait();
    }
    return -1;
}

BOOL CGameHost::IsOverHitRegion(int x, int y) {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    for (const auto& r : m_aRegion)
        if (r.group != 0 && r.enabled && Contains(r.rect, x, y)) return TRUE;
    return FALSE;
}

CGameHost::LastHit CGameHost::ReadLastHit() {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    return m_last;
}

// Group 0 matches no mask, which is what makes the old hit count as none; the rectangle is not
// cleared.
void CGameHost::ClearLastHit() {
    std::lock_guard<std::mutex> lock(m_regionMutex);
    m_last.code = 0;
    m_last.group = 0;
}

// ---------------------------------------------------------------------------
// Waits

namespace {

// The keep-waiting flag is up while a wait sleeps.
struct KeepWaiting {
    explicit KeepWaiting(std::atomic<BOOL>& f) : flag(f) { flag = 1; }
    // Runs on an exception too, so a stop does not leave the flag up.
    ~KeepWaiting() { flag = 0; }
    std::atomic<BOOL>& flag;
};

}  // namespace

std::function<void()> CGameHost::SliceHook() {
    std::lock_guard<std::mutex> lock(m_seamMutex);
    return m_sliceHook;
}

// Sleeps in slices of at most 100 ms so that a stop is noticed soon: 250 ms become 100, 100 and
// 50. Zero ms sleeps not at all but still throws if a stop is pending.
int CGameHost::Wait(unsigned ms) {
    KeepWaiting keep{m_bKeepWaiting};
    const std::function<void()> hook = SliceHook();
    while (ms > 0) {
        if (crt::IsStopRequested()) throw CSceneStop();
        if (hook) hook();
        unsigned slice = std::min(ms, 100u);
        ::Sleep(slice);
        ms -= slice;
    }
    if (crt::IsStopRequested()) throw CSceneStop();
    return 0;
}

void CGameHost::WakeInputWait() {
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // A count and not a flag: a waiter compares it with the value it saw last, so a wake that
        // comes between two sleeps is still noticed.
        ++m_nWakes;
    }
    m_wakeCv.notify_all();
}

// Zero ms means no time limit. The result is false only if the time ran out with neither a wake
// nor a stop, and the caller's count is brought up to date either way.
bool CGameHost::SleepUntilWoken(unsigned ms, unsigned* wakes) {
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    const unsigned seen = *wakes;
    auto woken = [&] { return m_nWakes != seen || crt::IsStopRequested(); };
    bool early = true;
    if (ms == 0)
        m_wakeCv.wait(lock, woken);
    else
        early = m_wakeCv.wait_for(lock, std::chrono::milliseconds(ms), woken);
    *wakes = m_nWakes;
    return early;
}

// Returns the scene's poll result if it is not 0, else the code of a hit region whose group shares
// a bit with the mask, else 0 on timeout. A timeout of 0 waits without end; one of 120 ms is
// rounded up to three steps, 150 ms.
int CGameHost::WaitInput(int mask, unsigned timeoutMs) {
    // Wakes are counted from before the old hit is cleared: none after it is lost.
    unsigned wakes = 0;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        wakes = m_nWakes;
    }
    m_bWaitingInput = 1;
    RecomputeCursor();
    ClearLastHit();
    ++m_nInputWaits;
    // A destructor puts the state back, so the cursor is also worked out again when a stop or a
    // poll throws.
    struct End {
        CGameHost* host;
        ~End() {
            host->m_bWaitingInput = 0;
            host->RecomputeCursor();
        }
    } end{this};
    // A timeout ends the wait with the step it falls in.
    const unsigned steps = timeoutMs == 0 ? 0 : (timeoutMs + kStep - 1) / kStep;
    const ULONGLONG start = GetTickCount64();
    unsigned done = 0;
    for (;;) {
        // Virtual time and scenes that must be polled go step by step, with one draw and one poll
        // each; otherwise the thread sleeps until something happens.
        if (crt::IsVirtualTime() || (m_pScene && m_pScene->PollsWhileWaiting())) {
            crt::rand();
            Wait(kStep);
            ++done;
        } else {
            done = SleepForInput(start, steps, done, &wakes);
        }
        int r = 0;
        try {
            r = PollInput(mask, static_cast<int>(done * kStep));
        } catch (const CSceneStop&) {
            // Passed on by name, or the handler below would turn a stop into an ordinary result of
            // 0.
            throw;
        } catch (...) {
            return 0;
        }
        if (r != 0) return r;
        LastHit last = ReadLastHit();
        if (last.group & mask) return last.code;
        // Tested after the poll and the hit, so an input that arrives in the last step still
        // counts.
        if (steps != 0 && done >= steps) return 0;
    }
}

// Nothing to poll: the wait sleeps until an input, the stop or the timeout. The
// game thread's generator still moves on once per step gone by, as it did while
// the wait polled: the player's timing is what varies it.
unsigned CGameHost::SleepForInput(ULONGLONG start, unsigned steps, unsigned done, unsigned* wakes) {
    KeepWaiting keep{m_bKeepWaiting};
    const std::function<void()> hook = SliceHook();
    if (crt::IsStopRequested()) throw CSceneStop();
    if (hook) hook();
    unsigned ms = 0;
    if (steps != 0) {
        // Reckoned from the start of the whole wait, so wakes that bring no answer do not lengthen
        // the timeout.
        const ULONGLONG end = start + static_cast<ULONGLONG>(steps) * kStep;
        const ULONGLONG now = GetTickCount64();
        // Once the end has passed 1 ms is asked for, since 0 would mean sleeping without a limit.
        ms = now < end ? static_cast<unsigned>(end - now) : 1;
    }
    const bool woken = SleepUntilWoken(ms, wakes);
    if (crt::IsStopRequested()) throw CSceneStop();
    unsigned due = steps;
    // After a wake the steps follow from the time gone, rounded up and at least 1: 120 ms make 3.
    // A wait that ran out counts all its steps even if the clock reads slightly less.
    if (woken || steps == 0) {
        const ULONGLONG gone = GetTickCount64() - start;
        due = std::max(1u, static_cast<unsigned>((gone + kStep - 1) / kStep));
        if (steps != 0) due = std::min(due, steps);
    }
    // Only steps not yet counted draw a number. With 3 counted, another wake at 140 ms again gives
    // 3 and draws nothing.
    for (; done < due; ++done) crt::rand();
    return done;
}

// ---------------------------------------------------------------------------
// Cursor

void CGameHost::SetCursorPosSource(std::function<BOOL(POINT*)> source) {
    std::lock_guard<std::mutex> lock(m_seamMutex);
    m_cursorPos = std::move(source);
}

BOOL CGameHost::GetCursorInView(POINT* p) {
    std::function<BOOL(POINT*)> source;
    {
        std::lock_guard<std::mutex> lock(m_seamMutex);
        source = m_cursorPos;
    }
    if (source) {
        source(p);
        return TRUE;
    }
    // Written inside the lambda and read right after, which relies on Invoke returning only when
    // the lambda has run. The point means something only if the result is TRUE.
    BOOL got = FALSE;
    ui::Invoke([&] {
        if (!m_pView || !m_pView->GetSafeHwnd() || !::GetCursorPos(p)) return;
        m_pView->ScreenToClient(p);
        got = TRUE;
    });
    return got;
}

void CGameHost::SetCursorInView(int x, int y) {
    ui::Invoke([&] {
        if (!m_pView || !m_pView->GetSafeHwnd()) return;
        POINT p{x, y};
        m_pView->ClientToScreen(&p);
        ::SetCursorPos(p.x, p.y);
    });
}

void CGameHost::SetWaitSliceHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(m_seamMutex);
    m_sliceHook = std::move(hook);
}

void CGameHost::SetSoundObserver(std::function<void(const SoundNote&)> observer) {
    std::lock_guard<std::mutex> lock(m_seamMutex);
    m_soundObserver = std::move(observer);
}

void CGameHost::SetTimerSource(std::function<void(UINT, UINT)> set, std::function<void(UINT)> kill) {
    std::lock_guard<std::mutex> lock(m_seamMutex);
    m_setTimer = std::move(set);
    m_killTimer = std::move(kill);
}

void CGameHost::SetModalSeam(std::function<BOOL(const ModalRequest&, int*)> seam) {
    std::lock_guard<std::mutex> lock(m_seamMutex);
    m_modalSeam = std::move(seam);
}

void CGameHost::SetMessageBoxOpener(std::function<int(int, const CString&, int, int)> opener) {
    std::lock_guard<std::mutex> lock(m_seamMutex);
    m_messageBoxOpener = std::move(opener);
}

// ---------------------------------------------------------------------------
// View timers and modal windows

BOOL CGameHost::SetViewTimer(UINT id, UINT ms) {
    std::function<void(UINT, UINT)> set;
    {
        std::lock_guard<std::mutex> lock(m_seamMutex);
        set = m_setTimer;
    }
    // A timer source takes the place of the window's timers altogether, so timers can be set
    // without any view.
    if (set) {
        set(id, ms);
        return TRUE;
    }
    if (!m_pView || !m_pView->GetSafeHwnd()) return FALSE;
    return ui::SetTimer(m_pView->GetSafeHwnd(), id, ms) != 0;
}

void CGameHost::KillViewTimer(UINT id) {
    std::function<void(UINT)> kill;
    {
        std::lock_guard<std::mutex> lock(m_seamMutex);
        kill = m_killTimer;
    }
    if (kill) return kill(id);
    if (m_pView && m_pView->GetSafeHwnd()) ui::KillTimer(m_pView->GetSafeHwnd(), id);
}

// Releases only a capture that the view itself holds, so another window does not lose its own.
void CGameHost::CaptureViewMouse(BOOL capture) {
    if (!m_pView || !m_pView->GetSafeHwnd()) return;
    if (capture)
        m_pView->SetCapture();
    else if (::GetCapture() == m_pView->GetSafeHwnd())
        ::ReleaseCapture();
}

int CGameHost::RunModal(const ModalRequest& request, const std::function<int()>& open) {
    std::function<BOOL(const ModalRequest&, int*)> seam;
    {
        std::lock_guard<std::mutex> lock(m_seamMutex);
        seam = m_modalSeam;
    }
    // The seam may answer in place of the window. If it returns TRUE without setting a result,
    // this value stands; if it returns FALSE, the opener runs.
    int result = IDCANCEL;
    if (seam && seam(request, &result)) return result;
    return open ? open() : IDCANCEL;
}

// With neither a seam answer nor an opener the box counts as confirmed with IDOK, whereas RunModal
// without an opener gives IDCANCEL.
int CGameHost::ShowMessageBox(int icon, const CString& text, int x, int y) {
    std::function<int(int, const CString&, int, int)> opener;
    {
        std::lock_guard<std::mutex> lock(m_seamMutex);
        opener = m_messageBoxOpener;
    }
    return RunModal(ModalRequest{"MessageBox", icon, text, x, y},
                    [&] { return opener ? opener(icon, text, x, y) : IDOK; });
}

// The hand appears only while the game waits for input, over an enabled region or where the scene
// asks for it.
void CGameHost::ChooseCursorAt(BOOL over, POINT p) {
    bool hand = false;
    if (over && m_bWaitingInput)
        hand = IsOverHitRegion(p.x, p.y) || (m_pScene && m_pScene->WantsHandCursor(p.x, p.y));
    ui::SetCursor(hand ? m_hHandCursor : m_hArrowCursor);
}

BOOL CGameHost::OnSetCursor(CWnd*, UINT hitTest, UINT) {
    if (!m_bActive) return FALSE;
    POINT p{0, 0};
    BOOL over = FALSE;
    // Outside the client area the point is not looked up and the arrow is set.
    if (hitTest == HTCLIENT) {
        std::function<BOOL(POINT*)> source;
        {
            std::lock_guard<std::mutex> lock(m_seamMutex);
            source = m_cursorPos;
        }
        if (source) {
            over = source(&p);
        } else if (m_pView && m_pView->GetSafeHwnd() && ::GetCursorPos(&p)) {
            m_pView->ScreenToClient(&p);
            over = TRUE;
        }
    }
    ChooseCursorAt(over, p);
    return TRUE;
}

// The pointer is never moved to provoke a cursor message: the UI thread works the
// cursor out again where the pointer is, if it is over the view.
void CGameHost::RecomputeCursor() {
    // The posted lambda may run after the host is gone, so it carries a weak pointer and touches a
    // member only once the flag has proved to be there and true.
    std::weak_ptr<std::atomic<bool>> alive = m_alive;
    ui::Post([this, alive] {
        auto a = alive.lock();
        if (!a || !a->load() || !m_bActive || !m_pView || !m_pView->GetSafeHwnd()) return;
        std::function<BOOL(POINT*)> source;
        {
            std::lock_guard<std::mutex> lock(m_seamMutex);
            source = m_cursorPos;
        }
        POINT p{0, 0};
        BOOL over = FALSE;
        if (source) {
            over = source(&p);
        } else if (::GetCursorPos(&p)) {
            m_pView->ScreenToClient(&p);
            RECT rc;
            m_pView->GetClientRect(&rc);
            over = Contains(rc, p.x, p.y);
        }
        // With the pointer elsewhere the cursor is left alone, as it belongs to another window or
        // area.
        if (over) ChooseCursorAt(over, p);
    });
}

// ---------------------------------------------------------------------------
// Navigator

void CGameHost::NavigatorResetAll() {
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        ui::PostMessage(m_pMainWnd->GetSafeHwnd(), WM_COMMAND, ID_NAVI_RESET, 0);
}

// The poem number travels as the command's lParam; the message is posted, so the caller does not
// wait for the main window to handle it.
void CGameHost::NavigatorMarkTaken(int poem) {
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        ui::PostMessage(m_pMainWnd->GetSafeHwnd(), WM_COMMAND, ID_NAVI_TAKEN, poem);
}
