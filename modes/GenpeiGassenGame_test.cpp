// 源平合戦: whole games on the scene harness, idle and with scripted takes, to
// the ranking board, with the navigator's commands and the play record.
#include <gtest/gtest.h>

#include <string>

#include "game/GameOptions.h"
#include "game/PlayRecord.h"
#include "modes/GenpeiTestScene.h"

using namespace genpeitest;

namespace {

struct GameCase {
    const char* what;
    int level;
    bool computer;
    int takeAfterMs;
};

class GenpeiWholeGameTest : public GenpeiSceneTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(GenpeiWholeGameTest, AWholeGameToTheRankingBoard) {
    const GameCase& c = GetParam();
    // The reveal's drawing is most of a reading's real time; the field's is what counts here.
    h.Host().Options().Set(OPTION_GRAPHIC, FALSE);
    TestGenpei s(h, m_scorePath);
    s.level = c.level;
    s.computer = c.computer;
    s.takeAfterMs = c.takeAfterMs;
    int readings = 0;
    s.onReading = [&](TestGenpei& g) {
        ++readings;
        ExpectConserved(g);
    };
    ASSERT_TRUE(h.RunScene(s, 20000000, 280000)) << h.Failure();
    // The board in the table of game 20, the navigator told of each reading.
    ExpectMatchToTheBoard(s, readings, 20);

    // Only the player's takes go into the play record.
    CPlayRecord record2("GenpeiGassen2");
    EXPECT_EQ(record2.GetCount(), c.computer ? 0 : s.playerTakes);
    if (!c.computer) {
        EXPECT_GT(s.playerTakes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Games, GenpeiWholeGameTest,
                         ::testing::Values(GameCase{"level1_idle", 1, true, 0},
                                           GameCase{"scripted_takes", 5, false, 1500}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
