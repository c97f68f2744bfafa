// From the poem table's kana (historical spelling, no separators) to the text the
// speech synthesiser reads: the verse cut into its lines and spelt as it is pronounced.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

std::u32string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u32string& text);

// Morae of a kana text (small ゃゅょ and the like join the kana before them).
int CountMorae(const std::u32string& kana);

// Cuts the kana of a verse into its lines. The written verse (kanji and kana, lines
// separated by blanks) shows where the lines end: its kana must appear in the reading
// and each run of kanji stands for at least one kana of it. Of several ways to match,
// the one nearest to 5-7-5 (upper verse) or 7-7 (lower) wins. Without a match, the
// reading is cut by that pattern of morae.
std::vector<std::u32string> SplitVerseLines(const std::u32string& kana, const std::u32string& verse, bool upper);

// Historical spelling of one line to its modern pronunciation: は-row kana inside a word
// read as わいうえお (a line start, the kana after the genitive の and the beginnings of
// a few common words keep them), ゐゑを as いえお, ぢづ as じず, くわ as か, the long
// vowels that a vanished ふ leaves written with ー (けふ -> きょー, てふ -> ちょー,
// いふ -> ゆー, あふ -> おー, やう -> よー), the auxiliary む as ん at the line's end and
// before と, and a few names and compounds as they are read.
std::u32string ToPronunciation(const std::u32string& line);

// Hiragana to katakana; everything else as it stands.
std::u32string ToKatakana(const std::u32string& kana);

// The phonemes a pronunciation is spoken as, in the speech synthesiser's own set:
// "k" "a", "sh" "i", "ky" "o", "N" for ん, "cl" for っ, a long vowel as its vowel twice,
// "pau" for the pause "、".
std::vector<std::string> PhonemesOf(const std::u32string& pronunciation);

struct VerseReading {
    std::vector<std::u32string> pronunciation;  // line by line
    std::vector<std::u32string> written;        // the written lines (kanji and kana)
};

// The reading of a verse from the table's kana and its written form, both code page 932.
// False when either has no UTF-8 form.
bool ReadVerse(const char* kanaCp932, const char* verseCp932, bool upper, VerseReading& out);

}  // namespace soundgen
