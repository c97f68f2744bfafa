// The rules of 競技かるた that need no screen: the competition reading order,
// whether a fault sends a card, and which card a sweep touches.
#pragma once

#include "modes/KarutaField.h"
#include "platform/base/windef.h"

namespace kyougi {

// The reader's request codes of the opening poem (序歌).
constexpr int kOpeningUpper = -1;
constexpr int kOpeningLower = -1;
constexpr int kOpeningLowerAgain = -2;

// The lower verse read at the top of the pass after readCount readings: the
// poem read last, or the opening poem's lower verse once more before the first.
int LowerVerseBefore(const int order[100], int readCount);

// A fault (touched is not read) sends a card to the faulter only when the card
// read is not on the field (a dead card) or lies on the other side than the
// touched card; on the same side nothing moves.
BOOL IsCardSent(const CKarutaField& field, int read, int touched);

// The card a player's sweep touches: the card read when it is among the swept
// cards, else the one nearest the sweep line; 0 when nothing was swept.
int SweptTouch(const int* swept, int count, int nearest, int read);

}  // namespace kyougi
