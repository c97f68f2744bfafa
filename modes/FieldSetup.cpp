/*
 * Runs two blocking set-up screens on a scene: a loop of portrait choice and yes/no question, and
 * a countdown in one-second waits. Each draws, puts up regions or markers, then branches on the
 * code that WaitInput returns. ChooseLevel leaves the picking to WaitForPortrait and clears the
 * field before it asks; MemorisationTime takes text, size and colour from three functions that
 * depend on nothing but the seconds left.
 */
#include "modes/FieldSetup.h"

#include "game/CardDeck.h"
#include "game/GameIds.h"
#include "game/Scene.h"
#include "modes/CpuOpponent.h"
#include "platform/gdi/AfxGdi.h"
#include "res/AssetIds.h"

const char kLevelQuestion[] = "対戦者は%sでよろしいですか？";
const char kLevelQuestionIndented[] = "  対戦者は%sでよろしいですか？";

namespace {

constexpr RECT kFieldRect{0, 0, 800, 600};
constexpr RECT kHeadline{0, 150, 800, 180};
constexpr RECT kAnswerLine{0, 184, 800, 214};
const char kStyleFace[] = "ＭＳ 明朝";
constexpr int kStyleSize = 24;
constexpr COLORREF kStyleText = 0x394E00, kStyleShadow = 0xFFFFFF;

constexpr int kPortraitW = 98, kPortraitH = 139;
constexpr int kPortraitX = 138, kPortraitStep = 105, kPortraitY = 230;
constexpr int kChosenPortraitX = 348;
constexpr int kYesX = 352, kNoX = 460, kAnswerY = 184;
constexpr RECT kQuitRegion{874, 580, 906, 596};

constexpr int kTextColour = 4;
constexpr int kClockFill = 0, kFilled = 2;

void Styled(CScene& scene, const RECT& rect, const CString& text) {
    scene.DrawStyledText(&rect, text, kStyleFace, kStyleSize, kStyleText, kStyleShadow);
}

void DrawPortrait(CScene& scene, int level, int x) {
    // The portraits lie side by side in one bitmap, so level 3 is cut from x = 98 * 2 = 196.
    scene.DrawResourceBitmap(IDB_PORTRAITS, x, kPortraitY, kPortraitW, kPortraitH, kPortraitW * (level - 1), 0);
}

// The level's portraits as buttons; the level clicked, or 0 for quit.
int WaitForPortrait(CScene& scene, const LevelChoiceStyle& style) {
    Styled(scene, kHeadline, "対戦者のレベルを選んで下さい。");
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
        // Level 1 stands at 138 and level 5 at 558, with 7 pixels between neighbours. The region's
        // code is the level itself, so the wait's result needs no translation.
        const int x = kPortraitX + kPortraitStep * (level - 1);
        DrawPortrait(scene, level, x);
        scene.AddHitRegion(x, kPortraitY, kPortraitW, kPortraitH, level, GROUP_CARDS);
    }
    if (style.quitRegion) {
        // Regions that already carry the quit code go first, so the one added here does not double
        // them.
        scene.RemoveHitRegionsByCode(INPUT_QUIT);
        scene.AddHitRegion(kQuitRegion.left, kQuitRegion.top, kQuitRegion.right - kQuitRegion.left,
                           kQuitRegion.bottom - kQuitRegion.top, INPUT_QUIT, GROUP_CARDS);
    }
    // Only a portrait answers; the quit button's region ends the choice whether
    // or not its press was seen.
    for (;;) {
        const int code = scene.WaitInput(GROUP_CARDS, 0);
        if (code == INPUT_QUIT) return 0;
        if (code >= kMinLevel && code <= kMaxLevel) return code;
    }
}

}  // namespace

int ChooseLevel(CScene& scene, const LevelChoiceStyle& style) {
    for (;;) {
        const int level = WaitForPortrait(scene, style);
        // Done before the level is tested, so quitting passes through it as well as a choice.
        scene.ReleaseHitRegion(0);
        if (level == 0) return 0;
        scene.RestoreBackgroundRect(&kFieldRect);
        DrawPortrait(scene, level, kChosenPortraitX);
        CString question;
        // Levels start at 1 and the names at index 0, hence the subtraction.
        question.Format(style.question, LevelNames[ClampLevel(level) - 1]);
        Styled(scene, kHeadline, question);
        // Each word stands just left of its marker; the trailing blanks keep the centred line there.
        Styled(scene, kAnswerLine, "真。　　 偽。　 ");
        scene.ShowMarker(kYesX, kAnswerY, MARKER_RED_A);
        scene.ShowMarker(kNoX, kAnswerY, MARKER_RED_B);
        const int answer = scene.WaitInput(MARKER_ANY, 0);
        scene.HideMarker(MARKER_ANY);
        if (answer == INPUT_QUIT) return 0;
        // Wipes portrait and question before the answer is judged: a confirmed level returns with
        // a clean field, and a refusal starts the next round on one.
        scene.RestoreBackgroundRect(&kFieldRect);
        if (answer == MARKER_RED_A) return level;
    }
}

CString MemorisationClockText(int seconds) {
    // Exactly 60 stays in seconds. 61 splits into 1 and 1, and the width of 2 pads the second part
    // to "０１".
    if (seconds > 60) {
        CString text;
        text.Format("%s：%s", static_cast<const char*>(CCardDeck::FormatFullWidth(seconds / 60, 0)),
                    static_cast<const char*>(CCardDeck::FormatFullWidth(seconds % 60, 2)));
        return text;
    }
    return CCardDeck::FormatFullWidth(seconds, 0);
}

int MemorisationClockPointSize(int seconds) { return seconds >= 600 ? 220 : 320; }

COLORREF MemorisationClockColour(int seconds) {
    if (seconds > 10) return 0xFFFFFF;
    if (seconds >= 6) return 0x00FFFF;
    return 0x0000FF;
}

BOOL MemorisationTime(CScene& scene, int seconds) {
    static constexpr RECT kClock{810, 273, 968, 303};
    scene.SlidePanelIn(nullptr, 0, 0);
    scene.DrawText12(849, 233, "暗記タイム", kTextColour);
    scene.DrawText12(817, 333, "試合開始する場合は、", kTextColour);
    scene.DrawText12(817, 353, "ボタンを押してくだ", kTextColour);
    scene.DrawText12(817, 373, "さい", kTextColour);
    scene.ShowMarker(873, 383, MARKER_RED_A);
    CFont font;
    int size = 0;
    BOOL finished = TRUE;
    for (int s = seconds; s >= 0; --s) {
        // The initial 0 matches no real size, so the first pass creates the font. From 900 seconds
        // it is made once at 220 and again at 599, where the size becomes 320.
        if (MemorisationClockPointSize(s) != size) {
            size = MemorisationClockPointSize(s);
            font.DeleteObject();
            font.CreatePointFont(size, "MS 明朝");
        }
        scene.DrawShape(kClock.left, kClock.top, kClock.right, kClock.bottom, kClockFill, kFilled);
        scene.DrawTextCentered(&kClock, MemorisationClockText(s), MemorisationClockColour(s), &font);
        // 0 means the second ran out and the count goes on. A code other than quit ends it early
        // but still counts as finished.
        const int code = scene.WaitInput(WAIT_MARKER_REGIONS, 1000);
        if (code == INPUT_QUIT) {
            finished = FALSE;
            break;
        }
        if (code != 0) break;
    }
    scene.HideMarker(MARKER_ANY);
    // After a quit the panel stays where it is; the marker is hidden either way.
    if (finished) scene.SlidePanelOut();
    return finished;
}
