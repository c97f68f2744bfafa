/*
 * Drives the computer opponent one poll at a time and checks its timing, its search of the table,
 * its memory of cards and what it draws. A typical test sets a level, calls PrepareCpu for the
 * score and then polls with the poem being read; Poll answers 0 or the touched poem negated. The
 * computer is given pointers to the fixture's deck and fake view, so zeroing a deck entry takes
 * that card off the table, and the view's set tells which cards look tinted. The random generator
 * is seeded, so a run can be repeated.
 */
#include "modes/TirasiCpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/crt/Crt.h"
#include "res/PoemStrings.h"

using namespace tirasi;

namespace {

// The screen as the hand leaves it: which cards are drawn tinted.
class FakeHandView : public ITirasiHandView {
public:
    // The parameter hides the member of the same name, so the set is reached through this.
    void ShowHand(int poem, BOOL tinted) override {
        // Poem 0 stands for a taken card; counting it would spoil both draws and the tinted set.
        if (poem == 0) return;
        ++draws;
        if (tinted)
            this->tinted.insert(poem);
        else
            this->tinted.erase(poem);
    }
    // Poem n has string id 999 + n, so poem 1 is looked up as 1000. A poem without a string gives
    // an empty one.
    CString LowerKana(int poem) override {
        for (size_t i = 0; i < PoemStringCount; ++i)
            if (PoemStrings[i].id == UINT(999 + poem)) return CString(PoemStrings[i].text);
        return CString();
    }

    std::set<int> tinted;
    // Counts plain and tinted draws alike, so 0 proves that the hand never touched the screen.
    int draws = 0;
};

class TirasiCpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        crt::srand(7);
        // 37 and 100 share no factor, so each poem 1 to 100 comes up exactly once: position 0
        // holds 1, position 1 holds 38, position 3 holds 12.
        for (int i = 0; i < kCards; ++i) deck[i] = (i * 37) % kCards + 1;  // a fixed shuffle
    }
    // Leaves only these poems on the table.
    void KeepOnly(std::initializer_list<int> poems) {
        // Positions are zeroed in place, not closed up, so the remaining cards keep their cells.
        for (int& poem : deck)
            if (std::find(poems.begin(), poems.end(), poem) == poems.end()) poem = 0;
    }
    // Polls in the wait for a card until the computer touches one; the poll
    // count, 0 when it never does within limit.
    int PollUntilTouch(int reading, int limit, int* touched) {
        // Counting from 1 leaves 0 free to mean that no touch came.
        for (int n = 1; n <= limit; ++n) {
            const int code = cpu.Poll(TRUE, reading);
            // Checked on every poll, so each test that uses this helper also tests the bound on
            // the hand's moves.
            EXPECT_LE(cpu.LastMoves(), CTirasiCpu::kMaxMoves);
            if (code != 0) {
                *touched = -code;
                return n;
            }
        }
        return 0;
    }

    int deck[kCards];
    FakeHandView view;
    // Built before SetUp fills the deck, so the deck's contents count only from the first call a
    // test makes.
    CTirasiCpu cpu{deck, &view};
};

TEST_F(TirasiCpuTest, SetUpForAReadingFollowsTheScoreAndTheLevel) {
    // The rows sit on both sides of the switches. At level 2 a player's lead of 3 gives aggression
    // 30 and a lead of 4 gives 100; at level 1 the wide turn is on at 19 readings and off at 20.
    struct Case {
        int level, player, computer, readCount;
        int aggression, speed, wideTurn;
    } cases[] = {
        {1, 0, 0, 0, 10, 30, 1},     {1, 5, 0, 19, 50, 70, 1},    {1, 9, 0, 20, 50, 70, 0},
        {2, 0, 0, 50, 10, 80, 0},    {2, 3, 0, 50, 30, 100, 0},   {2, 4, 0, 50, 100, 110, 0},
        {3, 1, 0, 50, 10, 97, 0},    {3, 2, 0, 50, 100, 107, 0},  {3, 0, 30, 50, 10, 97, 0},
        {4, 0, 0, 50, 100, 105, 0},  {5, 0, 0, 50, 100, 110, 0},  {5, 40, 10, 99, 100, 150, 0},
    };
    for (const Case& c : cases) {
        cpu.SetLevel(c.level);
        // Stale values from an earlier reading, which PrepareCpu has to clear.
        cpu.m_nCpuClaim = cpu.m_nCpuHandCard = cpu.m_nScanCol = 7;
        cpu.m_nKanaMatch = cpu.m_bOverlook = cpu.m_nCpuSteps = 3;
        cpu.PrepareCpu(c.player, c.computer, c.readCount);
        EXPECT_EQ(cpu.m_nAggression, c.aggression) << c.level << " " << c.player << "-" << c.computer;
        EXPECT_EQ(cpu.m_nSpeedFactor, c.speed) << c.level << " " << c.player << "-" << c.computer;
        EXPECT_EQ(cpu.m_bWideTurn, c.wideTurn) << c.readCount;
        EXPECT_EQ(cpu.m_nCpuClaim, -1);
        EXPECT_EQ(cpu.m_nCpuHandCard, -1);
        EXPECT_EQ(cpu.m_nCpuTargetSlot, -1);
        EXPECT_EQ(cpu.m_nScanCol, -1);
        EXPECT_EQ(cpu.m_nKanaMatch + cpu.m_bOverlook + cpu.m_nCpuSteps, 0);
    }
}

TEST_F(TirasiCpuTest, FirstCountdownIsShortOnceFewerThanTenCardsAreLeft) {
    for (int level = 1; level <= 5; ++level) {
        cpu.SetLevel(level);
        std::set<int> normal, few, fault;
        // The countdown is random, so it is drawn often enough for both ends of its range to turn
        // up.
        for (int i = 0; i < 400; ++i) {
            cpu.PrepareCpu(45, 45, 10);  // ten cards left
            normal.insert(cpu.m_nCpuCountdown);
            cpu.PrepareCpu(46, 45, 10);  // nine
            few.insert(cpu.m_nCpuCountdown);
            // Called while only nine cards are left, where PrepareCpu itself would give the short
            // countdown.
            cpu.AfterOwnFault();
            fault.insert(cpu.m_nCpuCountdown);
        }
        // Level 1 waits 30 to 39 polls, level 5 waits 10 to 19.
        EXPECT_EQ(*normal.begin(), 35 - 5 * level);
        EXPECT_EQ(*normal.rbegin(), 44 - 5 * level);
        // Ten different values between ends nine apart leave no gap in the range.
        EXPECT_EQ(normal.size(), 10u);
        EXPECT_EQ(*few.begin(), 1);
        EXPECT_EQ(*few.rbegin(), 20);
        EXPECT_EQ(fault, normal);  // after its own fault it waits as at a normal start
    }
}

TEST_F(TirasiCpuTest, LevelIsKeptToOneToFiveAndSizesTheMemory) {
    struct Case {
        int asked, level;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {3, 3}, {5, 5}, {6, 5}, {1000, 5}};
    for (const Case& c : cases) {
        // Cleared first, so that an entry MemoriseCards leaves alone still reads 0.
        std::fill(std::begin(cpu.m_aMemorised), std::end(cpu.m_aMemorised), 0);
        cpu.SetLevel(c.asked);
        EXPECT_EQ(cpu.m_nLevel, c.level) << c.asked;
        cpu.MemoriseCards();
        // At level 3, for example, entries 0 to 11 hold cards and the rest stay 0.
        const int used = 4 * c.level;
        for (int i = 0; i < CTirasiCpu::kMemorisedPerLevel * kMaxLevel; ++i) {
            if (i < used) {
                EXPECT_TRUE(std::find(deck, deck + kCards, cpu.m_aMemorised[i]) != deck + kCards);
                EXPECT_TRUE(cpu.IsMemorised(cpu.m_aMemorised[i]));
            } else {
                EXPECT_EQ(cpu.m_aMemorised[i], 0) << c.asked << " entry " << i;
            }
        }
        cpu.PrepareCpu(0, 0, 0);  // the level divides: no level makes it fail
        EXPECT_GT(cpu.m_nSpeedFactor, 0);
    }
    // Entries beyond 4 × level are not looked at.
    cpu.SetLevel(1);
    std::fill(std::begin(cpu.m_aMemorised), std::end(cpu.m_aMemorised), 0);
    // Level 1 uses entries 0 to 3, so index 4 is the first one out of reach.
    cpu.m_aMemorised[4] = 33;
    EXPECT_FALSE(cpu.IsMemorised(33));
    // The entries in use are all 0 here, yet 0 means no card and must not count as memorised.
    EXPECT_FALSE(cpu.IsMemorised(0));
}

TEST_F(TirasiCpuTest, AMemorisedCardIsClaimedWhenTheFirstCountdownRunsOut) {
    const int reading = deck[60];
    for (int level = 1; level <= 5; ++level) {
        cpu.SetLevel(level);
        cpu.m_aMemorised[0] = reading;
        // Twenty cards won leave eighty, so the normal countdown applies and not the short one.
        cpu.PrepareCpu(10, 10, 30);
        const int countdown = cpu.m_nCpuCountdown;
        int touched = 0;
        // The countdown uses up its own number of polls and the next one touches: 30 gives poll
        // 31.
        EXPECT_EQ(PollUntilTouch(reading, 1000, &touched), countdown + 1) << level;
        EXPECT_EQ(touched, reading);
        EXPECT_EQ(cpu.m_nScanCol, -1) << "the hand never had to look about";
        EXPECT_TRUE(view.tinted.empty());
        // The claim stands until the scene ends the reading.
        EXPECT_EQ(cpu.Poll(TRUE, reading), -reading);
        // With no poem being read even a standing claim gives no touch.
        EXPECT_EQ(cpu.Poll(TRUE, 0), 0);
    }
}

TEST_F(TirasiCpuTest, AtLevelOneTheHandPassesOverTheCardAndTakesItOnlyByAGrab) {
    KeepOnly({deck[3], deck[20], deck[30], deck[44], deck[58], deck[71], deck[80], deck[95], deck[99], deck[10],
              deck[11], deck[12]});
    const int reading = deck[44];
    cpu.SetLevel(1);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        crt::srand(seed);
        // 88 cards won agree with the twelve left on the table.
        cpu.PrepareCpu(44, 44, 88);
        int passedOver = 0, touched = 0;
        for (int n = 0; n < 200000 && touched != reading; ++n) {
            const int steps = cpu.m_nCpuSteps;
            const int code = cpu.Poll(TRUE, reading);
            // No claim is ever made at this level, so a touch of the right card can only be a
            // grab.
            ASSERT_EQ(cpu.m_nCpuClaim, -1) << "seed " << seed;
            // A changed step count means the hand looked at a card in this poll. It is tested
            // first because the target slot is -1 after PrepareCpu and must not index the deck.
            if (cpu.m_nCpuSteps != steps && deck[cpu.m_nCpuTargetSlot] == reading) {
                EXPECT_EQ(cpu.m_bOverlook, 1);
                ++passedOver;
            }
            if (code != 0) {
                touched = -code;
                if (touched != reading) cpu.AfterOwnFault();  // a wrong grab: the reading goes on
            }
        }
        EXPECT_EQ(touched, reading) << "seed " << seed;
        EXPECT_GT(passedOver, 0) << "seed " << seed;
    }
}

TEST_F(TirasiCpuTest, AtHigherLevelsTheHandTakesTheCardItFinds) {
    KeepOnly({deck[5], deck[50], deck[90]});
    const int reading = deck[50];
    cpu.SetLevel(5);
    int claims = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        crt::srand(seed);
        cpu.PrepareCpu(48, 49, 97);
        int touched = 0;
        ASSERT_GT(PollUntilTouch(reading, 100000, &touched), 0) << "seed " << seed;
        // Touching the right card is not enough, as a grab could do that too; the claim shows that
        // the hand recognised it.
        if (touched == reading && cpu.m_nCpuClaim == reading) ++claims;
    }
    // A seed may end in a grab, even of a wrong card, so only some of the twenty need to end in a
    // claim.
    EXPECT_GT(claims, 0);
}

// After every poll at most one card looks like the hand, in the wait for a card
// and across other waits in which the hand goes on unseen.
TEST_F(TirasiCpuTest, AtMostOneCardIsTintedAtATime) {
    for (int level = 1; level <= 5; ++level) {
        cpu.SetLevel(level);
        const int reading = deck[77];
        cpu.PrepareCpu(0, 0, 5);
        int looks = 0;
        for (int n = 0; n < 3000; ++n) {
            // In each 160 polls, numbers 120 to 159 are unseen.
            const BOOL visible = (n / 40) % 4 != 3;  // now and then a popup's wait
            const int steps = cpu.m_nCpuSteps;
            const int code = cpu.Poll(visible, reading);
            looks += cpu.m_nCpuSteps != steps;
            ASSERT_LE(view.tinted.size(), 1u) << "level " << level << " poll " << n;
            if (visible && cpu.m_nCpuSteps != steps) {
                // With at most one card tinted, this also proves that the tinted card is the one
                // under the hand.
                EXPECT_EQ(view.tinted.count(cpu.m_nCpuHandCard), 1u);
            }
            if (code == -reading) break;
            if (code != 0) {
                // The scene draws the wrong card plain again after the fault.
                view.ShowHand(-code, FALSE);
                cpu.AfterOwnFault();
            }
        }
        EXPECT_GT(looks, 0);
        // The reading may end with the hand's card still tinted, which would count against the
        // next level.
        view.tinted.clear();
    }
}

// The hand jumps to a memorised card without drawing it: the card it leaves
// must not stay tinted.
TEST_F(TirasiCpuTest, TheCardTheHandLeavesForAMemorisedCardIsDrawnPlain) {
    const int reading = deck[12], left = deck[40];
    cpu.SetLevel(3);
    cpu.PrepareCpu(0, 0, 50);
    cpu.m_aMemorised[0] = reading;
    // Set after PrepareCpu, which would put the hand back to -1; the same goes for the countdown
    // below.
    cpu.m_nCpuHandCard = left;
    view.ShowHand(left, TRUE);
    cpu.m_nCpuCountdown = 6;
    EXPECT_EQ(cpu.Poll(TRUE, reading), 0);
    EXPECT_EQ(cpu.Poll(TRUE, reading), 0);  // countdown 5: the hand goes to the card
    EXPECT_EQ(cpu.m_nCpuHandCard, reading);
    EXPECT_TRUE(view.tinted.empty());

    // Likewise when the countdown has run out.
    cpu.m_nCpuHandCard = left;
    view.ShowHand(left, TRUE);
    cpu.m_nCpuCountdown = 0;
    // Without a claim the poll has to decide afresh what to do at countdown 0.
    cpu.m_nCpuClaim = -1;
    EXPECT_EQ(cpu.Poll(TRUE, reading), 0);
    EXPECT_EQ(cpu.m_nCpuHandCard, reading);
    // The hand has only moved to the card: the poll returns 0 and a new wait has begun.
    EXPECT_GE(cpu.m_nCpuCountdown, 9);
    EXPECT_TRUE(view.tinted.empty());
}

TEST_F(TirasiCpuTest, WithOnlyTheReadCardLeftEveryPollEndsWithinTheBound) {
    const int reading = deck[99];
    KeepOnly({reading});
    for (int level = 1; level <= 5; ++level) {
        cpu.SetLevel(level);
        for (unsigned seed = 1; seed <= 10; ++seed) {
            crt::srand(seed);
            // 99 cards won leave one, so no wrong card can be touched and the first touch must be
            // the card read.
            cpu.PrepareCpu(50, 49, 99);
            int touched = 0;
            EXPECT_GT(PollUntilTouch(reading, 100000, &touched), 0) << "level " << level << " seed " << seed;
            EXPECT_EQ(touched, reading);
        }
    }
}

// No card the hand could reach: each look ends at the bound and the hand
// tries again at the next poll.
TEST_F(TirasiCpuTest, AnEmptyTableEndsEveryLookAtTheBound) {
    // Read before KeepOnly, which turns the whole deck to 0.
    const int reading = deck[0];
    KeepOnly({});
    for (int memorised = 0; memorised < 2; ++memorised) {
        cpu.SetLevel(2);
        // The second round memorises a card that is no longer on the table; it must not be touched
        // either.
        cpu.m_aMemorised[0] = memorised ? reading : 0;
        cpu.PrepareCpu(0, 0, 0);
        int bounded = 0;
        for (int n = 0; n < 500; ++n) {
            EXPECT_EQ(cpu.Poll(TRUE, reading), 0);
            EXPECT_LE(cpu.LastMoves(), CTirasiCpu::kMaxMoves);
            if (cpu.LastMoves() == CTirasiCpu::kMaxMoves) {
                ++bounded;
                // A look cut off at the bound leaves no target behind, so no later step works with
                // a half-chosen card.
                EXPECT_EQ(cpu.m_nCpuTargetSlot, -1);
            }
        }
        EXPECT_GT(bounded, 0);
        EXPECT_TRUE(view.tinted.empty());
    }
}

TEST_F(TirasiCpuTest, UnseenTheHandNeitherDrawsNorClaims) {
    const int reading = deck[30];
    cpu.SetLevel(5);
    cpu.m_aMemorised[0] = reading;
    cpu.PrepareCpu(0, 0, 0);
    // At level 5 the countdown is at most 19, so 500 polls run well past it.
    for (int n = 0; n < 500; ++n) ASSERT_EQ(cpu.Poll(FALSE, reading), 0);
    EXPECT_EQ(view.draws, 0);
    // The decision is still made unseen and kept here; only its report as a touch waits for a
    // visible poll.
    EXPECT_EQ(cpu.m_nCpuClaim, reading);
    EXPECT_EQ(cpu.Poll(TRUE, reading), -reading);  // the first poll of the wait for a card

    // Nothing happens while no poem is being read.
    cpu.PrepareCpu(0, 0, 0);
    const int countdown = cpu.m_nCpuCountdown;
    for (int n = 0; n < 100; ++n) ASSERT_EQ(cpu.Poll(TRUE, 0), 0);
    // A wait without a reading must not use up the countdown, or the computer would answer the
    // next poem too early.
    EXPECT_EQ(cpu.m_nCpuCountdown, countdown);
}

}  // namespace
