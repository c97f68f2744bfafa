/*
 * Checks the poem strings against PoemTable, so the two tables cannot drift apart unnoticed. The
 * fixture indexes the strings by id before each test, and the tests then look them up by poem
 * number. One test fixes the set of ids, and the others check the form and content of each kind of
 * string. Byte offsets in the tests count a full-width character as two bytes, as in Shift_JIS.
 */
#include "res/PoemStrings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/PoemKanaTestUtil.h"
#include "game/PoemTable.h"

using poemtest::AllHiragana;
using poemtest::Chars;
using poemtest::RemoveVoicing;

namespace {

class PoemStringsTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running on a half-filled map.
    void SetUp() override {
        for (size_t i = 0; i < PoemStringCount; ++i) {
            const ResStringEntry& e = PoemStrings[i];
            ASSERT_NE(e.text, nullptr) << e.id;
            // emplace refuses an id already present, so a duplicate is reported instead of being
            // silently dropped.
            ASSERT_TRUE(byId.emplace(e.id, e.text).second) << "id " << e.id << " twice";
        }
    }
    // An unknown id yields an empty string, so a gap fails the caller's comparison and not the
    // lookup.
    const std::string& Text(UINT id) {
        static const std::string none;
        auto it = byId.find(id);
        return it == byId.end() ? none : it->second;
    }
    // Poem n's strings from 2000 on.
    const std::string& Detail(int n, int which) { return Text(2000 + 4 * (n - 1) + which); }

    std::map<UINT, std::string> byId;
};

// The text with every "（…）" taken out.
std::string WithoutReadings(const std::string& text) {
    std::string out;
    int depth = 0;
    for (const std::string& ch : Chars(text)) {
        if (ch == "（") ++depth;
        else if (ch == "）") --depth;
        else if (depth == 0) out += ch;
        // Checked after each character, so a stray closing bracket and a nested opening one both
        // fail.
        EXPECT_GE(depth, 0) << text;
        EXPECT_LE(depth, 1) << text;
    }
    EXPECT_EQ(depth, 0) << text;
    return out;
}

}  // namespace

TEST_F(PoemStringsTest, HoldsExactlyTheTwoRanges) {
    std::set<UINT> expected;
    for (UINT id = 1000; id <= 1099; ++id) expected.insert(id);
    for (UINT id = 2000; id <= 2399; ++id) expected.insert(id);
    std::set<UINT> ids;
    for (const auto& [id, text] : byId) {
        ids.insert(id);
        EXPECT_FALSE(text.empty()) << id;
    }
    // Comparing whole sets catches missing ids as well as extra ones.
    EXPECT_EQ(ids, expected);
}

// The computer reads the field card, whose kana carry no voicing marks.
TEST_F(PoemStringsTest, FieldCardVerseIsLowerKanaWithoutVoicing) {
    for (int n = 1; n <= POEM_COUNT; ++n) {
        const std::string& card = Text(999 + n);
        EXPECT_EQ(card, RemoveVoicing(PoemTable[n].lowerKana)) << n;
        EXPECT_TRUE(AllHiragana(card)) << n;
    }
    EXPECT_EQ(Text(1000), "わかころもてはつゆにぬれつつ");
}

TEST_F(PoemStringsTest, PoetIsTheTablesNameWithItsReading) {
    for (int n = 1; n <= POEM_COUNT; ++n) {
        const std::string head = std::string(PoemTable[n].poet) + "（";
        const std::string& s = Detail(n, 0);
        ASSERT_EQ(s.compare(0, head.size(), head), 0) << n << " " << s;
        // Keeps the unsigned length computed below from wrapping round.
        ASSERT_GE(s.size(), head.size() + 2);
        const std::string tail = s.substr(s.size() - 2);
        EXPECT_EQ(tail, "）") << s;
        EXPECT_TRUE(AllHiragana(s.substr(head.size(), s.size() - head.size() - 2))) << s;
    }
    EXPECT_EQ(Detail(1, 0), "天智天皇（てんじてんのう）");
}

// Every source is an imperial anthology; the hundred poems come from ten of them
// in well-known numbers.
TEST_F(PoemStringsTest, SourceNamesAnthologyAndSection) {
    const std::set<std::string> sections = {
        "春", "春上", "春下", "夏", "秋", "秋上", "秋中", "秋下", "冬", "離別", "羇旅",
        "恋一", "恋二", "恋三", "恋四", "恋五", "恋上", "恋下",
        "雑一", "雑二", "雑上", "雑中", "雑下", "雑秋"};
    std::map<std::string, int> anthologies;
    for (int n = 1; n <= POEM_COUNT; ++n) {
        const std::string& s = Detail(n, 1);
        const size_t dot = s.find("・");
        // Must stop here, as npos + 2 would wrap to a small offset.
        ASSERT_NE(dot, std::string::npos) << s;
        ++anthologies[s.substr(0, dot)];
        EXPECT_TRUE(sections.count(s.substr(dot + 2))) << n << " " << s;
    }
    // The counts add up to 100, and a misspelt anthology shows up as an extra key.
    EXPECT_EQ(anthologies, (std::map<std::string, int>{
                               {"古今集", 24}, {"後撰集", 7}, {"拾遺集", 11}, {"後拾遺集", 14},
                               {"金葉集", 5}, {"詞花集", 5}, {"千載集", 14}, {"新古今集", 14},
                               {"新勅撰集", 4}, {"続後撰集", 2}}));
}

TEST_F(PoemStringsTest, PoemWithReadingsIsTheTablesVerses) {
    for (int n = 1; n <= POEM_COUNT; ++n) {
        const std::string& s = Detail(n, 2);
        // Without this, a text lacking readings altogether would still pass the next comparison.
        EXPECT_NE(s.find("（"), std::string::npos) << n;
        EXPECT_EQ(WithoutReadings(s),
                  std::string(PoemTable[n].upperVerse) + "　" + PoemTable[n].lowerVerse)
            << n;
        for (const std::string& ch : Chars(s)) EXPECT_NE(ch, " ") << n;
    }
}

TEST_F(PoemStringsTest, TranslationIsAFullSentence) {
    for (int n = 1; n <= POEM_COUNT; ++n) {
        const std::string& s = Detail(n, 3);
        // Protects size() - 2 from wrapping on a missing string.
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s.substr(s.size() - 2), "。") << n;
    }
}
