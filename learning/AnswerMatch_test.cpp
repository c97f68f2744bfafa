/*
 * Checks the answer rules in two layers: the normalisers on their own, then MatchTestAnswer over a
 * table of single verdicts, over each poem's own texts and on an oversized input. The literals
 * have to reach the code as CP932 bytes, which the cuts of 2, 6 and 14 bytes count on.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/PoemTable.h"
#include "learning/AnswerMatch.h"

namespace {

// まがふ differs for another reason: list A first makes it まごふ and ends at まこう, while list B has no
// such step and ends at まかう.
TEST(NormalizeKana, ListsDifferOnlyInTheVoicedDentals) {
    struct Case {
        const char* text;
        const char* a;
        const char* b;
    } cases[] = {
        {"けふ", "きょう", "きょう"},
        {"あはぢ", "あわし", "あわち"},
        {"あわじ", "あわし", "あわち"},
        {"まがふ", "まこう", "まかう"},
        {"ころもほすてふ", "ころもおすちょう", "ころもおすちょう"},
        {"をぐら", "おくら", "おくら"},
        {"ワ", "ワ", "ワ"},  // katakana stays
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CString a = c.text, b = c.text;
        NormalizeKanaA(a);
        NormalizeKanaB(b);
        EXPECT_EQ(CString(c.a), a) << c.text;
        EXPECT_EQ(CString(c.b), b) << c.text;
    }
}

// In kind 4 the expected ころもほすてふ becomes ころもおすちょう, 16 bytes. The answer ending in ちょ has 14 and
// fails, while text after the eighth kana is cut off and does no harm.
TEST(MatchTestAnswer, VerdictsByKind) {
    struct Case {
        int kind, poem;
        const char* answer;
        bool right;
    } cases[] = {
        {2, 1, "は", true},            // わがころもでは: は read as わ
        {2, 1, "わ", true},
        {2, 1, "か", false},
        {0, 1, "わがころも", true},    // only the first kana counts
        {5, 26, "おぐ", true},         // をぐ in modern kana
        {5, 26, "をく", true},
        {5, 26, "おぐら", false},      // the whole answer counts
        {5, 78, "あわじ", true},
        {5, 78, "あわぢ", true},
        {3, 54, "きょうを", true},     // けふを: a modern spelling longer than the historical one
        {3, 61, "きょうこ", true},
        {3, 54, "けふを", true},
        {4, 2, "ころもほすちょう", true},
        {4, 2, "ころもほすちょうあまの", true},
        {4, 2, "ころもほすちょ", false},
        {2, 1, "", false},
        {5, 1, "", false},
        {2, 1, "ワ", false},           // katakana is not normalised
        {2, 1, "\xb1わ", false},       // a half-width kana before: cut on its boundary
        {3, 54, "\xb1きょうを", false},
        {1, 7, "7", true},
        {1, 7, "8", false},
        {1, 7, "NEXT", false},
        {6, 1, "わ", false},           // no test
        {2, 0, "わ", false},
        {2, 101, "わ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.right, MatchTestAnswer(c.kind, c.poem, c.answer) != FALSE)
            << "kind " << c.kind << " poem " << c.poem << " " << c.answer;
}

// The typed kinds cut the whole lower verse to their prefix, so these match on the plain
// comparison before a list is applied. An empty kimariji entry would fail here, since an empty
// expected text matches nothing.
TEST(MatchTestAnswer, TheTextsOfEveryPoemMatchInEveryKind) {
    for (int poem = 1; poem <= POEM_COUNT; ++poem) {
        const PoemRecord& r = PoemTable[poem];
        for (int kind : {0, 2, 3, 4}) EXPECT_TRUE(MatchTestAnswer(kind, poem, r.lowerKana)) << poem << " " << kind;
        EXPECT_TRUE(MatchTestAnswer(5, poem, r.kimariji[0])) << poem;
        EXPECT_TRUE(MatchTestAnswer(5, poem, r.kimariji[2])) << poem;
        CString number;
        number.Format("%d", poem);
        EXPECT_TRUE(MatchTestAnswer(1, poem, number)) << poem;
    }
}

TEST(MatchTestAnswer, AHugeAnswerIsCutBeforeMatching) {
    std::string huge;
    for (int i = 0; i < 500000; ++i) huge += "わ";
    EXPECT_TRUE(MatchTestAnswer(2, 1, CString(huge.c_str())));
    // The cut leaves 32 kana. Kind 2 looks at the first one, but kind 5 compares the whole text,
    // so the same input is wrong here.
    EXPECT_FALSE(MatchTestAnswer(5, 1, CString(huge.c_str())));
    // A lead byte left at the cut is dropped, never read past.
    EXPECT_EQ(CString("わわ"), CutOnCharacter("わわわ", 5));
    EXPECT_EQ(CString("a"), CutOnCharacter("aわ", 2));
}

}  // namespace
