/*
 * Checks the sort order, the kimari-ji lengths as poems leave and rejoin play, and the click
 * rectangles. The tests name poems by number while CKimariChange works by position, so PositionOf
 * translates and RedKana turns a stored length into the count of kana drawn red. Expected lengths
 * come from PoemTable, which ties the computed values to the stored ones.
 */
#include <gtest/gtest.h>

#include "game/PoemTable.h"
#include "learning/KimariChange.h"

namespace {

int PositionOf(const CKimariChange& k, int poem) {
    for (int p = 0; p < CKimariChange::kCount; ++p)
        if (k.m_aKimariOrder[p] == poem) return p;
    return -1;
}

// Kana drawn red for a poem: the kimari-ji.
int RedKana(const CKimariChange& k, int poem) {
    // Needs Reset first: until then the order holds zeros and PositionOf returns -1.
    int length = k.m_aKimariLength[PositionOf(k, poem)];
    // Out of play (0) and alone in play (1) both give no red kana, so a test that must tell them
    // apart reads m_aKimariLength.
    return length > 0 ? length - 1 : 0;
}

TEST(CompareUpperKana, OrdersByTheKanaBytes) {
    struct Case {
        int a, b, expected;
    } cases[] = {
        {1, 79, 1},   // あきの after あきか
        {79, 1, -1},
        {1, 1, 0},
        {26, 1, 1},   // を comes last
        {3, 1, 1},    // あし after あき
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, CompareUpperKana(c.a, c.b)) << c.a << " " << c.b;
}

TEST(KimariChange, NothingIsInPlayBeforeReset) {
    CKimariChange k;
    for (int p = 0; p < CKimariChange::kCount; ++p) {
        EXPECT_EQ(0, k.KimariLength(p));
        EXPECT_EQ(0, k.m_aKimariOrder[p]);
    }
    EXPECT_EQ(-1, k.HitTest(60, 100));
}

TEST(KimariChange, ResetSortsAllHundredByTheirUpperKana) {
    CKimariChange k;
    k.Reset();
    bool seen[POEM_COUNT + 1] = {};
    for (int p = 0; p < CKimariChange::kCount; ++p) {
        int poem = k.m_aKimariOrder[p];
        // The range is asserted, not just expected, because poem indexes seen below.
        ASSERT_GE(poem, 1);
        ASSERT_LE(poem, POEM_COUNT);
        EXPECT_FALSE(seen[poem]);
        seen[poem] = true;
        EXPECT_EQ(1, k.m_aKimariInPlay[p]);
        if (p > 0) {
            // Strictly less, so two equal upper verses would fail here as well as a wrong order.
            EXPECT_LT(CompareUpperKana(k.m_aKimariOrder[p - 1], poem), 0) << p;
        }
    }
}

TEST(KimariChange, WithAllInPlayTheRedPartIsTheKimarijiButForPoem26) {
    CKimariChange k;
    k.Reset();
    for (int poem = 1; poem <= POEM_COUNT; ++poem) {
        if (poem == 26) continue;
        EXPECT_EQ(PoemTable[poem].kimarijiLength, RedKana(k, poem)) << "poem " << poem;
    }
    // を opens no other upper verse, but its first byte is every hiragana's.
    EXPECT_EQ(2, PoemTable[26].kimarijiLength);
    // One shared byte gives (1 + 1) / 2 = 1 and a length of 2, so one kana is red where the table
    // says 2.
    EXPECT_EQ(1, RedKana(k, 26));
}

TEST(KimariChange, TakingPoemsOutShortensTheOthersAndPuttingThemBackRestores) {
    CKimariChange k;
    k.Reset();
    const int p79 = PositionOf(k, 79);
    EXPECT_EQ(3, RedKana(k, 1));
    EXPECT_TRUE(k.Toggle(p79));
    EXPECT_EQ(0, k.m_aKimariLength[p79]);
    // Without poem 79 the closest verses share あ and the first byte of the next kana, 3 bytes: (3
    // + 1) / 2 = 2, so one red kana fewer than before.
    EXPECT_EQ(2, RedKana(k, 1));
    EXPECT_TRUE(k.Toggle(p79));
    EXPECT_EQ(3, RedKana(k, 1));
    EXPECT_EQ(PoemTable[79].kimarijiLength, RedKana(k, 79));

    EXPECT_FALSE(k.Toggle(-1));
    EXPECT_FALSE(k.Toggle(CKimariChange::kCount));
}

TEST(KimariChange, ALastPoemInPlayHasNoRedKana) {
    CKimariChange k;
    k.Reset();
    const int kept = PositionOf(k, 77);
    for (int p = 0; p < CKimariChange::kCount; ++p)
        if (p != kept) k.Toggle(p);
    for (int p = 0; p < CKimariChange::kCount; ++p) EXPECT_EQ(p == kept ? 1 : 0, k.m_aKimariLength[p]) << p;
}

TEST(KimariChange, ClickRectanglesReachTenLeftAndUpTo159RightOfTheLine) {
    CKimariChange k;
    k.Reset();
    // CheckRect reads only left and top, so the right and bottom given here do not affect the
    // result.
    const RECT text{50, 94, 760, 570};
    k.PlaceCheckRects(text);
    struct Case {
        int position;
        int dx, dy;  // from the line's left edge and top in view coordinates
        int expected;
    } cases[] = {
        {0, 0, 0, 0},       {0, -10, 5, 0},   {0, -11, 5, -1}, {0, 159, 5, 0},  {0, 160, 5, -1},
        {30, -10, 1, 30},   {30, 159, 18, 30}, {30, 160, 18, -1},
        // The rectangles are 20 high, 19 apart: the shared pixel row is the upper line's.
        {3, 0, 19, 3},      {3, 0, 20, 4},
        {99, 159, 19, 99},  {99, 0, 20, -1},
    };
    // Position 30 starts at x 50 + 180 = 230, so dx 159 gives 389, just inside the right edge 390.
    // At 390 nothing is hit, as the next column's rectangles begin at 400. For position 3, dy 19
    // is y 170, the last row of its rectangle and the first of position 4's, and HitTest meets the
    // lower position first.
    for (const Case& c : cases) {
        POINT cell = CKimariChange::CellOrigin(c.position);
        int x = text.left + cell.x + c.dx, y = text.top + cell.y + c.dy;
        EXPECT_EQ(c.expected, k.HitTest(x, y)) << c.position << " " << c.dx << "," << c.dy;
    }
    // Four columns of 25.
    EXPECT_EQ(540, CKimariChange::CellOrigin(75).x);
    EXPECT_EQ(0, CKimariChange::CellOrigin(75).y);
    EXPECT_EQ(19 * 24, CKimariChange::CellOrigin(99).y);
}

}  // namespace
