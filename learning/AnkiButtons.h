// The buttons of the memorisation screen: their ids, labels and places, the
// on-screen kana keyboard and its rule, and which sprite draws a button. No
// drawing here.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

// Button ids, also the codes of their hit regions.
enum AnkiButtonId {
    ANKI_KEY_FIRST = 1,
    ANKI_KEY_LAST_KANA = 52,  // 1..52 insert their label
    ANKI_KEY_BACKSPACE = 54,
    ANKI_KEY_CLEAR = 55,
    ANKI_KEY_LAST = 55,
    ANKI_CHOICE_A = 60,
    ANKI_CHOICE_B = 61,
    ANKI_CHOICE_C = 62,
    ANKI_NEXT_QUESTION = 71,  // also Enter and a matching typed answer
    ANKI_TEST_IN_ORDER = 80,  // the six tests: kind = id - 80
    ANKI_TEST_THREE_CHOICE = 81,
    ANKI_TEST_ONE_KANA = 82,
    ANKI_TEST_THREE_KANA = 83,
    ANKI_TEST_SEVEN_KANA = 84,
    ANKI_TEST_KIMARIJI = 85,
    ANKI_KIMARI_CHANGE = 86,
    ANKI_LEARNING = 87,
    ANKI_RESULTS_LAYOUT = 88,  // a layout only, no button
    ANKI_BACK = 89,
    ANKI_QUIT = 90,
    ANKI_BUTTON_COUNT = 100,
};

struct SceneButton {
    const char* label;  // "" makes no sprite, no text and no region
    int left, top, right, bottom;
    int id;
    int enabled;  // 1 normal look, 0 pressed look; the region stays either way
};

// Label of key id k (1..55); "" for the five blank keys and outside 1..55.
extern const char* const AnkiKeyLabels[ANKI_KEY_LAST + 1];

// An answer takes one more kana from the keyboard only below 22 bytes (eleven kana).
constexpr int kAnswerKeyLimitBytes = 22;
inline BOOL KeyboardAccepts(const CString& answer) { return answer.GetLength() < kAnswerKeyLimitBytes; }

// The buttons of the main screen in their first look: the keyboard, 71, the
// tests, 86, 87 pressed, and 90 in its main-screen place. Other ids are empty.
void InitAnkiButtons(SceneButton (&buttons)[ANKI_BUTTON_COUNT]);
// Places 90 and 89 as the 決字変化 view has them.
void PlaceKimariChangeButtons(SceneButton (&buttons)[ANKI_BUTTON_COUNT]);

enum AnkiSpriteSheet { ANKI_SHEET_NONE, ANKI_SHEET_KEYS, ANKI_SHEET_TEST_BUTTONS, ANKI_SHEET_CHOICES };

// How a button is drawn: the sprite's sheet and source, and where its label goes.
struct ButtonSprite {
    int sheet;  // AnkiSpriteSheet; NONE draws nothing
    int srcX, srcY, width, height;
    BOOL hasLabel;
    int labelX, labelY;
    int labelColour;  // palette index
};
ButtonSprite ChooseButtonSprite(const SceneButton& button);
