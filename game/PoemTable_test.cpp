#include "game/PoemTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/PoemKanaTestUtil.h"

using poemtest::AllHiragana;
using poemtest::Chars;
using poemtest::SplitVoicing;

namespace {

std::string Kimariji(int n, int form) { return PoemTable[n].kimariji[form]; }

size_t CountOf(const std::string& text, const std::string& ch) {
    size_t count = 0;
    for (const std::string& c : Chars(text)) count += (c == ch);
    return count;
}

// Equal leading bytes of two upper verses in kana.
size_t CommonBytes(int a, int b) {
    const char* x = PoemTable[a].upperKana;
    const char* y = PoemTable[b].upperKana;
    size_t j = 0;
    while (x[j] != '\0' && x[j] == y[j]) ++j;
    return j;
}

// The rule of the kimari-ji views: 1 + the largest half-rounded-up count of equal
// leading bytes against every other poem in play.
int ByteRule(int poem, const std::set<int>& inPlay) {
    size_t best = 0;
    for (int other : inPlay)
        if (other != poem) best = std::max(best, (CommonBytes(poem, other) + 1) / 2);
    return static_cast<int>(best) + 1;
}

std::set<int> AllPoems() {
    std::set<int> all;
    for (int n = 1; n <= POEM_COUNT; ++n) all.insert(n);
    return all;
}

// The upper verse as heard: を and お sound alike.
std::vector<std::string> Heard(int n) {
    std::vector<std::string> kana = Chars(PoemTable[n].upperKana);
    for (std::string& ch : kana)
        if (ch == "を") ch = "お";
    return kana;
}

}  // namespace

TEST(PoemTable, EveryEntryCarriesItsNumberAndAllTexts) {
    for (int n = 0; n <= POEM_COUNT; ++n) {
        const PoemRecord& r = PoemTable[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(r.number, n);
        for (const char* text : {r.poet, r.upperVerse, r.lowerVerse, r.upperKana, r.lowerKana,
                                 r.kimariji[0], r.kimariji[1], r.kimariji[2], r.kimariji[3]}) {
            ASSERT_NE(text, nullptr);
            EXPECT_NE(text[0], '\0');
        }
        // The card pictures lay the verses out in three and two lines.
        EXPECT_EQ(CountOf(r.upperVerse, "　"), 2u) << r.upperVerse;
        EXPECT_EQ(CountOf(r.lowerVerse, "　"), 1u) << r.lowerVerse;
        EXPECT_TRUE(AllHiragana(r.upperKana)) << r.upperKana;
        EXPECT_TRUE(AllHiragana(r.lowerKana)) << r.lowerKana;
    }
}

TEST(PoemTable, OpeningPoemIsNaniwazu) {
    const PoemRecord& r = PoemTable[0];
    EXPECT_STREQ(r.poet, "序歌");
    EXPECT_STREQ(r.upperKana, "なにはづにさくやこのはなふゆごもり");
    // 今を春べと: the verse as it is read before a match.
    EXPECT_STREQ(r.upperVerse, "難波津に　咲くやこの花　冬ごもり");
    EXPECT_STREQ(r.lowerVerse, "今を春べと　咲くやこの花");
    EXPECT_STREQ(r.lowerKana, "いまをはるべとさくやこのはな");
    for (int form = 0; form < 4; ++form) EXPECT_STREQ(r.kimariji[form], "なに");
    EXPECT_EQ(r.kimarijiLength, 0);
    EXPECT_EQ(r.kind, POEM_MAN);
    for (int key = 0; key < 4; ++key) EXPECT_EQ(r.group[key], 0);
}

TEST(PoemTable, KimarijiIsTheShortestOpeningHeardNowhereElse) {
    for (int n = 1; n <= POEM_COUNT; ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::string> mine = Heard(n);
        size_t needed = 0;
        for (int other = 1; other <= POEM_COUNT; ++other) {
            if (other == n) continue;
            const std::vector<std::string> theirs = Heard(other);
            size_t same = 0;
            while (same < mine.size() && same < theirs.size() && mine[same] == theirs[same]) ++same;
            ASSERT_LT(same, mine.size()) << "an upper verse is the opening of another";
            needed = std::max(needed, same + 1);
        }
        EXPECT_EQ(PoemTable[n].kimarijiLength, static_cast<int>(needed));
    }
}

TEST(PoemTable, KimarijiFormsFollowTheirDefinitions) {
    for (int n = 1; n <= POEM_COUNT; ++n) {
        SCOPED_TRACE(n);
        const PoemRecord& r = PoemTable[n];
        ASSERT_GE(r.kimarijiLength, 1);
        ASSERT_LE(r.kimarijiLength, 6);
        EXPECT_EQ(Kimariji(n, 0), std::string(r.upperKana, 2 * r.kimarijiLength));
        EXPECT_EQ(Kimariji(n, 1), SplitVoicing(Kimariji(n, 0)));
        EXPECT_EQ(Kimariji(n, 3), SplitVoicing(Kimariji(n, 2)));
    }
}

// The modern form spells the same sounds: kana by kana it keeps the historical
// kana or replaces it by its modern spelling, and no historical-only spelling is left.
TEST(PoemTable, ModernKimarijiSpellsTheSameSounds) {
    const std::set<std::pair<std::string, std::string>> modernised = {
        {"は", "わ"}, {"ひ", "い"}, {"ふ", "う"}, {"へ", "え"}, {"ほ", "お"}, {"を", "お"},
        {"ゐ", "い"}, {"ゑ", "え"}, {"ぢ", "じ"}, {"づ", "ず"}};
    for (int n = 1; n <= POEM_COUNT; ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::string> old = Chars(Kimariji(n, 0));
        const std::vector<std::string> now = Chars(Kimariji(n, 2));
        ASSERT_EQ(old.size(), now.size());
        for (size_t i = 0; i < old.size(); ++i) {
            if (old[i] != now[i]) {
                EXPECT_TRUE(modernised.count({old[i], now[i]})) << old[i] << " -> " << now[i];
            }
            for (const char* gone : {"ゐ", "ゑ", "ぢ", "づ"}) EXPECT_NE(now[i], gone);
            // Inside a word these are read わ行 or as a long vowel today.
            if (i > 0) {
                for (const char* inner : {"ひ", "ふ", "へ", "ほ"}) EXPECT_NE(now[i], inner);
            }
        }
    }
    EXPECT_EQ(Kimariji(78, 2), "あわじ");
    EXPECT_EQ(Kimariji(78, 3), "あわし゛");
    EXPECT_EQ(Kimariji(26, 2), "おぐ");
}

// Modern spelling keeps は and を only as particles; a は read "ha" stays too. Anything else is spelt as it sounds: 惜し is おし, so poem 50's
// modern form is きみがためお.
TEST(PoemTable, ModernKimarijiKeepsHaAndWoOnlyAsParticles) {
    // Poem and kana position of each particle the modern forms hold.
    const std::set<std::pair<int, size_t>> particles = {
        {35, 2}, {48, 2}, {62, 1}, {63, 2}, {93, 4}};
    for (int n = 1; n <= POEM_COUNT; ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::string> now = Chars(Kimariji(n, 2));
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] != "は" && now[i] != "を") continue;
            // Read "ha": a word's first kana (after の, and 春 in poem 15) and ちはやぶる.
            const bool readHa = now[i] == "は" && (i == 0 || now[i - 1] == "の" || (n == 15 && i == 5) ||
                                                  (n == 17 && i == 1));
            EXPECT_TRUE(particles.count({n, i}) || readHa) << now[i] << " at " << i;
        }
    }
    EXPECT_EQ(Kimariji(50, 2), "きみがためお");
    EXPECT_EQ(Kimariji(50, 3), "きみか゛ためお");
}

TEST(PoemTable, ByteRuleOfTheKimarijiViewsMatchesTheTable) {
    const std::set<int> all = AllPoems();
    for (int n = 1; n <= POEM_COUNT; ++n) {
        SCOPED_TRACE(n);
        // No other upper verse begins with を, so the written kana tell
        // をぐらやま apart at once where the ear needs two kana.
        const int expected = n == 26 ? 2 : PoemTable[n].kimarijiLength + 1;
        EXPECT_EQ(ByteRule(n, all), expected);
    }
    EXPECT_EQ(ByteRule(1, all), 4);
    EXPECT_EQ(ByteRule(87, all), 2);

    std::set<int> without79 = all;
    without79.erase(79);
    EXPECT_EQ(ByteRule(1, without79), 3);
    EXPECT_EQ(ByteRule(1, {1}), 1);
}

TEST(PoemTable, CountsOfKimarijiLengthsKindsAndForms) {
    std::map<int, int> lengths, kinds;
    int formsDiffer = 0, voiced = 0, historical = 0;
    for (int n = 1; n <= POEM_COUNT; ++n) {
        const PoemRecord& r = PoemTable[n];
        ++lengths[r.kimarijiLength];
        ++kinds[r.kind];
        const bool v = Kimariji(n, 0) != Kimariji(n, 1);
        const bool h = Kimariji(n, 0) != Kimariji(n, 2);
        voiced += v;
        historical += h;
        formsDiffer += v || h;
    }
    EXPECT_EQ(lengths, (std::map<int, int>{{1, 7}, {2, 43}, {3, 36}, {4, 6}, {5, 2}, {6, 6}}));
    EXPECT_EQ(kinds, (std::map<int, int>{
                         {POEM_MAN, 59}, {POEM_MONK, 13}, {POEM_WOMAN, 21}, {POEM_EMPEROR, 7}}));
    // 23 openings hold a voiced kana and 14 a historical spelling; 5 hold both.
    EXPECT_EQ(voiced, 23);
    EXPECT_EQ(historical, 14);
    EXPECT_EQ(formsDiffer, 32);
}

// Monks go by their titles (蝉丸 is drawn hooded as one), emperors by 天皇 or 院
// at the end of the name; 持統天皇 counts among the women.
TEST(PoemTable, KindAgreesWithThePoetsTitle) {
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (int n = 1; n <= POEM_COUNT; ++n) {
        const std::string poet = PoemTable[n].poet;
        SCOPED_TRACE(poet);
        const bool monk = poet.find("法師") != std::string::npos ||
                          poet.find("僧正") != std::string::npos || poet == "蝉丸";
        const bool ruler = (endsWith(poet, "天皇") || endsWith(poet, "院")) && poet != "持統天皇";
        EXPECT_EQ(PoemTable[n].kind == POEM_MONK, monk);
        EXPECT_EQ(PoemTable[n].kind == POEM_EMPEROR, ruler);
    }
    EXPECT_EQ(PoemTable[2].kind, POEM_WOMAN);
}

TEST(PoemTable, EachGroupingNumbersGroupsOfOneToFourFromOne) {
    const int groupCount[4] = {39, 37, 41, 44};
    for (int key = 0; key < 4; ++key) {
        SCOPED_TRACE(key);
        std::map<int, int> sizes;
        for (int n = 1; n <= POEM_COUNT; ++n) ++sizes[PoemTable[n].group[key]];
        ASSERT_EQ(static_cast<int>(sizes.size()), groupCount[key]);
        EXPECT_EQ(sizes.begin()->first, 1);
        EXPECT_EQ(sizes.rbegin()->first, groupCount[key]);  // so no number is skipped
        for (const auto& [group, size] : sizes) {
            EXPECT_GE(size, 1) << group;
            EXPECT_LE(size, 4) << group;
        }
    }
}
