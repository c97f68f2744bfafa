// Stand-ins for the core's named ids until it has them (same names and values).
#pragma once

// Names the numbers the play modes use for sounds, markers, hit regions, the quit input and the
// games of the ranking.
enum SoundSlot {
    SOUND_ALL = 0,
    SOUND_TITLE_MUSIC = 1,
    SOUND_MODE_MUSIC = 2,
    SOUND_CARD_TURN = 5,
    SOUND_MONK = 6,
    SOUND_EMPEROR = 7,
    SOUND_CARD_MOVE = 10,
    SOUND_WOMAN = 11,
    SOUND_WRONG_ANSWER = 14,
};
constexpr int SOUND_TAKE_POPUP = SOUND_EMPEROR;
constexpr int SOUND_FAULT_POPUP = SOUND_WRONG_ANSWER;
enum SoundPlay { PLAY_ONCE = 1, PLAY_LOOPED = -1 };
// MARKER_ANY is a mask over both kinds: the bits 0x8000 and 0x2000 lie within 0xF000.
enum MarkerKind { MARKER_RED_A = 0x8000, MARKER_BLUE_A = 0x2000, MARKER_ANY = 0xF000 };
enum RegionGroup { GROUP_EVERY = 256, GROUP_CARDS = 512 };
constexpr int INPUT_QUIT = 1000;
enum RankingGame {
    GAME_GENPEI_GASSEN = 20,
    GAME_TIRASI_TORI = 30,
    GAME_KYOUGI_KARUTA = 40,
    GAME_BOUZU_MEKURI = 50,
};
