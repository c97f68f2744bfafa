/*
 * Sorts the poems by upper verse and works out how many leading kana tell each one in play from
 * the rest. The arrays are indexed by position in that order, not by poem number; m_aKimariOrder
 * translates. Reset must come first, and PlaceCheckRects must run before HitTest can find a line.
 */
#include "learning/KimariChange.h"

#include <algorithm>
#include <cstring>

#include "game/PoemTable.h"

namespace {

const char* UpperKana(int poem) {
    if (poem < 1 || poem > POEM_COUNT) return "";
    return PoemTable[poem].upperKana;
}

// Leading bytes two texts have in common.
int CommonBytes(const char* a, const char* b) {
    int j = 0;
    while (a[j] != '\0' && a[j] == b[j]) ++j;
    return j;
}

}  // namespace

int CompareUpperKana(int a, int b) {
    int c = std::strcmp(UpperKana(a), UpperKana(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CKimariChange::CKimariChange() {
    std::memset(m_aKimariInPlay, 0, sizeof m_aKimariInPlay);
    std::memset(m_aKimariOrder, 0, sizeof m_aKimariOrder);
    std::memset(m_aKimariLength, 0, sizeof m_aKimariLength);
    std::memset(m_aCheckRect, 0, sizeof m_aCheckRect);
}

void CKimariChange::Reset() {
    for (int i = 0; i < kCount; ++i) {
        m_aKimariInPlay[i] = 1;
        m_aKimariOrder[i] = i + 1;
    }
    std::stable_sort(m_aKimariOrder, m_aKimariOrder + kCount,
                     [](int a, int b) { return CompareUpperKana(a, b) < 0; });
    Recompute();
}

BOOL CKimariChange::Toggle(int position) {
    if (position < 0 || position >= kCount) return FALSE;
    m_aKimariInPlay[position] = !m_aKimariInPlay[position];
    // Taking one poem out or putting it back can change the length of others, so the whole table
    // is redone.
    Recompute();
    return TRUE;
}

void CKimariChange::Recompute() {
    for (int p = 0; p < kCount; ++p) m_aKimariLength[p] = KimariLength(p);
}

int CKimariChange::KimariLength(int position) const {
    if (position < 0 || position >= kCount || !m_aKimariInPlay[position]) return 0;
    const char* own = UpperKana(m_aKimariOrder[position]);
    int longest = 0;
    for (int i = 0; i < kCount; ++i) {
        if (i == position || !m_aKimariInPlay[i]) continue;
        // Hiragana share their first byte in CP932, so rounding up counts the first differing kana
        // too. あきの against あきか agrees in 5 bytes, (5 + 1) / 2 = 3, and the result 4 marks three
        // kana.
        int c = (CommonBytes(own, UpperKana(m_aKimariOrder[i])) + 1) / 2;
        longest = std::max(longest, c);
    }
    return 1 + longest;
}

POINT CKimariChange::CellOrigin(int position) {
    // Positions run down a column first: 30 is column 1, row 5, so its cell starts at (180, 95).
    return POINT{(position / kRows) * kColumnWidth, (position % kRows) * kRowHeight};
}

RECT CKimariChange::CheckRect(const RECT& text, int position) {
    POINT cell = CellOrigin(position);
    return RECT{text.left + cell.x - 10, text.top + cell.y, text.left + cell.x + 160, text.top + cell.y + 20};
}

void CKimariChange::PlaceCheckRects(const RECT& text) {
    for (int p = 0; p < kCount; ++p) m_aCheckRect[p] = CheckRect(text, p);
}

int CKimariChange::HitTest(int x, int y) const {
    for (int p = 0; p < kCount; ++p) {
        // Right and bottom are exclusive, so the zero rectangles from the constructor hold no
        // point.
        const RECT& r = m_aCheckRect[p];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return p;
    }
    return -1;
}
