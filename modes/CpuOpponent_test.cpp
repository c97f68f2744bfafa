/*
 * Exercises the computer opponent from its arithmetic helpers up to whole claims. Random behaviour
 * is pinned in two ways: a fixed seed for crt::rand, or accuracy and memory set to 0 or 100 so
 * that a draw can go one way only. Many tests write the opponent's public fields directly to start
 * the hand in a chosen state, then call Poll and look at the state, the return value and the calls
 * logged by the hand view. Where fields are overridden, SetCpuLevel has to run first, because it
 * resets them.
 */
#include "modes/CpuOpponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "game/GameIds.h"
#include "game/PoemTable.h"
#include "platform/crt/Crt.h"
#include "platform/text/CString.h"
#include "res/PoemStrings.h"

namespace {

// The one mask on which Poll lets the hand step; with another it merely counts.
constexpr int kCardWait = GROUP_CARDS;

// Stands in for the scene and keeps the calls in order, so a test can tell whether a card was
// looked at before it was claimed.
struct HandLog : ICpuHandView {
    void ShowHand(int poem, BOOL tinted) override { shown.push_back({poem, tinted}); }
    std::vector<std::pair<int, BOOL>> shown;
};

class CpuOpponentTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since Check and KanaPartners load the lower
    // verses by string number.
    static void SetUpTestSuite() { RegisterPoemStrings(); }

    // The two deals of one seed, as a shuffled deck gives them.
    static void Deal(unsigned seed, int player[kSideCards], int cpu[kSideCards]) {
        // The shuffle has its own generator, so dealing uses up none of the crt::rand draws that
        // the opponent takes. Two disjoint slices of one deck mean no poem is dealt twice.
        int deck[100];
        std::iota(deck, deck + 100, 1);
        std::shuffle(deck, deck + 100, std::mt19937(seed));
        std::copy(deck, deck + kSideCards, player);
        std::copy(deck + kSideCards, deck + kDealtCards, cpu);
    }

    // Speed 100 and accuracy 90, no draws: the hand steps on every poll.
    void AtStartValues(CCpuOpponent& cpu) { cpu.SetCpuLevel(0, field.CountAll()); }

    // gtest builds a new fixture for each test, so a test starts with its own field and an empty
    // log.
    CKarutaField field;
    HandLog hand;
};

TEST(CpuHelpers, PercentAndChance) {
    EXPECT_EQ(Percent(100, 75), 75);
    // 90 × 79 / 100 is 71.1, cut to 71.
    EXPECT_EQ(Percent(90, 79), 71);
    EXPECT_EQ(Percent(10, 5), 1);  // 0 becomes 1
    EXPECT_EQ(Percent(10, 0), 1);
    crt::srand(3);
    int hits = 0;
    for (int i = 0; i < 1000; ++i) hits += Chance(30);
    // The standard deviation here is about 14.5, so a margin of 60 is roughly four of them, and
    // the fixed seed makes the count repeatable.
    EXPECT_NEAR(hits, 300, 60);
    // The draw lies in 0 to 99: never below 0, always below 100.
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(Chance(0));
        EXPECT_TRUE(Chance(100));
    }
}

TEST(CpuHelpers, ScanPathWalksEachRowOutAndBack) {
    for (int r = 0; r < kPathRows; ++r) {
        // Path row 1 starts at place 27 with cell 14, goes out to cell 27 at place 40, and comes
        // back from cell 26 to cell 14.
        for (int c = 0; c < kFieldCols; ++c) EXPECT_EQ(CpuScanPath[kScanRowLength * r + c], 14 * r + c);
        for (int j = 0; j < kFieldCols - 1; ++j)
            EXPECT_EQ(CpuScanPath[kScanRowLength * r + kFieldCols + j], 14 * r + 12 - j);
    }
}

// The opponent's bucket rows (50 × side + key, 20 places each) and its layout
// rest on this: no grouping key reaches 50 and no group has more than 4 poems.
TEST(CpuHelpers, PoemTableGroupingsFitTheOpponentsBuckets) {
    for (int column = 0; column < 4; ++column) {
        std::map<int, int> size;
        for (int n = 1; n <= POEM_COUNT; ++n) {
            const int key = PoemTable[n].group[column];
            // Key 0 would go wrong in the layout and in memorising, whose loops over the buckets
            // start at key 1.
            EXPECT_GE(key, 1) << n;
            EXPECT_LT(key, CCpuOpponent::kKeysPerSide) << n;
            ++size[key];
        }
        // Four is also well under 11, the lowest limit the layout can draw for a row, so a group
        // fits whole into a freshly opened row.
        for (auto [key, n] : size) EXPECT_LE(n, 4) << "column " << column << " key " << key;
    }
}

TEST_F(CpuOpponentTest, EachLevelDrawsItsParametersAroundItsBase) {
    struct Range {
        int lo, hi;
        // Keeps the lowest and highest value seen, to be compared with the exact ends of the
        // wanted range.
        void Widen(int v) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    // speed, accuracy, memory, dead wait with 50 cards on the field.
    struct Want {
        // The waits are worked out for 50 cards: level 1 of CPU_GENPEI takes 13 to 22 percent of
        // 50, cut to 6 and 11, and adds 15. Levels 0 and 6 lie outside the table, so nothing is
        // drawn and the whole 50 counts.
        int level;
        Range speed, accuracy, memory, genpeiWait, kyougiWait;
    } wants[] = {
        {1, {70, 79}, {63, 71}, {20, 29}, {6 + 15, 11 + 15}, {5 + 12, 9 + 12}},
        {2, {75, 84}, {67, 75}, {40, 49}, {5 + 15, 10 + 15}, {4 + 12, 9 + 12}},
        {3, {80, 89}, {72, 80}, {50, 59}, {4 + 15, 9 + 15}, {4 + 12, 8 + 12}},
        {4, {85, 94}, {76, 84}, {80, 89}, {3 + 15, 8 + 15}, {3 + 12, 7 + 12}},
        {5, {90, 99}, {81, 89}, {95, 99}, {2 + 15, 7 + 15}, {2 + 12, 7 + 12}},
        {0, {100, 100}, {90, 90}, {100, 100}, {50 + 15, 50 + 15}, {50 + 12, 50 + 12}},
        {6, {100, 100}, {90, 90}, {100, 100}, {50 + 15, 50 + 15}, {50 + 12, 50 + 12}},
    };
    CCpuOpponent genpei(CPU_GENPEI, &field, &hand), kyougi(CPU_KYOUGI, &field, &hand);
    for (const Want& w : wants) {
        // The range starts inside out, so the first value widened into it becomes both ends.
        Range speed{999, -999}, accuracy = speed, memory = speed, gw = speed, kw = speed;
        // The ends are compared for equality, so the seeds must between them produce the lowest
        // and the highest draw of every parameter; fewer seeds could miss one.
        for (unsigned seed = 1; seed <= 400; ++seed) {
            crt::srand(seed);
            genpei.m_nCpuState = CPU_SCAN;
            // Set to values other than 0 so that the checks after SetCpuLevel prove the hand was
            // really cleared.
            genpei.m_nCpuTick = genpei.m_nCpuCountdown = genpei.m_nCpuClaim = genpei.m_nCpuTarget = 9;
            genpei.SetCpuLevel(w.level, 50);
            speed.Widen(genpei.m_nSpeed);
            accuracy.Widen(genpei.m_nAccuracy);
            memory.Widen(genpei.m_nMemory);
            gw.Widen(genpei.m_nDeadWait);
            EXPECT_EQ(genpei.m_nCpuState, CPU_GUESS);
            EXPECT_EQ(genpei.m_nCpuTick + genpei.m_nCpuCountdown + genpei.m_nCpuClaim + genpei.m_nCpuTarget, 0);
            // The same seed again gives the second opponent the same four draws, so the two differ
            // in the dead wait alone and their speeds must match.
            crt::srand(seed);
            kyougi.SetCpuLevel(w.level, 50);
            kw.Widen(kyougi.m_nDeadWait);
            EXPECT_EQ(kyougi.m_nSpeed, genpei.m_nSpeed);
        }
        EXPECT_EQ(std::pair(speed.lo, speed.hi), std::pair(w.speed.lo, w.speed.hi)) << w.level;
        EXPECT_EQ(std::pair(accuracy.lo, accuracy.hi), std::pair(w.accuracy.lo, w.accuracy.hi)) << w.level;
        EXPECT_EQ(std::pair(memory.lo, memory.hi), std::pair(w.memory.lo, w.memory.hi)) << w.level;
        EXPECT_EQ(std::pair(gw.lo, gw.hi), std::pair(w.genpeiWait.lo, w.genpeiWait.hi)) << w.level;
        EXPECT_EQ(std::pair(kw.lo, kw.hi), std::pair(w.kyougiWait.lo, w.kyougiWait.hi)) << w.level;
    }
}

TEST_F(CpuOpponentTest, AdjustmentActsOnlyWhenTheComputerHasFewerCardsLeft) {
    // d is the value AdjustCpuLevel arrives at. For 0 read, 1 against 25: -2400 / 101 = -23, times
    // -51 times 2 = 2346, over 100 = 23. For 100 read, 2 against 3: -100 / 1 = -100, times 49
    // times 2 = -9800, over 100 = -98.
    struct Case {
        int readCount, cpuCount, playerCount;
        int d;  // 0: no adjustment
    } cases[] = {
        {10, 25, 25, 0},  {70, 30, 20, 0},  // D ≥ 0
        {51, 10, 30, 1},                    // the middle of the game: d 0 becomes 1
        {50, 24, 25, 1},                    // small: 0 becomes 1
        {0, 1, 25, 23},                     // early: faster, less accurate
        {99, 1, 25, -1152},                 // near the end: much slower, much more accurate
        {100, 2, 3, -98},
    };
    CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
    for (const Case& c : cases) {
        for (int level = 1; level <= 5; ++level) {
            // AdjustCpuLevel takes its level from this field and not from an argument.
            cpu.m_nLevel = level;
            crt::srand(77);
            cpu.SetCpuLevel(level, c.cpuCount + c.playerCount);
            const int speed = cpu.m_nSpeed, accuracy = cpu.m_nAccuracy, wait = cpu.m_nDeadWait;
            // AdjustCpuLevel begins with the same SetCpuLevel call, so the same seed repeats the
            // draws just recorded and what is left over is the adjustment itself.
            crt::srand(77);
            cpu.AdjustCpuLevel(c.readCount, c.cpuCount, c.playerCount);
            auto nonZero = [](int v) { return v == 0 ? 1 : v; };
            // Repeats the rule that a correction cut to 0 counts as 1: with d = 1 and speed 75, 25
            // × 1 / 100 is 0, so speed still rises by 1.
            const int e = c.d == 0 ? 0 : nonZero((100 - speed) * c.d / 100);
            const int f = c.d == 0 ? 0 : nonZero((accuracy / 10) * c.d / 100);
            EXPECT_EQ(cpu.m_nSpeed, speed + e) << c.readCount << " level " << level;
            EXPECT_EQ(cpu.m_nAccuracy, accuracy - f) << c.readCount << " level " << level;
            EXPECT_EQ(cpu.m_nDeadWait, wait);
            EXPECT_EQ(cpu.m_nLevel, level);
        }
    }
    // Early on a computer that is behind becomes faster, near the end slower.
    cpu.m_nLevel = 3;
    crt::srand(8);
    // d is -1152 here. Level 3 draws speed 80 to 89, and the correction of -230 to -126 takes it
    // below 0, so the hand steps every 13 polls or slower; accuracy ends at 152 or more.
    cpu.AdjustCpuLevel(99, 1, 25);
    EXPECT_GT(cpu.m_nAccuracy, 100);
    EXPECT_GT(Percent(10, 100 - cpu.m_nSpeed), 10);
}

TEST_F(CpuOpponentTest, LayoutPutsAllCardsInThreeRowsWithEachGroupTogether) {
    std::set<int> keyColumns;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        int player[kSideCards], cpuDeal[kSideCards];
        Deal(seed, player, cpuDeal);
        field.Clear();
        field.PlacePlayerDeal(player);
        CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
        crt::srand(seed);
        // The level runs through 1 to 5 with the seed. It is set before the layout, which
        // memorises with the memory drawn here.
        cpu.SetCpuLevel(1 + seed % 5, 50);
        cpu.LayOutCpuCards(player, cpuDeal);
        // Gathered over all seeds, to show at the end that each of the four columns gets chosen.
        keyColumns.insert(cpu.m_nKeyColumn);

        std::set<int> onGrid;
        for (int r = 0; r < kFieldRows; ++r)
            for (int c = 0; c < kFieldCols; ++c)
                if (int p = field.Cell(SIDE_CPU, c, r)) {
                    // insert reports false for a poem already in the set, so a card placed twice
                    // fails here.
                    EXPECT_TRUE(onGrid.insert(p).second) << p;
                }
        // Equal sets mean that no card of the deal was lost and none was added.
        ASSERT_EQ(onGrid, std::set<int>(cpuDeal, cpuDeal + kSideCards)) << "seed " << seed;
        EXPECT_EQ(field.CountSide(SIDE_PLAYER), kSideCards);

        // A group's cards stand side by side in one row, in deal order.
        for (int key = 1; key < CCpuOpponent::kKeysPerSide; ++key) {
            const int row = CCpuOpponent::kKeysPerSide + key;
            int side = -1, c0 = -1, r0 = -1;
            for (int i = 0; i < cpu.m_aGroupCount[row]; ++i) {
                int c, r;
                ASSERT_TRUE(field.FindCard(cpu.m_aGroupBucket[row][i], &side, &c, &r));
                EXPECT_EQ(side, SIDE_CPU);
                EXPECT_EQ(PoemTable[cpu.m_aGroupBucket[row][i]].group[cpu.m_nKeyColumn], key);
                // The group's first card fixes the place; the card at index i must then lie i
                // columns further right in the same row, whichever end of the row the group was
                // put at.
                if (i == 0) {
                    c0 = c;
                    r0 = r;
                } else {
                    EXPECT_EQ(r, r0) << "seed " << seed << " key " << key;
                    EXPECT_EQ(c, c0 + i) << "seed " << seed << " key " << key;
                }
            }
        }
        // Every dealt card is in its own side's bucket row.
        int bucketed = 0;
        // A total equal to the deal shows that no card was turned away by the key range or by a
        // full bucket.
        for (int row = 0; row < CCpuOpponent::kBucketRows; ++row) bucketed += cpu.m_aGroupCount[row];
        EXPECT_EQ(bucketed, kDealtCards);
    }
    EXPECT_EQ(keyColumns.size(), 4u);
}

TEST_F(CpuOpponentTest, MemoryDecidesWhatIsMemorised) {
    int player[kSideCards], cpuDeal[kSideCards];
    Deal(4, player, cpuDeal);
    field.PlacePlayerDeal(player);
    CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
    // Needed for the buckets it fills, which the later calls to MemoriseCards read again.
    cpu.LayOutCpuCards(player, cpuDeal);

    cpu.m_nMemory = 100;  // all its own cards, half of the player's
    crt::srand(9);
    cpu.MemoriseCards();
    for (int p : cpuDeal) EXPECT_TRUE(cpu.IsMemorised(p)) << p;
    int players = 0;
    for (int p : player) players += cpu.IsMemorised(p);
    // Each of the player's cards has a chance of 50 percent, so the bounds are set wide around
    // half the deal.
    EXPECT_GT(players, 3);
    EXPECT_LT(players, 22);
    // 0 is the end mark of the list, and the search stops there before comparing.
    EXPECT_FALSE(cpu.IsMemorised(0));

    cpu.m_nMemory = 0;
    // The list is wiped at the start of each call, so nothing from the call with memory 100
    // survives.
    cpu.MemoriseCards();
    for (int p = 1; p <= 100; ++p) EXPECT_FALSE(cpu.IsMemorised(p));
}

// Two poems of one group in a key column, and a second group.
struct GroupPair {
    int column, key, a, b;
};
// Takes the first pair by number. The empty result has a = 0, which the caller can test for.
GroupPair FindGroupPair(int column) {
    for (int a = 1; a <= 100; ++a)
        for (int b = a + 1; b <= 100; ++b)
            if (PoemTable[a].group[column] == PoemTable[b].group[column]) return {column, PoemTable[a].group[column], a, b};
    return {};
}

TEST_F(CpuOpponentTest, FindCardInGroupAndACardSentAcross) {
    const GroupPair g = FindGroupPair(0);
    ASSERT_NE(g.a, 0);
    // Two more cards of the player's bucket row: one already taken, one on the field.
    int spare[2], n = 0;
    // Picks the two lowest poems outside the pair. Their real keys do not matter, because
    // FindCardInGroup goes by the buckets and does not look in PoemTable.
    for (int p = 1; n < 2; ++p)
        if (p != g.a && p != g.b) spare[n++] = p;
    const int taken = spare[0], other = spare[1];
    for (CpuRules rules : {CPU_GENPEI, CPU_KYOUGI}) {
        field.Clear();
        CCpuOpponent cpu(rules, &field, &hand);
        cpu.m_nKeyColumn = 0;
        const int cpuRow = CCpuOpponent::kKeysPerSide + g.key;
        // The buckets are filled by hand instead of by a layout, to fix the order in which the
        // cards are tried.
        cpu.m_aGroupCount[cpuRow] = 2;
        cpu.m_aGroupBucket[cpuRow][0] = g.a;  // sent across to the player
        cpu.m_aGroupBucket[cpuRow][1] = g.b;
        cpu.m_aGroupCount[g.key] = 2;
        cpu.m_aGroupBucket[g.key][0] = taken;
        cpu.m_aGroupBucket[g.key][1] = other;
        field.SetCell(SIDE_PLAYER, 4, 1, g.a);
        field.SetCell(SIDE_CPU, 6, 2, g.b);
        field.SetCell(SIDE_PLAYER, 8, 0, other);

        int col = -1, row = -1;
        // Index 0 holds g.a, which lies on the player's side. CPU_GENPEI goes on to g.b at index 1
        // of the same row; CPU_KYOUGI switches to the player's row and reads index 1 there, which
        // skips the taken card at index 0.
        const int found = cpu.FindCardInGroup(g.key, SIDE_CPU, &col, &row);
        if (rules == CPU_GENPEI) {
            // Passes over the card sent across and finds the next of its own.
            EXPECT_EQ(found, g.b);
            EXPECT_EQ(std::pair(col, row), std::pair(6, 2));
        } else {
            // Follows it over and goes on from the next place of the player's row.
            EXPECT_EQ(found, other);
            // Path rows 0 to 2 are the computer's and 3 to 5 the player's, so the player's row 0
            // is path row 3.
            EXPECT_EQ(std::pair(col, row), std::pair(8, 3));
        }
        // The player's side: the taken card is skipped.
        EXPECT_EQ(cpu.FindCardInGroup(g.key, SIDE_PLAYER, &col, &row), other);
        // Keys stop at 49, so 60 is refused before any bucket is read.
        EXPECT_EQ(cpu.FindCardInGroup(60, SIDE_CPU, &col, &row), 0);
        field.SetCell(SIDE_CPU, 6, 2, 0);
        // With g.b gone the computer's own row has nothing left to offer, but the way across to
        // the other card is still open under CPU_KYOUGI.
        EXPECT_EQ(cpu.FindCardInGroup(g.key, SIDE_CPU, &col, &row), rules == CPU_GENPEI ? 0 : other);
    }
}

// Poems whose lower verses in kana share 2, 1 and 0 leading kana with poem r.
std::map<int, int> KanaPartners(int r) {
    std::map<int, int> partner;
    CString base;
    base.LoadString(999 + r);
    for (int p = 1; p <= 100; ++p) {
        if (p == r) continue;
        CString s;
        s.LoadString(999 + p);
        int shared = 0;
        while (shared < 2 && std::memcmp((const char*)s + 2 * shared, (const char*)base + 2 * shared, 2) == 0)
            ++shared;
        // emplace leaves an existing entry alone, so the lowest poem number is kept for each count
        // of 0, 1 or 2.
        partner.emplace(shared, p);
    }
    return partner;
}

TEST_F(CpuOpponentTest, TheCheckIsTakenInByALowerVerseThatOpensAlike) {
    int read = 0;
    std::map<int, int> partner;
    // The loop ends once a poem has a partner for all three counts; read is set in the body, so it
    // still names that poem afterwards.
    for (int r = 1; r <= 100 && partner.size() < 3; ++r) {
        partner = KanaPartners(r);
        read = r;
    }
    ASSERT_EQ(partner.size(), 3u) << "no poem has partners sharing 0, 1 and 2 kana";
    // At accuracy 0 every draw fails, so any shared kana leads to a wrong claim, while with none
    // shared no draw is made and the hand scans on. At 100 the first draw succeeds and the mistake
    // cannot happen.
    struct Case {
        int shared, accuracy, state;
    } cases[] = {
        {2, 0, CPU_CLAIM}, {1, 0, CPU_CLAIM}, {0, 0, CPU_SCAN}, {2, 100, CPU_SCAN}, {1, 100, CPU_SCAN},
    };
    for (const Case& c : cases) {
        field.Clear();
        field.SetCell(SIDE_CPU, 0, 0, read);
        const int target = partner[c.shared];
        field.SetCell(SIDE_CPU, 1, 0, target);
        CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
        AtStartValues(cpu);
        // Set after AtStartValues, which would put accuracy back to 90 and the state back to
        // CPU_GUESS.
        cpu.m_nAccuracy = c.accuracy;
        cpu.m_nCpuState = CPU_CHECK;
        cpu.m_nCpuTarget = target;
        hand.shown.clear();
        EXPECT_EQ(cpu.Poll(kCardWait, read, 20), 0);
        EXPECT_EQ(cpu.m_nCpuState, c.state) << "shared " << c.shared << " accuracy " << c.accuracy;
        ASSERT_EQ(hand.shown.size(), 1u);
        EXPECT_EQ(hand.shown[0], std::pair(target, BOOL(TRUE)));
        if (c.state == CPU_CLAIM) {
            // This poll moves the hand from CPU_CLAIM to CPU_CLAIMED; the next one hands the claim
            // over.
            EXPECT_EQ(cpu.Poll(kCardWait, read, 20), 0);
            EXPECT_EQ(cpu.Poll(kCardWait, read, 20), -target) << "the wrong card is claimed";
            EXPECT_EQ(cpu.m_nCpuState, CPU_SCAN);
        }
    }
    // The card read itself: a sure hand claims it at once, an unsure one looks on.
    for (int accuracy : {100, 0}) {
        CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
        AtStartValues(cpu);
        cpu.m_nAccuracy = accuracy;
        cpu.m_nCpuState = CPU_CHECK;
        cpu.m_nCpuTarget = read;
        hand.shown.clear();
        cpu.Poll(kCardWait, read, 20);
        EXPECT_EQ(cpu.m_nCpuState, accuracy ? CPU_CLAIM : CPU_SCAN);
        // A successful draw returns before ShowHand is reached, so the log stays empty.
        EXPECT_EQ(hand.shown.size(), accuracy ? 0u : 1u);
    }
}

TEST_F(CpuOpponentTest, AMemorisedPoemIsClaimedAfterExactlyItsCountdown) {
    int player[kSideCards], cpuDeal[kSideCards];
    Deal(21, player, cpuDeal);
    field.PlacePlayerDeal(player);
    CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
    crt::srand(21);
    cpu.LayOutCpuCards(player, cpuDeal);
    const int read = cpuDeal[3];
    // The layout has memorised cards of its own; wiping them leaves the card read as the one
    // entry.
    std::fill(cpu.m_aMemorised, cpu.m_aMemorised + 100, 0);
    cpu.m_aMemorised[0] = read;
    AtStartValues(cpu);

    // Outside the card wait, or with no reading, the hand only counts.
    EXPECT_EQ(cpu.Poll(0x800, read, 50), 0);
    EXPECT_EQ(cpu.Poll(kCardWait, 0, 50), 0);
    EXPECT_EQ(cpu.m_nCpuState, CPU_GUESS);
    // The two polls above still moved the tick and took the countdown to -2, so the hand is
    // cleared before the exact count starts.
    cpu.SetCpuLevel(0, 50);

    EXPECT_EQ(cpu.Poll(kCardWait, read, 50), 0);  // the guess
    EXPECT_EQ(cpu.m_nCpuState, CPU_CLAIM);
    const int countdown = cpu.m_nCpuCountdown;
    const int k = PoemTable[read].kimarijiLength;
    // 50 cards is not few, so the pause is a draw of 10 to 19 times the length.
    EXPECT_GE(countdown, 10 * k);
    EXPECT_LE(countdown, 19 * k);
    // After countdown - 1 polls the counter stands at 1, which still holds the hand back; the poll
    // that follows brings it to 0 and may step.
    for (int i = 1; i < countdown; ++i) ASSERT_EQ(cpu.Poll(kCardWait, read, 50), 0);
    EXPECT_EQ(cpu.m_nCpuState, CPU_CLAIM);
    EXPECT_EQ(cpu.Poll(kCardWait, read, 50), 0);  // the claim step
    EXPECT_EQ(cpu.m_nCpuState, CPU_CLAIMED);
    EXPECT_EQ(cpu.Poll(kCardWait, read, 50), -read);
    EXPECT_TRUE(hand.shown.empty()) << "a memorised card is claimed without looking";
}

TEST_F(CpuOpponentTest, WithFewCardsTheFirstPauseIsShort) {
    field.SetCell(SIDE_CPU, 3, 1, 42);
    field.SetCell(SIDE_PLAYER, 3, 1, 43);
    for (unsigned seed = 1; seed <= 50; ++seed) {
        CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
        AtStartValues(cpu);
        crt::srand(seed);
        // The buckets are empty, so the guess falls back to a random card of the computer's side,
        // where 42 is the only one. Two cards on the field are under the limit of ten, which
        // selects the short pause.
        cpu.Poll(kCardWait, 42, 2);
        EXPECT_EQ(cpu.m_nCpuState, CPU_CHECK);
        EXPECT_GE(cpu.m_nCpuCountdown, 1);
        EXPECT_LE(cpu.m_nCpuCountdown, 20);
    }
}

TEST_F(CpuOpponentTest, TheScanEndsOnTheOnlyCardAndIsBoundedOnAnEmptyField) {
    // Nothing on the computer's side and no group: no first target, no step.
    CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
    AtStartValues(cpu);
    // Without a target Step returns early and the state stays CPU_GUESS, so the next poll tries
    // again.
    EXPECT_EQ(cpu.Poll(kCardWait, 5, 0), 0);
    EXPECT_EQ(cpu.m_nCpuState, CPU_GUESS);

    // An empty field: the scan gives up after one round of the path.
    cpu.m_nCpuState = CPU_SCAN;
    cpu.m_nCpuScanPos = 27;
    EXPECT_EQ(cpu.Poll(kCardWait, 5, 0), 0);
    EXPECT_EQ(cpu.m_nCpuState, CPU_SCAN);

    // One card: wherever the hand is and whichever way it goes, it lands on it.
    field.SetCell(SIDE_PLAYER, 9, 2, 77);
    // 0 and 27 are left ends, where the direction may also turn at random; 80 closes the third
    // path row, and 161 is the last place, where a step forward wraps round to 0.
    for (int pos : {0, 27, 80, 161})
        for (int dir : {1, -1}) {
            cpu.m_nCpuState = CPU_SCAN;
            cpu.m_nCpuScanPos = pos;
            cpu.m_nCpuScanDir = dir;
            // With no old target, Scan has no card to untint.
            cpu.m_nCpuTarget = 0;
            cpu.Poll(kCardWait, 5, 1);
            EXPECT_EQ(cpu.m_nCpuState, CPU_CHECK);
            EXPECT_EQ(cpu.m_nCpuTarget, 77);
            // Compared by cell and not by place, since column 9 of the last path row is met at
            // place 144 going out and 152 coming back.
            EXPECT_EQ(CpuScanPath[cpu.m_nCpuScanPos], 14 * 5 + 9);
        }
}

TEST_F(CpuOpponentTest, AGuessGoesForTheGroupOrElseARandomOwnCard) {
    const GroupPair g = FindGroupPair(2);
    CCpuOpponent cpu(CPU_GENPEI, &field, &hand);
    cpu.m_nKeyColumn = 2;
    // Only the player's row is filled, so the search of the computer's side finds nothing and the
    // guess has to come from the other side.
    cpu.m_aGroupCount[g.key] = 1;
    cpu.m_aGroupBucket[g.key][0] = g.b;
    field.SetCell(SIDE_PLAYER, 2, 2, g.b);
    // The computer's one card is kept out of the pair, so the two ways of guessing give different
    // poems.
    field.SetCell(SIDE_CPU, 11, 0, 60 == g.a || 60 == g.b ? 61 : 60);
    cpu.m_nAccuracy = 100;
    int k = 0, col = -1, row = -1;
    EXPECT_EQ(cpu.GuessCardPosition(g.a, &k, &col, &row), g.b);
    EXPECT_EQ(k, PoemTable[g.a].kimarijiLength);
    // Row 2 on the player's side is path row 3 + 2 = 5.
    EXPECT_EQ(std::pair(col, row), std::pair(2, 5));
    // The group's card is still found but the draw refuses it, which leaves the random choice from
    // the computer's side.
    cpu.m_nAccuracy = 0;
    EXPECT_EQ(cpu.GuessCardPosition(g.a, &k, &col, &row), field.Cell(SIDE_CPU, 11, 0));
    EXPECT_EQ(std::pair(col, row), std::pair(11, 0));
    EXPECT_EQ(cpu.GuessCardPosition(0, &k, &col, &row), 0);
}

}  // namespace
