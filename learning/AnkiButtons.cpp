/*
 * Holds the table of buttons and works out how each one looks, without drawing. InitAnkiButtons
 * fills the table so that a button's index is its id, PlaceKimariChangeButtons moves two entries
 * for the other view, and ChooseButtonSprite turns one entry into a sheet, a source rectangle and
 * a label position. An empty label is the mark of a button that is not there.
 */
#include "learning/AnkiButtons.h"

#include <climits>
#include <cstring>

// Indexed by key id, so the empty strings at 37, 39, 48, 52 and 53 must stay to keep later keys in
// their columns.
const char* const AnkiKeyLabels[ANKI_KEY_LAST + 1] = {
    "",
    "あ", "い", "う", "え", "お",
    "か", "き", "く", "け", "こ",
    "さ", "し", "す", "せ", "そ",
    "た", "ち", "つ", "て", "と",
    "な", "に", "ぬ", "ね", "の",
    "は", "ひ", "ふ", "へ", "ほ",
    "ま", "み", "む", "め", "も",
    "や", "", "ゆ", "", "よ",
    "ら", "り", "る", "れ", "ろ",
    "わ", "ゐ", "", "ゑ", "を",
    "ん", "", "", "戻る", "消去",
};

namespace {

const int kNormalColour = 0;
const int kPressedColour = 12;

void Set(SceneButton& b, int id, const char* label, int left, int top, int right, int bottom, int enabled) {
    b = SceneButton{label, left, top, right, bottom, id, enabled};
}

}  // namespace

void InitAnkiButtons(SceneButton (&buttons)[ANKI_BUTTON_COUNT]) {
    // Gives the ids not set below an empty label, and with it no sprite.
    for (int id = 0; id < ANKI_BUTTON_COUNT; ++id) Set(buttons[id], id, "", 0, 0, 0, 0, 1);
    // Eleven columns of five keys, the first column at the right.
    for (int id = ANKI_KEY_FIRST; id <= ANKI_KEY_LAST; ++id) {
        // Key 38 has c = 7 and r = 2, which puts it at 400, 446. The pitch is 48 and the rectangle
        // 47, so neighbours never share a pixel.
        int c = (id - 1) / 5, r = (id - 1) % 5;
        Set(buttons[id], id, AnkiKeyLabels[id], 736 - 48 * c, 350 + 48 * r, 783 - 48 * c, 397 + 48 * r, 1);
    }
    // These have no place yet, but the label must not be empty or ChooseButtonSprite would return
    // no sheet.
    Set(buttons[ANKI_CHOICE_A], ANKI_CHOICE_A, "Ａ", 0, 0, 0, 0, 1);
    Set(buttons[ANKI_CHOICE_B], ANKI_CHOICE_B, "Ｂ", 0, 0, 0, 0, 1);
    Set(buttons[ANKI_CHOICE_C], ANKI_CHOICE_C, "Ｃ", 0, 0, 0, 0, 1);
    Set(buttons[ANKI_NEXT_QUESTION], ANKI_NEXT_QUESTION, "次の問題へ", 550, 290, 670, 337, 1);
    Set(buttons[ANKI_TEST_IN_ORDER], ANKI_TEST_IN_ORDER, "歌番順", 40, 350, 139, 397, 1);
    Set(buttons[ANKI_TEST_THREE_CHOICE], ANKI_TEST_THREE_CHOICE, " 三  択 ", 144, 350, 243, 397, 1);
    Set(buttons[ANKI_TEST_ONE_KANA], ANKI_TEST_ONE_KANA, "一文字", 40, 400, 139, 447, 1);
    Set(buttons[ANKI_TEST_THREE_KANA], ANKI_TEST_THREE_KANA, "三文字", 144, 400, 243, 447, 1);
    Set(buttons[ANKI_TEST_SEVEN_KANA], ANKI_TEST_SEVEN_KANA, "七文字", 40, 450, 139, 497, 1);
    Set(buttons[ANKI_TEST_KIMARIJI], ANKI_TEST_KIMARIJI, "決まり字", 144, 450, 243, 497, 1);
    Set(buttons[ANKI_KIMARI_CHANGE], ANKI_KIMARI_CHANGE, "決字変化", 144, 500, 243, 547, 1);
    // The learning view is current at the start.
    Set(buttons[ANKI_LEARNING], ANKI_LEARNING, " 学  習 ", 40, 500, 139, 547, 0);
    Set(buttons[ANKI_BACK], ANKI_BACK, " 戻  る ", 560, 34, 659, 81, 1);
    Set(buttons[ANKI_QUIT], ANKI_QUIT, " 終  了 ", 92, 550, 191, 597, 1);
}

void PlaceKimariChangeButtons(SceneButton (&buttons)[ANKI_BUTTON_COUNT]) {
    Set(buttons[ANKI_QUIT], ANKI_QUIT, " 終  了 ", 660, 34, 759, 81, 1);
    Set(buttons[ANKI_BACK], ANKI_BACK, " 戻  る ", 560, 34, 659, 81, 1);
}

ButtonSprite ChooseButtonSprite(const SceneButton& b) {
    ButtonSprite s{ANKI_SHEET_NONE, 0, 0, 0, 0, FALSE, 0, 0, kNormalColour};
    if (b.id < 0 || b.id >= ANKI_BUTTON_COUNT || !b.label || b.label[0] == '\0') return s;
    const int n = static_cast<int>(std::strlen(b.label));
    const bool pressed = b.enabled == 0;
    s.hasLabel = TRUE;
    s.labelY = b.top + 16 + (pressed ? 1 : 0);
    s.labelColour = pressed ? kPressedColour : kNormalColour;
    // Returns a fresh sprite, dropping the label fields set above.
    if (b.id >= ANKI_CHOICE_A && b.id <= ANKI_CHOICE_C) {
        // The letters are in the picture.
        return ButtonSprite{ANKI_SHEET_CHOICES, (b.id - ANKI_CHOICE_A) * 32, pressed ? 32 : 0, 32, 32, FALSE, 0, 0,
                            kNormalColour};
    }
    // The key sheet by label length: short keys, the two-word buttons, 次の問題へ.
    struct KeySprite {
        int maxBytes;
        POINT normal, pressed;
        int width, half;
    };
    // Ordered by rising maxBytes, as the search takes the first entry that fits; INT_MAX in the
    // last one ends it.
    static const KeySprite kKeySprites[] = {
        {4, {0, 0}, {48, 0}, 48, 23},
        {8, {0, 48}, {0, 96}, 96, 47},
        {INT_MAX, {0, 144}, {0, 192}, 128, 64},
    };
    int half;
    if (b.id >= ANKI_TEST_IN_ORDER && b.id <= ANKI_LEARNING) {
        s.sheet = ANKI_SHEET_TEST_BUTTONS;
        s.srcX = pressed ? 100 : 0;
        s.srcY = (b.id - ANKI_TEST_IN_ORDER) * 48;
        s.width = 100;
        half = 47;
    } else {
        const KeySprite* k = kKeySprites;
        while (n > k->maxBytes) ++k;
        s.sheet = ANKI_SHEET_KEYS;
        s.srcX = pressed ? k->pressed.x : k->normal.x;
        s.srcY = pressed ? k->pressed.y : k->normal.y;
        s.width = k->width;
        half = k->half;
    }
    s.height = 48;
    // Centres the label at 7 pixels for two bytes. The eight bytes of 終了 with its spaces take off
    // 28, so at left 92 the text starts at 92 + 47 - 28 = 111.
    s.labelX = b.left + half - (n / 2) * 7;
    return s;
}
