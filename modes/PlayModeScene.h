// CPlayModeScene: what the five play modes share. The screen frame with its
// quit button, the rule for the music, quitting at any wait, the end of a
// finished match with the ranking board and the curtain, the take and fault
// popups and the take-time record of the field games.
//
// A mode writes its game as RunMode, one script on the game thread; every wait
// of the script goes through Pause or WaitChoice, which leave the script by
// the quit exception once the quit button was pressed, so the frame tidies up
// in one place.
#pragma once

#include <atomic>

#include "game/CardDeck.h"
#include "game/Scene.h"
#include "game/GameIds.h"

// The texts of the frame's right panel.
struct PlayFrameTexts {
    const char* title;
    int titleX;
    const char* leftLabel;   // over the computer's counter
    const char* rightLabel;  // over the player's counter
    const char* leftUnit;
    const char* rightUnit;
    bool quitButton;
};

class CPlayModeScene : public CScene, public CCardDeck {
public:
    static constexpr RECT kQuitRect{874, 580, 906, 596};

    CPlayModeScene(CGameHost* host, int sheetA, int sheetB, int sheetC, int width, int height, int gameId);
    ~CPlayModeScene() override;

    void Run() final;
    void Finish() override;
    void OnMouseDown(UINT flags, int x, int y) final;
    BOOL WantsHandCursor(int x, int y) final;
    int PollInput(int mask, int elapsedMs) final;
    void OnMusicChanged(BOOL on) override;
    void OnStop() override;

    BOOL IsQuitting() const { return m_bQuit.load(); }
    BOOL IsRunning() const { return m_bRunning.load(); }

    // The four popup texts of the field games: the player's take, the
    // computer's take, the player's fault, the computer's fault.
    static const char* const kPopupFormats[4];

protected:
    // The mode's script; it returns at the end of the mode.
    virtual void RunMode() = 0;
    // The mode's own handling after the quit button's.
    virtual void OnModeMouseDown(UINT, int, int) {}
    virtual BOOL ModeWantsHandCursor(int, int) { return 0; }
    virtual int ModePollInput(int, int) { return 0; }

    // Opening: no saved images, no regions, no sound; then the mode's music.
    // runningFirst (坊主めくり, 和歌の詠み上げ): the match runs from here on and the
    // music follows the option; otherwise sound 2 plays through the set-up.
    void OpenMode(bool runningFirst);
    void DrawFrame(const PlayFrameTexts& texts);
    // The playing field's outline (part of the frame).
    void DrawFieldBorder();
    // The quit button answers from here on; called after ResetGame, which
    // clears the quit flag.
    void ArmQuitButton();

    // Waits of the script: both leave it when the quit button was pressed.
    void Pause(unsigned ms);
    int WaitChoice(int mask, unsigned timeoutMs);
    // Leaves the script when the quit button was pressed.
    void CheckQuit();

    // Start of the match in the field games: the reader runs, sound 1 is the
    // match music from now on.
    void BeginMatch(int gapMs, int lowerDelayMs);
    // The end of a finished match: the ranking board and the curtain.
    void EndMatch();
    // The ranking board of the host (a test shows it on a file of its own).
    virtual void ShowMatchRanking(BOOL won, int playerCount, int computerCount) {
        ShowRanking(won, playerCount, computerCount, m_nGameId);
    }

    // Field games: the take popup (fault = a wrong card) of the player or the
    // computer, with the time the take took.
    void ShowTakePopup(int poem, bool byPlayer, bool fault, DWORD takeMs);
    // The time from the noted start of the reading's voice to touch.
    void NoteReadingStart() { m_dwReadingStart = GetTickCount(); }
    DWORD TakeTime(DWORD touchTick) const;
    // The player's takes only go into the play record (mode 0..2).
    void RecordTake(int recordMode, bool byPlayer, DWORD takeMs);

    std::atomic<int> m_bQuit{0};
    std::atomic<int> m_bRunning{0};
    std::atomic<int> m_bCpuSuspended{0};
    // The looped music the toggle switches while the match runs.
    std::atomic<int> m_nMusic{SOUND_MODE_MUSIC};
    RECT m_rcQuit{};
    int m_nGameId;

private:
    struct QuitMode {};
    BOOL MusicOn() const;
    void LeaveForQuit();

    std::atomic<bool> m_bQuitArmed{false};
    DWORD m_dwReadingStart = 0;
};
