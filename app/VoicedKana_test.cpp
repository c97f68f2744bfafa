#include "app/VoicedKana.h"

#include <gtest/gtest.h>

namespace {

TEST(VoicedKana, EveryPairComposesAndNothingElseDoes) {
    const char* const from[] = {"か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ",
                                "た", "ち", "つ", "て", "と", "は", "ひ", "ふ", "へ", "ほ"};
    const char* const to[] = {"が", "ぎ", "ぐ", "げ", "ご", "ざ", "じ", "ず", "ぜ", "ぞ",
                              "だ", "ぢ", "づ", "で", "ど", "ば", "び", "ぶ", "べ", "ぼ"};
    for (int i = 0; i < VOICING_PAIR_COUNT; ++i) {
        CString text = CString(from[i]) + "゛";
        ComposeVoicedKana(text);
        EXPECT_EQ(text, to[i]) << i;
        EXPECT_EQ(CString(g_aVoicingFrom[i]).GetLength(), 4);
        EXPECT_EQ(CString(g_aVoicingTo[i]).GetLength(), 2);
    }
    EXPECT_EQ(g_aVoicingFrom[VOICING_PAIR_COUNT], nullptr);
    EXPECT_EQ(g_aVoicingTo[VOICING_PAIR_COUNT], nullptr);
}

TEST(VoicedKana, ComposeTable) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ほ゛か゛", "ぼが"},
        {"あきか゛せ゛", "あきがぜ"},
        {"か゛か゛", "がが"},
        {"う゛", "う゛"},          // no pair for う
        {"ハ゛", "ハ゛"},          // nor for katakana
        {"は゜", "は゜"},          // nor for the semi-voiced mark
        {"か", "か"},
        {"゛", "゛"},
        {"", ""},
        {"かか゛゛", "かが゛"},    // a voiced kana takes no second mark
        {"abcか゛", "abcが"},      // single bytes before the pair
        // Misaligned: モ is 83 82 and ｩ is A9, so bytes 82 A9 81 4A look like
        // か゛ one byte into the text; they are the trail of モ, ｩ and ゛.
        {"モｩ゛", "モｩ゛"},
        {"モｩ゛か゛", "モｩ゛が"},
    };
    for (const Case& c : cases) {
        CString text = c.in;
        ComposeVoicedKana(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(VoicedKana, FindTakesPairsInTableOrder) {
    struct Case {
        const char* text;
        int at;
        const char* voiced;
    } cases[] = {
        {"ほ゛あか゛", 6, "が"},  // か (pair 1) wins over an earlier ほ (pair 20)
        {"あほ゛", 2, "ぼ"},
        {"xか゛", 1, "が"},
        {"モｩ゛", -1, ""},
        {"かう゛", -1, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        CString voiced;
        EXPECT_EQ(FindVoicingPair(c.text, &voiced), c.at) << c.text;
        EXPECT_EQ(voiced, c.voiced) << c.text;
    }
}

TEST(VoicedKana, SelectionStaysWithTheText) {
    // Positions in bytes; "か゛" is 4 bytes, "が" 2.
    struct Case {
        const char* in;
        int s, e;
        const char* out;
        int s2, e2;
        bool changed;
    } cases[] = {
        {"か゛", 4, 4, "が", 2, 2, true},            // caret after the mark: after the kana
        {"か゛", 2, 2, "が", 0, 0, true},            // between kana and mark: before the kana
        {"か゛", 0, 0, "が", 0, 0, true},            // before the pair: unmoved
        {"か゛あ", 0, 6, "があ", 0, 4, true},        // a selection over it shrinks
        {"あか゛い", 8, 8, "あがい", 6, 6, true},
        {"か゛き゛", 8, 8, "がぎ", 4, 4, true},      // two compositions, two steps back
        {"か゛き゛", 4, 4, "がぎ", 2, 2, true},
        {"ほ゛か゛", 4, 8, "ぼが", 2, 4, true},
        {"あい", 2, 2, "あい", 2, 2, false},
        {"モｩ゛", 5, 5, "モｩ゛", 5, 5, false},
    };
    for (const Case& c : cases) {
        CString text = c.in;
        int s = c.s, e = c.e;
        EXPECT_EQ(ComposeKeepingSelection(text, s, e), c.changed) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_EQ(s, c.s2) << c.in;
        EXPECT_EQ(e, c.e2) << c.in;
    }
}

}  // namespace
