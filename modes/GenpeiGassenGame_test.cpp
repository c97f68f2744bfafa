// 源平合戦: whole games on the scene harness, idle and with scripted takes, to
// the ranking board, with the navigator's commands and the play record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameOptions.h"
#include "game/PlayRecord.h"
#include "game/testing/ScoreChecks.h"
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
    EXPECT_TRUE(IsMatchOver(s.m_nReadCount, s.m_nPlayerCount, s.m_nOpponentCount));
    EXPECT_EQ(readings, s.m_nReadCount);
    ExpectConserved(s);

    // The board, in the table of game 20.
    EXPECT_EQ(s.rankings, 1);
    EXPECT_EQ(s.stored, 0);
    EXPECT_EQ(s.won, s.m_nPlayerCount <= s.m_nOpponentCount);
    EXPECT_TRUE(scorecheck::HoldsOnlyResult(ScoreBytes(), 20, s.m_nPlayerCount, s.m_nOpponentCount));

    // The navigator: one reset, then each reading in order.
    std::vector<CSceneHarness::Command> commands = h.Commands();
    ASSERT_EQ(commands.size(), static_cast<size_t>(s.m_nReadCount + 1));
    EXPECT_EQ(commands[0].id, static_cast<WPARAM>(ID_NAVI_RESET));
    for (int i = 0; i < s.m_nReadCount; ++i) {
        EXPECT_EQ(commands[i + 1].id, static_cast<WPARAM>(ID_NAVI_TAKEN));
        EXPECT_EQ(commands[i + 1].param, s.m_deal.m_aOrder[i]);
    }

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
