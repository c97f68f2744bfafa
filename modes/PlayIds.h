// Game ids of the rankings file's tables.
#pragma once

enum GameId {
    GAME_GENPEI = 20,
    GAME_TIRASI = 30,
    GAME_KYOUGI = 40,
    GAME_BOUZU = 50,
};
