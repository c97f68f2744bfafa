// 競技かるた: whole games on the scene harness to the ranking board of game 40.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/GameOptions.h"
#include "modes/GenpeiTestScene.h"

using namespace genpeitest;

namespace {

struct GameCase {
    const char* what;
    int level;
    bool computer;
    int takeAfterMs;
};

class KyougiWholeGameTest : public GenpeiSceneTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(KyougiWholeGameTest, AWholeGameToTheRankingBoard) {
    const GameCase& c = GetParam();
    h.Host().Options().Set(OPTION_GRAPHIC, FALSE);
    h.Host().Options().Set(OPTION_HARAI, FALSE);
    TestKyougi s(h, m_scorePath);
    s.level = c.level;
    s.computer = c.computer;
    s.takeAfterMs = c.takeAfterMs;
    int readings = 0;
    s.onReading = [&](TestKyougi& g) {
        ++readings;
        ExpectConserved(g);
    };
    ASSERT_TRUE(h.RunScene(s, 20000000, 280000)) << h.Failure();
    EXPECT_TRUE(IsMatchOver(s.m_nReadCount, s.m_nPlayerCount, s.m_nOpponentCount));
    EXPECT_EQ(readings, s.m_nReadCount);
    ExpectConserved(s);

    EXPECT_EQ(s.rankings, 1);
    EXPECT_EQ(s.stored, 0);
    EXPECT_EQ(s.won, s.m_nPlayerCount <= s.m_nOpponentCount);
    const std::string bytes = ScoreBytes();
    ASSERT_EQ(bytes.size(), 48000u);
    int record[3];
    std::memcpy(record, bytes.data() + 24000, sizeof record);
    EXPECT_NE(record[0], 0);
    EXPECT_EQ(record[1], s.m_nPlayerCount);
    EXPECT_EQ(record[2], s.m_nOpponentCount);

    // The navigator: one reset, then each reading in order.
    std::vector<CSceneHarness::Command> commands = h.Commands();
    ASSERT_EQ(commands.size(), static_cast<size_t>(s.m_nReadCount + 1));
    EXPECT_EQ(commands[0].id, static_cast<WPARAM>(ID_NAVI_RESET));
    for (int i = 0; i < s.m_nReadCount; ++i) EXPECT_EQ(commands[i + 1].param, s.m_deal.m_aOrder[i]);
}

INSTANTIATE_TEST_SUITE_P(Games, KyougiWholeGameTest,
                         ::testing::Values(GameCase{"level5_computer", 5, true, 0},
                                           GameCase{"scripted_takes", 3, false, 1500}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
