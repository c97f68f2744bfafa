// 源平合戦: team karuta against the computer. 25 cards a side, all hundred
// poems read in a random order; whoever touches the card read first takes it,
// a take from the other side and every fault send one card across, and the side
// that empties first wins.
#pragma once

#include <mutex>

#include "image/Dib.h"
#include "modes/CpuOpponent.h"
#include "modes/KarutaField.h"
#include "modes/PlayModeScene.h"

class CGenpeiGassenScene : public CPlayModeScene, private ICpuHandView {
public:
    explicit CGenpeiGassenScene(CGameHost* host);
    ~CGenpeiGassenScene() override;

    void OnMouseUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnStop() override;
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
    void RunMode() override;
    void OnModeMouseDown(UINT flags, int x, int y) override;
    BOOL ModeWantsHandCursor(int x, int y) override;
    int ModePollInput(int mask, int elapsedMs) override;
    // The deal and the reading order (a test may fix them).
    virtual void DealCards();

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

private:
    void ShowHand(int poem, BOOL tinted) override;

    void ArrangeCards();
    void WaitReady();
    int ChooseCardToSend();
    void SendCard(BOOL toComputer);
    // One pass of the card loop; FALSE when the match is over before its reading.
    BOOL PlayReading();

    // Prompts in which the player may move own cards.
    void BeginArranging();
    void EndArranging();
    // Under m_fieldMutex: puts a lifted card back into its cell.
    void PutBackLifted();
    void DrawCell(int side, int col, int row);

    // The grids, the lift and its save-under image: the drag runs on the UI thread.
    mutable std::recursive_mutex m_fieldMutex;
    std::atomic<int> m_bArranging{0};
    int m_nDragCol = -1, m_nDragRow = -1;
    POINT m_ptDragOffset{0, 0};
    POINT m_ptDragPos{0, 0};
    CDib m_dibDrag;

    CDib m_dibPanel;
    CDib m_dibSavedCard;
};

// The menu's factory of the mode.
CScene* CreateGenpeiGassenScene(CGameHost* host);
