// Composition of a kana followed by the separate voicing mark into the voiced
// kana, as the on-screen kana keyboard types it.
#pragma once

#include "platform/text/CString.h"

// The twenty pairs: g_aVoicingFrom[i] (kana + "゛", 4 bytes) becomes
// g_aVoicingTo[i] (2 bytes). Both arrays end with a NULL entry.
extern const char* const g_aVoicingFrom[];
extern const char* const g_aVoicingTo[];
enum { VOICING_PAIR_COUNT = 20 };

// Every occurrence of each pair, pair 1 to pair 20 in turn, replaced in place.
void ComposeVoicedKana(CString& text);

// Byte position of the first occurrence of the first pair (in table order) that
// occurs in text, its voiced kana in *replacement; -1 when none does. A pair
// never matches across a character boundary.
int FindVoicingPair(const CString& text, CString* replacement);

// The edit's composition: composes text while keeping the selection (byte
// positions) where the user put it. A caret after a mark stays after the composed
// kana; a caret between a kana and its mark moves before the kana. Returns
// whether the text changed.
bool ComposeKeepingSelection(CString& text, int& selStart, int& selEnd);
