// ちらし取り: whole games on the scene harness to the ranking board, idle and
// with scripted takes, with the navigator's commands, the play record and the
// computer's hand on the screen. Its own program, kept out of the
// ThreadSanitizer run for its time.
#include <string>
#include <vector>

#include "game/GameOptions.h"
#include "game/PlayRecord.h"
#include "game/testing/ScoreChecks.h"
#include "modes/TirasiTestScene.h"

using namespace tirasitest;

namespace {

struct GameCase {
    const char* what;
    int level;
    int takeAfterMs;  // 0: the player never touches a card
};

class TirasiWholeGameTest : public TirasiSceneTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(TirasiWholeGameTest, AWholeGameToTheRankingBoard) {
    const GameCase& c = GetParam();
    // The reveal's drawing is most of a reading's real time; the table's is what counts here.
    h.Host().Options().Set(OPTION_GRAPHIC, FALSE);
    TestTirasi s(h, m_scorePath);
    s.level = c.level;
    s.takeAfterMs = c.takeAfterMs;
    int readings = 0, looks = 0, fewLeftPolls = 0, steps = -1;
    s.afterReading = [&](TestTirasi& t, int poem) {
        ++readings;
        EXPECT_EQ(t.FindSlot(poem, nullptr, nullptr), -1);
        ExpectConserved(t);
    };
    // After each look of the hand at most one card is tinted; with fewer than
    // ten cards left to win, none.
    s.onCardPoll = [&](TestTirasi& t, int) {
        if (t.m_cpu.m_nCpuSteps == steps) return 0;
        steps = t.m_cpu.m_nCpuSteps;
        ++looks;
        const int tinted = t.TintedOnScreen();
        if (TintShown(t.m_nPlayerCount, t.m_nOpponentCount)) {
            EXPECT_LE(tinted, 1) << "after " << t.m_nReadCount << " readings";
        } else {
            ++fewLeftPolls;
            EXPECT_EQ(tinted, 0) << "after " << t.m_nReadCount << " readings";
        }
        return 0;
    };
    ASSERT_TRUE(h.RunScene(s, 20000000, 280000)) << h.Failure();
    EXPECT_EQ(s.m_nReadCount, 100);
    EXPECT_EQ(readings, 100);
    EXPECT_EQ(s.m_nPlayerCount + s.m_nOpponentCount, 100);
    EXPECT_EQ(s.m_nPenaltyCount, 0);
    EXPECT_GT(looks, c.takeAfterMs ? 0 : 100);
    EXPECT_GT(fewLeftPolls, 0);

    // The board, in the table of game 30 (the second).
    EXPECT_EQ(s.rankings, 1);
    EXPECT_EQ(s.stored, 0);
    EXPECT_EQ(s.won, s.m_nPlayerCount >= s.m_nOpponentCount);
    EXPECT_TRUE(scorecheck::HoldsOnlyResult(ScoreBytes(), 30, s.m_nPlayerCount, s.m_nOpponentCount));

    // The navigator: one reset, then each reading in order.
    std::vector<CSceneHarness::Command> commands = h.Commands();
    ASSERT_EQ(commands.size(), 101u);
    EXPECT_EQ(commands[0].id, static_cast<WPARAM>(ID_NAVI_RESET));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(commands[i + 1].id, static_cast<WPARAM>(ID_NAVI_TAKEN));
        EXPECT_EQ(commands[i + 1].param, s.m_aOrder[i]);
    }

    // Only the player's takes go into the play record.
    CPlayRecord takes("TirasiTori2");
    EXPECT_EQ(takes.GetCount(), s.playerTakes);
    if (c.takeAfterMs == 0) {
        EXPECT_EQ(s.m_nPlayerCount, 0);
        EXPECT_EQ(s.won, FALSE);
    } else {
        EXPECT_GT(s.playerTakes, 0);
    }
    ExpectTidy(h, s);
}

INSTANTIATE_TEST_SUITE_P(Games, TirasiWholeGameTest,
                         ::testing::Values(GameCase{"level5_idle", 5, 0}, GameCase{"level1_scripted_takes", 1, 1500}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
