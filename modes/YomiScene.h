// 和歌の詠み上げ: the program as the reader for a game with real cards. It reads
// the opening poem and then the hundred poems in a shuffled order, one per
// press of PLAY or by itself at a chosen interval, and lists the order beside
// the panel.
//
// The reading state has one owner, the game thread: timer 600 and a click on
// the list only raise flags that the game thread acts on while it waits for
// the next button, so no reading is started twice or declared over early.
#pragma once

#include <atomic>

#include "game/ListPanel.h"
#include "image/Dib.h"
#include "modes/PlayModeScene.h"
#include "modes/YomiRules.h"

struct YomiButton {
    const char* label;
    int left, top, right, bottom;
    int id;
    int raised;   // drawn for ids 10 to 28
    int enabled;  // drawn for ids 0 to 4
};

class CYomiScene : public CPlayModeScene {
public:
    enum ButtonId {
        BTN_PLAY = 0,
        BTN_PAUSE = 1,
        BTN_STOP = 2,
        BTN_PREV = 3,
        BTN_NEXT = 4,
        BTN_SIMPLE = 10,
        BTN_COMPETITION = 11,
        BTN_RESET = 12,
        BTN_SECRET = 13,
        BTN_NEW_ORDER = 14,
        BTN_END = 15,
        BTN_WAIT_FIRST = 20,
        BTN_WAIT_LAST = 27,
        BTN_AUTO = 28,
        BUTTON_SLOTS = 30,
    };
    // The buttons' regions (256 also stands for every group when regions are
    // removed by group, which the end of the mode does anyway).
    static constexpr int kButtonGroup = GROUP_EVERY;
    // What the wait returns when the automatic step is due.
    static constexpr int kAutoStep = 1000;
    static constexpr UINT kReadingTimer = 600;
    static constexpr UINT kReadingTimerMs = 100;
    static const char* const kRegistryKey;
    static const char kRegistrySubKey[];
    // The instructions' size in tenths of a point. Their sixteen lines have to
    // stay inside the panel's frame (190 pixels of the text rectangle's 200):
    // at 9 points our mincho's 14-pixel lines would need 224.
    static constexpr int kInstructionSize = 75;

    explicit CYomiScene(CGameHost* host);
    ~CYomiScene() override;

    void ResetGame() override;
    void OnMouseUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnTimer(UINT id) override;

    // The list line of a verse: a text shorter than 31 bytes keeps its first
    // 22 bytes, a longer one its first 18 followed by "...".
    static CString ListLineOf(const CString& verse);
    // The instructions shown when the mode starts and after リセット.
    static CString InstructionText();

    // For tests: the state as the game thread left it.
    const yomi::CYomiReading& Reading() const { return m_reading; }
    CListPanel& List() { return m_list; }
    const YomiButton& Button(int id) const { return m_aButtons[id]; }
    BOOL IsSecret() const { return m_bSecretMode.load(); }

protected:
    void RunMode() override;
    void OnModeMouseDown(UINT flags, int x, int y) override;
    BOOL ModeWantsHandCursor(int x, int y) override;
    int ModePollInput(int mask, int elapsedMs) override;

private:
    void CreateButtons();
    void DrawButton(int id);
    void SetPressed(int id, bool pressed);
    // Drawn pressed, a moment, raised again.
    void Press(int id);
    void IdleButtons();
    void ReadingButtons();
    void NewOrder();
    std::vector<CString> OrderLines() const;
    void ShowCounters(int pos);
    void ShowListAt(int pos);
    void DrawPoemPanel();
    void DrawPoemTextWrapped(const CString& text, int size);
    void DrawPoemTextCentered(const CString& text, int size);
    void DrawInstructions();

    // The game thread's side of the reading.
    void StartReading(int start);
    void WaitUntilVoiceStarts();
    void Act(int code);
    void OnPlay();
    void DriveReading();
    void TakeListChoice();
    // Ends the reader's request, waiting at most about two seconds for it.
    void AbortNow();
    void EndMode();
    void WriteSettings();
    void SetReadingTimer(bool on);
    long Now() const;

    YomiButton m_aButtons[BUTTON_SLOTS];
    CDib m_dibButtonFaces;
    CDib m_dibPlayFaces;
    RECT m_rcPoemPanel{370, 20, 770, 270};
    RECT m_rcPoemText{400, 50, 740, 250};
    yomi::CYomiReading m_reading;
    std::atomic<int> m_bSecretMode{0};
    CListPanel m_list;
    // Raised by timer 600 on the UI thread.
    std::atomic<int> m_bTick{0};
    // A line clicked on the list, -1 none; a further click on the lines waits
    // until its reading is stopped.
    std::atomic<int> m_nListChoice{-1};
    std::atomic<bool> m_bAborting{false};
};
