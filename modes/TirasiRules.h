// The rules of ちらし取り that need no screen: how the hundred cards lie on the
// table of 8 rows by 14 columns, the order of the deal, the penalty pile and
// the kana comparison by which the computer recognises a card.
//
// The table lays out the deck: deck position k (0..99) lies in the k-th cell,
// numbered row by row from the top left and skipping the empty block in the
// middle. A taken card's deck position holds 0.
#pragma once

#include <array>

#include "platform/base/windef.h"

namespace tirasi {

constexpr int kCards = 100;
constexpr int kCols = 14;
constexpr int kRows = 8;
constexpr int kCells = kCols * kRows;

// A map value and a SlotAt result for a cell that holds no card.
constexpr int kEmptyCell = 100;
// FindSlot for a poem not on the table.
constexpr int kNotOnTable = -1;

// The empty block in the middle of the table, where the penalty pile lies.
constexpr int kBlockLeftCol = 4, kBlockRightCol = 9;
constexpr int kBlockTopRow = 3, kBlockBottomRow = 4;
constexpr RECT kPileRect{236, 228, 236 + 324, 228 + 148};
constexpr int kPileTop = 265;

// Where cell (column, row) is drawn: its top-left corner.
constexpr int kCellLeft = 20, kCellTop = 6, kCellPitchX = 54, kCellPitchY = 74;
constexpr int CellX(int col) { return kCellLeft + kCellPitchX * col; }
constexpr int CellY(int row) { return kCellTop + kCellPitchY * row; }

constexpr bool IsInEmptyBlock(int col, int row) {
    return row >= kBlockTopRow && row <= kBlockBottomRow && col >= kBlockLeftCol && col <= kBlockRightCol;
}

using FieldMap = std::array<std::array<int, kCols>, kRows>;
constexpr FieldMap MakeFieldMap() {
    FieldMap map{};
    int slot = 0;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            if (IsInEmptyBlock(col, row)) {
                map[row][col] = kEmptyCell;
                continue;
            }
            map[row][col] = row % 2 == 1 ? -(slot + 1) : slot + 1;
            ++slot;
        }
    return map;
}

// By [row][column]. v > 0: deck position v − 1 upright; v ≤ 0: position −v − 1
// turned by 180 degrees; kEmptyCell: no card. Rows 0, 2, 4, 6 lie upright,
// rows 1, 3, 5, 7 turned.
inline constexpr FieldMap TirasiFieldMap = MakeFieldMap();

// The deck position laid in a cell; kEmptyCell for an empty cell or one
// outside the table.
int SlotAt(int col, int row);
// Whether a cell's card lies turned (it faces the computer).
bool IsTurnedCell(int col, int row);
// The cell of a deck position 0..99.
bool CellOfSlot(int slot, int* col, int* row);
// The deck position of a poem still on the table, with its cell; kNotOnTable
// when it is not there. deck holds the poem at each position, 0 once taken.
int FindSlot(const int* deck, int poem, int* col, int* row);
// Cards not yet taken.
int CardsOnTable(const int* deck);

// The deal: four passes of 14 steps. Step s of pass p lays the cell at row
// 3 − p, column s (the upper half, left to right) and the cell at row 4 + p,
// column 13 − s (the lower half, right to left); a step over the empty block
// lays nothing and does not wait.
constexpr int kDealPasses = 4;
constexpr int kDealSteps = kCols;
constexpr int kDealStepMs = 100;
struct DealStep {
    int col[2], row[2];  // the upper cell, then the lower one
};
DealStep DealCells(int pass, int step);

// The penalty pile of n card backs, centred on x 400: the first back's left
// edge and the distance between backs.
struct PileLayout {
    int left;
    int step;
};
PileLayout PenaltyPileLayout(int n);

// A fault: the faulter gives one won card to the pile; a side with none gives
// nothing. Whether a card went to the pile.
bool PayFault(int& faulterCount, int& pile);
// A take wins the card and the whole pile; how many cards the taker won.
int WinTake(int& takerCount, int& pile);

// The touched card and the computer's hand are drawn tinted only while at
// least this many cards are still to be won.
constexpr int kFewCardsLeft = 10;
bool TintShown(int playerCount, int computerCount);

// How many leading characters the lower verse of the card under the hand
// shares with that of the card being read (kana strings of code page 932). At
// most (the read string's length in bytes) / 4 + 1 of them are compared, and
// never past the end of either string.
int SharedLeadingKana(const char* reading, const char* other);

}  // namespace tirasi
