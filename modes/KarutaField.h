// The playing field of 源平合戦 and 競技かるた: two grids of 3 rows × 14 cells,
// the player's at the bottom and the computer's at the top, with the rules that
// need no screen (finding, placing and sending cards, the drag geometry, the end
// of the match). The scenes draw what this holds.
#pragma once

#include "platform/base/windef.h"

enum FieldSide {
    SIDE_PLAYER = 0,
    SIDE_CPU = 1,
};

constexpr int kFieldCols = 14;
constexpr int kFieldRows = 3;
constexpr int kSideCards = 25;       // dealt to each side
constexpr int kDealtCards = 2 * kSideCards;
constexpr int kFieldCardW = 50;
constexpr int kFieldCardH = 70;
// A side holding more than this many cards has lost the match (a grid has 42 cells).
constexpr int kMaxSideCards = kFieldRows * kFieldCols;

// Rows of the two grids taken together ("path rows"): 0..2 the computer's grid,
// 3..5 the player's. The computer's hand and CardAt count rows this way.
constexpr int kPathRows = 2 * kFieldRows;
inline int PathRow(int side, int row) { return side == SIDE_CPU ? row : row + kFieldRows; }

class CKarutaField {
public:
    CKarutaField();

    // Every cell empty; the cell rectangles set.
    void Clear();

    int Cell(int side, int col, int row) const;
    void SetCell(int side, int col, int row, int poem);
    const RECT& CellRect(int side, int col, int row) const;

    // The side, column and grid row (0..2) of a poem; FALSE for a poem outside
    // 1..100 or not on the field.
    BOOL FindCard(int poem, int* side, int* col, int* row) const;
    // A cell in path-row numbering; 0 for an empty cell or one outside the field.
    int CardAt(int col, int pathRow) const;
    int CountSide(int side) const;
    int CountAll() const { return CountSide(SIDE_PLAYER) + CountSide(SIDE_CPU); }

    // The player's dealt cards go into cells 17..41, counted row by row (row 1
    // from column 3 on, then all of row 2); cells 0..16 stay empty.
    void PlacePlayerDeal(const int deal[kSideCards]);
    // The first empty cell of a side, row by row; FALSE when the grid is full.
    BOOL FirstEmptyCell(int side, int* col, int* row) const;
    // A uniformly random card of a side (one rand() draw), with its column and
    // path row; 0 (no draw) when the side is empty.
    int RandomCardOfSide(int side, int* col, int* pathRow) const;
    // Moves a card off its cell into the first empty cell of the other side.
    // Returns the receiving cell through col/row, or FALSE when that grid is full
    // and the card was placed nowhere. Nothing moves for a poem not on the field.
    BOOL SendAcross(int poem, int* col, int* row);

    // The player's cell whose rectangle holds the point.
    BOOL PlayerCellAt(int x, int y, int* col, int* row) const;

    int m_aPlayerGrid[kFieldRows][kFieldCols];
    int m_aCpuGrid[kFieldRows][kFieldCols];
    RECT m_aPlayerCell[kFieldRows][kFieldCols];
    RECT m_aCpuCell[kFieldRows][kFieldCols];
};

// A lifted card's top-left follows the cursor inside the player's half.
POINT ClampDragPos(int x, int y);
constexpr int kDragMinX = 1, kDragMaxX = 750, kDragMinY = 301, kDragMaxY = 530;

// The deal of one game from a shuffled deck: the first 50 go on the field, the
// player's 25 first; the reading order starts as the whole deck (the scene
// shuffles it once more).
struct GenpeiDeal {
    int m_aOrder[100];
    int m_aInPlay[kDealtCards];
    int m_aPlayerDeal[kSideCards];
    int m_aCpuDeal[kSideCards];

    void FromDeck(const int deck[100]);
    BOOL IsInPlay(int poem) const;
};

// The match ends before a reading when all 100 were read, or a side has no card
// left or more than a grid holds.
BOOL IsMatchOver(int readCount, int playerCount, int cpuCount);
