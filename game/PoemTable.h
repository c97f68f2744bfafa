// The built-in poem table: the opening poem and the hundred poems, by poem number.
#pragma once

#include <cstdint>

// 坊主めくり reads the poet's kind off the card.
enum PoemKind : int32_t {
    POEM_MAN = 0,
    POEM_MONK = 1,
    POEM_WOMAN = 2,
    POEM_EMPEROR = 3,  // emperor or retired emperor
};

// Texts are code page 932. The kana verses are hiragana only, without spaces, so
// that comparing them byte by byte compares kana by kana.
struct PoemRecord {
    int32_t number;         // equal to the index
    const char* poet;       // "序歌" for entry 0
    const char* upperVerse;  // three lines, kanji and kana, separated by "　"
    const char* lowerVerse;  // two lines, likewise
    const char* upperKana;   // historical kana, voiced kana written as such
    const char* lowerKana;
    // The opening that tells the poem apart: [0] historical kana (the first
    // kimarijiLength kana of upperKana), [1] the same with "゛" written apart,
    // [2] modern kana, [3] modern kana with "゛" written apart.
    const char* kimariji[4];
    int32_t kimarijiLength;  // in kana; 0 for entry 0
    int32_t kind;            // PoemKind; 0 for entry 0
    int32_t group[4];        // four alternative groupings of 1 to 4 poems; 0 for entry 0
};

const int POEM_COUNT = 100;

// [0] is the opening poem read before a match, [1]..[100] the anthology in order.
extern const PoemRecord PoemTable[POEM_COUNT + 1];
