// The ranking board shown at the end of a card game, on the game thread.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

class CGameHost;

// The board with the rankings file of the program; what the card games call.
int ShowRankingBoard(CGameHost* host, BOOL won, int playerCount, int opponentCount, int gameId);

// The board with the rankings file at path (empty: nothing is
// read or written). Returns the index the result was stored at, -1 when none.
int RunRankingBoard(CGameHost* host, const CString& path, BOOL won, int playerCount, int opponentCount, int gameId);
// The same with the rankings read from readPath and written to path.
int RunRankingBoardFiles(CGameHost* host, const CString& readPath, const CString& path, BOOL won, int playerCount,
                         int opponentCount, int gameId);
