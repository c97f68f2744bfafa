/*
 * Checks the rankings in memory and on disk: the rank of a new result, the shared places, the text
 * of the lines and the exact bytes of the file. Most cases build a byte image by hand and load it
 * with FromBytes, so they start from a known order without using Insert to make it. The disk cases
 * work in a test folder and compare whole file contents, which also pins the layout.
 */
#include "game/ScoreFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/TestFolder.h"

namespace {

const int kNow = 1700000000;

// A table of one game filled from (player, opponent) pairs, all with the same time.
CScoreFile WithRecords(int gameId, const std::vector<std::pair<int, int>>& pairs) {
    std::vector<BYTE> bytes(CScoreFile::kFileBytes, 0);
    // The id must have a table: for any other TableIndex gives -1, and the pointer would lie
    // before the buffer.
    BYTE* table = bytes.data() + CScoreFile::TableIndex(gameId) * CScoreFile::kRecords * CScoreFile::kRecordBytes;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The stored time is 1000 seconds older than kNow, so a new record can be told from an old
        // one with the same counts.
        int values[3] = {kNow - 1000, pairs[i].first, pairs[i].second};
        for (int v = 0; v < 3; ++v)
            for (int b = 0; b < 4; ++b)
                table[i * 12 + v * 4 + b] = static_cast<BYTE>(static_cast<unsigned>(values[v]) >> (8 * b));
    }
    CScoreFile file;
    file.FromBytes(bytes.data(), static_cast<int>(bytes.size()));
    return file;
}

// Each case gives the records already there, the new result and the index expected for it. In the
// loss, 7 against 3 with fewer better, the result ranks as (3, 7): it passes (1, 9) and goes
// before (6, 4), at index 1.
TEST(ScoreFileTest, NewResultsGoWhereTheirGameRanksThem) {
    struct Case {
        const char* what;
        int gameId;
        std::vector<std::pair<int, int>> stored;
        BOOL won;
        int player, opponent;
        int index;
    } cases[] = {
        {"first game", 20, {}, TRUE, 2, 9, 0},
        {"more taken is better", 30, {{10, 4}, {8, 6}}, TRUE, 9, 5, 1},
        {"equal result, the newer first", 20, {{0, 5}}, TRUE, 0, 5, 0},
        {"fewer left is better", 20, {{1, 9}, {4, 6}}, TRUE, 3, 8, 1},
        {"a loss ranks by the opponent's side", 40, {{1, 9}, {6, 4}}, FALSE, 7, 3, 1},
        {"below every record, in the first empty one", 50, {{20, 1}, {15, 6}}, TRUE, 12, 9, 2},
        {"a draw of ちらし取り", 30, {{12, 2}, {7, 7}, {5, 9}}, TRUE, 7, 7, 1},
    };
    for (const Case& c : cases) {
        CScoreFile file = WithRecords(c.gameId, c.stored);
        EXPECT_EQ(c.index, file.Insert(c.gameId, c.won, c.player, c.opponent, kNow)) << c.what;
        const ScoreRecord* table = file.Table(c.gameId);
        // In the case of the equal result only the time shows that the newer record took index 0.
        EXPECT_EQ(kNow, table[c.index].nTime) << c.what;
        EXPECT_EQ(c.player, table[c.index].nPlayer) << c.what;
        EXPECT_EQ(c.opponent, table[c.index].nOpponent) << c.what;
        EXPECT_EQ(static_cast<int>(c.stored.size()) + 1, file.UsedCount(c.gameId)) << c.what;
        // The records after it moved down in order.
        for (size_t i = c.index; i < c.stored.size(); ++i) {
            EXPECT_EQ(c.stored[i].first, table[i + 1].nPlayer) << c.what;
            EXPECT_EQ(c.stored[i].second, table[i + 1].nOpponent) << c.what;
        }
        // No other table changes.
        for (int other : {20, 30, 40, 50})
            if (other != c.gameId) {
                EXPECT_EQ(0, file.UsedCount(other)) << c.what;
            }
    }
}

TEST(ScoreFileTest, AFullTableDropsItsLastRecordOrRefusesAWorseResult) {
    std::vector<std::pair<int, int>> full(CScoreFile::kRecords, {0, 10});
    // All records are (0, 10) except the last, so a result can be worse than all, better than the
    // last alone, or equal to the first.
    full[999] = {5, 5};
    CScoreFile file = WithRecords(20, full);
    // 6 is worse than the better side of each record, (5, 5) included, so the search runs through
    // the full table and finds no place.
    EXPECT_EQ(-1, file.Insert(20, TRUE, 6, 4, kNow));  // worse than all: not stored
    EXPECT_EQ(5, file.Table(20)[999].nPlayer);

    EXPECT_EQ(999, file.Insert(20, TRUE, 4, 6, kNow));  // better than the last only
    EXPECT_EQ(4, file.Table(20)[999].nPlayer);
    // The tie goes to index 0 and pushes the other 999 down; what now stands last is one of the
    // old (0, 10) records.
    EXPECT_EQ(0, file.Insert(20, TRUE, 0, 10, kNow));  // equal to the first: first
    EXPECT_EQ(kNow, file.Table(20)[0].nTime);
    EXPECT_EQ(0, file.Table(20)[999].nPlayer);  // (4, 6) dropped out
    EXPECT_EQ(CScoreFile::kRecords, file.UsedCount(20));

    EXPECT_EQ(-1, file.Insert(60, TRUE, 1, 1, kNow));
    EXPECT_EQ(nullptr, file.Table(60));
}

TEST(ScoreFileTest, EqualPairsShareAPlaceInEitherOrder) {
    CScoreFile file = WithRecords(30, {{7, 3}, {3, 7}, {3, 3}, {6, 4}, {6, 4}, {5, 1}});
    // (3, 3) counts as place 1, since 3 is one of the two counts of (7, 3). The next place is 2
    // and not 4: places rise by one per group, not by the records above.
    int expected[] = {1, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], file.PlaceOf(30, i)) << i;
}

TEST(ScoreFileTest, LinesCarryPlaceResultCountsAndDate) {
    CScoreFile file;
    file.Insert(20, TRUE, 2, 9, kNow);
    file.Insert(30, TRUE, 4, 4, kNow);
    file.Insert(50, FALSE, 3, 12, kNow);
    time_t t = kNow;
    struct tm local;
    localtime_r(&t, &local);
    char date[16];
    // The expected date is made in local time, as FormatLine makes it, so the test holds in any
    // time zone.
    strftime(date, sizeof date, "%Y/%m/%d", &local);
    EXPECT_EQ(std::string("   1位 勝ち    2枚    9枚   日付 ") + date, file.FormatLine(20, 0).str());
    EXPECT_EQ(std::string("   1位 引分    4枚    4枚   日付 ") + date, file.FormatLine(30, 0).str());
    EXPECT_EQ(std::string("   1位 負け    3枚   12枚   日付 ") + date, file.FormatLine(50, 0).str());
    // The same counts (1, 2) win in game 40, where fewer is better, and lose in game 30.
    EXPECT_EQ("勝ち", CScoreFile::ResultWord(40, 1, 2).str());
    EXPECT_EQ("負け", CScoreFile::ResultWord(30, 1, 2).str());
}

TEST(ScoreFileTest, TheBoardListsAroundALowPlaceAndNamesIt) {
    // Twelve results of ちらし取り, two pairs of them equal in either order.
    CScoreFile file = WithRecords(30, {{20, 1}, {19, 2}, {2, 19}, {18, 3}, {17, 4}, {16, 5}, {15, 6}, {6, 15},
                                       {14, 7}, {13, 8}, {12, 9}, {11, 10}});
    // (11, 9) stays below (12, 9) but goes before (11, 10), because the opponent took fewer at the
    // same 11. That gives index 11, yet place 10, as two pairs above share their places.
    int stored = file.Insert(30, TRUE, 11, 9, kNow);
    ASSERT_EQ(11, stored);
    EXPECT_EQ(6, CScoreFile::FirstListed(stored));
    EXPECT_EQ("第 10 位", file.Headline(30, stored).str());
    EXPECT_EQ(10, file.PlaceOf(30, stored));
    EXPECT_EQ(11, file.PlaceOf(30, 12));
    // Near the top the list starts at the first record and a picture stands for the place.
    for (int w : {-1, 0, 5, 9}) {
        EXPECT_EQ(0, CScoreFile::FirstListed(w)) << w;
        EXPECT_TRUE(file.Headline(30, w).IsEmpty()) << w;
    }
}

class ScoreFileDiskTest : public TestFolder {};

TEST_F(ScoreFileDiskTest, TheFirstGameCreatesTheWholeFile) {
    CScoreFile file;
    file.Read(Win("Score.dat"));
    EXPECT_EQ(0, file.Insert(20, TRUE, 2, 9, kNow));
    ASSERT_TRUE(file.Write(Win("Score.dat")));
    std::string bytes = Get("Score.dat");
    ASSERT_EQ(48000u, bytes.size());
    // kNow, 2 and 9 as three little-endian numbers. The length is passed because the zero bytes
    // would otherwise end the string early.
    std::string first("\x00\xF1\x53\x65\x02\x00\x00\x00\x09\x00\x00\x00", 12);
    EXPECT_EQ(first, bytes.substr(0, 12));
    EXPECT_EQ(std::string(48000 - 12, '\0'), bytes.substr(12));
    EXPECT_EQ(1u, EntryCount());  // no temporary left behind
}

TEST_F(ScoreFileDiskTest, ShortLongAndOddFilesReadAsFarAsTheyGo) {
    // Table 1 (ちらし取り) starts at 12000. A file cut inside its second record.
    std::string bytes(12000, '\0');
    bytes += std::string("\x01\x00\x00\x00\x0A\x00\x00\x00\x04\x00\x00\x00", 12);
    // Five bytes of the second record: the time 2 and the lowest byte of the player's count 8. The
    // missing bytes read as zero, so the count is still 8 and the opponent's 0.
    bytes += std::string("\x02\x00\x00\x00\x08", 5);
    Put("Score.dat", bytes);
    CScoreFile file;
    file.Read(Win("Score.dat"));
    EXPECT_EQ(2, file.UsedCount(30));
    EXPECT_EQ(8, file.Table(30)[1].nPlayer);
    EXPECT_EQ(0, file.Table(30)[1].nOpponent);
    EXPECT_EQ(0, file.UsedCount(20));

    // Longer than 48000: the rest is ignored; nonsense values are only data.
    std::string longer(48000, '\xFF');
    longer += std::string(100, '\x01');
    Put("Score.dat", longer);
    file.Read(Win("Score.dat"));
    // Each number reads as -1. That is not the zero time that ends a table, so all 1000 records
    // count as used, and as all pairs are equal they share place 1.
    EXPECT_EQ(CScoreFile::kRecords, file.UsedCount(50));
    EXPECT_EQ(-1, file.Table(50)[999].nTime);
    EXPECT_FALSE(file.FormatLine(50, 999).IsEmpty());
    EXPECT_EQ(1, file.PlaceOf(50, 999));
    // Rewriting gives exactly 48000 bytes again.
    ASSERT_TRUE(file.Write(Win("Score.dat")));
    // The 100 extra bytes are gone, and the negative values come back bit for bit.
    EXPECT_EQ(std::string(48000, '\xFF'), Get("Score.dat"));

    // A missing file and an unknown folder read as empty tables.
    file.Read(Win("none.dat"));
    // The failed read must also have emptied the 1000 records left from the file before.
    EXPECT_EQ(0, file.UsedCount(50));
    EXPECT_FALSE(file.Write(CString()));
}

}  // namespace
