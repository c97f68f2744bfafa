/*
 * Supplies the 101 poems and cuts their text into the pieces the cards show. The table is filled
 * once, on the first call for it, from the linked poem records or else from four sample verses,
 * and is then shared by reference. Verses break at their blanks, or by syllable weights when the
 * blanks don't give the expected number of lines. Field cards take the lower kana without voicing
 * marks, cut in three.
 */
#include "tools/pictures/Poems.h"

#include "tools/pictures/Canvas.h"

#ifdef KASUMINO_HAVE_POEMS
#include "game/PoemTable.h"
#endif

namespace pictures {
namespace {

std::vector<PoemText> Load() {
    std::vector<PoemText> out(101);
#ifdef KASUMINO_HAVE_POEMS
    for (int n = 0; n <= 100; ++n) {
        const PoemRecord& r = PoemTable[n];
        PoemText& p = out[n];
        p.number = n;
        p.poet = FromCp932(r.poet);
        p.upperVerse = FromCp932(r.upperVerse);
        p.lowerVerse = FromCp932(r.lowerVerse);
        p.upperKana = FromCp932(r.upperKana);
        p.lowerKana = FromCp932(r.lowerKana);
        p.kind = r.kind;
    }
#else
    // Stand-in verses until the poem table is linked in.
    const PoemText samples[] = {
        {0, U(u"序歌"), U(u"難波津に　咲くやこの花　冬ごもり"), U(u"今を春べと　咲くやこの花"),
         U(u"なにはづにさくやこのはなふゆごもり"), U(u"いまをはるべとさくやこのはな"), kMan},
        {1, U(u"天智天皇"), U(u"秋の田の　かりほの庵の　苫をあらみ"), U(u"わが衣手は　露にぬれつつ"),
         U(u"あきのたのかりほのいほのとまをあらみ"), U(u"わがころもではつゆにぬれつつ"), kEmperor},
        {2, U(u"持統天皇"), U(u"春過ぎて　夏来にけらし　白妙の"), U(u"衣ほすてふ　天の香具山"),
         U(u"はるすぎてなつきにけらししろたへの"), U(u"ころもほすてふあまのかぐやま"), kEmperor},
        {3, U(u"柿本人麻呂"), U(u"あしびきの　山鳥の尾の　しだり尾の"), U(u"ながながし夜を　ひとりかも寝む"),
         U(u"あしびきのやまどりのをのしだりをの"), U(u"ながながしよをひとりかもねむ"), kMan},
    };
    for (int n = 0; n <= 100; ++n) {
        // Poems 1 to 3 get their own sample and later ones repeat those three: 4 gives 1 + 3 % 3 =
        // 1. The copy brings the sample's number along, so it is set again next.
        out[n] = samples[n == 0 ? 0 : 1 + (n - 1) % 3];
        out[n].number = n;
        if (n > 3) out[n].kind = (n * 7) % 4;
    }
#endif
    return out;
}

std::vector<QString> SplitOnBlanks(const QString& text) {
    std::vector<QString> parts;
    QString cur;
    for (QChar c : text) {
        if (c == u' ' || c == u'\u3000') {
            if (!cur.isEmpty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) parts.push_back(cur);
    return parts;
}

// Lines by the weights of their syllables (5-7-5, 7-7) when no blanks part them.
std::vector<QString> SplitByWeights(const QString& text, std::vector<int> weights) {
    int total = 0;
    for (int w : weights) total += w;
    std::vector<QString> out;
    int pos = 0, acc = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        acc += weights[i];
        // Rounded share of the length so far; the last line runs to the end, so no character is
        // lost. With 5-7-5, 12 characters end at 4, 8 and 12.
        const int end = i + 1 == weights.size() ? int(text.size()) : (int(text.size()) * acc + total / 2) / total;
        out.push_back(text.mid(pos, end - pos));
        pos = end;
    }
    return out;
}

}  // namespace

const std::vector<PoemText>& Poems() {
    static const std::vector<PoemText> poems = Load();
    return poems;
}

std::vector<QString> VerseLines(const PoemText& poem) {
    std::vector<QString> upper = SplitOnBlanks(poem.upperVerse);
    std::vector<QString> lower = SplitOnBlanks(poem.lowerVerse);
    // Blanks go first, or they would count as syllables. An empty verse still yields three empty
    // lines, keeping the result at five.
    if (upper.size() != 3) upper = SplitByWeights(QString(poem.upperVerse).remove(u' ').remove(u'\u3000'), {5, 7, 5});
    if (lower.size() != 2) lower = SplitByWeights(QString(poem.lowerVerse).remove(u' ').remove(u'\u3000'), {7, 7});
    upper.insert(upper.end(), lower.begin(), lower.end());
    return upper;
}

QString WithoutVoicing(const QString& kana) {
    // Decomposing turns が into か and a combining mark, which can then be removed alone.
    QString split = kana.normalized(QString::NormalizationForm_D);
    split.remove(QChar(0x3099)).remove(QChar(0x309A));
    return split.normalized(QString::NormalizationForm_C);
}

std::vector<QString> FieldCardColumns(const PoemText& poem) {
    return SplitEven(WithoutVoicing(poem.lowerKana), 3);
}

}  // namespace pictures
