// Kana helpers shared by the tests of the poem table and the poem strings.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Cp932.h"

namespace poemtest {

// The characters of a CP932 text, one string each.
inline std::vector<std::string> Chars(const std::string& text) {
    std::vector<std::string> out;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        size_t n = cp932::CharLen(p, end);
        out.emplace_back(p, n);
        p += n;
    }
    return out;
}

inline bool IsHiragana(const std::string& ch) {
    if (ch.size() != 2) return false;
    const unsigned char a = ch[0], b = ch[1];
    return a == 0x82 && b >= 0x9F && b <= 0xF1;
}

inline bool AllHiragana(const std::string& text) {
    for (const std::string& ch : Chars(text))
        if (!IsHiragana(ch)) return false;
    return !text.empty();
}

// The plain kana of a voiced one, or "" for any other character.
inline std::string Unvoiced(const std::string& ch) {
    static const std::vector<std::string> voiced = Chars("がぎぐげござじずぜぞだぢづでどばびぶべぼ");
    static const std::vector<std::string> plain = Chars("かきくけこさしすせそたちつてとはひふへほ");
    for (size_t i = 0; i < voiced.size(); ++i)
        if (ch == voiced[i]) return plain[i];
    return std::string();
}

// Voiced kana written as the plain kana and a separate "゛".
inline std::string SplitVoicing(const std::string& text) {
    std::string out;
    for (const std::string& ch : Chars(text)) {
        std::string u = Unvoiced(ch);
        out += u.empty() ? ch : u + "゛";
    }
    return out;
}

// Voiced kana written as the plain kana, as on a field card.
inline std::string RemoveVoicing(const std::string& text) {
    std::string out;
    for (const std::string& ch : Chars(text)) {
        std::string u = Unvoiced(ch);
        out += u.empty() ? ch : u;
    }
    return out;
}

}  // namespace poemtest
