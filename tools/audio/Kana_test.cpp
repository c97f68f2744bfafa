#include "tools/audio/Kana.h"

#include <gtest/gtest.h>

namespace soundgen {
namespace {

std::string Pron(const char32_t* line) { return ToUtf8(ToPronunciation(line)); }

TEST(Pronunciation, HistoricalSpellingsReadAsSpoken) {
    struct Case {
        const char32_t* historical;
        const char32_t* spoken;
    };
    const Case cases[] = {
        {U"けふここのへに", U"きょーここのえに"},        // ふ after e-row, へ inside a word
        {U"ころもほすてふ", U"ころもほすちょー"},        // ほす keeps its h; てふ
        {U"いまははるべと", U"いまわはるべと"},          // particle は before はる
        {U"さくやこのはな", U"さくやこのはな"},          // はな keeps its h
        {U"なにはづに", U"なにわずに"},                  // は inside, づ
        {U"あまのはら", U"あまのはら"},
        {U"はなのいろは", U"はなのいろわ"},              // line start keeps h, final は
        {U"あふさかの", U"おーさかの"},                  // あふ: one long o
        {U"ひとをおもふ", U"ひとおおもー"},              // を; o-row + ふ
        {U"いふ", U"ゆー"},
        {U"やうやう", U"よーよー"},                      // a-row + う without ふ
        {U"ゐなかのゑ", U"いなかのえ"},
        {U"にほひぬるかな", U"におい" U"ぬるかな"},
        {U"ひとりかもねむ", U"ひとりかもねん"},          // む at the end of the line
        {U"むかしは", U"むかしわ"},                      // a leading む stays
        {U"くわんおん", U"かんおん"},
        {U"なくわがみ", U"なくわがみ"},                  // く before わが (my) is no くわ
        {U"しろたへの", U"しろたえの"},
        {U"ぢぬ", U"じぬ"},
        {U"かぜふく", U"かぜふく"},
        {U"まきのはに", U"まきのはに"},                  // after the genitive の a word starts
        {U"うきものはなし", U"うきものわなし"},          // ...but not after も
        {U"いろはかはらず", U"いろわかわらず"},          // はら is a word only at the line end
        {U"いなのささはら", U"いなのささはら"},
        {U"ちはやぶる", U"ちはやぶる"},
        {U"いはうつなみの", U"いわうつなみの"},
        {U"あきののは", U"あきののわ"},                  // 野 is の: a particle follows
        {U"ひとにはつげよ", U"ひとにわつげよ"},
        {U"ものとかはしる", U"ものとかわしる"},
        {U"いまはただ", U"いまわただ"},
        {U"いまはたおなじ", U"いまはたおなじ"},          // わ from は + う stays two words
        {U"おほふかな", U"おおうかな"},                  // the お of ほ stays apart
        {U"ものおもふみは", U"ものおもーみわ"},
        {U"なほうらめしき", U"なおうらめしき"},          // a written う starts a word
        {U"ひともうらめし", U"ひともうらめし"},
        {U"たごのうらに", U"たごのうらに"},
        {U"よをうぢやまと", U"よおうじやまと"},
        {U"なにはなる", U"なにわなる"},                  // names and compounds
        {U"あさぢふの", U"あさじうの"},
        {U"をのへのさくら", U"おのえのさくら"},
        {U"いまこむと", U"いまこんと"},                  // auxiliary む before と
        {U"わかなつむ", U"わかなつむ"},                  // a verb's own む stays
        {U"しかぞすむ", U"しかぞすむ"},
        // Words no general rule reads right.
        {U"いなばのやまのみねにおふる", U"いなばのやまのみねにおーる"},  // 生ふる, one long o
        {U"わたるふなびと", U"わたるふなびと"},                          // 舟人
        {U"ゑじのたくひの", U"えじのたくひの"},                          // 焚く火
        {U"はなよりほかに", U"はなよりほかに"},                          // 外
        {U"つゆもまだひぬ", U"つゆもまだひぬ"},                          // 干ぬ
        {U"わがそではしほひにみえぬ", U"わがそでわしおひにみえぬ"},      // 潮干
        {U"まつほのうらの", U"まつほのうらの"},                          // 松帆
        {U"ひとはいふなり", U"ひとわゆーなり"},                          // ...where ふな is no 舟
        {U"ゆふなぎに", U"ゆうなぎに"},
        {U"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(Pron(c.historical), ToUtf8(c.spoken)) << ToUtf8(c.historical);
}

TEST(VerseLines, WrittenVerseShowsWhereLinesEnd) {
    struct Case {
        const char32_t* kana;
        const char32_t* verse;
        bool upper;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {U"あきのたのかりほのいほのとまをあらみ", U"秋の田の　かりほの庵の　苫をあらみ", true,
         {U"あきのたの", U"かりほのいほの", U"とまをあらみ"}},
        {U"わがころもではつゆにぬれつつ", U"わが衣手は　露にぬれつつ", false, {U"わがころもでは", U"つゆにぬれつつ"}},
        // An extra mora in the first line: the matcher follows the writing, not the count.
        {U"しのぶれどいろにいでにけりわがこひは", U"忍ぶれど　色に出でにけり　わが恋は", true,
         {U"しのぶれど", U"いろにいでにけり", U"わがこひは"}},
        // Half-width blanks separate as well.
        {U"ころもほすてふあまのかぐやま", U"衣ほすてふ 天の香具山", false, {U"ころもほすてふ", U"あまのかぐやま"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitVerseLines(c.kana, c.verse, c.upper), c.lines) << ToUtf8(c.kana);
}

TEST(VerseLines, WithoutAMatchTheMoraeDecide) {
    // A verse written without blanks, and one whose kana disagree with the reading.
    EXPECT_EQ(SplitVerseLines(U"あきのたのかりほのいほのとまをあらみ", U"秋の田のかりほの庵の苫をあらみ", true),
              (std::vector<std::u32string>{U"あきのたの", U"かりほのいほの", U"とまをあらみ"}));
    EXPECT_EQ(SplitVerseLines(U"あきのたのかりほのいほのとまをあらみ", U"秋の田の　かりおの庵の　苫をあらみ", true),
              (std::vector<std::u32string>{U"あきのたの", U"かりほのいほの", U"とまをあらみ"}));
    // Small kana join the mora before them.
    EXPECT_EQ(SplitVerseLines(U"きょうのはなのしゅうくれ", U"", false),
              (std::vector<std::u32string>{U"きょうのはなのしゅ", U"うくれ"}));
    EXPECT_TRUE(SplitVerseLines(U"", U"", true).empty());
}

TEST(ReadVerse, ConvertsFromCodePage932AndCutsTheLines) {
    VerseReading r;
    ASSERT_TRUE(ReadVerse("はるすぎてなつきにけらししろたへの", "春過ぎて　夏来にけらし　白妙の", true, r));
    EXPECT_EQ(r.pronunciation, (std::vector<std::u32string>{U"はるすぎて", U"なつきにけらし", U"しろたえの"}));
    EXPECT_EQ(r.written, (std::vector<std::u32string>{U"春過ぎて", U"夏来にけらし", U"白妙の"}));
    // A lone lead byte has no UTF-8 form: nothing is spoken rather than something wrong.
    EXPECT_FALSE(ReadVerse("\x82", "", true, r));
}

TEST(Phonemes, PronunciationToTheSynthesisersPhonemes) {
    struct Case {
        const char32_t* pronunciation;
        std::vector<std::string> phonemes;
    };
    const Case cases[] = {
        {U"あきのたの", {"a", "k", "i", "n", "o", "t", "a", "n", "o"}},
        {U"しちつふ", {"sh", "i", "ch", "i", "ts", "u", "f", "u"}},
        {U"じずわお", {"j", "i", "z", "u", "w", "a", "o"}},
        {U"きょーここのえ", {"ky", "o", "o", "k", "o", "k", "o", "n", "o", "e"}},
        {U"ちょー", {"ch", "o", "o"}},
        {U"じゃりゅー", {"j", "a", "ry", "u", "u"}},
        {U"おーさか、こん", {"o", "o", "s", "a", "k", "a", "pau", "k", "o", "N"}},
        {U"かっぱ", {"k", "a", "cl", "p", "a"}},
        {U"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PhonemesOf(c.pronunciation), c.phonemes) << ToUtf8(c.pronunciation);
    EXPECT_EQ(ToKatakana(U"きょー、をん"), U"キョー、ヲン");
}

}  // namespace
}  // namespace soundgen
