// The rules of 坊主めくり without the screen: two face-down stacks of fifty cards
// cut from the shuffled deck, the two hands, the centre pile and whose turn it
// is. The scene draws what these moves did.
#pragma once

namespace bouzu {

constexpr int kCards = 100;
constexpr int kStackCards = 50;
constexpr int PLAYER = 0;
constexpr int COMPUTER = 1;

// The stacks, by the code of their hit regions.
enum Stack { STACK_LEFT = 1, STACK_RIGHT = 2 };

class CBouzuRules {
public:
    CBouzuRules() { Reset(); }

    void Reset();

    int Taken(int stack) const { return stack == STACK_LEFT ? m_nLeftTaken : m_nRightTaken; }
    bool IsUsedUp(int stack) const { return Taken(stack) >= kStackCards; }
    // The deck position of the stack's next card.
    int NextPosition(int stack) const { return (stack == STACK_LEFT ? 0 : kStackCards) + Taken(stack); }
    // Takes the stack's next card; its deck position.
    int Take(int stack);
    // The computer's stack: the other one when one is used up, else by coin
    // (0 the left, 1 the right).
    int ComputerStack(int coin) const;

    // What a card of the poet's kind does: whether the drawer turns again.
    static bool TurnsAgain(int kind);
    // The four outcomes.
    void AddToHand(int drawer, int poem);
    // The monk goes to the pile first, then the drawer's hand in hand order.
    void MonkTakesHand(int drawer, int monk);
    // The emperor goes to the pile, then the whole pile into the drawer's hand.
    void EmperorTakesPile(int drawer, int emperor);
    // One turn done: the drawn count grows, the turn passes unless again.
    void EndTurn(bool again);

    int Turn() const { return m_nTurn; }
    int Drawn() const { return m_nDrawn; }
    bool IsOver() const { return m_nDrawn >= kCards; }
    int HandCount(int who) const { return m_aHandCount[who]; }
    const int* Hand(int who) const { return m_aHand[who]; }
    int PileCount() const { return m_nPileCount; }
    const int* Pile() const { return m_aPile; }
    // Every card is somewhere: hands + pile + cards left on the stacks.
    int CardsAccountedFor() const;

private:
    int m_nTurn;
    int m_nDrawn;
    int m_nLeftTaken;
    int m_nRightTaken;
    int m_aPile[kCards];
    int m_nPileCount;
    int m_aHand[2][kCards];
    int m_aHandCount[2];
};

// The backs on the stacks: a woman's card shows one of four backs of its own,
// every other card one of four others. Each set turns to its next back at every
// request, for the life of the program.
class CBackTurns {
public:
    // Index 0..3 within the set; the first request of a set gives 1.
    int Next(bool woman);

private:
    int m_nWoman = 0;
    int m_nOther = 0;
};

// The bitmap of the back for deck position p of deck, turning the program's
// counters; a position outside the deck gives the first other back unturned.
int BackBitmapFor(CBackTurns& turns, const int* deck, int position);
CBackTurns& ProgramBackTurns();

}  // namespace bouzu
