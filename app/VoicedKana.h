// Composition of a kana followed by the separate voicing mark into the voiced
// kana, as the on-screen kana keyboard types it, and the byte/character position
// conversion the answer edit needs (its text is code page 932, Qt counts
// characters).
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

// Position conversion between the bytes of a code page 932 text and its
// characters (one UTF-16 unit each: code page 932 holds only the basic plane).
// A byte position inside a character counts as that character's start; positions
// beyond the end are the end.
int CharPosFromBytePos(const CString& text, int bytePos);
int BytePosFromCharPos(const CString& text, int charPos);
