// The computer opponent of ちらし取り: the cards it memorises, its set-up for a
// reading and the hand it moves over the table, one look at a time, until it
// claims or grabs a card. It runs on the game thread inside the scene's waits
// and draws from that thread's rand(); the scene owns the deck and draws the
// hand.
#pragma once

#include "modes/CpuOpponent.h"
#include "modes/TirasiRules.h"
#include "platform/base/windef.h"
#include "platform/text/CString.h"

// What the hand needs of the scene.
class ITirasiHandView {
public:
    // Redraws a card in its cell, tinted as the hand or plain.
    virtual void ShowHand(int poem, BOOL tinted) = 0;
    // The lower verse in kana, as the computer reads it off a card.
    virtual CString LowerKana(int poem) = 0;

protected:
    ~ITirasiHandView() = default;
};

class CTirasiCpu {
public:
    static constexpr int kMemorisedPerLevel = 4;
    // Moves of the hand in one look: four times round every cell of the table
    // is far more than a consistent table needs; an inconsistent one (no card
    // left that the hand can reach) ends the look there.
    static constexpr int kMaxMoves = 4 * tirasi::kCells;

    CTirasiCpu(const int* deck, ITirasiHandView* view) : m_pDeck(deck), m_pView(view) {}

    // The level is a divisor and sizes the memorised cards: kept to 1..5 as
    // the level choice keeps it.
    void SetLevel(int level);
    // Once a game, on the dealt deck: 4 × level deck positions drawn at random
    // (repeats possible), their poems remembered.
    void MemoriseCards();
    BOOL IsMemorised(int poem) const;

    // The computer's state for a reading, from the counts of cards won and the
    // readings done; the parameters are made anew every reading.
    void PrepareCpu(int playerCount, int computerCount, int readCount);
    // After its own fault the hand waits as at the start of a reading.
    void AfterOwnFault();

    // One poll, every 50 ms of a wait; readingCard is the poem being read, 0 when
    // none. The hand shows itself and claims only in the wait for a card
    // (visible); in other waits it goes on unseen. A claim or a grab returns
    // −poem, otherwise 0.
    int Poll(BOOL visible, int readingCard);

    // Moves of the hand in its last look (for measuring the bound).
    int LastMoves() const { return m_nLastMoves; }

    int m_nLevel = kMinLevel;
    int m_nSpeedFactor = 100;
    int m_nAggression = 0;
    int m_bOverlook = 0;
    int m_bWideTurn = 0;
    int m_nCpuSteps = 0;
    int m_nCpuTargetSlot = -1;
    int m_nCpuHandCard = -1;
    int m_nKanaMatch = 0;
    int m_nCpuCountdown = 0;
    int m_nScanCol = -1, m_nScanRow = -1;
    int m_nScanColStep = -1, m_nScanRowStep = -1;
    int m_nCpuClaim = -1;
    int m_aMemorised[kMemorisedPerLevel * kMaxLevel] = {};

private:
    // The wait before the first look of a reading.
    int LookCountdown() const;
    void MoveHandTo(int poem);
    // Moves the hand on to the next card still on the table; false when the
    // bound ran out first.
    bool MoveHand();
    int Look(BOOL visible, int readingCard);

    const int* m_pDeck;
    ITirasiHandView* m_pView;
    int m_nReadCount = 0;
    int m_nLastMoves = 0;
};
