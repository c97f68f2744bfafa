// 坊主めくり played whole through the scene harness, to the ranking board. Its
// own program: drawing a hundred turns takes long under ThreadSanitizer, and
// the threads are the same as in the shorter scene tests.
#include "game/testing/ScoreChecks.h"
#include "modes/BouzuTestScene.h"

using namespace bouzutest;

namespace {

TEST_F(BouzuSceneTest, AWholeGameKeepsEveryCardAndEndsOnTheBoard) {
    CSceneHarness h;
    TestBouzu scene(&h.Host(), m_scorePath);
    // Women on the last card of both stacks: the hundredth card is a woman's.
    // The emperors come early and the monks at even steps, so that no hand
    // grows long (fanning long hands is what takes the time here).
    std::vector<int> women = OfKind(POEM_WOMAN), monks = OfKind(POEM_MONK), emperors = OfKind(POEM_EMPEROR);
    scene.deal = [&](int* deck) {
        Place(deck, 49, women[0]);
        Place(deck, 99, women[1]);
        for (size_t i = 0; i < emperors.size(); ++i) Place(deck, i % 2 ? 50 + int(i / 2) : int(i / 2), emperors[i]);
        for (size_t i = 0; i < monks.size(); ++i) Place(deck, i % 2 ? 55 + 7 * int(i / 2) : 5 + 7 * int(i / 2), monks[i]);
    };
    int checks = 0;
    for (int k = 1; k <= 140; ++k) {
        h.AtWait(k, [&] {
            const CBouzuRules& r = scene.Rules();
            EXPECT_EQ(100, r.CardsAccountedFor());
            EXPECT_EQ(r.HandCount(PLAYER), scene.m_nPlayerCount);
            EXPECT_EQ(r.HandCount(COMPUTER), scene.m_nOpponentCount);
            ++checks;
            // The player's turns, and then the board, which any click ends.
            PlayerTurns(h, scene)();
        });
    }
    ASSERT_TRUE(h.RunScene(scene, 2000000, 240000)) << h.Failure();

    const CBouzuRules& r = scene.Rules();
    EXPECT_TRUE(r.IsOver());
    EXPECT_EQ(100, r.HandCount(PLAYER) + r.HandCount(COMPUTER) + r.PileCount());
    EXPECT_GT(checks, 10);
    EXPECT_EQ(1, scene.rankings);
    EXPECT_EQ(0, scene.stored);
    // The record went into the table of game 50 (the fourth).
    EXPECT_TRUE(scorecheck::HoldsOnlyResult(ScoreBytes(), 50, r.HandCount(PLAYER), r.HandCount(COMPUTER)));
    ExpectTidy(h, scene);
}

}  // namespace
