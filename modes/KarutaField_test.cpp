/*
 * Checks the field by placing single cards and reading them back through the different ways of
 * addressing a cell, then the deal and the end of the match. Expected positions are written as
 * numbers, so a changed layout constant shows up here. Random picks are tested by reseeding
 * crt::rand and comparing draws, and the deal by its set properties, not by one particular order.
 */
#include "modes/KarutaField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "platform/crt/Crt.h"

namespace {

// Also passes null for the outputs, which FindCard has to accept.
TEST(KarutaField, FindCardNamesSideColumnAndGridRowAndRejectsPoemsOutsideTheDeck) {
    CKarutaField field;
    // Empty cells hold 0: the poem 0 must not be "found" in the first of them.
    for (int poem : {0, -1, 101}) EXPECT_FALSE(field.FindCard(poem, nullptr, nullptr, nullptr)) << poem;

    // The last cell of one grid and the first of the other are used, so a search that stopped
    // short or mixed up the sides would fail.
    field.SetCell(SIDE_CPU, 13, 2, 7);
    field.SetCell(SIDE_PLAYER, 0, 0, 8);
    int side = -1, col = -1, row = -1;
    ASSERT_TRUE(field.FindCard(7, &side, &col, &row));
    EXPECT_EQ(side, SIDE_CPU);
    EXPECT_EQ(col, 13);
    EXPECT_EQ(row, 2);
    ASSERT_TRUE(field.FindCard(8, &side, &col, &row));
    EXPECT_EQ(side, SIDE_PLAYER);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(field.FindCard(9, &side, &col, &row));

    // Path rows: the computer's grid first, then the player's; nothing outside.
    EXPECT_EQ(field.CardAt(13, 2), 7);
    EXPECT_EQ(field.CardAt(0, 3), 8);
    // Each pair is one step outside an edge: left, right, above and below. Column 14 must not run
    // on into the next row.
    for (auto [c, r] : {std::pair{-1, 0}, {14, 0}, {0, -1}, {0, 6}}) EXPECT_EQ(field.CardAt(c, r), 0);
    EXPECT_EQ(field.CountSide(SIDE_CPU), 1);
    EXPECT_EQ(field.CountAll(), 2);
}

// Column 3, row 2 multiplies both steps by something other than 0 or 1 and by different factors,
// so swapped indices would be noticed.
TEST(KarutaField, CellsLieWhereTheyAreDrawn) {
    CKarutaField field;
    const RECT& p = field.CellRect(SIDE_PLAYER, 3, 2);
    EXPECT_EQ(p.left, 16 + 54 * 3);
    EXPECT_EQ(p.top, 332 + 82 * 2);
    EXPECT_EQ(p.right - p.left, 50);
    EXPECT_EQ(p.bottom - p.top, 70);
    // The computer's cell is 78 high against the player's 70, though the rows are equally far
    // apart.
    const RECT& c = field.CellRect(SIDE_CPU, 0, 1);
    EXPECT_EQ(c.top, 32 + 82);
    EXPECT_EQ(c.bottom - c.top, 78);
}

TEST(KarutaField, PlayersDealFillsCellsSeventeenToFortyOne) {
    int deal[kSideCards];
    // The deal is 1 to 25 in order, so the poem in a cell tells which entry went there: cell 17
    // holds 1 and cell 41 holds 25.
    std::iota(deal, deal + kSideCards, 1);
    CKarutaField field;
    field.PlacePlayerDeal(deal);
    for (int cell = 0; cell < kFieldRows * kFieldCols; ++cell) {
        const int poem = field.Cell(SIDE_PLAYER, cell % kFieldCols, cell / kFieldCols);
        EXPECT_EQ(poem, cell >= 17 ? cell - 16 : 0) << cell;
    }
    EXPECT_EQ(field.CountSide(SIDE_CPU), 0);
}

// Three outcomes in turn: a normal move, a poem that isn't there, and a full receiving side. The
// last two both return FALSE, so the field itself is examined to tell them apart.
TEST(KarutaField, SendingMovesIntoTheFirstFreeCellOrNowhere) {
    CKarutaField field;
    field.SetCell(SIDE_PLAYER, 5, 1, 30);
    field.SetCell(SIDE_CPU, 0, 0, 31);
    int col = -1, row = -1;
    ASSERT_TRUE(field.SendAcross(30, &col, &row));
    EXPECT_EQ(col, 1);  // (0, 0) is taken
    EXPECT_EQ(row, 0);
    EXPECT_EQ(field.Cell(SIDE_PLAYER, 5, 1), 0);
    EXPECT_EQ(field.Cell(SIDE_CPU, 1, 0), 30);

    // A card not on the field moves nothing.
    EXPECT_FALSE(field.SendAcross(99, &col, &row));
    EXPECT_EQ(field.CountAll(), 2);

    // Onto a full grid the card leaves its side and lands nowhere.
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c) field.SetCell(SIDE_PLAYER, c, r, 40 + r * kFieldCols + c);
    // The player's grid now holds 40 to 81, while 31 still lies on the computer's side. The call
    // returns FALSE and yet changes the field, which callers must expect.
    EXPECT_FALSE(field.SendAcross(31, &col, &row));
    EXPECT_FALSE(field.FindCard(31, nullptr, nullptr, nullptr));
    EXPECT_EQ(field.CountSide(SIDE_PLAYER), kMaxSideCards);
}

TEST(KarutaField, RandomCardOfSideIsUniformOverItsCardsAndZeroWhenEmpty) {
    CKarutaField field;
    crt::srand(5);
    // The first number after seed 5 is remembered. After reseeding and a pick from the empty side,
    // the next number must be the same one, which shows that no draw was used up.
    const int before = crt::rand();
    crt::srand(5);
    int col = -1, row = -1;
    EXPECT_EQ(field.RandomCardOfSide(SIDE_PLAYER, &col, &row), 0);
    EXPECT_EQ(crt::rand(), before) << "an empty side draws nothing";

    field.SetCell(SIDE_PLAYER, 2, 0, 11);
    field.SetCell(SIDE_PLAYER, 9, 2, 12);
    field.SetCell(SIDE_CPU, 4, 1, 13);
    std::set<int> seen;
    // 200 picks from two cards are plenty for both to turn up, and the fixed seed makes the run
    // repeatable. The row handed back is a path row, so it fits CardAt directly and is 3 or more
    // for the player.
    for (int i = 0; i < 200; ++i) {
        const int card = field.RandomCardOfSide(SIDE_PLAYER, &col, &row);
        seen.insert(card);
        EXPECT_EQ(field.CardAt(col, row), card);
        EXPECT_GE(row, 3);
    }
    EXPECT_EQ(seen, (std::set<int>{11, 12}));
    EXPECT_EQ(field.RandomCardOfSide(SIDE_CPU, &col, &row), 13);
    // For the computer the path row equals the grid row, so the card set in row 1 comes back as 1.
    EXPECT_EQ(row, 1);
}

// The last cell spans x 718 to 767 and y 496 to 565, so (718, 565) is its lowest row of pixels.
// The point (100, 100) lies in a computer's cell and must still not be found.
TEST(KarutaField, PlayerCellUnderAPointAndTheDragClamp) {
    CKarutaField field;
    int col = -1, row = -1;
    struct Case {
        int x, y;
        bool inside;
        int col, row;
    } cases[] = {
        {16, 332, true, 0, 0},   {65, 401, true, 0, 0},  {66, 332, false, 0, 0},  // right edge belongs to the gap
        {16, 402, false, 0, 0},  {70, 414, true, 1, 1},  {718, 565, true, 13, 2},
        {790, 500, false, 0, 0}, {100, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bool(field.PlayerCellAt(c.x, c.y, &col, &row)), c.inside) << c.x << "," << c.y;
        // On a miss col and row keep the values of an earlier hit, so they are compared just for
        // points inside.
        if (c.inside) {
            EXPECT_EQ(std::pair(col, row), std::pair(c.col, c.row)) << c.x << "," << c.y;
        }
    }

    struct Clamp {
        int x, y, cx, cy;
    } clamps[] = {{-40, 0, 1, 301}, {1, 301, 1, 301}, {400, 450, 400, 450}, {750, 530, 750, 530}, {900, 700, 750, 530}};
    // The pairs cover points below both limits, on them, between them and above; a point on a
    // limit must not move.
    for (const Clamp& c : clamps) {
        const POINT p = ClampDragPos(c.x, c.y);
        EXPECT_EQ(p.x, c.cx);
        EXPECT_EQ(p.y, c.cy);
    }
}

// The deck is shuffled so that the test can't pass by dealing in numerical order; what matters is
// that it remains a permutation of 1 to 100.
TEST(GenpeiDeal, FiftyDistinctCardsOnTheFieldAndTheWholeDeckToRead) {
    int deck[100];
    std::iota(deck, deck + 100, 1);
    std::shuffle(deck, deck + 100, std::mt19937(17));
    GenpeiDeal deal;
    deal.FromDeck(deck);
    // A set drops repeats, so a size of 25 shows that the cards of a side are distinct. The
    // lookups after it show that no card went to both sides.
    std::set<int> player(deal.m_aPlayerDeal, deal.m_aPlayerDeal + kSideCards);
    std::set<int> cpu(deal.m_aCpuDeal, deal.m_aCpuDeal + kSideCards);
    EXPECT_EQ(player.size(), 25u);
    EXPECT_EQ(cpu.size(), 25u);
    for (int p : player) EXPECT_EQ(cpu.count(p), 0u);
    for (int p : player) EXPECT_TRUE(deal.IsInPlay(p));
    for (int i = kDealtCards; i < 100; ++i) EXPECT_FALSE(deal.IsInPlay(deck[i]));
    EXPECT_FALSE(deal.IsInPlay(0));
    // Sorting first means that completeness is tested, not sequence: each poem must be there once
    // to be read.
    std::vector<int> order(deal.m_aOrder, deal.m_aOrder + 100);
    std::sort(order.begin(), order.end());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i + 1);
}

// The counts come in pairs around the limits: 42 cards against 43, one card against none, 99 read
// against 100. With all read the match is over even if both sides still hold 25.
TEST(GenpeiRules, TheMatchEndsOnAllReadOrOneSideEmptyOrOverfull) {
    struct Case {
        int read, player, cpu;
        bool over;
    } cases[] = {
        {0, 25, 25, false}, {43, 25, 25, false}, {43, 1, 42, false}, {43, 0, 50, true}, {43, 43, 7, true},
        {43, 7, 43, true},  {99, 3, 4, false},   {100, 3, 4, true},  {100, 25, 25, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bool(IsMatchOver(c.read, c.player, c.cpu)), c.over) << c.read << " " << c.player << " " << c.cpu;
}

}  // namespace
