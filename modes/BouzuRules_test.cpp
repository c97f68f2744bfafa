#include "modes/BouzuRules.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/PoemTable.h"
#include "res/AssetIds.h"

using namespace bouzu;

namespace {

int FirstOfKind(int kind, int skip = 0) {
    for (int n = 1; n <= POEM_COUNT; ++n)
        if (PoemTable[n].kind == kind && skip-- == 0) return n;
    return 0;
}

std::vector<int> HandOf(const CBouzuRules& r, int who) {
    return std::vector<int>(r.Hand(who), r.Hand(who) + r.HandCount(who));
}
std::vector<int> PileOf(const CBouzuRules& r) { return std::vector<int>(r.Pile(), r.Pile() + r.PileCount()); }

// Plays a card as the scene does: take from the stack, apply by kind, end the turn.
void Turn(CBouzuRules& r, int stack, const int* deck) {
    int drawer = r.Turn();
    int poem = deck[r.Take(stack)];
    switch (PoemTable[poem].kind) {
    case POEM_MONK: r.MonkTakesHand(drawer, poem); break;
    case POEM_EMPEROR: r.EmperorTakesPile(drawer, poem); break;
    default: r.AddToHand(drawer, poem); break;
    }
    r.EndTurn(CBouzuRules::TurnsAgain(PoemTable[poem].kind));
}

TEST(BouzuRulesTest, OutcomesOfTheFourKinds) {
    int man = FirstOfKind(POEM_MAN), man2 = FirstOfKind(POEM_MAN, 1);
    int monk = FirstOfKind(POEM_MONK), emperor = FirstOfKind(POEM_EMPEROR), woman = FirstOfKind(POEM_WOMAN);
    ASSERT_TRUE(man && man2 && monk && emperor && woman);

    CBouzuRules r;
    // A monk with an empty hand: only the monk goes to the pile.
    r.MonkTakesHand(PLAYER, monk);
    EXPECT_EQ(std::vector<int>({monk}), PileOf(r));
    EXPECT_EQ(0, r.HandCount(PLAYER));
    // A monk takes the hand after him, in hand order.
    r.AddToHand(COMPUTER, man);
    r.AddToHand(COMPUTER, woman);
    r.MonkTakesHand(COMPUTER, monk);
    EXPECT_EQ(std::vector<int>({monk, monk, man, woman}), PileOf(r));
    EXPECT_EQ(0, r.HandCount(COMPUTER));
    // An emperor takes the pile, himself last on it, first into the hand.
    r.AddToHand(PLAYER, man2);
    r.EmperorTakesPile(PLAYER, emperor);
    EXPECT_EQ(std::vector<int>({man2, monk, monk, man, woman, emperor}), HandOf(r, PLAYER));
    EXPECT_EQ(0, r.PileCount());
    // An emperor with an empty pile: only himself.
    r.EmperorTakesPile(COMPUTER, emperor);
    EXPECT_EQ(std::vector<int>({emperor}), HandOf(r, COMPUTER));

    EXPECT_TRUE(CBouzuRules::TurnsAgain(POEM_WOMAN));
    for (int kind : {POEM_MAN, POEM_MONK, POEM_EMPEROR}) EXPECT_FALSE(CBouzuRules::TurnsAgain(kind));
}

TEST(BouzuRulesTest, AWomanKeepsTheTurnAndTheHundredthCardEndsTheMatch) {
    // Poems in order, with a woman's card swapped to the last place of the right stack.
    int deck[101] = {};
    for (int i = 0; i < 100; ++i) deck[i] = i + 1;
    int woman = FirstOfKind(POEM_WOMAN);
    std::swap(deck[woman - 1], deck[99]);
    ASSERT_EQ(POEM_WOMAN, PoemTable[deck[99]].kind);
    CBouzuRules r;
    while (!r.IsOver()) {
        int stack = r.IsUsedUp(STACK_LEFT) ? STACK_RIGHT : STACK_LEFT;
        int before = r.Turn();
        int poem = deck[r.NextPosition(stack)];
        Turn(r, stack, deck);
        if (PoemTable[poem].kind == POEM_WOMAN) {
            EXPECT_EQ(before, r.Turn());
        }
        ASSERT_EQ(100, r.CardsAccountedFor());
    }
    EXPECT_EQ(100, r.Drawn());
    EXPECT_TRUE(r.IsUsedUp(STACK_LEFT));
    EXPECT_TRUE(r.IsUsedUp(STACK_RIGHT));
}

TEST(BouzuRulesTest, StacksRunOutAndTheComputerTakesTheOther) {
    CBouzuRules r;
    EXPECT_EQ(0, r.NextPosition(STACK_LEFT));
    EXPECT_EQ(50, r.NextPosition(STACK_RIGHT));
    EXPECT_EQ(STACK_LEFT, r.ComputerStack(0));
    EXPECT_EQ(STACK_RIGHT, r.ComputerStack(1));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(i, r.Take(STACK_LEFT));
    EXPECT_TRUE(r.IsUsedUp(STACK_LEFT));
    EXPECT_EQ(STACK_RIGHT, r.ComputerStack(0));
    EXPECT_EQ(STACK_RIGHT, r.ComputerStack(1));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(50 + i, r.Take(STACK_RIGHT));
    CBouzuRules s;
    for (int i = 0; i < 50; ++i) s.Take(STACK_RIGHT);
    EXPECT_EQ(STACK_LEFT, s.ComputerStack(1));
}

TEST(BouzuRulesTest, EachSetOfBacksTurnsOnItsOwn) {
    int deck[101];
    for (int i = 0; i < 100; ++i) deck[i] = i + 1;
    int woman = FirstOfKind(POEM_WOMAN), man = FirstOfKind(POEM_MAN);
    deck[0] = woman;
    deck[1] = man;
    CBackTurns turns;
    // The first request of a set gives its second back; the sets count apart.
    EXPECT_EQ(IDB_BACK_WOMAN_1 + 1, BackBitmapFor(turns, deck, 0));
    EXPECT_EQ(IDB_BACK_OTHER_1 + 1, BackBitmapFor(turns, deck, 1));
    EXPECT_EQ(IDB_BACK_WOMAN_1 + 2, BackBitmapFor(turns, deck, 0));
    EXPECT_EQ(IDB_BACK_WOMAN_1 + 3, BackBitmapFor(turns, deck, 0));
    EXPECT_EQ(IDB_BACK_WOMAN_1 + 0, BackBitmapFor(turns, deck, 0));
    // Outside the deck: the first other back, no counter turned.
    EXPECT_EQ(IDB_BACK_OTHER_1, BackBitmapFor(turns, deck, -1));
    EXPECT_EQ(IDB_BACK_OTHER_1, BackBitmapFor(turns, deck, 100));
    EXPECT_EQ(IDB_BACK_OTHER_1 + 2, BackBitmapFor(turns, deck, 1));
}

}  // namespace
