// The texts of the learning view: the guide, the list entries and a poem's
// detail. No drawing here.
#pragma once

#include "platform/text/CString.h"

// Shown in the message area while no poem is chosen.
extern const char AnkiGuideText[];

// A list entry as stored: a text longer than 30 bytes keeps its first 26 bytes
// (one fewer when the 26th would cut a two-byte character) and "...".
CString ListEntryText(const CString& text);

// The detail of poem number poem (1..100) from its table entry and the three
// texts of its string resources.
CString FormatPoemDetail(int poem, const CString& source, const CString& poet, const CString& translation);
// The same with the texts loaded from the string resources; an empty text where
// one is missing, and "" for an index outside 0..99.
CString PoemDetailText(int index);
