#include "tools/audio/Kana.h"

#include <cstdlib>
#include <cstring>

#include "platform/text/Cp932.h"

namespace soundgen {
namespace {

bool IsHiragana(char32_t c) { return c >= U'ぁ' && c <= U'ゖ'; }
bool IsSmall(char32_t c) {
    return c == U'ゃ' || c == U'ゅ' || c == U'ょ' || c == U'ぁ' || c == U'ぃ' || c == U'ぅ' || c == U'ぇ' ||
           c == U'ぉ' || c == U'ゎ';
}
bool IsBlank(char32_t c) { return c == U' ' || c == U'　' || c == U'\t'; }

// The kana grid by vowel (rows) and consonant (columns); 0 where a cell is empty.
const char32_t kGrid[5][16] = {
    {U'あ', U'か', U'さ', U'た', U'な', U'は', U'ま', U'や', U'ら', U'わ', U'が', U'ざ', U'だ', U'ば', U'ぱ', 0},
    {U'い', U'き', U'し', U'ち', U'に', U'ひ', U'み', 0, U'り', U'ゐ', U'ぎ', U'じ', U'ぢ', U'び', U'ぴ', 0},
    {U'う', U'く', U'す', U'つ', U'ぬ', U'ふ', U'む', U'ゆ', U'る', 0, U'ぐ', U'ず', U'づ', U'ぶ', U'ぷ', 0},
    {U'え', U'け', U'せ', U'て', U'ね', U'へ', U'め', 0, U'れ', U'ゑ', U'げ', U'ぜ', U'で', U'べ', U'ぺ', 0},
    {U'お', U'こ', U'そ', U'と', U'の', U'ほ', U'も', U'よ', U'ろ', U'を', U'ご', U'ぞ', U'ど', U'ぼ', U'ぽ', 0},
};

bool Locate(char32_t c, int& vowel, int& column) {
    for (vowel = 0; vowel < 5; ++vowel)
        for (column = 0; column < 15; ++column)
            if (kGrid[vowel][column] == c) return true;
    return false;
}

// Words whose reading no general rule gives: names and compounds.
struct Word {
    const char32_t* historical;
    const char32_t* spoken;
};
const Word kWords[] = {
    {U"なには", U"なにわ"},      // the place name, before any は-word that follows it
    {U"あさぢふ", U"あさじう"},  // a compound: its ふ leaves a plain う
    {U"をのへ", U"おのえ"},      // compounds read as one word after their の
    {U"ここのへ", U"ここのえ"},
    {U"いまはたおなじ", U"いまはたおなじ"},  // はた (again), where いまは would be read いまわ
    {U"おふる", U"おーる"},      // 生ふる: a verb's ふ, not 降る
    {U"たくひ", U"たくひ"},      // 焚く火
    {U"まだひぬ", U"まだひぬ"},  // 干ぬ
    {U"しほひ", U"しおひ"},      // 潮干
    {U"まつほ", U"まつほ"},      // 松帆, the place
};

// Words that begin with a は-row kana and follow another word inside a line (after
// は, を, る...): their first kana keeps its sound. A "$" asks for the line's end after.
const char32_t* const kHStems[] = {
    U"はる", U"はら$", U"はしに", U"はげ", U"はて", U"はつせ", U"はや", U"ひと", U"ひさ", U"ひか", U"ひる",
    U"ふじ", U"ふく", U"ふる", U"ふり", U"ふけ", U"ふみわけ", U"ふみも", U"ふなび", U"ほす", U"ほと", U"ほし", U"ほか",
};

bool StemAt(const std::u32string& s, size_t i) {
    for (const char32_t* stem : kHStems) {
        std::u32string st(stem);
        const bool atEnd = st.back() == U'$';
        if (atEnd) st.pop_back();
        if (s.compare(i, st.size(), st) == 0 && (!atEnd || i + st.size() == s.size())) return true;
    }
    return false;
}

// The historical は-row kana keeps its sound at the start of a word: at the start of
// the line, after the genitive の (which a noun always follows; in もの and のの the
// last の ends a noun), and at a known word.
bool KeepsH(const std::u32string& s, size_t i) {
    if (i == 0 || StemAt(s, i)) return true;
    return s[i - 1] == U'の' && !(i >= 2 && (s[i - 2] == U'も' || s[i - 2] == U'の'));
}

char32_t Modern(char32_t c) {
    switch (c) {
    case U'ゐ': return U'い';
    case U'ゑ': return U'え';
    case U'を': return U'お';
    case U'ぢ': return U'じ';
    case U'づ': return U'ず';
    default: return c;
    }
}

struct Parse {
    std::vector<size_t> cuts;
    int score = 1 << 30;
};

// Depth-first match of the written lines against the reading, keeping the best parse.
struct Matcher {
    const std::u32string& kana;
    const std::vector<std::u32string>& lines;
    const std::vector<int>& pattern;
    Parse best;
    std::vector<size_t> cuts;
    long budget = 200000;

    void Line(size_t line, size_t at) {
        if (line == lines.size()) {
            if (at != kana.size()) return;
            int score = 0;
            size_t from = 0;
            for (size_t i = 0; i < cuts.size(); ++i) {
                const int m = CountMorae(kana.substr(from, cuts[i] - from));
                if (i < pattern.size()) score += std::abs(m - pattern[i]);
                from = cuts[i];
            }
            if (score < best.score) best = {cuts, score};
            return;
        }
        Chars(line, 0, at);
    }
    void Chars(size_t line, size_t pos, size_t at) {
        if (--budget < 0) return;
        const std::u32string& text = lines[line];
        if (pos == text.size()) {
            cuts.push_back(at);
            Line(line + 1, at);
            cuts.pop_back();
            return;
        }
        if (IsHiragana(text[pos])) {
            if (at < kana.size() && kana[at] == text[pos]) Chars(line, pos + 1, at + 1);
            return;
        }
        size_t run = pos;
        while (run < text.size() && !IsHiragana(text[run])) ++run;
        const size_t count = run - pos;
        for (size_t take = count; take <= 4 * count && at + take <= kana.size(); ++take) Chars(line, run, at + take);
    }
};

std::vector<std::u32string> CutByMorae(const std::u32string& kana, const std::vector<int>& pattern) {
    std::vector<std::u32string> out;
    size_t at = 0;
    for (size_t line = 0; line < pattern.size() && at < kana.size(); ++line) {
        size_t end = at;
        if (line + 1 == pattern.size()) {
            end = kana.size();
        } else {
            for (int m = 0; end < kana.size() && m < pattern[line];) {
                ++end;
                if (end >= kana.size() || !IsSmall(kana[end])) ++m;
            }
        }
        out.push_back(kana.substr(at, end - at));
        at = end;
    }
    return out;
}

}  // namespace

std::u32string FromUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (i + len > text.size()) len = 1;
        char32_t c = len == 1 ? b : (b & (0x3F >> (len - 1)));
        for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

std::string ToUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

int CountMorae(const std::u32string& kana) {
    int n = 0;
    for (char32_t c : kana)
        if (!IsSmall(c)) ++n;
    return n;
}

std::vector<std::u32string> SplitVerseLines(const std::u32string& kana, const std::u32string& verse, bool upper) {
    const std::vector<int> pattern = upper ? std::vector<int>{5, 7, 5} : std::vector<int>{7, 7};
    std::vector<std::u32string> lines;
    std::u32string cur;
    for (char32_t c : verse) {
        if (IsBlank(c)) {
            if (!cur.empty()) lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    if (lines.size() > 1) {
        Matcher m{kana, lines, pattern, {}, {}};
        m.Line(0, 0);
        if (!m.best.cuts.empty()) {
            std::vector<std::u32string> out;
            size_t from = 0;
            for (size_t cut : m.best.cuts) {
                out.push_back(kana.substr(from, cut - from));
                from = cut;
            }
            return out;
        }
    }
    return CutByMorae(kana, pattern);
}

std::u32string ToPronunciation(const std::u32string& line) {
    // First the kana that change alone, remembering which kana stand for a ふ or a は.
    std::u32string s;
    std::vector<char32_t> was;
    auto put = [&](char32_t c, char32_t from) {
        s.push_back(c);
        was.push_back(from);
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        bool matched = false;
        for (const Word& w : kWords) {
            const std::u32string h(w.historical);
            if (line.compare(i, h.size(), h) == 0) {
                for (const char32_t* p = w.spoken; *p; ++p) put(*p, 0);
                i += h.size() - 1;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        int vowel, column;
        if ((c == U'は' || c == U'ひ' || c == U'ふ' || c == U'へ' || c == U'ほ') && !KeepsH(line, i)) {
            Locate(c, vowel, column);
            static const char32_t kPlain[5] = {U'わ', U'い', U'う', U'え', U'お'};
            put(kPlain[vowel], c);
            continue;
        }
        if ((c == U'く' || c == U'ぐ') && i + 1 < line.size() && line[i + 1] == U'わ' &&
            line.compare(i + 1, 2, U"わが") != 0) {
            put(c == U'く' ? U'か' : U'が', 0);
            ++i;
            continue;
        }
        put(Modern(c), c == U'を' ? c : 0);
    }
    // Then the long vowels: a-row + う reads as a long o-row kana (not where a は became
    // わ: いはうつ is two words), and so does o-row + a vanished ふ (おもふ, かよふ; not
    // after an お that was ほ or を, nor where the う was written: なほうらめしき,
    // たごのうら and ひともうらめし are each two words); i- and e-row + a vanished ふ read
    // as the i-row kana + a long ゅ / ょ.
    // The auxiliary む (after the a-, e- and o-rows) is read ん at the line's end and
    // before と.
    std::u32string out;
    for (size_t i = 0; i < s.size(); ++i) {
        int vowel, column;
        if (i + 1 < s.size() && s[i + 1] == U'う' && was[i] != U'は' && Locate(s[i], vowel, column)) {
            if (vowel == 0) {
                out.push_back(column == 9 ? U'お' : Modern(kGrid[4][column]));
                out.push_back(U'ー');
                ++i;
                continue;
            }
            if (vowel == 4 && was[i + 1] == U'ふ' && was[i] != U'ほ' && was[i] != U'を') {
                out.push_back(s[i]);
                out.push_back(U'ー');
                ++i;
                continue;
            }
            if ((vowel == 1 || vowel == 3) && was[i + 1] == U'ふ' && (column == 0 || kGrid[1][column] != 0)) {
                if (column == 0) {
                    out.push_back(vowel == 1 ? U'ゆ' : U'よ');
                } else {
                    out.push_back(Modern(kGrid[1][column]));
                    out.push_back(vowel == 1 ? U'ゅ' : U'ょ');
                }
                out.push_back(U'ー');
                ++i;
                continue;
            }
        }
        if (s[i] == U'む' && i > 0 && (i + 1 == s.size() || s[i + 1] == U'と') && Locate(s[i - 1], vowel, column) &&
            (vowel == 0 || vowel == 3 || vowel == 4)) {
            out.push_back(U'ん');
            continue;
        }
        out.push_back(s[i]);
    }
    return out;
}

std::u32string ToKatakana(const std::u32string& kana) {
    std::u32string out(kana);
    for (char32_t& c : out)
        if (IsHiragana(c)) c += U'ア' - U'あ';
    return out;
}

std::vector<std::string> PhonemesOf(const std::u32string& pronunciation) {
    // The consonant of each column of the grid, and the sounds that stray from it.
    static const char* const kConsonant[15] = {"", "k", "s", "t", "n", "h", "m", "y", "r", "w", "g", "z", "d", "b", "p"};
    static const char* const kVowel[5] = {"a", "i", "u", "e", "o"};
    struct Odd {
        char32_t kana;
        const char* consonant;  // before the vowel; also the consonant of its ゃゅょ forms
    };
    static const Odd kOdd[] = {{U'し', "sh"}, {U'ち', "ch"}, {U'つ', "ts"}, {U'ふ', "f"},
                               {U'じ', "j"},  {U'ぢ', "j"},  {U'づ', "z"}};
    std::vector<std::string> out;
    for (size_t i = 0; i < pronunciation.size(); ++i) {
        const char32_t c = pronunciation[i];
        if (c == U'、') {
            out.push_back("pau");
        } else if (c == U'ん') {
            out.push_back("N");
        } else if (c == U'っ') {
            out.push_back("cl");
        } else if (c == U'ー') {
            if (!out.empty()) out.push_back(out.back());
        } else {
            int vowel, column;
            if (!Locate(c, vowel, column)) continue;
            std::string consonant = kConsonant[column];
            if (column == 9) consonant = vowel == 0 ? "w" : "";  // ゐゑを are read いえお
            for (const Odd& odd : kOdd)
                if (odd.kana == c) consonant = odd.consonant;
            const bool joined = i + 1 < pronunciation.size() &&
                                (pronunciation[i + 1] == U'ゃ' || pronunciation[i + 1] == U'ゅ' ||
                                 pronunciation[i + 1] == U'ょ');
            if (joined) {
                // きゃ is ky a, しゃ sh a, じゃ j a.
                if (consonant.size() == 1 && consonant != "j") consonant += "y";
                const char32_t small = pronunciation[++i];
                if (!consonant.empty()) out.push_back(consonant);
                out.push_back(small == U'ゃ' ? "a" : small == U'ゅ' ? "u" : "o");
                continue;
            }
            if (!consonant.empty()) out.push_back(consonant);
            out.push_back(kVowel[vowel]);
        }
    }
    return out;
}

bool ReadVerse(const char* kanaCp932, const char* verseCp932, bool upper, VerseReading& out) {
    std::string kana, verse;
    if (!cp932::ToUtf8(kanaCp932, std::strlen(kanaCp932), kana) ||
        !cp932::ToUtf8(verseCp932, std::strlen(verseCp932), verse))
        return false;
    out = VerseReading();
    for (const std::u32string& line : SplitVerseLines(FromUtf8(kana), FromUtf8(verse), upper))
        out.pronunciation.push_back(ToPronunciation(line));
    std::u32string line;
    for (char32_t c : FromUtf8(verse) + U" ") {
        if (!IsBlank(c)) {
            line.push_back(c);
        } else if (!line.empty()) {
            out.written.push_back(line);
            line.clear();
        }
    }
    return !out.pronunciation.empty();
}

}  // namespace soundgen
