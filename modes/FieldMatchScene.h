// What 源平合戦 and 競技かるた share: the deal of 25 cards a side into the two
// grids, the computer opponent, arranging and dragging one's own cards, the ready
// prompt, sending cards across, and the steps of a reading's card wait that both
// card loops take. Each game's scene writes its own set-up order and card loop.
#pragma once

#include <mutex>

#include "image/Dib.h"
#include "modes/CpuOpponent.h"
#include "modes/FieldSetup.h"
#include "modes/KarutaField.h"
#include "modes/PlayModeScene.h"

// How a game sets up its match.
struct FieldMatchStyle {
    PlayFrameTexts frame;
    LevelChoiceStyle level;
    int memorisationSeconds;
    // The reader's intervals of the match (CCardDeck::SetIntervals).
    int gapMs, lowerDelayMs;
};

class CFieldMatchScene : public CPlayModeScene, protected ICpuHandView {
public:
    CFieldMatchScene(CGameHost* host, CpuRules rules, int gameId);
    ~CFieldMatchScene() override;

    void OnMouseUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void ResetGame() override;

    // What tests look at (the scene's own thread, or after the run).
    const CKarutaField& Field() const { return m_field; }
    const GenpeiDeal& Deal() const { return m_deal; }
    const CCpuOpponent& Cpu() const { return m_cpu; }
    int ReadCount() const { return m_nReadCount; }
    int ReadingCard() const { return m_nReadingCard; }
    BOOL IsCardLifted() const;
    BOOL IsArranging() const { return m_bArranging; }

protected:
    void OnModeMouseDown(UINT flags, int x, int y) override;
    BOOL ModeWantsHandCursor(int x, int y) override;
    int ModePollInput(int mask, int elapsedMs) override;
    // The computer opponent's step of a poll.
    virtual int PollComputer(int mask);
    // The deal and the reading order (a test may fix them).
    virtual void DealCards();
    // Between the level choice and the deal (競技かるた's harai-te practice).
    virtual void AfterLevelChoice() {}

    // The frame, the level choice, the deal, arranging and the memorisation
    // time, up to the start of the match; leaves by the quit exception.
    void SetUpMatch(const FieldMatchStyle& style);

    // The top of a pass of the card loop: the computer's level drawn afresh,
    // no saved images, the field drawn anew.
    void BeginPass();
    // The info panel before a reading: out without the reveal, else in with the
    // reading card's back unless it is on show.
    void PanelBeforeReading();

    // The card wait of one reading.
    struct CardWait {
        ULONGLONG left;  // seconds left to the reading's deadline
        BOOL revealOn;   // the reveal was on when the reading started
    };
    // Reads poem p (its upper verse, and lower as the reader takes it) and
    // waits in steps of stepMs for its voice; then the computer may go for it,
    // the card regions answer, and the time limit runs.
    CardWait StartCardWait(int p, int lower, int stepMs);
    // Both sides hold 1 to 42 cards: the reading's wait goes on.
    BOOL CountsInPlay() const;
    // One wait for a touch on the seconds left; 0 on time-out (at once with none
    // left), when the reading is aborted and the panel slides out. Notes the
    // touch tick and the seconds left afterwards.
    int WaitForTouch(CardWait* wait, DWORD* touchTick);
    // The wait itself (競技かるた measures sweeps during it).
    virtual int WaitCardInput(unsigned timeoutMs) { return WaitChoice(GROUP_CARDS, timeoutMs); }

    // Sound 9 and the touched card tinted (not with fewer than 10 on the field).
    void ShowTouch(int poem);
    // A fault: the reading card saved and its reading held, the fault popup.
    void ShowFault(int poem, bool byPlayer, DWORD touchTick);
    // A take: the reading over, the take popup, the player's time recorded.
    void ShowTake(int poem, bool byPlayer, DWORD touchTick, int recordMode);
    // The reading card's area into m_dibSavedCard.
    void SaveReadingCard();
    // The faulter receives one card from the other side; the panel shows the
    // saved reading card again when the reveal was on.
    void FaultSendsCard(bool byPlayer, BOOL revealOn);
    // A taken card leaves the field; the side it lay on, whose count goes down.
    int TakeOffField(int poem);
    // After a take: from one's own side the ready prompt, from the other side
    // the taker sends a card (the player then gets the ready prompt); the panel
    // ends out.
    void AfterTake(bool byPlayer, int sideTaken);
    // The end of a reading's pass: no card answers, the reading stops, the
    // navigator is told; pauseMs before the next.
    void EndPass(int p, unsigned pauseMs);

    // Game thread; tests reach them from a derived scene's poll.
    CKarutaField m_field;
    GenpeiDeal m_deal;
    CCpuOpponent m_cpu;
    int m_nReadCount = 0;
    int m_nReadingCard = 0;

    // The field's drawing (a benchmark measures one reading's worth).
    void PlaceCards();
    void RedrawField();
    void RemoveCard(int poem);
    void DrawGrid(BOOL on);
    void DrawTouched(int poem, BOOL tinted);
    void DrawMiddleLine();
    // Every card drawn again where it lies, with the lines of the field, without
    // touching the regions: after something was drawn over the field and taken off.
    void RepaintField();

    void ShowHand(int poem, BOOL tinted) override;

    void ArrangeCards();
    void WaitReady();
    int ChooseCardToSend();
    void SendCard(BOOL toComputer);

    // The grids, the lift and its save-under image: the drag runs on the UI thread.
    mutable std::recursive_mutex m_fieldMutex;
    CDib m_dibDrag;

    CDib m_dibPanel;
    CDib m_dibSavedCard;

private:
    // Prompts in which the player may move own cards.
    void BeginArranging();
    void EndArranging();
    // Under m_fieldMutex: puts a lifted card back into its cell.
    void PutBackLifted();
    void DrawCell(int side, int col, int row);

    std::atomic<int> m_bArranging{0};
    int m_nDragCol = -1, m_nDragRow = -1;
    POINT m_ptDragOffset{0, 0};
    POINT m_ptDragPos{0, 0};
};
