// Judging a test answer: the expected texts of each test kind and the two lists
// of kana normalisations that forgive the historical spelling. No drawing here.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

// Everything typed beyond this is dropped before matching (no expected text
// exceeds 14 bytes), so a pasted page costs no time.
constexpr int kAnswerMatchLimitBytes = 64;

// The two ordered lists of replace-all steps, applied in place.
void NormalizeKanaA(CString& text);
void NormalizeKanaB(CString& text);

// text cut to at most bytes bytes without splitting a two-byte character.
CString CutOnCharacter(const CString& text, int bytes);

// The verdict on an answer to poem (1..100) in test kind (0..5). For the typed
// tests answer is the player's text with its voicing composed; for the
// three-choice test (kind 1) it is the chosen poem's number as "%d", or "NEXT"
// for a skipped question. FALSE for a kind or poem out of range.
BOOL MatchTestAnswer(int kind, int poem, const CString& answer);
