// ちらし取り on the scene harness: the set-up and quitting from it, the deal, and
// faults with the penalty pile.
#include <map>
#include <string>

#include "game/GameOptions.h"
#include "game/PlayRecord.h"
#include "modes/TirasiTestScene.h"

using namespace tirasitest;

namespace {

const POINT kQuit{890, 588};

// The values index the names in StepName; keep both in the same order.
enum SetUpStep { LEVEL_CHOICE, DEAL, MEMORISATION };

class TirasiQuitTest : public TirasiSceneTest, public ::testing::WithParamInterface<SetUpStep> {};

// Presses the quit button once in the step under test, then tells from the deal's times and the
// number of card regions how far the set-up had come. In each case no poem is read, no ranking is
// shown and no score file appears.
TEST_P(TirasiQuitTest, TheQuitButtonEndsTheModeWithoutARanking) {
    TestTirasi s(h, m_scorePath);
    bool quit = false;
    int regionsAtQuit = -1;
    // Without an answer the level prompt stays open long enough for the press.
    s.answerPrompts = GetParam() != LEVEL_CHOICE;
    int memorisationWaits = 0;
    auto quitNow = [&] {
        quit = true;
        regionsAtQuit = 0;
        // Counted before the click, while the cards laid so far still have their regions.
        for (int i = 0; i < CGameHost::kRegionCount; ++i) regionsAtQuit += h.Host().GetHitRegion(i).group == GROUP_CARDS;
        h.Click(kQuit.x, kQuit.y)();
    };
    s.onPoll = [&](TestTirasi& t, int mask, int elapsedMs) {
        if (quit) return;
        if (GetParam() == LEVEL_CHOICE && mask == GROUP_CARDS && elapsedMs == 200) quitNow();
        // A finished deal together with marker regions in the mask singles out the memorisation
        // time.
        if (GetParam() == MEMORISATION && t.dealEnd != 0 && (mask & WAIT_MARKER_REGIONS)) {
            t.answerPrompts = false;
            // The press comes at the third poll that reports 50 ms, so the memorisation is well
            // under way.
            if (elapsedMs == 50 && ++memorisationWaits == 3) quitNow();
        }
    };
    // The deal only waits: the press comes in between its steps, two seconds in.
    if (GetParam() == DEAL)
        for (DWORD ms = 100; ms < 30000; ms += 100)
            h.AtTime(ms, h.Call([&] {
                // The deal's start isn't known beforehand, so a check is planned for every 100 ms;
                // the quit flag lets a single one press.
                if (!quit && s.dealStart != 0 && s.dealEnd == 0 && GetTickCount() - s.dealStart >= 2000) quitNow();
            }));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_TRUE(quit);
    EXPECT_EQ(s.rankings, 0);
    EXPECT_EQ(s.m_nReadCount, 0);
    EXPECT_FALSE(std::filesystem::exists(Native("Score.dat")));
    ExpectTidy(h, s);
    switch (GetParam()) {
    case LEVEL_CHOICE: EXPECT_EQ(s.dealStart, 0u); break;
    case DEAL:
        // The full deal takes five seconds, so two seconds in some cards lie on the table but not
        // all.
        EXPECT_GT(regionsAtQuit, 0);
        EXPECT_LT(regionsAtQuit, 100);
        EXPECT_EQ(s.dealEnd, 0u) << "the deal ends at the next step";
        break;
    case MEMORISATION: EXPECT_EQ(regionsAtQuit, 100); break;
    }
}

std::string StepName(const ::testing::TestParamInfo<SetUpStep>& info) {
    static const char* const names[] = {"level_choice", "deal", "memorisation"};
    return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(SetUp, TirasiQuitTest, ::testing::Values(LEVEL_CHOICE, DEAL, MEMORISATION), StepName);

// Looks at the table once, at the first poll of the memorisation time, and compares each cell with
// the region of the card dealt to it.
TEST_F(TirasiSceneTest, TheDealLaysEveryCardInItsCellWithARegionInFiveSeconds) {
    TestTirasi s(h, m_scorePath);
    s.level = 4;
    bool checked = false;
    s.onPoll = [&](TestTirasi& t, int mask, int) {
        if (checked || t.dealEnd == 0 || !(mask & WAIT_MARKER_REGIONS)) return;
        checked = true;
        EXPECT_EQ(t.m_cpu.m_nLevel, 4);
        EXPECT_EQ(t.dealEnd - t.dealStart, 5000u);
        std::map<int, RECT> regions;
        for (int i = 0; i < CGameHost::kRegionCount; ++i) {
            HitRegion r = h.Host().GetHitRegion(i);
            if (r.group != GROUP_CARDS) continue;
            EXPECT_FALSE(r.enabled) << "the cards wait for the memorisation time to end";
            // emplace refuses a code it already holds, so a card with two regions fails here; the
            // size check below then proves that all hundred are there.
            EXPECT_TRUE(regions.emplace(r.code, r.rect).second) << r.code;
        }
        ASSERT_EQ(regions.size(), 100u);
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                const int slot = t.SlotAt(col, row);
                if (slot == kEmptyCell) continue;
                // A card without a region would get a zero rectangle from the map and fail on its
                // edges.
                const RECT& r = regions[t.m_aDeck[slot]];
                EXPECT_EQ(r.left, CellX(col));
                EXPECT_EQ(r.top, CellY(row));
                // A region keeps its right and bottom edges.
                EXPECT_EQ(r.right, CellX(col) + 49);
                EXPECT_EQ(r.bottom, CellY(row) + 69);
                EXPECT_FALSE(t.IsTintedOnScreen(t.m_aDeck[slot], col, row));
            }
        // The memorisation time is 900 seconds: 15 minutes on the clock.
        t.answerPrompts = false;
        // Quits here, as nothing after the deal matters to this test.
        h.Click(kQuit.x, kQuit.y)();
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_TRUE(checked);
}

TEST_F(TirasiSceneTest, TheMemorisationTimeRunsOutAfterNineHundredSeconds) {
    TestTirasi s(h, m_scorePath);
    DWORD start = 0;
    s.onPoll = [&](TestTirasi& t, int mask, int elapsedMs) {
        if (t.dealEnd == 0) return;
        if (mask & WAIT_MARKER_REGIONS) {
            t.answerPrompts = false;
            // Going back by the time already waited gives the moment the wait began, not that of
            // its first poll.
            if (start == 0) start = GetTickCount() - elapsedMs;
        } else if (mask == GROUP_CARDS && t.m_nReadingCard != 0) {
            // 900 seconds of memorisation and the two-second pause in PlayReading put the first
            // reading at 902 seconds or later, so 901 leaves a second to spare.
            EXPECT_GE(GetTickCount() - start, 901u * 1000);
            h.Click(kQuit.x, kQuit.y)();
        }
    };
    ASSERT_TRUE(h.RunScene(s, 2000000)) << h.Failure();
    EXPECT_NE(start, 0u);
}

// Faults on both sides, with and without won cards, and the takes that win the
// pile; the computer's touches come from the script.
TEST_F(TirasiSceneTest, FaultsPayIntoThePileAndTheNextTakeWinsIt) {
    h.Host().Options().Set(OPTION_GRAPHIC, FALSE);
    TestTirasi s(h, m_scorePath);
    // The computer's own play is off, so the script decides each of its touches.
    s.computer = false;
    // player and computer are the counts after the take. In the last row the player starts with 3,
    // pays 2 and has 1 left, and the computer with 0 pays nothing; the take then brings 1 for the
    // card and 2 from the pile, making 4.
    struct Reading {
        const char* touches;  // p: player's fault, c: computer's fault, in that order
        bool playerTakes;
        int player, computer, pileBeforeTake;
    } readings[] = {
        {"pc", true, 1, 0, 0},   // nobody has a card to pay
        {"p", false, 0, 2, 1},   // the player pays his; the computer takes both
        {"cc", true, 3, 0, 2},   // the computer pays two
        {"ppc", true, 4, 0, 2},  // the player pays two, the computer none: he wins them back
    };
    // The next fault in the current row's touches; it goes back to 0 with the take.
    size_t touch = 0;
    bool inPile = false;
    s.onCardPoll = [&](TestTirasi& t, int elapsedMs) -> int {
        const Reading& r = readings[t.m_nReadCount];
        // One touch for each wait: after a fault PlayReading waits anew, and the next letter has
        // its turn.
        if (elapsedMs != 50) return 0;
        if (r.touches[touch] != '\0') {
            const char who = r.touches[touch++];
            const int wrong = t.OtherCard(t.m_nReadingCard);
            // The computer's touch is the negative return value, while the player's goes through a
            // real click on the card.
            if (who == 'c') return -wrong;
            t.ClickCard(wrong);
            return 0;
        }
        // Checked before the take, which empties the pile.
        EXPECT_EQ(t.m_nPenaltyCount, r.pileBeforeTake) << t.m_nReadCount;
        // The pile's first back lies at the left of the block.
        const PileLayout layout = PenaltyPileLayout(t.m_nPenaltyCount);
        CDib* back = h.Host().SharedImage(SHARED_FIELD_BACK);
        if (t.m_nPenaltyCount > 0) {
            // The point (25, 35) is the middle of a 50 by 70 card.
            EXPECT_EQ(h.BackPixel(layout.left + 25, kPileTop + 35), back->GetPixel(25, 35));
        }
        // Kept for afterReading, where the count is already 0 and no longer tells whether a pile
        // was drawn.
        inPile = t.m_nPenaltyCount > 0;
        touch = 0;
        if (r.playerTakes) {
            t.ClickCard(t.m_nReadingCard);
            return 0;
        }
        return -t.m_nReadingCard;
    };
    s.afterReading = [&](TestTirasi& t, int poem) {
        // m_nReadCount already includes this reading, hence the 1 less.
        const Reading& r = readings[t.m_nReadCount - 1];
        EXPECT_EQ(t.m_nPlayerCount, r.player) << poem;
        EXPECT_EQ(t.m_nOpponentCount, r.computer) << poem;
        EXPECT_EQ(t.m_nPenaltyCount, 0);
        EXPECT_EQ(t.FindSlot(poem, nullptr, nullptr), -1);
        ExpectConserved(t);
        if (inPile) {
            CDib* back = h.Host().SharedImage(SHARED_FIELD_BACK);
            // With the count at 0, the layout of a one-card pile gives the place to look at.
            EXPECT_NE(h.BackPixel(PenaltyPileLayout(1).left + 25, kPileTop + 35), back->GetPixel(25, 35))
                << "the pile is drawn empty";
        }
        // The script has four rows; a fifth reading would index past the end of readings.
        if (t.m_nReadCount == 4) h.Click(kQuit.x, kQuit.y)();
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(s.m_nReadCount, 4);
    // The player's three takes are in the record.
    CPlayRecord record("TirasiTori2");
    EXPECT_EQ(record.GetCount(), 3);
}

}  // namespace
