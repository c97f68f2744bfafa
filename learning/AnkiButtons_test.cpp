/*
 * Checks the button table and the sprite choice by value, with no window or drawing. The fixture
 * fills a new table for each test, and expected positions are written out as numbers or sums, so a
 * change of layout has to be repeated here on purpose.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "learning/AnkiButtons.h"

namespace {

class AnkiButtonsTest : public ::testing::Test {
protected:
    // Runs before each test, so the test that moves the quit button cannot affect the others.
    void SetUp() override { InitAnkiButtons(b); }
    SceneButton b[ANKI_BUTTON_COUNT];
};

TEST_F(AnkiButtonsTest, KeyboardRunsDownElevenColumnsFromTheRight) {
    struct Case {
        int id;
        const char* label;
        int left, top;
    } cases[] = {
        {1, "あ", 736, 350},  {5, "お", 736, 542},  {6, "か", 688, 350},   {36, "や", 400, 350},
        {37, "", 400, 398},   {38, "ゆ", 400, 446}, {39, "", 400, 494},    {47, "ゐ", 304, 398},
        {48, "", 304, 446},   {49, "ゑ", 304, 494}, {51, "ん", 256, 350},  {52, "", 256, 398},
        {53, "", 256, 446},   {54, "戻る", 256, 494}, {55, "消去", 256, 542},
    };
    // The cases take the top and bottom of the first column, the start of the second, and the
    // blank keys with their neighbours, where a wrong column or a shifted label would show.
    for (const Case& c : cases) {
        const SceneButton& k = b[c.id];
        EXPECT_STREQ(c.label, k.label) << c.id;
        EXPECT_EQ(c.left, k.left) << c.id;
        EXPECT_EQ(c.top, k.top) << c.id;
        EXPECT_EQ(c.left + 47, k.right) << c.id;
        EXPECT_EQ(c.top + 47, k.bottom) << c.id;
        EXPECT_EQ(c.id, k.id);
        EXPECT_EQ(1, k.enabled);
    }
    // Counts over the whole keyboard, so a blank outside the cases above is noticed too.
    int blank = 0;
    for (int id = ANKI_KEY_FIRST; id <= ANKI_KEY_LAST; ++id) blank += b[id].label[0] == '\0';
    EXPECT_EQ(5, blank);
}

TEST_F(AnkiButtonsTest, OnlyLearningStartsPressedAndQuitMovesForTheChangeView) {
    // Covers unused ids as well, which also start with enabled at 1.
    for (int id = 0; id < ANKI_BUTTON_COUNT; ++id) EXPECT_EQ(id == ANKI_LEARNING ? 0 : 1, b[id].enabled) << id;
    EXPECT_STREQ(" 終  了 ", b[ANKI_QUIT].label);
    EXPECT_EQ(92, b[ANKI_QUIT].left);
    EXPECT_EQ(550, b[ANKI_QUIT].top);
    PlaceKimariChangeButtons(b);
    EXPECT_EQ(660, b[ANKI_QUIT].left);
    EXPECT_EQ(34, b[ANKI_QUIT].top);
    EXPECT_EQ(759, b[ANKI_QUIT].right);
    EXPECT_EQ(560, b[ANKI_BACK].left);
    EXPECT_EQ(81, b[ANKI_BACK].bottom);
    // Id 70 belongs to no button and must still be empty after the move.
    EXPECT_STREQ("", b[70].label);
}

TEST_F(AnkiButtonsTest, TheKeyboardTakesElevenKanaAndRefusesTheTwelfth) {
    CString answer;
    int taken = 0;
    for (int i = 0; i < 12; ++i)
        if (KeyboardAccepts(answer)) {
            // Each kana adds two bytes: after eleven the length is 22, no longer below the limit,
            // and the twelfth is refused.
            answer += "あ";
            ++taken;
        }
    EXPECT_EQ(11, taken);
    EXPECT_EQ(22, answer.GetLength());
    // A half-width character leaves room for one more kana.
    EXPECT_TRUE(KeyboardAccepts(CString("aあああああああああ")));
}

TEST_F(AnkiButtonsTest, SpritesAndLabelsFollowTheButtonKindAndLook) {
    struct Case {
        int id;
        int pressed;
        int sheet, srcX, srcY, w, h;
        int labelX;  // 0: no label
    } cases[] = {
        {1, 0, ANKI_SHEET_KEYS, 0, 0, 48, 48, 736 + 23 - 7},
        {1, 1, ANKI_SHEET_KEYS, 48, 0, 48, 48, 736 + 23 - 7},
        {54, 0, ANKI_SHEET_KEYS, 0, 0, 48, 48, 256 + 23 - 14},
        {ANKI_QUIT, 0, ANKI_SHEET_KEYS, 0, 48, 96, 48, 92 + 47 - 28},
        {ANKI_QUIT, 1, ANKI_SHEET_KEYS, 0, 96, 96, 48, 92 + 47 - 28},
        {ANKI_NEXT_QUESTION, 0, ANKI_SHEET_KEYS, 0, 144, 128, 48, 550 + 64 - 35},
        {ANKI_NEXT_QUESTION, 1, ANKI_SHEET_KEYS, 0, 192, 128, 48, 550 + 64 - 35},
        {ANKI_TEST_IN_ORDER, 0, ANKI_SHEET_TEST_BUTTONS, 0, 0, 100, 48, 40 + 47 - 21},
        {ANKI_LEARNING, 1, ANKI_SHEET_TEST_BUTTONS, 100, 7 * 48, 100, 48, 40 + 47 - 28},
        {ANKI_KIMARI_CHANGE, 0, ANKI_SHEET_TEST_BUTTONS, 0, 6 * 48, 100, 48, 144 + 47 - 28},
        {ANKI_CHOICE_B, 0, ANKI_SHEET_CHOICES, 32, 0, 32, 32, 0},
        {ANKI_CHOICE_C, 1, ANKI_SHEET_CHOICES, 64, 32, 32, 32, 0},
        {37, 0, ANKI_SHEET_NONE, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Works on a copy, so a pressed case leaves the table as it was for the next one.
        SceneButton button = b[c.id];
        button.enabled = !c.pressed;
        ButtonSprite s = ChooseButtonSprite(button);
        EXPECT_EQ(c.sheet, s.sheet) << c.id;
        EXPECT_EQ(c.srcX, s.srcX) << c.id;
        EXPECT_EQ(c.srcY, s.srcY) << c.id;
        EXPECT_EQ(c.w, s.width) << c.id;
        EXPECT_EQ(c.h, s.height) << c.id;
        EXPECT_EQ(c.labelX != 0, s.hasLabel != 0) << c.id;
        // Without a label the remaining fields carry no meaning to compare.
        if (!c.labelX) continue;
        EXPECT_EQ(c.labelX, s.labelX) << c.id;
        EXPECT_EQ(button.top + 16 + c.pressed, s.labelY) << c.id;
        EXPECT_EQ(c.pressed ? 12 : 0, s.labelColour) << c.id;
    }
    // One past the last id, with a label that is not empty, so that the range check alone can turn
    // it away.
    SceneButton beyond{"x", 0, 0, 10, 10, ANKI_BUTTON_COUNT, 1};
    EXPECT_EQ(ANKI_SHEET_NONE, ChooseButtonSprite(beyond).sheet);
}

}  // namespace
