// The poem texts the pictures carry, read from the poem table.
#pragma once

#include <QString>
#include <vector>

namespace pictures {

enum PoetKind { kMan = 0, kMonk = 1, kWoman = 2, kEmperor = 3 };

struct PoemText {
    int number = 0;
    QString poet;
    QString upperVerse, lowerVerse;  // kanji and kana
    QString upperKana, lowerKana;    // hiragana, no separators
    int kind = kMan;
};

// Entries 0 (the opening poem) to 100.
const std::vector<PoemText>& Poems();

// The five lines of a poem as the reading card shows them (three upper, two lower).
std::vector<QString> VerseLines(const PoemText& poem);
// Kana with their voicing marks taken away: が is か, ぱ is は.
QString WithoutVoicing(const QString& kana);
// The three columns of a field card: the lower verse in kana, right to left, written
// without voicing marks as karuta field cards are.
std::vector<QString> FieldCardColumns(const PoemText& poem);

}  // namespace pictures
