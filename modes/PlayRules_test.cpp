/*
 * Checks the win rule and the take time with tables of cases, without a scene.
 */
#include "modes/PlayRules.h"

#include <gtest/gtest.h>

#include "game/GameIds.h"

namespace {

// Both directions of the rule are covered, each with a win, a loss and a tie; 0 against 0 is a tie
// too.
TEST(PlayRulesTest, WonRuleCountsATieAsWon) {
    struct Case {
        int game, player, computer;
        BOOL won;
    } cases[] = {
        // Cards left on one's own side: fewer wins.
        {GAME_GENPEI_GASSEN, 2, 9, 1}, {GAME_GENPEI_GASSEN, 9, 2, 0}, {GAME_GENPEI_GASSEN, 0, 0, 1}, {GAME_GENPEI_GASSEN, 5, 5, 1},
        {GAME_KYOUGI_KARUTA, 0, 3, 1}, {GAME_KYOUGI_KARUTA, 1, 0, 0}, {GAME_KYOUGI_KARUTA, 7, 7, 1},
        // Cards won or held: more wins.
        {GAME_TIRASI_TORI, 51, 49, 1}, {GAME_TIRASI_TORI, 49, 51, 0}, {GAME_TIRASI_TORI, 50, 50, 1},
        {GAME_BOUZU_MEKURI, 30, 12, 1}, {GAME_BOUZU_MEKURI, 0, 1, 0}, {GAME_BOUZU_MEKURI, 0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.won, playrules::IsWon(c.game, c.player, c.computer))
            << "game " << c.game << ": " << c.player << " against " << c.computer;
}

// Unsigned subtraction carries the time across the wrap: 0x100 - 0xFFFFFF00 is 0x200, and the
// added one makes 513 ms. The shown text drops the last digit, so 9 ms reads "0.00" and 11 ms
// "0.01".
TEST(PlayRulesTest, TakeTimeSurvivesTheTickCountWrapping) {
    struct Case {
        DWORD start, touch, ms;
        const char* shown;
    } cases[] = {
        {1000, 2499, 1500, "1.50"},
        {0, 0, 1, "0.00"},
        {5000, 5008, 9, "0.00"},
        {5000, 5010, 11, "0.01"},
        {0xFFFFFF00u, 0x00000100u, 0x201, "0.51"},  // 513 ms across the wrap
        {0xFFFFFFFFu, 0x00000000u, 2, "0.00"},
        {100, 100 + 61234, 61235, "61.23"},
    };
    for (const Case& c : cases) {
        DWORD ms = playrules::TakeTimeMs(c.start, c.touch);
        EXPECT_EQ(c.ms, ms) << c.start << " to " << c.touch;
        EXPECT_STREQ(c.shown, playrules::FormatSeconds(ms)) << ms;
    }
}

}  // namespace
