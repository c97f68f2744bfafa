/*
 * Decides whether a typed or chosen answer fits the poem asked. MatchTestAnswer picks the expected
 * text for the test kind. Except for kind 1, MatchOne then compares the bytes as they are and,
 * failing that, the normal forms, with answer and expected text run through the same list. Lengths
 * are CP932 bytes, two to a kana, so scanning and cutting go from character to character.
 */
#include "learning/AnswerMatch.h"

#include <cstring>

#include "game/PoemTable.h"
#include "platform/text/Cp932.h"

namespace {

// from must not be empty: ReplaceAll would match it without moving on and never finish.
struct Step {
    const char* from;
    const char* to;
};

// These run before the tail, which turns ふ into う: けふ would otherwise become けう, and the step to
// きょう would no longer find it.
const Step kCommonHead[] = {
    {"あう", "おう"},   {"てふ", "ちょう"}, {"いふ", "ゆう"},   {"いう", "ゆう"},   {"ゆふ", "ゆう"},
    {"おふ", "おう"},   {"おお", "おう"},   {"おふる", "おゆる"}, {"おもお", "おもう"}, {"ぢふ", "じゅう"},
    {"じふ", "じゅう"}, {"ちふ", "じゅう"}, {"しふ", "じゅう"}, {"けふ", "きょう"},
};
// With あはぢ expected, list A ends at あわし and list B at あわち, so an answer that writes し or ち for ぢ
// fits one of them. This has to come before the tail takes the voicing marks away.
const Step kMiddleA[] = {{"まがふ", "まごふ"}, {"ぢ", "じ"}, {"づ", "ず"}};
const Step kMiddleB[] = {{"じ", "ぢ"}, {"ず", "づ"}};
const Step kCommonTail[] = {
    {"ゑ", "え"}, {"ゐ", "い"}, {"を", "お"}, {"む", "ん"}, {"は", "わ"}, {"ば", "わ"}, {"ひ", "い"},
    {"び", "い"}, {"ふ", "う"}, {"ぶ", "う"}, {"へ", "え"}, {"べ", "え"}, {"ほ", "お"}, {"ぼ", "お"},
    {"が", "か"}, {"ぎ", "き"}, {"ぐ", "く"}, {"げ", "け"}, {"ご", "こ"}, {"ざ", "さ"}, {"じ", "し"},
    {"ず", "す"}, {"ぜ", "せ"}, {"ぞ", "そ"}, {"だ", "た"}, {"ぢ", "ち"}, {"づ", "つ"}, {"で", "て"},
    {"ど", "と"}, {"ば", "は"}, {"び", "ひ"}, {"ぶ", "ふ"}, {"べ", "へ"}, {"ぼ", "ほ"},
};

// One step over whole characters; what it writes is not scanned again.
void ReplaceAll(CString& text, const Step& step) {
    const char* s = text.GetString();
    const size_t length = static_cast<size_t>(text.GetLength());
    const size_t fromLength = std::strlen(step.from);
    const char* end = s + length;
    std::string out;
    out.reserve(length + 8);
    bool changed = false;
    for (const char* p = s; p < end;) {
        // Comparing only at character starts keeps a step from matching the second byte of one
        // character joined to the first byte of the next.
        if (static_cast<size_t>(end - p) >= fromLength && std::memcmp(p, step.from, fromLength) == 0) {
            out += step.to;
            p += fromLength;
            changed = true;
        } else {
            size_t n = cp932::CharLen(p, end);
            out.append(p, n);
            p += n;
        }
    }
    if (changed) text = CString(out.c_str(), static_cast<int>(out.size()));
}

template <size_t N>
void Apply(CString& text, const Step (&steps)[N]) {
    for (const Step& step : steps) ReplaceAll(text, step);
}

// Expected prefix length in bytes of the typed tests; 0 for the whole text.
int PrefixBytes(int kind) {
    switch (kind) {
    case 0: case 2: return 2;
    case 3: return 6;
    case 4: return 14;
    default: return 0;
    }
}

int Length(const CString& s) { return s.GetLength(); }

// The answer against one expected text e: exactly first, then through each
// list, the answer's normal form cut to the length of e's.
bool MatchOne(const CString& answer, const CString& e, int prefix) {
    // An empty expected text would otherwise equal an empty answer and count it right.
    if (e.IsEmpty()) return false;
    CString p = prefix > 0 ? CutOnCharacter(answer, prefix) : answer;
    if (p == e) return true;
    for (auto normalise : {NormalizeKanaA, NormalizeKanaB}) {
        CString le = e, la = answer;
        normalise(le);
        normalise(la);
        // けふを grows from 6 bytes to the 8 of きょうお, so the answer is normalised whole and cut
        // afterwards; cutting きょうを to 6 bytes first would lose its last kana.
        if (prefix > 0) la = CutOnCharacter(la, Length(le));
        if (la == le) return true;
    }
    return false;
}

}  // namespace

void NormalizeKanaA(CString& text) {
    Apply(text, kCommonHead);
    Apply(text, kMiddleA);
    Apply(text, kCommonTail);
}

void NormalizeKanaB(CString& text) {
    Apply(text, kCommonHead);
    Apply(text, kMiddleB);
    Apply(text, kCommonTail);
}

CString CutOnCharacter(const CString& text, int bytes) {
    if (bytes <= 0) return CString();
    if (text.GetLength() <= bytes) return text;
    const char* s = text.GetString();
    const char* end = s + text.GetLength();
    const char* p = s;
    while (p < end) {
        size_t n = cp932::CharLen(p, end);
        if (p + n > s + bytes) break;
        p += n;
    }
    return CString(s, static_cast<int>(p - s));
}

BOOL MatchTestAnswer(int kind, int poem, const CString& answer) {
    if (kind < 0 || kind > 5 || poem < 1 || poem > POEM_COUNT) return FALSE;
    const PoemRecord& r = PoemTable[poem];
    if (kind == 1) {
        CString expected;
        expected.Format("%d", poem);
        return answer == expected;
    }
    const CString typed = CutOnCharacter(answer, kAnswerMatchLimitBytes);
    if (kind == 5) return MatchOne(typed, r.kimariji[0], 0) || MatchOne(typed, r.kimariji[2], 0);
    const int prefix = PrefixBytes(kind);
    return MatchOne(typed, CutOnCharacter(r.lowerKana, prefix), prefix);
}
