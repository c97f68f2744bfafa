// Rules every play mode shares that need no screen: who won a finished match
// and how long a take took.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

namespace playrules {

// Whether the player won a finished match of game gameId. In 源平合戦 and
// 競技かるた the counters hold the cards left on one's own side, so fewer is
// better; in ちらし取り and 坊主めくり they hold cards won or held, so more is
// better. A tie counts as won everywhere.
BOOL IsWon(int gameId, int playerCount, int computerCount);

// The time a take took, from the tick at which the reading's voice started to
// the tick of the touch, plus one. Computed on DWORD ticks, so a tick count that
// wraps between the two still gives the short time it was.
DWORD TakeTimeMs(DWORD startTick, DWORD touchTick);

// "%d.%02d": whole seconds and hundredths of ms.
CString FormatSeconds(DWORD ms);

}  // namespace playrules
