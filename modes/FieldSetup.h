// The set-up screens the field games share: the choice of the computer's level
// and the memorisation countdown before the first reading.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

class CScene;

struct LevelChoiceStyle {
    // The confirmation question, filled with the level's name.
    const char* question;
    // The quit button is also a region of the level wait (源平合戦).
    bool quitRegion;
};

// The question of 源平合戦 and ちらし取り, and that of 競技かるた.
extern const char kLevelQuestion[];
extern const char kLevelQuestionIndented[];

// The level-choice screen, repeated until a level is confirmed with 真. Returns
// the level, always 1..5, or 0 when the quit button ended the choice: by its
// press, or by a release over its region (either button).
int ChooseLevel(CScene& scene, const LevelChoiceStyle& style);

// The memorisation countdown of seconds + 1 steps, one a second, that the 真
// marker ends early. FALSE when the quit button ended it.
BOOL MemorisationTime(CScene& scene, int seconds);

// What the countdown shows with s seconds left: minutes and seconds above a
// minute, the seconds alone from 60 down, in full-width digits; white, then
// yellow from 10 and red from 5.
CString MemorisationClockText(int seconds);
COLORREF MemorisationClockColour(int seconds);
// The clock's size in tenths of a point: 32 points, smaller for the five
// characters of ten minutes and more, which would not fit its 158-pixel box.
int MemorisationClockPointSize(int seconds);
