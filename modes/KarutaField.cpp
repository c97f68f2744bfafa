/*
 * Keeps both sides' cards in two grids of poem numbers, where 0 means an empty cell, beside the
 * rectangles the cells occupy. Reads and single writes go through Cell and SetCell, which check
 * the position, and searching, counting and sending are built on these. The two grids are also
 * addressed as six path rows, the computer's three first. The deal and the end of the match work
 * on plain numbers and don't touch the field.
 */
#include "modes/KarutaField.h"

#include <algorithm>

#include "platform/crt/Crt.h"

namespace {

// A column is 50 wide and the next begins 54 further on, so 4 px lie between them. Rows are 82
// apart, leaving 12 px under a player's cell and 4 under a computer's.
constexpr int kCellLeft = 16, kCellStepX = 54, kCellStepY = 82;
constexpr int kPlayerTop = 332, kCpuTop = 32;
constexpr int kCpuCellH = 78;  // the turned card's cell reaches a little lower
// 17 + 25 = 42, so the deal ends exactly in the last cell of the grid.
constexpr int kFirstPlayerDealCell = 17;

// Left and top belong to the rectangle, right and bottom don't: a cell from 16 to 66 holds x 16 to
// 65.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
bool ValidPoem(int poem) { return poem >= 1 && poem <= 100; }
bool ValidCell(int side, int col, int row) {
    return (side == SIDE_PLAYER || side == SIDE_CPU) && col >= 0 && col < kFieldCols && row >= 0 && row < kFieldRows;
}

}  // namespace

CKarutaField::CKarutaField() { Clear(); }

// The grids have no initial values of their own; the constructor relies on this to make them
// readable.
void CKarutaField::Clear() {
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c) {
            m_aPlayerGrid[r][c] = 0;
            m_aCpuGrid[r][c] = 0;
            const int left = kCellLeft + kCellStepX * c;
            m_aPlayerCell[r][c] = RECT{left, kPlayerTop + kCellStepY * r, left + kFieldCardW,
                                       kPlayerTop + kCellStepY * r + kFieldCardH};
            m_aCpuCell[r][c] =
                RECT{left, kCpuTop + kCellStepY * r, left + kFieldCardW, kCpuTop + kCellStepY * r + kCpuCellH};
        }
}

// A position outside gives 0, the same as an empty cell, so callers can't tell the two apart.
int CKarutaField::Cell(int side, int col, int row) const {
    if (!ValidCell(side, col, row)) return 0;
    return side == SIDE_CPU ? m_aCpuGrid[row][col] : m_aPlayerGrid[row][col];
}

// Stores the number unchecked and doesn't look for the poem elsewhere; moving a card means
// emptying its old cell as well.
void CKarutaField::SetCell(int side, int col, int row, int poem) {
    if (!ValidCell(side, col, row)) return;
    (side == SIDE_CPU ? m_aCpuGrid : m_aPlayerGrid)[row][col] = poem;
}

// A reference has to refer to some cell, so a position outside is clamped to the nearest one:
// column 20 gives column 13.
const RECT& CKarutaField::CellRect(int side, int col, int row) const {
    col = std::clamp(col, 0, kFieldCols - 1);
    row = std::clamp(row, 0, kFieldRows - 1);
    return side == SIDE_CPU ? m_aCpuCell[row][col] : m_aPlayerCell[row][col];
}

// Empty cells hold 0, so without the range check poem 0 would be found in the first of them. The
// outputs may be null and stay unchanged on FALSE.
BOOL CKarutaField::FindCard(int poem, int* side, int* col, int* row) const {
    if (!ValidPoem(poem)) return FALSE;
    for (int pathRow = 0; pathRow < kPathRows; ++pathRow)
        for (int c = 0; c < kFieldCols; ++c)
            if (CardAt(c, pathRow) == poem) {
                const int s = pathRow < kFieldRows ? SIDE_CPU : SIDE_PLAYER;
                if (side) *side = s;
                if (col) *col = c;
                if (row) *row = s == SIDE_CPU ? pathRow : pathRow - kFieldRows;
                return TRUE;
            }
    return FALSE;
}

int CKarutaField::CardAt(int col, int pathRow) const {
    if (pathRow < 0 || pathRow >= kPathRows) return 0;
    return pathRow < kFieldRows ? Cell(SIDE_CPU, col, pathRow) : Cell(SIDE_PLAYER, col, pathRow - kFieldRows);
}

int CKarutaField::CountSide(int side) const {
    int n = 0;
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c) n += Cell(side, c, r) != 0;
    return n;
}

// Writes the whole player's grid, so cards lying there before are gone. Row 1, column 3 is cell 14
// + 3 = 17 and takes deal[0].
void CKarutaField::PlacePlayerDeal(const int deal[kSideCards]) {
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c) {
            const int k = r * kFieldCols + c - kFirstPlayerDealCell;
            m_aPlayerGrid[r][c] = k >= 0 && k < kSideCards ? deal[k] : 0;
        }
}

BOOL CKarutaField::FirstEmptyCell(int side, int* col, int* row) const {
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c)
            if (Cell(side, c, r) == 0) {
                *col = c;
                *row = r;
                return TRUE;
            }
    return FALSE;
}

// Lists the occupied cells first, so that one draw is enough however thinly the grid is filled.
// Cell number 31 is row 2, column 3.
int CKarutaField::RandomCardOfSide(int side, int* col, int* pathRow) const {
    int cells[kFieldRows * kFieldCols];
    int n = 0;
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c)
            if (Cell(side, c, r) != 0) cells[n++] = r * kFieldCols + c;
    // Comes before the draw: it avoids a division by 0 and leaves the random sequence where it
    // was.
    if (n == 0) return 0;
    const int pick = cells[crt::rand() % n];
    const int c = pick % kFieldCols, r = pick / kFieldCols;
    if (col) *col = c;
    if (pathRow) *pathRow = PathRow(side, r);
    return Cell(side, c, r);
}

BOOL CKarutaField::SendAcross(int poem, int* col, int* row) {
    int side, c, r;
    if (!FindCard(poem, &side, &c, &r)) return FALSE;
    // The card leaves its cell before room is looked for; if the other grid is full it is then on
    // neither side. From here on c and r are reused for the receiving cell.
    SetCell(side, c, r, 0);
    const int to = side == SIDE_CPU ? SIDE_PLAYER : SIDE_CPU;
    if (!FirstEmptyCell(to, &c, &r)) return FALSE;
    SetCell(to, c, r, poem);
    if (col) *col = c;
    if (row) *row = r;
    return TRUE;
}

BOOL CKarutaField::PlayerCellAt(int x, int y, int* col, int* row) const {
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c)
            if (Inside(m_aPlayerCell[r][c], x, y)) {
                *col = c;
                *row = r;
                return TRUE;
            }
    return FALSE;
}

POINT ClampDragPos(int x, int y) {
    return POINT{std::clamp(x, kDragMinX, kDragMaxX), std::clamp(y, kDragMinY, kDragMaxY)};
}

// The deck must hold 100 numbers without repeats, or a card could be dealt to both sides. Call
// this before IsInPlay, as the arrays start without values.
void GenpeiDeal::FromDeck(const int deck[100]) {
    for (int i = 0; i < 100; ++i) m_aOrder[i] = deck[i];
    for (int i = 0; i < kDealtCards; ++i) m_aInPlay[i] = deck[i];
    for (int i = 0; i < kSideCards; ++i) {
        m_aPlayerDeal[i] = deck[i];
        m_aCpuDeal[i] = deck[kSideCards + i];
    }
}

BOOL GenpeiDeal::IsInPlay(int poem) const {
    return ValidPoem(poem) && std::find(m_aInPlay, m_aInPlay + kDealtCards, poem) != m_aInPlay + kDealtCards;
}

// A full grid of 42 is still in play; 43 ends the match.
BOOL IsMatchOver(int readCount, int playerCount, int cpuCount) {
    return readCount >= 100 || playerCount <= 0 || cpuCount <= 0 || playerCount > kMaxSideCards ||
           cpuCount > kMaxSideCards;
}
