// ちらし取り: all hundred cards lie face up over the table, every poem is read in
// a random order, and whoever touches the card read first wins it. A wrong card
// is a fault: the faulter pays one won card into the penalty pile in the middle,
// and the next take wins the pile too. The computer moves a visible hand over
// the table looking for the card.
#pragma once

#include "image/Dib.h"
#include "modes/PlayModeScene.h"
#include "modes/TirasiCpu.h"
#include "modes/TirasiRules.h"

class CTirasiToriScene : public CPlayModeScene, private ITirasiHandView {
public:
    static constexpr int kMemorisationSeconds = 900;

    explicit CTirasiToriScene(CGameHost* host);
    ~CTirasiToriScene() override;

    void ResetGame() override;

    // The deck position of a cell, kEmptyCell for an empty cell or one outside
    // the table; the deck position of a poem on the table with its cell, −1 when
    // it is not there.
    int SlotAt(int col, int row) const { return tirasi::SlotAt(col, row); }
    int FindSlot(int poem, int* col, int* row) const { return tirasi::FindSlot(m_aDeck, poem, col, row); }

protected:
    void RunMode() override;
    int ModePollInput(int mask, int elapsedMs) override;
    // The shuffled deck the cards are dealt from.
    virtual void ShuffleDeck() { ResetAndShuffle(); }
    virtual void DealCards();
    // After each reading, with its poem (for tests).
    virtual void OnReadingDone(int) {}

    void ShowHand(int poem, BOOL tinted) override;
    CString LowerKana(int poem) override;

    int m_aOrder[tirasi::kCards] = {};
    std::atomic<int> m_nReadCount{0};
    int m_nPenaltyCount = 0;
    // The poem being read, 0 when none: the computer acts only while it is set.
    int m_nReadingCard = 0;
    CTirasiCpu m_cpu;

private:
    void PrepareCpu();
    void PlayReading();
    void RemoveCard(int poem);
    void DrawPenaltyPile();

    CDib m_dibPanel;
};

CScene* CreateTirasiToriScene(CGameHost* host);
