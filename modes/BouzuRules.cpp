/*
 * Keeps the state of one match, applies the effect of a drawn card, and picks the bitmap for a
 * card's back. A move has a fixed order: Take yields a deck position, the caller looks up the poem
 * there and passes it to AddToHand, MonkTakesHand or EmperorTakesPile for the same drawer, then
 * EndTurn counts the draw and settles the turn.
 */
#include "modes/BouzuRules.h"

#include <cstring>

#include "game/PoemTable.h"
#include "res/AssetIds.h"

namespace bouzu {

void CBouzuRules::Reset() {
    m_nTurn = PLAYER;
    m_nDrawn = 0;
    m_nLeftTaken = 0;
    m_nRightTaken = 0;
    std::memset(m_aPile, 0, sizeof m_aPile);
    m_nPileCount = 0;
    std::memset(m_aHand, 0, sizeof m_aHand);
    m_aHandCount[0] = m_aHandCount[1] = 0;
}

int CBouzuRules::Take(int stack) {
    // Read before the count grows: with 3 taken, the right stack gives 50 + 3 = 53.
    int position = NextPosition(stack);
    if (stack == STACK_LEFT)
        ++m_nLeftTaken;
    else
        ++m_nRightTaken;
    return position;
}

int CBouzuRules::ComputerStack(int coin) const {
    if (IsUsedUp(STACK_LEFT)) return STACK_RIGHT;
    if (IsUsedUp(STACK_RIGHT)) return STACK_LEFT;
    return coin == 0 ? STACK_LEFT : STACK_RIGHT;
}

bool CBouzuRules::TurnsAgain(int kind) { return kind == POEM_WOMAN; }

void CBouzuRules::AddToHand(int drawer, int poem) {
    if (m_aHandCount[drawer] < kCards) m_aHand[drawer][m_aHandCount[drawer]++] = poem;
}

void CBouzuRules::MonkTakesHand(int drawer, int monk) {
    if (m_nPileCount < kCards) m_aPile[m_nPileCount++] = monk;
    for (int i = 0; i < m_aHandCount[drawer]; ++i) {
        if (m_nPileCount < kCards) m_aPile[m_nPileCount++] = m_aHand[drawer][i];
        m_aHand[drawer][i] = 0;
    }
    m_aHandCount[drawer] = 0;
}

void CBouzuRules::EmperorTakesPile(int drawer, int emperor) {
    if (m_nPileCount < kCards) m_aPile[m_nPileCount++] = emperor;
    // AddToHand appends, so the drawer's earlier cards stay in front: hand 7, pile 3 4 and emperor
    // 9 give 7 3 4 9.
    for (int i = 0; i < m_nPileCount; ++i) {
        AddToHand(drawer, m_aPile[i]);
        m_aPile[i] = 0;
    }
    m_nPileCount = 0;
}

void CBouzuRules::EndTurn(bool again) {
    ++m_nDrawn;
    if (!again) m_nTurn = 1 - m_nTurn;
}

// Gives 100 after a completed outcome, but 99 between Take and the outcome that puts the card
// somewhere.
int CBouzuRules::CardsAccountedFor() const {
    return m_aHandCount[PLAYER] + m_aHandCount[COMPUTER] + m_nPileCount + (kStackCards - m_nLeftTaken) +
           (kStackCards - m_nRightTaken);
}

int CBackTurns::Next(bool woman) {
    int& counter = woman ? m_nWoman : m_nOther;
    // Stepping before returning makes the sequence 1, 2, 3, 0.
    counter = (counter + 1) % 4;
    return counter;
}

int BackBitmapFor(CBackTurns& turns, const int* deck, int position) {
    if (position < 0 || position >= kCards) return IDB_BACK_OTHER_1;
    int poem = deck[position];
    bool woman = poem >= 1 && poem <= POEM_COUNT && PoemTable[poem].kind == POEM_WOMAN;
    return (woman ? IDB_BACK_WOMAN_1 : IDB_BACK_OTHER_1) + turns.Next(woman);
}

CBackTurns& ProgramBackTurns() {
    static CBackTurns turns;
    return turns;
}

}  // namespace bouzu
