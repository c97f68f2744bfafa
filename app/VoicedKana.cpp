/*
 * Replaces a kana and its separate voicing mark by the single voiced kana, using two parallel
 * tables that are walked up to their null entry. ComposeKeepingSelection repeats FindVoicingPair
 * until no pair is left, which ends because each replacement shortens the text.
 */
#include "app/VoicedKana.h"

const char* const g_aVoicingFrom[] = {
    "か゛", "き゛", "く゛", "け゛", "こ゛", "さ゛", "し゛", "す゛", "せ゛", "そ゛",
    "た゛", "ち゛", "つ゛", "て゛", "と゛", "は゛", "ひ゛", "ふ゛", "へ゛", "ほ゛", nullptr,
};
const char* const g_aVoicingTo[] = {
    "が", "ぎ", "ぐ", "げ", "ご", "ざ", "じ", "ず", "ぜ", "ぞ",
    "だ", "ぢ", "づ", "で", "ど", "ば", "び", "ぶ", "べ", "ぼ", nullptr,
};

void ComposeVoicedKana(CString& text) {
    for (int i = 0; g_aVoicingFrom[i]; ++i) text.Replace(g_aVoicingFrom[i], g_aVoicingTo[i]);
}

int FindVoicingPair(const CString& text, CString* replacement) {
    for (int i = 0; g_aVoicingFrom[i]; ++i) {
        int at = text.Find(g_aVoicingFrom[i]);  // steps whole characters
        if (at >= 0) {
            if (replacement) *replacement = g_aVoicingTo[i];
            return at;
        }
    }
    return -1;
}

bool ComposeKeepingSelection(CString& text, int& selStart, int& selEnd) {
    CString work = text;
    CString voiced;
    bool changed = false;
    for (int at; (at = FindVoicingPair(work, &voiced)) >= 0;) {
        // For a pair at byte 0, a caret at 4 moves to 2, behind the composed kana, and one at 2
        // moves to 0.
        if (selStart >= at + 2) selStart -= 2;
        if (selEnd >= at + 2) selEnd -= 2;
        work = work.Left(at) + voiced + work.Mid(at + 4);
        changed = true;
    }
    if (changed) text = work;
    return changed;
}
