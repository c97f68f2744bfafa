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
        {U"けふここのへに", U"きょうここのえに"},        // ふ after e-row, へ inside a word
        {U"ころもほすてふ", U"ころもほすちょう"},        // ほす keeps its h; てふ
        {U"いまははるべと", U"いまわはるべと"},          // particle は before はる
        {U"さくやこのはな", U"さくやこのはな"},          // はな keeps its h
        {U"なにはづに", U"なにわずに"},                  // は inside, づ
        {U"あまのはら", U"あまのはら"},
        {U"はなのいろは", U"はなのいろわ"},              // line start keeps h, final は
        {U"あふさかの", U"おうさかの"},                  // あふ
        {U"ひとをおもふ", U"ひとおおもう"},              // を, o-row + ふ
        {U"いふ", U"ゆう"},
        {U"やうやう", U"ようよう"},                      // a-row + う without ふ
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
        {U"おほふかな", U"おおうかな"},
        {U"ものおもふみは", U"ものおもうみわ"},
        {U"なにはなる", U"なにわなる"},                  // names and compounds
        {U"あさぢふの", U"あさじうの"},
        {U"をのへのさくら", U"おのえのさくら"},
        {U"いまこむと", U"いまこんと"},                  // auxiliary む before と
        {U"わかなつむ", U"わかなつむ"},                  // a verb's own む stays
        {U"しかぞすむ", U"しかぞすむ"},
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

TEST(SpokenVerse, ConvertsFromCodePage932AndPausesBetweenLines) {
    EXPECT_EQ(SpokenVerse("はるすぎてなつきにけらししろたへの", "春過ぎて　夏来にけらし　白妙の", true),
              ToUtf8(U"はるすぎて、なつきにけらし、しろたえの"));
    // A lone lead byte has no UTF-8 form: nothing is spoken rather than something wrong.
    EXPECT_EQ(SpokenVerse("\x82", "", true), "");
}

}  // namespace
}  // namespace soundgen
