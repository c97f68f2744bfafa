/*
 * Builds the strings the learning view shows, from the poem table and the string resources.
 * PoemDetailText takes a zero-based index, loads three resource strings and passes them to
 * FormatPoemDetail, which counts poems from 1 and adds the verses from PoemTable.
 */
#include "learning/LearningTexts.h"

#include "game/ListPanel.h"
#include "game/PoemTable.h"

const char AnkiGuideText[] =
    "左の和歌を選択すると、作者、出典、決り字、和歌、大意が表示されます。\n\n"
    "和歌の大意をよく鑑賞し、情景を思い描きながら学習しましょう。\n\n"
    "また、決まり字とは、和歌を識別する最短文字のことで、これを覚えておくと、"
    "上の句を聞いただけで素早く下の句を思い出せるようになります。\n\n"
    "和歌を覚えてきたら、左下のボタンを押すと、テスト形式で確認ができます。";

namespace {

const int kListEntryMax = 30;
const int kListEntryKept = 26;

// Resources of poem index i: 2000 + 4i the poet, + 1 the source, + 3 the translation.
const UINT kPoemStringBase = 2000;
const UINT kPoetOffset = 0;
const UINT kSourceOffset = 1;
const UINT kTranslationOffset = 3;

CString LoadPoemString(int index, UINT offset) {
    CString text;
    // For index 16 and the source the identifier is 2000 + 64 + 1 = 2065.
    if (!text.LoadString(kPoemStringBase + 4 * static_cast<UINT>(index) + offset)) text.Empty();
    return text;
}

}  // namespace

CString ListEntryText(const CString& text) {
    if (text.GetLength() <= kListEntryMax) return text;
    // The dots bring a shortened entry to 29 bytes at most, so it stays within kListEntryMax.
    return CListPanel::CutOnCharBoundary(text, kListEntryKept) + "...";
}

CString FormatPoemDetail(int poem, const CString& source, const CString& poet, const CString& translation) {
    CString text;
    // PoemTable is indexed by poem number, so this check has to come before the access below.
    if (poem < 1 || poem > POEM_COUNT) return text;
    const PoemRecord& r = PoemTable[poem];
    text.Format("第 %d 歌   出典   %s\n\n作者    %s\n決り字  %s\n\n上の句  %s\n　　　　　(%s)\n下の句  %s\n　　　　　(%s)\n\n%s",
                poem, static_cast<const char*>(source), static_cast<const char*>(poet), r.kimariji[0], r.upperVerse,
                r.upperKana, r.lowerVerse, r.lowerKana, static_cast<const char*>(translation));
    return text;
}

CString PoemDetailText(int index) {
    if (index < 0 || index >= POEM_COUNT) return CString();
    return FormatPoemDetail(index + 1, LoadPoemString(index, kSourceOffset), LoadPoemString(index, kPoetOffset),
                            LoadPoemString(index, kTranslationOffset));
}
