/*
 * Works out card positions, deal order, pile layout, scoring and kana matching from its arguments
 * and the constant field map. It keeps no state: the deck and the counts belong to the caller, and
 * PayFault and WinTake change them through references. The lookups between cell and deck position
 * all go through SlotAt.
 */
#include "modes/TirasiRules.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Cp932.h"

namespace tirasi {

namespace {

bool OnTable(int col, int row) { return col >= 0 && col < kCols && row >= 0 && row < kRows; }

// The widest step between the pile's backs, and the span they spread over.
constexpr int kPileMaxStep = 40;
constexpr int kPileSpan = 216;
constexpr int kPileCentreTwice = 750;  // 2 × 400 less a card's width

}  // namespace

int SlotAt(int col, int row) {
    if (!OnTable(col, row)) return kEmptyCell;
    const int v = TirasiFieldMap[row][col];
    // Must come before the arithmetic, which would turn 100 into the valid position 99.
    if (v == kEmptyCell) return kEmptyCell;
    // In a turned row -15 gives position 14.
    return v > 0 ? v - 1 : -v - 1;
}

bool IsTurnedCell(int col, int row) {
    if (!OnTable(col, row)) return false;
    const int v = TirasiFieldMap[row][col];
    return v != kEmptyCell && v <= 0;
}

bool CellOfSlot(int slot, int* col, int* row) {
    if (slot < 0 || slot >= kCards) return false;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (SlotAt(c, r) == slot) {
                if (col) *col = c;
                if (row) *row = r;
                return true;
            }
    return false;
}

int FindSlot(const int* deck, int poem, int* col, int* row) {
    // 0 marks taken positions, so searching for it would find one of them.
    if (poem <= 0) return kNotOnTable;
    for (int slot = 0; slot < kCards; ++slot)
        if (deck[slot] == poem) return CellOfSlot(slot, col, row) ? slot : kNotOnTable;
    return kNotOnTable;
}

int CardsOnTable(const int* deck) {
    return static_cast<int>(std::count_if(deck, deck + kCards, [](int poem) { return poem != 0; }));
}

DealStep DealCells(int pass, int step) {
    DealStep d{};
    d.col[0] = step;
    d.row[0] = kBlockTopRow - pass;
    d.col[1] = kCols - 1 - step;
    d.row[1] = kBlockBottomRow + pass;
    return d;
}

PileLayout PenaltyPileLayout(int n) {
    // One back has no gaps to divide by. Seven backs have six: 216 / 6 = 36; six would get 43 and
    // are held to 40.
    const int step = n >= 2 ? std::min(kPileSpan / (n - 1), kPileMaxStep) : 0;
    const int spread = n >= 1 ? (n - 1) * step : 0;
    return {(kPileCentreTwice - spread) / 2, step};
}

bool PayFault(int& faulterCount, int& pile) {
    if (faulterCount <= 0) return false;
    --faulterCount;
    ++pile;
    return true;
}

int WinTake(int& takerCount, int& pile) {
    // Counted before the pile is cleared; a pile of 2 wins 3.
    const int won = pile + 1;
    takerCount += won;
    pile = 0;
    return won;
}

bool TintShown(int playerCount, int computerCount) {
    return kCards - playerCount - computerCount >= kFewCardsLeft;
}

int SharedLeadingKana(const char* reading, const char* other) {
    if (!reading || !other) return 0;
    const char* a = reading;
    const char* b = other;
    const char* endA = a + std::strlen(a);
    const char* endB = b + std::strlen(b);
    // The limit follows the read string alone: 14 bytes allow 4 characters.
    const int limit = static_cast<int>(endA - a) / 4 + 1;
    int shared = 0;
    while (shared < limit && a < endA && b < endB) {
        const size_t la = cp932::CharLen(a, endA);
        const size_t lb = cp932::CharLen(b, endB);
        // Comparing lengths first keeps memcmp within both strings.
        if (la != lb || std::memcmp(a, b, la) != 0) break;
        a += la;
        b += lb;
        ++shared;
    }
    return shared;
}

}  // namespace tirasi
