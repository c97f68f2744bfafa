/*
 * Checks the deck's arithmetic and array state without a window, then what it stores about
 * finished plays. The deck tests use a deck on a null host and read its public array and counters
 * directly; the shuffle test seeds the generator before each run so that two runs can be compared.
 * The play-record tests let the deck write and then read the registry value back by a separate
 * path, so they judge the stored bytes and not the deck's memory.
 */
#include "game/CardDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/PlayRecord.h"
#include "platform/crt/Crt.h"
#include "platform/registry/TestConfigHome.h"
#include "util/Binary.h"
#include "util/Registry.h"

namespace {

// A deck without a scene: drawing does nothing, the deck and counters work.
class BareDeck : public CCardDeck {
public:
    BareDeck() : CCardDeck(nullptr, 224, 0, 226, 100, 140) {}
    // Stops the reader while the derived object is still whole; the base destructor runs only
    // after this body.
    ~BareDeck() override { StopReader(); }
};

// Copies 101 entries by default, so the terminator behind the 100 cards takes part in comparisons
// too.
std::vector<int> Deck(const CCardDeck& deck, int n = 101) { return std::vector<int>(deck.m_aDeck, deck.m_aDeck + n); }

TEST(CardDeckTest, ResetGivesTheOrderedDeckAndZeroCounters) {
    BareDeck deck;
    // The counters and one slot are spoiled first, so a reset that left them alone would fail.
    deck.m_nPlayerCount = 4;
    deck.m_nOpponentCount = 9;
    deck.m_aDeck[3] = 77;
    deck.ResetGame();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(i + 1, deck.m_aDeck[i]);
    EXPECT_EQ(0, deck.m_nPlayerCount);
    EXPECT_EQ(0, deck.m_nOpponentCount);
    EXPECT_EQ(-1, deck.IndexOf(0));
    EXPECT_EQ(-1, deck.IndexOf(101));
    EXPECT_EQ(0, deck.IndexOf(1));
    EXPECT_EQ(99, deck.IndexOf(100));
}

TEST(CardDeckTest, ShufflesArePermutationsDrivenByTheThreadsGenerator) {
    BareDeck deck;
    crt::srand(1);
    deck.ResetAndShuffle();
    std::vector<int> first = Deck(deck);
    EXPECT_EQ(0, first[100]);  // the terminator
    std::vector<int> sorted(first.begin(), first.begin() + 100);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 100; ++i) ASSERT_EQ(i + 1, sorted[i]);
    // The sorted check would also pass on a deck never shuffled, so the first ten cards must have
    // left their order.
    EXPECT_NE(std::vector<int>(first.begin(), first.begin() + 10), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The same seed gives the same deck: two draws per swap, 10000 swaps.
    crt::srand(1);
    deck.ResetAndShuffle();
    EXPECT_EQ(first, Deck(deck));
    crt::srand(1);
    for (int i = 0; i < 20000; ++i) crt::rand();
    int next = crt::rand();
    crt::srand(1);
    deck.ResetAndShuffle();
    EXPECT_EQ(next, crt::rand());

    // A range shuffle touches only its own stretch; count 0 means 100.
    std::vector<int> values(120);
    for (int i = 0; i < 120; ++i) values[i] = i;
    CCardDeck::ShuffleRange(values.data(), 10, 5);
    for (int i = 0; i < 120; ++i)
        if (i < 10 || i >= 15) {
            EXPECT_EQ(i, values[i]) << i;
        }
    std::vector<int> part(values.begin() + 10, values.begin() + 15);
    std::sort(part.begin(), part.end());
    EXPECT_EQ(std::vector<int>({10, 11, 12, 13, 14}), part);
    // Count 0 takes 100 entries from index 20, exactly the rest of the 120. Slots 10 to 14 are
    // passed over below because the first shuffle has already mixed them.
    CCardDeck::ShuffleRange(values.data(), 20, 0);
    for (int i = 0; i < 20; ++i)
        if (i < 10 || i >= 15) {
            EXPECT_EQ(i, values[i]) << i;
        }
    std::vector<int> whole(values.begin() + 20, values.end());
    std::sort(whole.begin(), whole.end());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(20 + i, whole[i]);
}

TEST(CardDeckTest, CopyDeckTakesAStretchAndZeroMeansAll) {
    BareDeck deck;
    int out[101] = {};
    deck.CopyDeck(out, 95, 5);
    EXPECT_EQ((std::vector<int>{96, 97, 98, 99, 100}), std::vector<int>(out, out + 5));
    deck.CopyDeck(out, 0, 0);
    EXPECT_EQ(std::vector<int>(deck.m_aDeck, deck.m_aDeck + 100), std::vector<int>(out, out + 100));
}

TEST(CardDeckTest, NumbersBecomeFullWidthCharacters) {
    // The width is a minimum that counts the minus sign: -7 at width 3 gives the sign, a zero and
    // 7, while 1234 at width 2 keeps its four digits.
    struct Case {
        int value, width;
        const char* text;
    } cases[] = {
        {5, 2, "０５"}, {-3, 0, "－３"}, {0, 0, "０"}, {25, 0, "２５"}, {1234, 2, "１２３４"}, {-7, 3, "－０７"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(c.text), CCardDeck::FormatFullWidth(c.value, c.width).str()) << c.value;
}

TEST(CardDeckTest, FannedCardsStepWithinTheStrip) {
    // The room beside one card is shared among the gaps: (300 - 100) / 19 gives 10. A lone card
    // has no gap, and two cards in 900 stop at 104 instead of 800.
    struct Case {
        int count, width, cardWidth, step;
    } cases[] = {{20, 300, 100, 10}, {1, 300, 100, 0}, {2, 900, 100, 104}, {3, 300, 100, 100}};
    for (const Case& c : cases) EXPECT_EQ(c.step, CCardDeck::FanStep(c.count, c.width, c.cardWidth)) << c.count;
}

class PlayResultTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_config.Ok()); }
    // False covers both an absent value and one that Decode rejects.
    static bool Stored(const char* name, int* count, int* average) {
        CRegistry registry(kPlayRecordKey);
        CBinary data;
        if (!registry.ReadBinary(CString(""), CString(name), data)) return false;
        return CPlayRecord::Decode(data.GetData(), data.GetLength(), count, average) != FALSE;
    }
    TestConfigHome m_config;
};

TEST_F(PlayResultTest, OnlyThePlayersOwnTakesOfTheFieldGamesCount) {
    BareDeck deck;
    deck.RecordPlayResult(0, FALSE, 1500);
    deck.RecordPlayResult(0, TRUE, 100);   // the computer's take
    deck.RecordPlayResult(3, FALSE, 100);  // 坊主めくり keeps no record
    deck.RecordPlayResult(0, FALSE, 700);
    deck.RecordPlayResult(2, FALSE, 900);
    int count = 0, average = 0;
    ASSERT_TRUE(Stored("GenpeiGassen2", &count, &average));
    EXPECT_EQ(2, count);
    EXPECT_EQ(1300, average);
    ASSERT_TRUE(Stored("KyougiKaruta2", &count, &average));
    EXPECT_EQ(1, count);
    EXPECT_EQ(900, average);
    EXPECT_FALSE(Stored("TirasiTori2", &count, &average));
    // Read raw, because Stored would also be false for a value that exists but does not decode.
    CRegistry registry(kPlayRecordKey);
    CBinary data;
    EXPECT_FALSE(registry.ReadBinary(CString(""), CString("BouzuMekuri2"), data));
}

}  // namespace
