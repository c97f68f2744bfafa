// CScene: the base of every scene. Run is a sequential program on the game
// thread; the event operations run on the UI thread. The forwarders reach the
// host, and do nothing without one (Wait then sleeps on the calling thread).
#pragma once

#include "game/GameHost.h"
#include "platform/crt/Crt.h"

// The handlers are virtual and do nothing by default, so a scene overrides only those it needs.
// The forwarders are not virtual and keep no state here; each tests the host pointer for itself,
// so a scene can be built and run without a host. Those that return a value then give a fixed one,
// which the caller cannot tell from a real answer of the host.
class CScene {
public:
    // The host is borrowed, not owned: it has to outlive each call that a scene makes through it.
    explicit CScene(CGameHost* host = nullptr) : m_pHost(host) {}
    // Virtual, so that deleting a scene through a CScene pointer also runs the derived destructor.
    // That one runs first and can still use the host; the pointer is cleared only afterwards, and
    // the host itself is not deleted.
    virtual ~CScene() { m_pHost = nullptr; }
    // With these two deleted, a derived scene gets no implicit copy either.
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // The default returns at once, so a scene without its own Run ends as soon as it starts.
    virtual void Run() {}
    virtual void Finish() {}
    virtual void Reserved1() {}
    // This class holds no lock. An override that shares data with Run, which is on another thread,
    // has to guard that data itself.
    virtual void OnMouseDown(UINT, int, int) {}
    virtual void OnMouseUp(UINT, int, int) {}
    virtual void OnMouseMove(UINT, int, int) {}
    virtual void OnRButtonDown(UINT, int, int) {}
    virtual void OnRButtonUp(UINT, int, int) {}
    virtual void OnKeyDown(UINT, UINT, LPARAM) {}
    virtual void OnAppMessage() {}
    virtual void OnTimer(UINT) {}
    virtual int Reserved2(int, int, int) { return 0; }
    virtual BOOL WantsHandCursor(int, int) { return 0; }
    virtual void Reserved3(int, int, int) {}
    virtual void OnStop() {}
    virtual int PollInput(int, int) { return 0; }
    virtual void OnMusicChanged(BOOL) {}
    // Whether PollInput must be called every 50 ms of an input wait (a hand that
    // moves per poll, a clock the scene keeps). Without it the wait sleeps until
    // an input, the stop or its timeout.
    virtual BOOL PollsWhileWaiting() { return TRUE; }

    // May be null. Code that calls the host directly through this needs its own test, which the
    // forwarders below already make.
    CGameHost* GetHost() const { return m_pHost; }

    // Answer box.
    void MoveAnswerBox(int x, int y, int w, int h) {
        if (m_pHost) m_pHost->MoveAnswerBox(x, y, w, h);
    }
    void HideAnswerBox() {
        if (m_pHost) m_pHost->HideAnswerBox();
    }
    void SetAnswerText(const char* text) {
        if (m_pHost) m_pHost->SetAnswerText(text);
    }
    void InsertAnswerText(const char* text) {
        if (m_pHost) m_pHost->InsertAnswerText(text);
    }
    void AnswerBackspace() {
        if (m_pHost) m_pHost->AnswerBackspace();
    }
    void NormalizeAnswerText() {
        if (m_pHost) m_pHost->NormalizeAnswerText();
    }
    // Without a host this is an empty string, the same as an answer box with nothing typed in it.
    CString GetAnswerText() { return m_pHost ? m_pHost->GetAnswerText() : CString(); }

    // Background.
    void LoadBackground(int bitmapId) {
        if (m_pHost) m_pHost->LoadBackground(bitmapId);
    }
    void RestoreBackground(int x, int y, int w, int h) {
        if (m_pHost) m_pHost->RestoreBackground(x, y, w, h);
    }
    void RestoreBackgroundRect(const RECT* rect) {
        if (m_pHost) m_pHost->RestoreBackgroundRect(rect);
    }
    void PaintBackgroundInto(CDib* target, int x, int y, int w, int h, int phaseX, int phaseY) {
        // Without a host the target keeps its former pixels, so a caller that draws on it
        // afterwards should not count on it having been filled. The same holds for CaptureToDib.
        if (m_pHost) m_pHost->PaintBackgroundInto(target, x, y, w, h, phaseX, phaseY);
    }

    // Images and shapes.
    void DrawShape(int x1, int y1, int x2, int y2, int colourIndex, int type) {
        if (m_pHost) m_pHost->DrawShape(x1, y1, x2, y2, colourIndex, type);
    }
    void DrawShapeWH(int x, int y, int w, int h, int colourIndex, int type) {
        // Turns a size into the second corner: x = 10, y = 20, w = 30, h = 40 gives the corners
        // (10, 20) and (40, 60). The null test is left to DrawShape.
        DrawShape(x, y, x + w, y + h, colourIndex, type);
    }
    void DrawResourceBitmap(int id, int x, int y, int w, int h, int srcX, int srcY) {
        if (m_pHost) m_pHost->DrawResourceBitmap(id, x, y, w, h, srcX, srcY);
    }
    void DrawDib(CDib* image, int x, int y, int w, int h, int srcX, int srcY) {
        if (m_pHost) m_pHost->DrawDib(image, x, y, w, h, srcX, srcY);
    }
    void DrawDibOnScreen(CDib* image, int x, int y, int w, int h, int srcX, int srcY) {
        if (m_pHost) m_pHost->DrawDibOnScreen(image, x, y, w, h, srcX, srcY);
    }
    void DrawDibRotated(CDib* image, int x, int y, int w, int h, int srcX, int srcY, int angle, RECT* out) {
        // Without a host nothing is written to out, so a caller that reads the rectangle
        // afterwards has to initialise it first.
        if (m_pHost) m_pHost->DrawDibRotated(image, x, y, w, h, srcX, srcY, angle, out);
    }
    void FillColorRect(int x, int y, int w, int h, COLORREF colour) {
        if (m_pHost) m_pHost->FillColorRect(x, y, w, h, colour);
    }
    void CaptureToDib(CDib* target, int x, int y, int w, int h) {
        if (m_pHost) m_pHost->CaptureToDib(target, x, y, w, h);
    }

    // Text.
    void DrawText12(int x, int y, const char* text, int colourIndex) {
        if (m_pHost) m_pHost->DrawText12(x, y, CString(text), colourIndex);
    }
    // Ends in the same host call as DrawText12; it only spares a caller who already has a CString
    // the way through a char pointer.
    void DrawText12Str(int x, int y, CString text, int colourIndex) {
        if (m_pHost) m_pHost->DrawText12(x, y, text, colourIndex);
    }
    void DrawText9(int x, int y, const char* text, int colourIndex) {
        if (m_pHost) m_pHost->DrawText9(x, y, CString(text), colourIndex);
    }
    void DrawTextCentered(const RECT* rect, CString text, COLORREF colour, CFont* font) {
        if (m_pHost) m_pHost->DrawTextCentered(rect, text, colour, font);
    }
    void DrawStyledText(const RECT* rect, CString text, const char* face, int size, COLORREF textColour,
                        COLORREF shadowColour) {
        if (m_pHost) m_pHost->DrawStyledText(rect, text, face, size, textColour, shadowColour);
    }
    void DrawTextWrapped(const RECT* rect, CString text, COLORREF colour, CFont* font) {
        if (m_pHost) m_pHost->DrawTextWrapped(rect, text, colour, font);
    }

    // Save-under.
    // FALSE when the push was refused (a full stack): then no RestoreUnder for it.
    BOOL SaveUnder(int x, int y, int w, int h) { return m_pHost ? m_pHost->SaveUnder(x, y, w, h) : FALSE; }
    // Without a host SaveUnder returns FALSE, so a caller that restores only after a successful
    // push does not come here at all.
    int RestoreUnder() { return m_pHost ? m_pHost->RestoreUnder() : 0; }
    int FreeSavedUnder() { return m_pHost ? m_pHost->FreeSavedUnder() : 0; }

    // Regions.
    int AddHitRegion(int x, int y, int w, int h, int code, int group) {
        // The code is the handle for ReleaseHitRegion and RemoveHitRegionsByCode, the group the
        // one for EnableHitRegions and RemoveHitRegionsByGroup. Regions that are to go or be
        // switched together therefore need a common group.
        return m_pHost ? m_pHost->AddHitRegion(x, y, w, h, code, group) : 0;
    }
    void RemoveHitRegionsByCode(int code) {
        if (m_pHost) m_pHost->RemoveHitRegionsByCode(code);
    }
    void RemoveHitRegionsByGroup(int group) {
        if (m_pHost) m_pHost->RemoveHitRegionsByGroup(group);
    }
    void EnableHitRegions(int group, BOOL enabled) {
        if (m_pHost) m_pHost->EnableHitRegions(group, enabled);
    }
    void ReleaseHitRegion(int code) {
        if (m_pHost) m_pHost->ReleaseHitRegion(code);
    }
    void ClearHitRegions() {
        if (m_pHost) m_pHost->ClearHitRegions();
    }

    // Waits.
    int WaitInput(int mask, unsigned timeoutMs) { return m_pHost ? m_pHost->WaitInput(mask, timeoutMs) : 0; }
    // Unlike WaitInput, which returns 0 at once without a host, this still spends the time. A loop
    // around WaitInput alone would spin there without a pause.
    int Wait(unsigned ms) {
        if (m_pHost) return m_pHost->Wait(ms);
        ::Sleep(ms);
        return 0;
    }

    // Markers, panel and curtain.
    void ShowMarker(int x, int y, int type) {
        if (m_pHost) m_pHost->ShowMarker(x, y, type);
    }
    void HideMarker(int type) {
        if (m_pHost) m_pHost->HideMarker(type);
    }
    void SlidePanelIn(CDib* content, int x, int y) {
        if (m_pHost) m_pHost->SlidePanelIn(content, x, y);
    }
    void SlidePanelOut() {
        if (m_pHost) m_pHost->SlidePanelOut();
    }
    BOOL IsPanelShown() { return m_pHost ? m_pHost->IsPanelShown() : 0; }
    void ForgetPanel() {
        if (m_pHost) m_pHost->ForgetPanel();
    }
    void CurtainReveal() {
        if (m_pHost) m_pHost->CurtainReveal();
    }

    // Sounds.
    void PlaySound(int n, int mode) {
        if (m_pHost) m_pHost->PlaySound(n, mode);
    }
    void StopSound(int n) {
        if (m_pHost) m_pHost->StopSound(n);
    }
    void PlaySoundAndWait(int n) {
        // Without a host there is no wait either: the call returns at once.
        if (m_pHost) m_pHost->PlaySoundAndWait(n);
    }

    // Timers on the view; each tick reaches OnTimer.
    BOOL SetTimer(UINT id, UINT ms) { return m_pHost ? m_pHost->SetViewTimer(id, ms) : FALSE; }
    // Takes the id that was given to SetTimer. Inside a scene's methods these two names hide
    // global functions of the same name, which then need the :: prefix.
    void KillTimer(UINT id) {
        if (m_pHost) m_pHost->KillViewTimer(id);
    }
    void CaptureViewMouse(BOOL capture) {
        if (m_pHost) m_pHost->CaptureViewMouse(capture);
    }

    // The program's message box (icon 0 wrong, else right), centred on (x, y)
    // of the main window, or on the window when x is 0.
    int ShowMessageBox(int icon, const CString& text, int x, int y) {
        // Without a host the answer is IDOK, as if the user had agreed, so a question asked this
        // way goes on along its OK branch.
        return m_pHost ? m_pHost->ShowMessageBox(icon, text, x, y) : IDOK;
    }

    // Navigator.
    void NavigatorResetAll() {
        if (m_pHost) m_pHost->NavigatorResetAll();
    }
    void NavigatorMarkTaken(int poem) {
        if (m_pHost) m_pHost->NavigatorMarkTaken(poem);
    }

protected:
    // Set by the constructor and cleared by the destructor; nothing else in this class changes it.
    // Derived scenes that use it directly have to allow for null.
    CGameHost* m_pHost;
};
