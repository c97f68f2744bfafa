// The navigator's view of the kimari-ji rule and the kana order, both the
// memorisation scene's own.
#pragma once

#include "platform/base/windef.h"

// values[n] for poem n = 1 … 100 from inPlay[n − 1]: 0 out of play, else one more
// than the characters its upper verse shares with the closest other poem in
// play (1 when it is the only one). values[0] is left alone.
void NaviKimariValues(const BOOL inPlay[100], int values[101]);
// Sorts poem numbers by their upper verses in kana.
void SortByUpperKana(int* poems, int count);
