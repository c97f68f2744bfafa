/*
 * Checks the rules against tables of worked cases and by walking the whole table. The map, the
 * deal and the pile are tested for what must hold everywhere, such as each cell being laid once,
 * and then at chosen cells or counts. The scoring test plays one sequence of faults and takes in
 * which each step starts from the counts the last one left. The kana cases run on exact-size
 * copies of their strings.
 */
#include "modes/TirasiRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tirasi;

namespace {

TEST(TirasiFieldMapTest, LaysEveryDeckPositionOnceAroundTheEmptyBlock) {
    // Counts per position, so that both a gap and a double show up at the end.
    std::vector<int> seen(kCards, 0);
    int empty = 0;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            const int v = TirasiFieldMap[row][col];
            // Positions are stored plus one; a plain 0 could not carry the sign that marks a
            // turned card.
            EXPECT_NE(v, 0) << col << "," << row;
            if (v == kEmptyCell) {
                ++empty;
                EXPECT_TRUE(IsInEmptyBlock(col, row)) << col << "," << row;
                EXPECT_EQ(SlotAt(col, row), kEmptyCell);
                continue;
            }
            EXPECT_FALSE(IsInEmptyBlock(col, row)) << col << "," << row;
            const int slot = SlotAt(col, row);
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, kCards);
            ++seen[slot];
            EXPECT_EQ(IsTurnedCell(col, row), row % 2 == 1) << col << "," << row;
            EXPECT_EQ(v <= 0, row % 2 == 1);
        }
    // Two rows of six columns, which leaves 112 - 12 = 100 cells for the cards.
    EXPECT_EQ(empty, 12);
    for (int slot = 0; slot < kCards; ++slot) EXPECT_EQ(seen[slot], 1) << "position " << slot;
}

TEST(TirasiFieldMapTest, PositionsRunRowByRowAndOutsideIsEmpty) {
    // The cases take the ends of rows, both sides of the block and one cell beyond each edge. Row
    // 3 jumps from position 45 at column 3 to 46 at column 10.
    struct Case {
        int col, row, slot;
    } cases[] = {
        {0, 0, 0},    {13, 0, 13},  {0, 1, 14},   {13, 1, 27},   {0, 2, 28},  {13, 2, 41},
        {0, 3, 42},   {3, 3, 45},   {4, 3, 100},  {9, 4, 100},   {10, 3, 46}, {13, 3, 49},
        {0, 4, 50},   {10, 4, 54},  {13, 4, 57},  {0, 7, 86},    {13, 7, 99}, {-1, 0, 100},
        {14, 0, 100}, {0, -1, 100}, {0, 8, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SlotAt(c.col, c.row), c.slot) << c.col << "," << c.row;
        // 100 is no deck position, so there is no way back to a cell.
        if (c.slot == kEmptyCell) continue;
        int col = -1, row = -1;
        ASSERT_TRUE(CellOfSlot(c.slot, &col, &row));
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
    EXPECT_EQ(CellX(0), 20);
    EXPECT_EQ(CellX(13), 20 + 54 * 13);
    EXPECT_EQ(CellY(7), 6 + 74 * 7);
    // An invalid position is refused before the output pointers matter.
    EXPECT_FALSE(CellOfSlot(100, nullptr, nullptr));
}

TEST(TirasiFieldMapTest, FindSlotSeesOnlyCardsStillOnTheTable) {
    int deck[kCards];
    for (int i = 0; i < kCards; ++i) deck[i] = kCards - i;  // poem 100 at position 0
    int col = -1, row = -1;
    EXPECT_EQ(FindSlot(deck, 100, &col, &row), 0);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    // Position 49 holds 100 - 49 = 51 and is the last cell of row 3.
    EXPECT_EQ(FindSlot(deck, 51, &col, &row), 49);
    EXPECT_EQ(col, 13);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(CardsOnTable(deck), 100);

    deck[49] = 0;  // taken
    EXPECT_EQ(FindSlot(deck, 51, &col, &row), kNotOnTable);
    // Position 49 now holds 0, but 0 is not a poem and must not be found there.
    EXPECT_EQ(FindSlot(deck, 0, &col, &row), kNotOnTable);
    EXPECT_EQ(FindSlot(deck, -3, &col, &row), kNotOnTable);
    EXPECT_EQ(CardsOnTable(deck), 99);
}

TEST(TirasiDealTest, FourPassesLayEveryCellOnceInFiftyWaits) {
    std::set<std::pair<int, int>> cells;
    std::vector<std::pair<int, int>> silentSteps;
    int waits = 0;
    for (int pass = 0; pass < kDealPasses; ++pass)
        for (int step = 0; step < kDealSteps; ++step) {
            const DealStep d = DealCells(pass, step);
            bool laid = false;
            for (int i = 0; i < 2; ++i) {
                // Inserting a cell a second time reports false, so this catches a cell dealt
                // twice.
                EXPECT_TRUE(cells.insert({d.col[i], d.row[i]}).second) << d.col[i] << "," << d.row[i];
                // One card in either half is enough to make the step wait.
                laid |= SlotAt(d.col[i], d.row[i]) != kEmptyCell;
            }
            EXPECT_LT(d.row[0], d.row[1]);  // the upper half, then the lower
            if (laid)
                ++waits;
            else
                silentSteps.push_back({pass, step});
        }
    EXPECT_EQ(cells.size(), size_t(kCells));
    // 4 × 14 = 56 steps, less 6 silent ones, wait 100 ms each.
    EXPECT_EQ(waits * kDealStepMs, 5000);
    // Only pass 0 deals rows 3 and 4. At steps 4 to 9 its upper cell is in columns 4 to 9 and its
    // lower one in columns 9 to 4, both inside the block.
    const std::vector<std::pair<int, int>> expected = {{0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}};
    EXPECT_EQ(silentSteps, expected);
    // The first step lays the upper half's left end and the lower half's right end.
    const DealStep first = DealCells(0, 0);
    EXPECT_EQ(SlotAt(first.col[0], first.row[0]), 42);
    EXPECT_EQ(SlotAt(first.col[1], first.row[1]), 57);
}

TEST(TirasiPenaltyPileTest, BacksSpreadOverTheBlockCentredOnX400) {
    // Up to 6 backs keep the full step of 40. For 10 backs the step is 216 / 9 = 24 and the left
    // edge (750 - 216) / 2 = 267; for 100 the step rounds down to 2, so the pile gets narrower.
    struct Case {
        int n, left, step;
    } cases[] = {
        {0, 375, 0}, {1, 375, 0}, {2, 355, 40}, {6, 275, 40}, {7, 267, 36}, {10, 267, 24}, {100, 276, 2},
    };
    for (const Case& c : cases) {
        const PileLayout layout = PenaltyPileLayout(c.n);
        EXPECT_EQ(layout.left, c.left) << c.n;
        EXPECT_EQ(layout.step, c.step) << c.n;
        // An empty pile has no last back whose right edge could be measured.
        if (c.n == 0) continue;
        // Every back lies inside the block that is restored before the pile.
        const int right = layout.left + (c.n - 1) * layout.step + 50;
        EXPECT_GE(layout.left, kPileRect.left) << c.n;
        EXPECT_LE(right, kPileRect.right) << c.n;
        // The left edge is halved in whole numbers, so an odd spread puts the centre half a pixel
        // off.
        EXPECT_NEAR((layout.left + right) / 2.0, 400, 1.0) << c.n;
    }
    EXPECT_GE(kPileTop, kPileRect.top);
    // A back is 70 high: 265 + 70 = 335, above the block's bottom at 376.
    EXPECT_LE(kPileTop + 70, kPileRect.bottom);
}

// Each side's fault pays one won card into the pile, if it has one; the next
// take by either side wins the card and the whole pile.
TEST(TirasiPenaltyPileTest, FaultsFillThePileAndTheNextTakeEmptiesIt) {
    enum Event { FAULT_PLAYER, FAULT_CPU, TAKE_PLAYER, TAKE_CPU };
    // The rows depend on their order. After three paid or refused faults the pile holds 2, so the
    // computer's take wins 3 and its next fault brings it down to 2.
    struct Step {
        Event event;
        int player, cpu, pile;  // after the event
        int result;             // PayFault: 1 when paid; WinTake: cards won
    } steps[] = {
        {FAULT_PLAYER, 0, 0, 0, 0},  // a side with no card pays nothing
        {FAULT_CPU, 0, 0, 0, 0},     {TAKE_PLAYER, 1, 0, 0, 1}, {TAKE_PLAYER, 2, 0, 0, 1},
        {FAULT_PLAYER, 1, 0, 1, 1},  {FAULT_CPU, 1, 0, 1, 0},   {FAULT_PLAYER, 0, 0, 2, 1},
        {FAULT_PLAYER, 0, 0, 2, 0},  {TAKE_CPU, 0, 3, 0, 3},    {FAULT_CPU, 0, 2, 1, 1},
        {TAKE_PLAYER, 2, 2, 0, 2},
    };
    int player = 0, cpu = 0, pile = 0, taken = 0;
    for (const Step& s : steps) {
        int result = 0;
        switch (s.event) {
        case FAULT_PLAYER: result = PayFault(player, pile); break;
        case FAULT_CPU: result = PayFault(cpu, pile); break;
        case TAKE_PLAYER: result = WinTake(player, pile); break;
        case TAKE_CPU: result = WinTake(cpu, pile); break;
        }
        // Each take removes one card from the table, while a fault only moves a won card to the
        // pile.
        if (s.event == TAKE_PLAYER || s.event == TAKE_CPU) ++taken;
        EXPECT_EQ(player, s.player);
        EXPECT_EQ(cpu, s.cpu);
        EXPECT_EQ(pile, s.pile);
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(player + cpu + pile, taken);  // the cards off the table
    }
}

TEST(TirasiTintTest, TheHandShowsWhileTenCardsAreLeftToWin) {
    EXPECT_TRUE(TintShown(0, 0));
    EXPECT_TRUE(TintShown(45, 45));
    // 46 + 45 leaves nine, one too few.
    EXPECT_FALSE(TintShown(46, 45));
    EXPECT_FALSE(TintShown(0, 100));
}

// A heap copy of exactly the string's bytes, so that a read past its end is seen.
std::unique_ptr<char[]> Exact(const char* text) {
    // The terminating zero is copied too, as SharedLeadingKana finds the end with strlen.
    const size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new char[n]);
    std::memcpy(copy.get(), text, n);
    return copy;
}

TEST(TirasiKanaTest, SharedLeadingKanaStopsAtTheLimitAndAtEitherEnd) {
    // The counts need the literals in code page 932, with two bytes to a kana; another encoding
    // would change the byte lengths and so the limits.
    struct Case {
        const char* reading;
        const char* other;
        int shared;
    } cases[] = {
        {"わかころもてに", "わかころもては", 4},  // 14 bytes: at most 14 / 4 + 1 = 4 kana
        {"わかころも", "わかころも", 3},          // 10 bytes: 3
        {"わかころも", "わかこ", 3},              // the other string ends
        {"わかころも", "わか", 2},
        {"わか", "わかころも", 2},                // 4 bytes: 2, the read string ends
        {"わ", "わかころも", 1},
        {"わかころも", "わすれ", 1},
        {"わかころも", "あかころも", 0},
        {"", "わか", 0},
        {"わか", "", 0},
        {"わaか", "わaこ", 2},                    // a single byte is a character too
        {"わか", "わ\x82", 1},                    // a lone lead byte at the end is not か
    };
    for (const Case& c : cases) {
        auto reading = Exact(c.reading);
        auto other = Exact(c.other);
        EXPECT_EQ(SharedLeadingKana(reading.get(), other.get()), c.shared) << c.reading << " / " << c.other;
    }
    // A missing string counts as nothing shared and is not read.
    EXPECT_EQ(SharedLeadingKana(nullptr, "わ"), 0);
}

}  // namespace
