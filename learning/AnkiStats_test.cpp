/*
 * Checks the statistics from the single record up to whole files, and the random choices built on
 * them. The file tests write chosen bytes into a folder from the TestFolder fixture, load them,
 * and compare both the resulting table and the bytes left on disk. The tests of random choices
 * seed crt::rand() first, so that a failure repeats. Tables are compared through their encoded
 * bytes rather than field by field.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "learning/AnkiStats.h"
#include "platform/crt/Crt.h"
#include "platform/files/TestFolder.h"

namespace {

// Encodes a table to its file bytes, which serve both as file content to damage and as a value
// that EXPECT_EQ can compare.
std::string Image(const StatTable& t) {
    unsigned char bytes[kScoreFileBytes];
    EncodeStats(t, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

StatTable Fresh() {
    StatTable t;
    ResetStats(t);
    return t;
}

// Covers both directions, the first answer and the rounding: 65 halves to 32, not 32.5.
TEST(UpdateStat, MovesHalfWay) {
    struct Case {
        StatRecord before;
        bool right;
        StatRecord after;
    } cases[] = {
        {{1, 30, 4}, true, {1, 65, 5}},
        {{1, 65, 5}, false, {1, 32, 6}},
        {{1, 0, 0}, true, {1, 100, 1}},
        {{1, 0, 0}, false, {1, 0, 1}},
        {{1, 100, INT_MAX}, true, {1, 100, INT_MAX}},  // the count stops at its top
    };
    for (const Case& c : cases) {
        StatRecord r = c.before;
        UpdateStat(r, c.right);
        EXPECT_EQ(c.after.rate, r.rate);
        EXPECT_EQ(c.after.count, r.count);
    }
    EXPECT_EQ(-1, CompareStatRate({1, INT_MIN, 0}, {1, INT_MAX, 0}));  // no overflow
    EXPECT_EQ(1, CompareStatRate({1, INT_MAX, 0}, {1, INT_MIN, 0}));
    EXPECT_EQ(0, CompareStatRate({1, 5, 0}, {2, 5, 9}));
}

class ScoreFile : public TestFolder {};

TEST_F(ScoreFile, BadFilesAreNeverReadNorChanged) {
    StatTable valid = Fresh();
    // A marker away from the patched records: its rate of 50 shows that a loaded table came from
    // the file and not from a reset.
    valid.rec[3][9] = StatRecord{10, 50, 3};
    const std::string good = Image(valid);
    // Overwrites one 4-byte field: 12 bytes a record, 100 records a test, with fields 0, 1, 2
    // being poem, rate and count. For example, patched(2, 5, 0, 7) writes at 12 * 205 = 2460,
    // where poem 6 belongs.
    auto patched = [&](int k, int n, int field, int32_t v) {
        std::string s = good;
        std::memcpy(&s[12 * (100 * k + n) + 4 * field], &v, 4);
        return s;
    };
    std::string random(kScoreFileBytes, '\0');
    crt::srand(7);
    for (char& c : random) c = static_cast<char>(crt::rand());
    struct Case {
        const char* what;
        std::string bytes;
        StatsLoad expected;
    } cases[] = {
        {"empty", "", STATS_INVALID},
        {"7199", good.substr(0, 7199), STATS_INVALID},
        {"7200", good, STATS_LOADED},
        {"7201", good + "x", STATS_LOADED},
        {"random", random, STATS_INVALID},
        {"poem", patched(2, 5, 0, 7), STATS_INVALID},
        {"rate 101", patched(0, 0, 1, 101), STATS_INVALID},
        {"rate -1", patched(5, 99, 1, -1), STATS_INVALID},
        {"rate INT_MIN", patched(1, 1, 1, INT_MIN), STATS_INVALID},
        {"count INT_MAX", patched(1, 1, 2, INT_MAX), STATS_LOADED},
        {"count -1", patched(1, 1, 2, -1), STATS_INVALID},
        {"document", std::string(10240, 'a'), STATS_INVALID},
    };
    for (const Case& c : cases) {
        Put("s.dat", c.bytes);
        StatTable t;
        EXPECT_EQ(c.expected, LoadStatsFile(Win("s.dat"), t)) << c.what;
        if (c.expected == STATS_LOADED)
            EXPECT_EQ(50, t.rec[3][9].rate) << c.what;
        else
            EXPECT_EQ(Image(Fresh()), Image(t)) << c.what;
        // Loading must leave the file as it was, whether it was accepted or refused.
        EXPECT_EQ(c.bytes, Get("s.dat")) << c.what;
    }
}

TEST_F(ScoreFile, PathsThatAreNoFile) {
    MakeFolder("folder");
    ASSERT_EQ(0, mkfifo(Native("fifo").c_str(), 0600));  // opened blocking, this would hang
    StatTable t;
    EXPECT_EQ(STATS_MISSING, LoadStatsFile(Win("none.dat"), t));
    EXPECT_EQ(STATS_INVALID, LoadStatsFile(Win("folder"), t));
    EXPECT_EQ(STATS_INVALID, LoadStatsFile(Win("fifo"), t));
    EXPECT_EQ(STATS_INVALID, LoadStatsFile("\\dev\\zero", t));
    EXPECT_EQ(STATS_INVALID, LoadStatsFile("", t));
    EXPECT_FALSE(ScoreFileUsable(Win("folder")));
    EXPECT_TRUE(ScoreFileUsable(Win("none.dat")));
    // The same table went through all the calls above, and after the last refusal it must equal a
    // reset one.
    EXPECT_EQ(Image(Fresh()), Image(t));
}

TEST_F(ScoreFile, SavedTableReadsBack) {
    StatTable t = Fresh();
    // The last record of the table, so an error in the size or the offsets shows up here.
    t.rec[5][99] = StatRecord{100, 12, 34};
    ASSERT_TRUE(SaveStatsFile(Win("s.dat"), t));
    EXPECT_EQ(static_cast<size_t>(kScoreFileBytes), Get("s.dat").size());
    // Little-endian on disk: record [5][99] starts at 12 * 599.
    EXPECT_EQ(std::string("\x64\0\0\0\x0c\0\0\0\x22\0\0\0", 12), Get("s.dat").substr(12 * 599));
    StatTable back;
    EXPECT_EQ(STATS_LOADED, LoadStatsFile(Win("s.dat"), back));
    EXPECT_EQ(Image(t), Image(back));
    MakeFolder("ro");
    chmod(Native("ro").c_str(), 0500);
    // Root may write in spite of the folder's mode, so the failure can be expected of other users
    // alone.
    if (geteuid() != 0) {
        EXPECT_FALSE(SaveStatsFile(Win("ro\\s.dat"), t));
    }
    chmod(Native("ro").c_str(), 0700);
}

TEST(BuildQuestionOrder, InOrderAsksTheRange) {
    int q[100] = {};
    BuildQuestionOrder(0, 6, 95, Fresh(), q);
    // The range ends exactly at poem 100, the highest number.
    EXPECT_EQ((std::vector<int>{95, 96, 97, 98, 99, 100}), std::vector<int>(q, q + 6));
}

TEST(BuildQuestionOrder, TheWeakPoemsAlwaysComeBack) {
    StatTable t = Fresh();
    const std::set<int> weak = {3, 14, 25, 36, 47, 58, 69, 70, 81, 92};
    // Index n holds poem n + 1. Ten poems have rate 0, exactly the half of 20 questions that is
    // taken from the lowest rates.
    for (int n = 0; n < 100; ++n) t.rec[4][n].rate = weak.count(n + 1) ? 0 : 100;
    crt::srand(11);
    for (int round = 0; round < 50; ++round) {
        int q[100] = {};
        BuildQuestionOrder(4, 20, 1, t, q);
        std::set<int> asked(q, q + 20);
        // A set drops duplicates, so a size of 20 proves that no poem was asked twice.
        EXPECT_EQ(20u, asked.size());
        for (int p : weak) EXPECT_TRUE(asked.count(p)) << p;
        for (int p : asked) EXPECT_TRUE(p >= 1 && p <= 100);
    }
}

TEST(ChooseOptions, ThreeDistinctNearOptions) {
    crt::srand(3);
    int at[3] = {};
    // Each of the 100 poems is the question 30 times.
    for (int i = 0; i < 3000; ++i) {
        const int poem = 1 + i % 100;
        int o[3];
        ChooseOptions(poem, o);
        int right = -1;
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(o[k] >= 1 && o[k] <= 100);
            if (o[k] == poem) right = k;
        }
        ASSERT_GE(right, 0);
        ++at[right];
        EXPECT_TRUE(o[0] != o[1] && o[1] != o[2] && o[0] != o[2]);
        // けふを and けふこ share their first two kana.
        if (poem == 54) {
            EXPECT_TRUE(o[0] == 61 || o[1] == 61 || o[2] == 61);
        }
        if (poem == 61) {
            EXPECT_TRUE(o[0] == 54 || o[1] == 54 || o[2] == 54);
        }
    }
    // The right option should land in each place about 1000 times out of 3000; the spread of such
    // a count is near 26, so 100 leaves ample room.
    for (int n : at) EXPECT_NEAR(1000, n, 100);
}

TEST(ChoiceKey, WeighsTheSecondKanaFirst) {
    // Unsigned: every kana's first byte is 0x82, which a signed int would overflow.
    EXPECT_GT(ChoiceKey(1), 0x80000000u);
    // The shift drops the first kana's bytes and leaves the second kana's for comparison.
    EXPECT_EQ(ChoiceKey(54) >> 16, ChoiceKey(61) >> 16);
}

}  // namespace
