// For 坊主めくり's tests: the scene with a deck of the test's choice and the
// ranking board on a file of the test's own, and the helpers the tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/PoemReader.h"
#include "game/PoemTable.h"
#include "game/RankingBoard.h"
#include "game/testing/SceneHarness.h"
#include "modes/BouzuMekuriScene.h"
#include "platform/files/TestFolder.h"

namespace bouzutest {

using namespace bouzu;

// Where the stacks' top cards lie at the start (the stack sinks a pixel a card).
inline POINT StackPoint(int stack, int taken) { return POINT{(stack == STACK_LEFT ? 200 : 500) + 40, 200 + taken}; }

// The scene with a deck of the test's choice and the board on a file of its own.
class TestBouzu : public CBouzuMekuriScene {
public:
    TestBouzu(CGameHost* host, const CString& scorePath) : CBouzuMekuriScene(host), m_scorePath(scorePath) {}

    std::function<void(int* deck)> deal;
    int rankings = 0;
    int stored = -2;

protected:
    void DealDeck() override {
        CBouzuMekuriScene::DealDeck();
        if (deal) deal(m_aDeck);
    }
    void ShowMatchRanking(BOOL won, int player, int computer) override {
        ++rankings;
        stored = RunRankingBoard(m_pHost, m_scorePath, won, player, computer, GAME_BOUZU_MEKURI);
    }

private:
    CString m_scorePath;
};

// Poems of one kind, in number order.
inline std::vector<int> OfKind(int kind) {
    std::vector<int> poems;
    for (int n = 1; n <= POEM_COUNT; ++n)
        if (PoemTable[n].kind == kind) poems.push_back(n);
    return poems;
}

// Puts poem at deck position p, keeping the deck a permutation.
inline void Place(int* deck, int p, int poem) {
    int* at = std::find(deck, deck + 100, poem);
    std::swap(*at, deck[p]);
}

class BouzuSceneTest : public TestFolder {
protected:
    void SetUp() override {
        TestFolder::SetUp();
        m_scorePath = Win("Score.dat");
    }
    bool ScoreFileExists() { return std::filesystem::exists(Native("Score.dat")); }
    std::string ScoreBytes() { return Get("Score.dat"); }
    // The player always takes from the left stack while it lasts.
    static CSceneHarness::Action PlayerTurns(CSceneHarness& h, TestBouzu& scene) {
        return [&h, &scene] {
            const CBouzuRules& r = scene.Rules();
            int stack = r.IsUsedUp(STACK_LEFT) ? STACK_RIGHT : STACK_LEFT;
            POINT p = StackPoint(stack, r.Taken(stack));
            h.Click(p.x, p.y)();
        };
    }
    // Everything the mode made is gone.
    static void ExpectTidy(CSceneHarness& h, TestBouzu& scene) {
        for (int i = 0; i < CGameHost::kRegionCount; ++i) EXPECT_EQ(0, h.Host().GetHitRegion(i).group) << i;
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(h.Host().IsMarkerShown(i)) << i;
        EXPECT_EQ(nullptr, g_hReaderThread.load());
        EXPECT_EQ(CPoemReader::READER_STOPPED, scene.m_nReaderState.load());
        EXPECT_EQ(0, h.Host().SavedUnderDepth());
        EXPECT_FALSE(scene.IsRunning());
    }

    CString m_scorePath;
};

}  // namespace bouzutest
