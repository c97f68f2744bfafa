/*
 * Decides who won a finished match from the two counters, and measures and formats the time of a
 * take.
 */
#include "modes/PlayRules.h"

#include "game/GameIds.h"

namespace playrules {

BOOL IsWon(int gameId, int playerCount, int computerCount) {
    switch (gameId) {
    case GAME_GENPEI_GASSEN:
    case GAME_KYOUGI_KARUTA:
        return playerCount <= computerCount;
    default:
        return playerCount >= computerCount;
    }
}

DWORD TakeTimeMs(DWORD startTick, DWORD touchTick) { return touchTick - startTick + 1; }

CString FormatSeconds(DWORD ms) {
    CString text;
    // Hundredths are cut off, not rounded: 1239 ms gives 1 and 239 / 10 = 23, so "1.23".
    text.Format("%u.%02u", static_cast<unsigned>(ms / 1000), static_cast<unsigned>(ms % 1000 / 10));
    return text;
}

}  // namespace playrules
