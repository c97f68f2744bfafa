// The rules of the 決字変化 view: the hundred upper verses in kana order, which
// of them are still in play, and how long each one's kimari-ji is now. No
// drawing here; the scene draws the grid from this state.
#pragma once

#include "platform/base/windef.h"

// Sort comparator of two poem numbers (1..100) by their upper verse in kana,
// byte by byte as unsigned bytes: -1, 0 or 1. The navigator orders by it too.
int CompareUpperKana(int a, int b);

class CKimariChange {
public:
    static constexpr int kCount = 100;
    // The grid: four columns of 25 lines, 180 x 19 pixels apart.
    static constexpr int kRows = 25;
    static constexpr int kColumnWidth = 180;
    static constexpr int kRowHeight = 19;
    // Kana shown per line at most.
    static constexpr int kShownKana = 12;

    // Everything zero: no position is in play until Reset.
    CKimariChange();

    // Every poem in play, in the order of CompareUpperKana; lengths computed.
    void Reset();
    // Inverts position p (0..99) and recomputes; FALSE outside 0..99.
    BOOL Toggle(int position);
    // m_aKimariLength for every position from the current play state.
    void Recompute();

    // 0 when the position is out of play, else one more than the kana its
    // poem shares with the closest poem still in play (a kana whose first byte
    // agrees counting as shared), so that the first value - 1 kana are the
    // kimari-ji; 1 when no other poem is in play.
    int KimariLength(int position) const;

    // The click rectangle of a position, in the coordinates of text's origin.
    static RECT CheckRect(const RECT& text, int position);
    // Where a line's box and its kana start inside the grid image.
    static POINT CellOrigin(int position);
    // The first position whose click rectangle holds (x, y), or -1.
    int HitTest(int x, int y) const;
    // Fills m_aCheckRect for the grid drawn at text.
    void PlaceCheckRects(const RECT& text);

    int m_aKimariInPlay[kCount];
    int m_aKimariOrder[kCount];
    int m_aKimariLength[kCount];
    RECT m_aCheckRect[kCount];
};
