/*
 * Checks the screen-free rules of 競技かるた with tables of cases: which lower verse opens a pass, when
 * a fault sends a card, and which card a sweep touches. Each failure message carries the case's
 * label or count.
 */
#include "modes/KyougiRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace {

TEST(KyougiRules, TheLowerVerseOfEachPassIsThatOfThePoemReadLast) {
    int order[100];
    // A falling order keeps a poem's number different from its place in nearly every case:
    // order[i] is 100 - i, so after 50 readings the last poem is order[49] = 51.
    std::iota(order, order + 100, 1);
    std::reverse(order, order + 100);  // 100, 99, … 1
    struct Case {
        int readCount;
        int lower;
    } cases[] = {
        {0, kyougi::kOpeningLowerAgain},  // the opening poem's lower verse once more
        {1, 100},
        {2, 99},
        {50, 51},
        {100, 1},  // the last poem's lower verse, just before the end
    };
    for (const Case& c : cases) EXPECT_EQ(kyougi::LowerVerseBefore(order, c.readCount), c.lower) << c.readCount;
}

TEST(KyougiRules, AFaultSendsACardOnlyForADeadCardOrTheOtherSide) {
    // Two cards on each side allow a fault within one side as well as across; poem 50 is never
    // placed, so it serves as the dead card.
    CKarutaField field;
    field.SetCell(SIDE_PLAYER, 0, 0, 10);
    field.SetCell(SIDE_PLAYER, 5, 2, 11);
    field.SetCell(SIDE_CPU, 3, 1, 20);
    field.SetCell(SIDE_CPU, 13, 2, 21);
    struct Case {
        const char* what;
        int read, touched;
        BOOL sent;
    } cases[] = {
        {"dead card, touched on the player's side", 50, 10, TRUE},
        {"dead card, touched on the computer's side", 50, 20, TRUE},
        {"same side, the player's", 11, 10, FALSE},
        {"same side, the computer's", 21, 20, FALSE},
        {"read on the computer's side, touched on the player's", 20, 11, TRUE},
        {"read on the player's side, touched on the computer's", 10, 21, TRUE},
    };
    for (const Case& c : cases) EXPECT_EQ(kyougi::IsCardSent(field, c.read, c.touched), c.sent) << c.what;
}

TEST(KyougiRules, ASweepTouchesTheCardReadWhenSweptElseTheNearest) {
    // The count, not the array's size, bounds the sweep: with count 2 only 4 and 9 are swept, so
    // reading 17 falls back to the nearest, 9.
    const int swept[] = {4, 9, 17};
    struct Case {
        const char* what;
        int count, nearest, read;
        int touched;
    } cases[] = {
        {"the card read among the swept, not the nearest", 3, 4, 17, 17},
        {"the card read is the nearest", 3, 9, 9, 9},
        {"the card read not swept: the nearest, a fault", 3, 4, 33, 4},
        {"the card read only past the count", 2, 9, 17, 9},
        {"nothing swept", 0, 0, 17, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kyougi::SweptTouch(swept, c.count, c.nearest, c.read), c.touched) << c.what;
}

}  // namespace
