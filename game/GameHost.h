// CGameHost: the game runtime. It owns the back buffer and the drawing of the
// game view, the hit regions and the input waits, the markers, the panel and the
// curtain, the sixteen sound slots and the options; it runs the title scene on
// the game thread and hands the window's events to it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "game/SharedImages.h"
#include "image/Dib.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/text/CString.h"
#include "platform/ui/Messages.h"
#include "sound/Sound.h"

#include "game/GameIds.h"
#include "game/GameOptions.h"

class CWnd;
class CScene;
class IAnswerBox;

// One entry of the hit-region table. group 0 marks a free entry.
struct HitRegion {
    RECT rect;
    int code;
    int group;
    int enabled;
};

// Thrown through a scene's Run when the program's stop is requested during a
// wait. Handlers that catch everything rethrow it.
struct CSceneStop {};

// Set while the game thread runs (a token, not an OS handle); drawing of whole
// screens waits for it.
extern std::atomic<void*> g_hGameThread;

// What the host tells a sound observer: a slot played or stopped, or a voice
// file loaded by a reader.
struct SoundNote {
    enum Kind { PLAYED, STOPPED, VOICE_LOADED } kind;
    int slot;  // 0 with STOPPED: every slot
    int mode;
    CString name;
};

// A modal window a scene opens on the game thread, as a modal seam sees it.
struct ModalRequest {
    const char* kind;  // "MessageBox", or the dialog's own name
    int icon;          // the message box's kind: 0 wrong, else right
    CString text;
    int x, y;
};

// The 16 colours scenes address by index for shapes and small text.
extern const COLORREF DefaultPalette[16];

// Bits per pixel of the blank work images (marker sprites, card work images).
extern int g_nImageDepth;

class CGameHost {
public:
    static constexpr int kRegionCount = 110;
    static constexpr int kSavedUnderMax = 5;
    static constexpr int kSoundCount = 16;

    using SceneFactory = std::function<CScene*(CGameHost*)>;

    CGameHost();
    virtual ~CGameHost();
    CGameHost(const CGameHost&) = delete;
    CGameHost& operator=(const CGameHost&) = delete;

    virtual int PollInput(int mask, int elapsedMs);
    virtual void OnMusicChanged(BOOL on);

    // Life cycle (UI thread). The top scene is made by InitResources from the
    // factory given before; without one the host runs no scene.
    void SetTopScene(SceneFactory factory);
    UINT Init(CWnd* view, int width, int height);
    void InitResources(int width, int height);
    void StartGameThread();
    // Waits for the game thread to end; the caller has raised the stop request.
    void EndGameThread();
    void Stop();
    void Shutdown();

    // Window events (UI thread).
    void OnLButtonDown(UINT flags, int x, int y);
    void OnLButtonUp(UINT flags, int x, int y);
    void OnMouseMove(UINT flags, int x, int y);
    void OnRButtonDown(UINT flags, int x, int y);
    void OnRButtonUp(UINT flags, int x, int y);
    void OnKeyDown(UINT vk, UINT repeat, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void Repaint();
    void SetMusic(BOOL on);
    int OnSoundNotify(int id, int param);

    // Sounds (any thread). A reader loads its voices through LoadVoice.
    void LoadVoice(CSound* voice, const CString& name);
    void PlaySound(int n, int mode);
    void StopSound(int n);
    void PlaySoundAndWait(int n);

    // Hit regions and waits.
    int AddHitRegion(int x, int y, int w, int h, int code, int group);
    void RemoveHitRegionsByCode(int code);
    void RemoveHitRegionsByGroup(int group);
    void EnableHitRegions(int group, BOOL enabled);
    void ReleaseHitRegion(int code);
    void ClearHitRegions();
    int HitTest(int x, int y);
    BOOL IsOverHitRegion(int x, int y);
    int Wait(unsigned ms);
    int WaitInput(int mask, unsigned timeoutMs);
    // A copy of one entry, for inspection.
    HitRegion GetHitRegion(int index);

    // Screen upkeep and drawing.
    void FlushScreen();
    void RepaintRect(int x1, int y1, int x2, int y2);
    void SetPalette(const COLORREF colours[16]);
    void LoadBackground(int bitmapId);
    void RestoreBackground(int x, int y, int w, int h);
    void RestoreBackgroundRect(const RECT* rect);
    void PaintBackgroundInto(CDib* target, int x, int y, int w, int h, int phaseX, int phaseY);
    void DrawShape(int x1, int y1, int x2, int y2, int colourIndex, int type);
    void DrawShapeOnScreen(int x1, int y1, int x2, int y2, int colourIndex, int type);
    void DrawResourceBitmap(int id, int x, int y, int w, int h, int srcX, int srcY);
    void DrawDib(CDib* image, int x, int y, int w, int h, int srcX, int srcY);
    void DrawDibOnScreen(CDib* image, int x, int y, int w, int h, int srcX, int srcY);
    void DrawDibRotated(CDib* image, int x, int y, int w, int h, int srcX, int srcY, int angle, RECT* out);
    void FillColorRect(int x, int y, int w, int h, COLORREF colour);
    void CaptureToDib(CDib* target, int x, int y, int w, int h);
    void DrawText12(int x, int y, CString text, int colourIndex);
    void DrawText9(int x, int y, CString text, int colourIndex);
    void DrawTextCentered(const RECT* rect, CString text, COLORREF colour, CFont* font);
    void DrawTextWrapped(const RECT* rect, CString text, COLORREF colour, CFont* font);
    void DrawStyledText(const RECT* rect, CString text, const char* face, int size, COLORREF textColour,
                        COLORREF shadowColour);

    // Save-under stack. A push onto a full stack is refused (FALSE).
    BOOL SaveUnder(int x, int y, int w, int h);
    int RestoreUnder();
    int FreeSavedUnder();
    int SavedUnderDepth();

    // Answer box.
    void MoveAnswerBox(int x, int y, int w, int h);
    void HideAnswerBox();
    void SetAnswerText(const char* text);
    void InsertAnswerText(const char* text);
    void AnswerBackspace();
    void NormalizeAnswerText();
    CString GetAnswerText();
    void RedrawAnswerEdit();
    // The box the answer operations reach: the main window's, or the host's own
    // box that is never shown.
    void SetAnswerBox(IAnswerBox* box);
    IAnswerBox* GetAnswerBox();

    // Markers, panel and curtain.
    void ShowMarker(int x, int y, int type);
    void HideMarker(int type);
    BOOL IsMarkerShown(int index);
    void SlidePanelIn(CDib* content, int x, int y);
    void SlidePanelOut();
    void CurtainReveal();

    // Timers on the view (IDT_BLINK and the scenes' own); each tick reaches OnTimer.
    BOOL SetViewTimer(UINT id, UINT ms);
    void KillViewTimer(UINT id);
    // The view takes the mouse (a drag that leaves it goes on), or gives it back.
    void CaptureViewMouse(BOOL capture);

    // Modal windows opened from the game thread. The message box's window is the
    // application's (SetMessageBoxOpener); without one it answers IDOK. A modal
    // seam may answer any request instead of the window (tests).
    int ShowMessageBox(int icon, const CString& text, int x, int y);
    int RunModal(const ModalRequest& request, const std::function<int()>& open);
    void SetMessageBoxOpener(std::function<int(int, const CString&, int, int)> opener);

    // Navigator notices, posted to the main window.
    void NavigatorResetAll();
    void NavigatorMarkTaken(int poem);

    // The caption band's options (voice, reveal, music, harai-te).
    CGameOptions& Options() { return m_options; }

    // The view: its size, and the main window it lies in, which the host posts
    // the navigator's commands to and can ask to repaint itself (UI thread).
    int ViewWidth() const { return m_nWidth; }
    int ViewHeight() const { return m_nHeight; }
    void SetMainWindow(CWnd* main);
    CWnd* MainWindow() const { return m_pMainWnd; }
    void RepaintMainWindow();
    // A pixel of the back buffer, as the scene last drew it.
    COLORREF BackBufferPixel(int x, int y) { return m_dibBackBuffer.GetPixel(x, y); }
    // The guidebook's page for the help button: the running scene's chapter.
    void SetHelpPage(int chapter, int page);
    int HelpChapter() const { return m_nHelpChapter.load(); }
    int HelpPage() const { return m_nHelpPage.load(); }
    // The sliding panel is shown; ForgetPanel drops that after a full redraw.
    BOOL IsPanelShown() const { return m_bPanelShown.load(); }
    void ForgetPanel() { m_bPanelShown = 0; }

    // The images every scene shares (loaded with the resources).
    CDib* SharedImage(int id) { return m_sharedImages.Get(id); }

    // Seams. The pointer position in the view's client coordinates (FALSE when the
    // pointer is not over the view); by default the system's pointer. The slice
    // hook runs on the waiting thread before every sleep slice of a wait.
    void SetCursorPosSource(std::function<BOOL(POINT*)> source);
    // The pointer in the view's client coordinates wherever it is, outside the
    // view too (the source's point, whatever it says of the view); FALSE when it
    // could not be read. Any thread.
    BOOL GetCursorInView(POINT* p);
    // Moves the pointer to a point of the view's client coordinates. Any thread.
    void SetCursorInView(int x, int y);
    void SetWaitSliceHook(std::function<void()> hook);
    // Sees every PlaySound, StopSound and LoadVoice, on the calling thread.
    void SetSoundObserver(std::function<void(const SoundNote&)> observer);
    // Replaces the view's system timers: set(id, ms) and kill(id).
    void SetTimerSource(std::function<void(UINT, UINT)> set, std::function<void(UINT)> kill);
    // Answers modal requests: TRUE with *result set, FALSE to open the window.
    void SetModalSeam(std::function<BOOL(const ModalRequest&, int*)> seam);
    // How many input waits have started.
    int InputWaitCount() const { return m_nInputWaits.load(); }

    CWnd* m_pView = nullptr;
    std::atomic<BOOL> m_bActive{0};
    std::atomic<BOOL> m_bWaitingInput{0};
    std::atomic<BOOL> m_bKeepWaiting{0};
    HCURSOR m_hHandCursor = nullptr;
    HCURSOR m_hArrowCursor = nullptr;
    CDib m_dibMarker[4];
    CDib m_dibBackground;
    CDib m_dibBackBuffer;
    CDib m_dibSecondScreen;
    CFont m_font12;
    CFont m_font9;
    CScene* m_pScene = nullptr;
    CPen m_pen[16];
    COLORREF m_crPalette[16] = {};
    std::atomic<int> m_anMarkerRegion[4];
    std::atomic<BOOL> m_bBlinkOn{0};
    CSound m_sound[kSoundCount];

private:
    struct LastHit {
        RECT rect;
        int code;
        int group;
    };
    LastHit ReadLastHit();
    void ClearLastHit();
    // Draws with op into the back buffer, or onto the view's front surface.
    void DrawIntoBackBuffer(const std::function<void(CDC*)>& op);
    void DrawOntoView(const std::function<void(CDC*)>& op);
    void CopyToView(int x, int y, int w, int h);
    BOOL ViewVisible();
    void DrawShapeInto(CDC* dc, int x1, int y1, int x2, int y2, int colourIndex, int type);
    void DrawTextLine(CFont* font, int x, int y, const CString& text, int colourIndex);
    void NoteSound(const SoundNote& note);
    void DrawTextIn(const RECT* rect, const CString& text, COLORREF colour, CFont* font, UINT format);
    void TileInto(CDib* target, int x, int y, int w, int h, int phaseX, int phaseY);
    void UnshowMarker(int index);
    void RecomputeCursor();
    void ChooseCursorAt(BOOL over, POINT p);
    // Runs fn with the answer box: the host's own one at once, the main window's
    // on the UI thread.
    void WithAnswerBox(const std::function<void(IAnswerBox&)>& fn);
    static void GameThreadProc(CGameHost* host);
    // Ends a sleeping input wait early: an input came, or the stop.
    void WakeInputWait();
    // Sleeps until a wake after *wakes was seen (ms 0: no deadline); FALSE when
    // ms went by first.
    bool SleepUntilWoken(unsigned ms, unsigned* wakes);
    unsigned SleepForInput(ULONGLONG start, unsigned steps, unsigned done, unsigned* wakes);
    std::function<void()> SliceHook();

    int m_nWidth = 0;
    int m_nHeight = 0;
    CWnd* m_pMainWnd = nullptr;
    CGameOptions m_options;
    std::atomic<int> m_nHelpChapter{0};
    std::atomic<int> m_nHelpPage{0};
    std::atomic<BOOL> m_bPanelShown{0};
    SceneFactory m_topScene;
    CSharedImages m_sharedImages;
    std::mutex m_regionMutex;
    HitRegion m_aRegion[kRegionCount];
    LastHit m_last{};
    std::recursive_mutex m_markerMutex;
    POINT m_ptMarker[4] = {};
    std::mutex m_viewMutex;
    std::mutex m_savedMutex;
    CDib* m_apSavedUnder[kSavedUnderMax] = {};
    RECT m_arcSavedUnder[kSavedUnderMax] = {};
    int m_nSavedUnder = 0;
    std::mutex m_threadMutex;
    std::unique_ptr<std::thread> m_pGameThread;
    std::atomic<bool> m_bThreadRunning{false};
    std::unique_ptr<IAnswerBox> m_pOwnAnswerBox;
    std::atomic<IAnswerBox*> m_pAnswerBox{nullptr};
    std::mutex m_seamMutex;
    std::function<BOOL(POINT*)> m_cursorPos;
    std::function<void()> m_sliceHook;
    std::function<void(const SoundNote&)> m_soundObserver;
    std::function<void(UINT, UINT)> m_setTimer;
    std::function<void(UINT)> m_killTimer;
    std::function<BOOL(const ModalRequest&, int*)> m_modalSeam;
    std::function<int(int, const CString&, int, int)> m_messageBoxOpener;
    std::atomic<int> m_nInputWaits{0};
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCv;
    unsigned m_nWakes = 0;
    int m_nStopListener = 0;
    // Posted work checks this before it touches the host.
    std::shared_ptr<std::atomic<bool>> m_alive;
};
