// The numbers the game code passes around, by name: sound slots, marker kinds,
// hit-region groups and wait masks, the play-record modes and ranking games, and
// the messages and commands between the host, the scenes and the main window.
// Resource ids are in res/AssetIds.h, shared-image slots in game/SharedImages.h.
// The values are fixed: stored files, registry values and tests rely on them.
#pragma once

#include "platform/ui/Messages.h"

// The options' registry key (bSpeek, bGraphic, bMusic, bHarai).
inline constexpr char kOptionsKey[] = "HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Kasumino";

// The answer box's committed text changed (posted to the main window).
#define WM_ANSWER_CHANGED (WM_APP + 100)
// Commands between the card games, the navigator and the main window.
#define ID_NAVI_SHOWN 1200
#define ID_NAVI_RESET 1300
#define ID_NAVI_TAKEN 1400
// The markers' blink timer on the view.
#define IDT_BLINK 1

// The host's sixteen sound slots (1-based; 0 means every slot to StopSound).
enum SoundSlot {
    SOUND_ALL = 0,
    SOUND_TITLE_MUSIC = 1,  // the title screen; the field games' match music
    SOUND_MODE_MUSIC = 2,   // every mode's opening music
    SOUND_RANKING_WON = 3,
    SOUND_RANKING_LOST = 4,
    SOUND_CARD_TURN = 5,
    SOUND_MONK = 6,
    SOUND_EMPEROR = 7,  // also the take popup
    SOUND_CLICK = 8,
    SOUND_CARD_TOUCH = 9,
    SOUND_CARD_MOVE = 10,
    SOUND_WOMAN = 11,
    SOUND_QUESTION = 12,
    SOUND_RIGHT_ANSWER = 13,
    SOUND_WRONG_ANSWER = 14,  // also the fault popup
    SOUND_SWEEP = 15,
    SOUND_VOICE_CUE = 16,
};
constexpr int SOUND_TAKE_POPUP = SOUND_EMPEROR;
constexpr int SOUND_FAULT_POPUP = SOUND_WRONG_ANSWER;

// How PlaySound plays a slot.
enum SoundPlay {
    PLAY_ONCE = 1,
    PLAY_LOOPED = -1,
};

// The four markers: each is its own code, its region's group is the code with
// MARKER_GROUP_BIT, and a wait with MARKER_ANY returns the code of the one chosen.
enum MarkerKind {
    MARKER_RED_A = 0x8000,  // 真 on the title screen, the player's popup
    MARKER_RED_B = 0x4000,  // 偽 on the title screen
    MARKER_BLUE_A = 0x2000,  // the computer's popup
    MARKER_BLUE_B = 0x1000,
    MARKER_ANY = 0xF000,  // to HideMarker: all four; to WaitInput: any of them
};
constexpr int MARKER_GROUP_BIT = 0x800;

// Hit-region groups and the wait masks that go with them.
enum RegionGroup {
    GROUP_MENU = 100,     // the title screen's mode buttons
    GROUP_EVERY = 256,    // to RemoveHitRegionsByGroup and EnableHitRegions: every group
    GROUP_CARDS = 512,    // the deck's card regions
    GROUP_BOARD = 0x1000, // the ranking board's whole-view region
};
// A wait that any marker's region ends (the take popup waits for its own).
constexpr int WAIT_MARKER_REGIONS = MARKER_GROUP_BIT;

// What WaitInput returns when a mode's quit button ended the wait.
constexpr int INPUT_QUIT = 1000;

// The modes whose take times the play records keep (the registry values' order).
enum PlayRecordMode {
    RECORD_GENPEI_GASSEN = 0,
    RECORD_TIRASI_TORI = 1,
    RECORD_KYOUGI_KARUTA = 2,
};

// The ranking games (the tables of the rankings file).
enum RankingGame {
    GAME_GENPEI_GASSEN = 20,
    GAME_TIRASI_TORI = 30,
    GAME_KYOUGI_KARUTA = 40,
    GAME_BOUZU_MEKURI = 50,
};

// The maker's notice line that every mode draws under its title in the right panel.
constexpr char kMakerNotice[] = "彩遊シリーズ　霞野";
constexpr int kMakerNoticeX = 817, kMakerNoticeY = 470;
