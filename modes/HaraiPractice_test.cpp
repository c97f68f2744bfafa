// Harai-te on the scene harness: the measurement in a card wait from scripted
// cursor strokes, a sweep's effects on the screen, and the practice with its
// demonstration, on a small scene of the play-mode frame that owns a CHaraiTe.
#include "modes/HaraiPractice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/GameIds.h"
#include "game/SharedImages.h"
#include "game/testing/SceneHarness.h"
#include "modes/KarutaField.h"
#include "modes/PlayModeScene.h"
#include "platform/crt/Crt.h"
#include "platform/files/TestFolder.h"

namespace {

const PlayFrameTexts kFrame{"競技かるた", 849, "私", "貴方", "枚", "枚", true};

// A minimal mode: RunMode opens the frame, arms the quit button and hands over to body, so each
// test writes its game as a lambda. Polls made by waits inside body come back through
// ModePollInput, where script can move the cursor before it is measured.
class HaraiScene : public CPlayModeScene {
public:
    explicit HaraiScene(CSceneHarness& h)
        : CPlayModeScene(&h.Host(), 0, SHARED_FIELD_CARDS, SHARED_FIELD_BACK, kFieldCardW, kFieldCardH,
                         GAME_KYOUGI_KARUTA),
          harai(*this) {}

    CHaraiTe harai;
    // The mode's script after the frame; it may leave by the quit exception.
    std::function<void(HaraiScene&)> body;
    // Every poll, before the measurement (a player's hand moving the cursor).
    std::function<int(HaraiScene&, int mask, int elapsedMs)> script;
    // Stays -1 until Practice returns, so a test can tell "not finished" from both TRUE and FALSE.
    BOOL practised = -1;

    void RunPractice() {
        practised = harai.Practice();
        // Practice reports a quit by FALSE; the scene's own quit check then runs, as body may
        // leave by the quit exception.
        if (!practised) CheckQuit();
    }
    // One card wait of a reading, measured.
    int MeasuredWait(unsigned ms) {
        // The guard has to live across WaitChoice: its constructor calls BeginWait, and its
        // destructor calls EndWait even when the quit exception unwinds the wait. The sweep's
        // state outlasts it, since the tests ask IsSweep after this method has returned.
        CHaraiTe::MeasuredWait measuring(harai);
        return WaitChoice(GROUP_CARDS, ms);
    }
    void DrawField(const CKarutaField& field) {
        for (int side : {SIDE_PLAYER, SIDE_CPU})
            for (int r = 0; r < kFieldRows; ++r)
                for (int c = 0; c < kFieldCols; ++c)
                    if (int poem = field.Cell(side, c, r)) {
                        // Cell gives 0 for an empty place, so only occupied cells get here. The
                        // region drawn with the card is what makes a click on it end a wait with
                        // the poem's number.
                        const RECT& rc = field.CellRect(side, c, r);
                        DrawFieldCardWithRegion(poem, rc.left, rc.top, side == SIDE_CPU);
                    }
    }

protected:
    void RunMode() override {
        OpenMode(false);
        DrawFrame(kFrame);
        ResetGame();
        ArmQuitButton();
        if (body) body(*this);
    }
    int ModePollInput(int mask, int elapsedMs) override {
        // The order matters. The script moves the cursor first, so its stroke is measured in the
        // same poll; NoteCursor comes last, because noting the new point before Measure would
        // leave a step of no length. A non-zero result from either of the first two ends the poll
        // without noting.
        if (script)
            if (int r = script(*this, mask, elapsedMs)) return r;
        if (int r = harai.Measure()) return r;
        harai.NoteCursor();
        return 0;
    }
};

// The calibration file's layout: threshold, then average, each four bytes with the lowest first.
// 300 and 60 give 2C 01 00 00 3C 00 00 00. The casts to unsigned keep the shifts well defined for
// negative values.
std::string Le32Pair(int a, int b) {
    std::string s(8, '\0');
    for (int i = 0; i < 4; ++i) {
        s[i] = static_cast<char>((static_cast<unsigned>(a) >> (8 * i)) & 0xFF);
        s[4 + i] = static_cast<char>((static_cast<unsigned>(b) >> (8 * i)) & 0xFF);
    }
    return s;
}

// Counts from the start of the harness, not since the last call, so a test that wants one sweep's
// sound must take the count right after it.
int Sweeps(CSceneHarness& h) {
    int n = 0;
    for (const auto& s : h.Sounds())
        if (s.kind == SoundNote::PLAYED && s.slot == SOUND_SWEEP) ++n;
    return n;
}

class HaraiTest : public TestFolder {
protected:
    void SetUp() override {
        TestFolder::SetUp();
        h.Host().Options().Set(OPTION_HARAI, TRUE);
        // Set before any scene runs, so that Practice reads and writes inside the test's own
        // folder and not the player's calibration.
        s.harai.SetCalibrationPath(Win("Harai.dat"));
    }
    void TearDown() override {
        h.Host().Options().Set(OPTION_HARAI, FALSE);
        TestFolder::TearDown();
    }
    bool Click(int code) {
        return h.ClickRegion([code](const HitRegion& r) { return r.code == code; });
    }
    // The button that starts the demonstration answers with INPUT_QUIT as well, so the group is
    // needed to tell it from a quit; the code alone would not do.
    bool ClickButton() {
        return h.ClickRegion([](const HitRegion& r) { return r.code == INPUT_QUIT && r.group == GROUP_CARDS; });
    }
    void ClickQuit() { h.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)(); }
    // Marker A is the 真 answer and B the 偽 answer. Any other marker maps to index -1.
    bool Shown(int marker) {
        const int index = marker == MARKER_RED_A ? 0 : marker == MARKER_RED_B ? 1 : -1;
        return h.Host().IsMarkerShown(index) != FALSE;
    }

    // Must be declared before s: the scene is built from the harness and has to be destroyed
    // before it.
    CSceneHarness h;
    HaraiScene s{h};
};

// ---------------------------------------------------------------------------
// The measurement in a card wait

// Three cards in the player's middle row, the card read among them.
CKarutaField MiddleRow() {
    // The centres follow from a column width of 54 px: (419 - 203) / 4 and (689 - 419) / 5 both
    // give 54. The fourth card, on the computer's side, is there to be left alone by a sweep along
    // the player's row.
    CKarutaField f;
    f.SetCell(SIDE_PLAYER, 3, 1, 31);   // centre (203, 449)
    f.SetCell(SIDE_PLAYER, 7, 1, 32);   // centre (419, 449)
    f.SetCell(SIDE_PLAYER, 12, 1, 33);  // centre (689, 449)
    f.SetCell(SIDE_CPU, 5, 0, 40);
    return f;
}

TEST_F(HaraiTest, ScriptedStrokesAtVirtualTimesMakeASweepOnlyWhenFastThenSlow) {
    struct Case {
        const char* what;
        bool harai;
        std::vector<POINT> stroke;  // one point every 50 ms from 1000 ms on
        int code;                   // how the wait ended
        bool sweep;
    };
    // The wait starts at (100, 450). Over 50 ms steps the first row measures 300 px as 360, then
    // 360 again, then 5 px as 6, and that slow step ends the sweep. The slow row stays at 60 a
    // step, so no sweep opens and the wait runs out with code 0.
    const Case cases[] = {
        {"fast, fast, slow", true, {{400, 450}, {700, 440}, {705, 440}}, INPUT_QUIT, true},
        // 240 px in 50 ms is 288 per 50 ms with the straight-stroke allowance.
        {"just fast enough", true, {{340, 450}, {345, 450}}, INPUT_QUIT, true},
        {"slow all the way", true, {{150, 450}, {200, 450}, {250, 450}, {300, 450}}, 0, false},
        // Both axes 100 or more: no allowance, 212 per 50 ms is below 250.
        {"diagonal below the threshold", true, {{250, 300}, {255, 300}}, 0, false},
        {"harai-te off", false, {{400, 450}, {700, 440}, {705, 440}}, 0, false},
        // Outside the view the cursor still counts.
        {"through the outside", true, {{-200, 450}, {-205, 450}}, INPUT_QUIT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh harness for each case, so that the clock, the cursor and the scheduled path
        // start anew.
        CSceneHarness hh;
        HaraiScene scene(hh);
        hh.Host().Options().Set(OPTION_HARAI, c.harai);
        int code = -1;
        BOOL sweep = -1;
        scene.body = [&](HaraiScene& sc) {
            // Has to come before the wait, since BeginWait notes the cursor as the point from
            // which the first step is measured.
            hh.CursorTo(100, 450)();
            code = sc.MeasuredWait(3000);
            sweep = sc.harai.IsSweep(code);
        };
        // Scheduled before the scene runs. The longest stroke has four points, at 1000 to 1150 ms,
        // well within the 3000 ms wait.
        hh.CursorPath(1000, 50, c.stroke);
        ASSERT_TRUE(hh.RunScene(scene)) << hh.Failure();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(sweep != FALSE, c.sweep);
        hh.Host().Options().Set(OPTION_HARAI, FALSE);
    }
}

TEST_F(HaraiTest, SwitchedOnDuringAWaitTheCursorIsMeasuredFromWhereItIsThen) {
    h.Host().Options().Set(OPTION_HARAI, FALSE);
    int code = -1;
    s.body = [&](HaraiScene& sc) {
        h.CursorTo(100, 450)();
        code = sc.MeasuredWait(3000);
    };
    // A stroke while off, then harai-te on with the cursor at rest.
    h.CursorPath(500, 50, {{400, 450}, {700, 450}});
    h.AtTime(1000, h.Call([&] { h.Host().Options().Set(OPTION_HARAI, TRUE); }), "harai-te on");
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    // Code 0 is the wait running out. The 600 px covered while harai-te was off must not be taken
    // as one fast step once it is on; the first point read then is just where measuring starts.
    EXPECT_EQ(code, 0);
}

// Compares four pictures of the field: before any card, after the sweep, after the flown cards are
// restored, and with the cards drawn again. The last one shows that the samples can see a card at
// all, without which the two zero counts would prove nothing.
TEST_F(HaraiTest, APlayersSweepTakesItsCardsAndTheScreenComesBack) {
    const CKarutaField field = MiddleRow();
    const RECT& far = field.CellRect(SIDE_CPU, 5, 0);
    auto inside = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    constexpr int kGrain = 4;
    std::vector<COLORREF> background;  // the field sampled every 4 px before any card
    auto sample = [&] {
        std::vector<COLORREF> v;
        for (int y = 1; y < 599; y += kGrain)
            for (int x = 1; x < 799; x += kGrain) v.push_back(h.BackPixel(x, y));
        return v;
    };
    int code = 0, count = -1, nearest = -1, soundsAtSweep = 0;
    std::vector<int> list;
    std::vector<RECT> flown;
    std::vector<COLORREF> afterSweep, afterRestore, redrawn;
    s.body = [&](HaraiScene& sc) {
        background = sample();
        sc.DrawField(field);
        h.CursorTo(100, 450)();
        code = sc.MeasuredWait(3000);
        // A failed ASSERT leaves just this lambda, not the test; the scene goes on and the vectors
        // below stay empty.
        ASSERT_TRUE(sc.harai.IsSweep(code));
        int cards[kMaxSideCards];
        count = sc.harai.EvaluateSweep(field, 32, cards, &nearest);
        list.assign(cards, cards + std::max(count, 0));
        soundsAtSweep = Sweeps(h);
        // Copied, because RestoreFlownCards empties the list and the comparison below still needs
        // the places.
        flown = sc.harai.FlownRects();
        afterSweep = sample();
        sc.harai.RestoreFlownCards();
        EXPECT_TRUE(sc.harai.FlownRects().empty());
        afterRestore = sample();
        // The sweep works on a const field, so the swept cards are still in their cells and can be
        // drawn again from it.
        sc.DrawField(field);
        redrawn = sample();
    };
    // For a sweep from (100, 450) to (700, 440) the line passes about 1 px from the centre of card
    // 31, 5 px from 32 and 9 px from 33. All are far below the 60 px that a card may lie off the
    // line at the least, so three cards are expected.
    h.CursorPath(1000, 50, {{400, 450}, {700, 440}, {705, 440}});
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(code, INPUT_QUIT);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::set<int>(list.begin(), list.end()), (std::set<int>{31, 32, 33}));
    EXPECT_TRUE(nearest == 31 || nearest == 32 || nearest == 33) << nearest;
    EXPECT_EQ(soundsAtSweep, 1);
    EXPECT_LE(flown.size(), 1u);  // only the card neither read nor nearest may fly
    // Stops here if body left early; the loop below indexes all the pictures by the size this one
    // should have.
    ASSERT_EQ(afterRestore.size(), background.size());
    int i = 0, wrongAfterSweep = 0, wrongAfterRestore = 0, cardsBack = 0;
    // Must walk rows and columns exactly as sample does, since i is the index into its result. The
    // increment sits in the loop header so that the continue for the unswept card still advances
    // it.
    for (int y = 1; y < 599; y += kGrain)
        for (int x = 1; x < 799; x += kGrain, ++i) {
            if (inside(far, x, y)) continue;  // the one card not swept
            bool underFlown = false;
            for (const RECT& r : flown) underFlown = underFlown || inside(r, x, y);
            // Swept cards' places show the background; flying cards only where drawn.
            if (!underFlown && afterSweep[i] != background[i]) ++wrongAfterSweep;
            if (afterRestore[i] != background[i]) ++wrongAfterRestore;
            if (redrawn[i] != background[i]) ++cardsBack;
        }
    EXPECT_EQ(wrongAfterSweep, 0);
    EXPECT_EQ(wrongAfterRestore, 0);
    // (kFieldCardW / 4) * (kFieldCardH / 4) samples fall on one card. Half of those for three
    // cards is asked for, which leaves room for card pixels that have the background's colour.
    EXPECT_GT(cardsBack, 3 * (kFieldCardW / kGrain) * (kFieldCardH / kGrain) / 2);
}

TEST_F(HaraiTest, AClickDuringAnUnfinishedSweepIsAClick) {
    const CKarutaField field = MiddleRow();
    int code = 0;
    BOOL sweeping = FALSE, sweep = TRUE;
    s.body = [&](HaraiScene& sc) {
        sc.DrawField(field);
        h.CursorTo(100, 450)();
        code = sc.MeasuredWait(3000);
        sweeping = sc.harai.IsSweeping();
        sweep = sc.harai.IsSweep(code);
    };
    // Fast towards card 33, and a press on it while still fast.
    h.CursorPath(1000, 50, {{400, 450}});
    // The step of 300 px at 1000 ms has opened a sweep, and the press comes 50 ms later, before a
    // slow step could end it. The wait therefore ends with the card's code and not with 1000.
    h.AtTime(1050, h.Click(689, 449), "click on 33");
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(code, 33);
    // The two questions differ: IsSweeping still sees the open sweep, while IsSweep also looks at
    // the code, and 33 is a card.
    EXPECT_TRUE(sweeping);
    EXPECT_FALSE(sweep);
}

TEST_F(HaraiTest, TheComputersClaimSweepsOnlyWhenACardIsNearItsLine) {
    CKarutaField field;
    field.SetCell(SIDE_CPU, 5, 2, 23);
    field.SetCell(SIDE_CPU, 6, 2, 24);
    int sounds = -1;
    size_t flown = 99;
    s.body = [&](HaraiScene& sc) {
        sc.DrawField(field);
        // The line ends at the centre of card 23, which makes it the nearest. It is the card read
        // as well, so 24 is the one swept card left that may fly.
        sc.harai.ShowCpuSweep(field, 23, 23);
        sounds = Sweeps(h);
        flown = sc.harai.FlownRects().size();
        EXPECT_EQ(sc.harai.LastSweep().nearest, 23);
        EXPECT_EQ(sc.harai.LastSweep().side, SIDE_CPU);
        EXPECT_EQ(sc.harai.LastSweep().count, 2);
        // A card not on the field draws nothing.
        sc.harai.ShowCpuSweep(field, 77, 23);
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(sounds, 1);
    EXPECT_LE(flown, 1u);
    // Still the one sound of the first claim: poem 77 lies in no cell, so the second claim adds
    // none.
    EXPECT_EQ(Sweeps(h), 1);
}

// ---------------------------------------------------------------------------
// The practice

// The stroke of a practising player, one point a poll: a fast step over the
// target, then back in nine slower ones.
int Stroke(CSceneHarness& h, int n) {
    // With n from 0 the cursor goes to 150, 700, 639, 578 and so on down to 212, then 150 again.
    // The jump of 550 px counts as 660 and the steps back of 61 px as 73. At y = 380, x = 700 is a
    // hit on the target and x = 150 lies in the start box, so each cycle can hit it once more.
    const int phase = n % 10;
    const int x = phase == 1 ? 700 : 700 - 61 * (phase == 0 ? 10 : phase - 1);
    h.CursorTo(x < 150 ? 150 : x, 380)();
    return 0;
}

TEST_F(HaraiTest, WithHaraiTeOffNoPracticeIsOfferedButTheFileIsRead) {
    Put("Harai.dat", Le32Pair(300, 60));
    h.Host().Options().Set(OPTION_HARAI, FALSE);
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(s.practised, TRUE);
    // No offer was made, so nothing waited for input, yet the calibration has been loaded for the
    // game.
    EXPECT_EQ(h.Host().InputWaitCount(), 0);
    EXPECT_TRUE(s.harai.IsCalibrationLoaded());
    EXPECT_EQ(s.harai.Calibration().threshold, 300);
    EXPECT_EQ(s.harai.Calibration().average, 60);
}

TEST_F(HaraiTest, WithoutAFileOnlyTrueIsOfferedAndQuitEndsThePractice) {
    Put("Harai.dat", "1234567");  // 7 bytes: not a calibration
    bool onlyTrue = false;
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    h.AtWait(1, h.Call([&] {
        // Without a loaded calibration there is nothing to fall back on, so 偽 is not shown.
        onlyTrue = Shown(MARKER_RED_A) && !Shown(MARKER_RED_B);
        ClickQuit();
    }));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_TRUE(onlyTrue);
    EXPECT_EQ(s.practised, FALSE);
    EXPECT_FALSE(s.harai.IsCalibrationLoaded());
    // The refused file leaves the default threshold in use, and the check below shows that the
    // file itself was not overwritten.
    EXPECT_EQ(s.harai.Calibration().threshold, kHaraiDefaultThreshold);
    EXPECT_EQ(Get("Harai.dat"), "1234567");
}

TEST_F(HaraiTest, WithAFileFalseSkipsThePractice) {
    Put("Harai.dat", Le32Pair(300, 60));
    bool both = false;
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    h.AtWait(1, h.Call([&] {
        both = Shown(MARKER_RED_A) && Shown(MARKER_RED_B);
        Click(MARKER_RED_B);
    }));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_TRUE(both);
    EXPECT_EQ(s.practised, TRUE);
    // The offer was the one wait: 偽 goes straight on to the game with the loaded values.
    EXPECT_EQ(h.Host().InputWaitCount(), 1);
    EXPECT_EQ(s.harai.Calibration().threshold, 300);
    EXPECT_EQ(Get("Harai.dat"), Le32Pair(300, 60));
}

// Waits of the practice: 1 the offer, 2 the three seconds, 3..5 the countdown,
// 6..8 the runs, 9 the result.
TEST_F(HaraiTest, APassedPracticeWritesTheFile) {
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    int polls = 0;
    // The counter runs on through every wait, the offer and the countdown included, so a run can
    // begin at any phase of the stroke.
    s.script = [&](HaraiScene&, int, int) { return Stroke(h, polls++); };
    bool resultWithFalseOnly = false;
    h.AtWait(1, h.Call([&] { Click(MARKER_RED_A); }));
    h.AtWait(9, h.Call([&] {
        resultWithFalseOnly = Shown(MARKER_RED_B) && !Shown(MARKER_RED_A);
        Click(MARKER_RED_B);
    }));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(s.practised, TRUE);
    EXPECT_TRUE(resultWithFalseOnly);
    const HaraiCalibration cal = s.harai.Calibration();
    // If all ten steps of a cycle count, at 50 ms a poll, the average is (660 + 8 * 73 + 74) / 10
    // = 131 and the threshold 131 + 2 * (660 - 131) / 5 = 342, which is over twice the average.
    EXPECT_TRUE(IsPracticePassed(cal)) << cal.threshold << "/" << cal.average;
    EXPECT_EQ(Get("Harai.dat"), Le32Pair(cal.threshold, cal.average));
    // The fast steps swept the target, and it came back at the start box.
    EXPECT_GE(Sweeps(h), 3);
}

TEST_F(HaraiTest, AFailedPracticeKeepsTheOldFileAndTheSignalWaitIsBounded) {
    Put("Harai.dat", Le32Pair(300, 60));
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    bool both = false;
    DWORD lastRun = 0, result = 0;
    h.AtWait(1, h.Call([&] { Click(MARKER_RED_A); }));
    h.AtWait(8, h.Call([&] { lastRun = h.Elapsed(); }));
    h.AtWait(9, h.Call([&] {
        result = h.Elapsed();
        both = Shown(MARKER_RED_A) && Shown(MARKER_RED_B);
        Click(MARKER_RED_B);
    }));
    h.AtWait(10, h.Call([&] { Click(MARKER_RED_B); }));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(s.practised, TRUE);
    EXPECT_TRUE(both);
    // Nothing moved: 0 / 0 is no calibration, the good one stays in use and on disk.
    EXPECT_EQ(Get("Harai.dat"), Le32Pair(300, 60));
    EXPECT_EQ(s.harai.Calibration().threshold, 300);
    EXPECT_EQ(s.harai.Calibration().average, 60);
    // Shows that wait 8 was reached; with lastRun still 0 the difference below would mean nothing.
    ASSERT_GT(lastRun, 0u);
    // 5000 + 5000 + 200 = 10200 ms at most from the last run to the result, however long the
    // signal takes to end.
    EXPECT_LT(result - lastRun, 5000u + CHaraiTe::kSignalWaitCapMs + 200u);
}

TEST_F(HaraiTest, TrueAfterAFailOffersOnlyTrue) {
    Put("Harai.dat", Le32Pair(300, 60));
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    bool onlyTrue = false;
    h.AtWait(1, h.Call([&] { Click(MARKER_RED_A); }));
    h.AtWait(9, h.Call([&] { Click(MARKER_RED_A); }));
    h.AtWait(10, h.Call([&] {
        // Unlike the first offer, this one leaves out 偽 although a calibration was loaded.
        onlyTrue = Shown(MARKER_RED_A) && !Shown(MARKER_RED_B);
        ClickQuit();
    }));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_TRUE(onlyTrue);
    EXPECT_EQ(s.practised, FALSE);
    EXPECT_EQ(Get("Harai.dat"), Le32Pair(300, 60));
}

TEST_F(HaraiTest, HaraiTeSwitchedOffMidPracticeEndsAsAFailWithNoFile) {
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    int polls = 0;
    s.script = [&](HaraiScene&, int, int) { return Stroke(h, polls++); };
    h.AtWait(1, h.Call([&] { Click(MARKER_RED_A); }));
    // Wait 7 is the second of the three runs. With nothing measured in the last two, the medians
    // are 0 whatever the first run gave, and 0 / 0 does not pass.
    h.AtWait(7, h.Call([&] { h.Host().Options().Set(OPTION_HARAI, FALSE); }));
    bool failScreen = false;
    h.AtWait(9, h.Call([&] {
        failScreen = Shown(MARKER_RED_A) && Shown(MARKER_RED_B);
        Click(MARKER_RED_B);
    }));
    h.AtWait(10, h.Call([&] { Click(MARKER_RED_B); }));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(s.practised, TRUE);
    EXPECT_TRUE(failScreen);
    EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(HaraiTest, TheDemonstrationWalksItsPathAndPutsTheCursorBack) {
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    POINT before{-1, -1};
    bool offeredAgain = false;
    h.AtWait(1, h.Call([&] {
        ClickButton();
        // Taken after the click, because the click itself moves the pointer; this is the place the
        // demonstration has to return to.
        before = h.Pointer();
    }));
    h.AtWait(2, h.Call([&] {
        offeredAgain = Shown(MARKER_RED_A);
        ClickQuit();
    }));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_TRUE(offeredAgain);
    const auto moves = h.CursorMoves();
    // One move for each of the 175 points and one that puts the cursor back. The (0, 0) that ends
    // the path is not walked to.
    ASSERT_EQ(moves.size(), static_cast<size_t>(kHaraiDemoPoints) + 1);
    for (int i = 0; i < kHaraiDemoPoints; ++i) {
        EXPECT_EQ(moves[i].p.x, HaraiDemoPath[i].x) << i;
        EXPECT_EQ(moves[i].p.y, HaraiDemoPath[i].y) << i;
    }
    // 60 ms a point, with the longer waits for the words.
    EXPECT_GE(moves[31].ms - moves[30].ms, 3060u);
    EXPECT_EQ(moves.back().p.x, before.x);
    EXPECT_EQ(moves.back().p.y, before.y);
    // All three sweeps crossed the target, and the last frame's sound.
    EXPECT_EQ(Sweeps(h), 4);
}

TEST_F(HaraiTest, QuitDuringTheDemonstrationPutsTheCursorBack) {
    s.body = [](HaraiScene& sc) { sc.RunPractice(); };
    POINT before{-1, -1};
    DWORD pressed = 0;
    h.AtWait(1, h.Call([&] {
        ClickButton();
        before = h.Pointer();
        pressed = h.Elapsed();
    }));
    h.AtTime(9000, h.Call([&] { ClickQuit(); }), "quit in the walk");
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(s.practised, FALSE);
    const auto moves = h.CursorMoves();
    // At least two points of the walk and the move back. Fewer moves than the path has points
    // shows that the quit cut the walk short.
    ASSERT_GE(moves.size(), 3u);
    EXPECT_LT(moves.size(), static_cast<size_t>(kHaraiDemoPoints));
    EXPECT_EQ(moves.back().p.x, before.x);
    EXPECT_EQ(moves.back().p.y, before.y);
    // The long pause for the words ends at the press.
    EXPECT_LT(h.Elapsed(), 9000u + 200u);
    EXPECT_GE(pressed, 0u);
}

}  // namespace
