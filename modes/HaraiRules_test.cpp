/*
 * Drives the sweep rules with tables of inputs and worked results: calibration files, step speeds,
 * a sweep followed from poll to poll, the geometry over a small field, and the practice boxes. The
 * file tests write bytes into a test folder, load them through the same path and look at the
 * folder again after a refused save. The geometry tests seed crt::rand before an evaluation, since
 * flying cards draw from it and a failure has to be repeatable.
 */
#include "modes/HaraiRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crt/Crt.h"
#include "platform/files/TestFolder.h"

namespace {

// Takes the value apart by shifting, so the expected bytes don't depend on the byte order of the
// machine. The cast to unsigned makes the shift of a negative value well defined. 300 is 0x12C and
// gives 2C 01 00 00.
std::string Le32(int v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    return s;
}
// The threshold comes first; swapping the two would turn a good 300 / 60 into an average above its
// threshold.
std::string File(int threshold, int average) { return Le32(threshold) + Le32(average); }

using HaraiFile = TestFolder;

// A rejected file must set the defaults, not just return FALSE. Both results are therefore
// compared in each row, whether the load worked or not.
TEST_F(HaraiFile, OnlyAnEightByteFileWithSoundValuesReplacesTheDefaults) {
    struct Case {
        const char* what;
        bool folder;  // a folder named Harai.dat
        std::string bytes;
        bool loaded;
        int threshold, average;
    };
    // The rows stand on both sides of each limit: size 7, 8 and 9; threshold 19 and 20, 5000 and
    // 5001; average −1 and 0, then equal to the threshold and one above it. The last row pairs the
    // largest int with the smallest.
    const Case cases[] = {
        {"a good file", false, File(300, 60), true, 300, 60},
        {"0 bytes", false, "", false, 250, 50},
        {"7 bytes", false, File(300, 60).substr(0, 7), false, 250, 50},
        {"9 bytes", false, File(300, 60) + "x", false, 250, 50},
        {"a folder in its place", true, "", false, 250, 50},
        {"threshold 0", false, File(0, 0), false, 250, 50},
        {"threshold negative", false, File(-300, 10), false, 250, 50},
        {"threshold 19", false, File(19, 5), false, 250, 50},
        {"threshold 20", false, File(20, 5), true, 20, 5},
        {"threshold 5000", false, File(5000, 60), true, 5000, 60},
        {"threshold 5001", false, File(5001, 60), false, 250, 50},
        {"average negative", false, File(300, -1), false, 250, 50},
        {"average 0", false, File(300, 0), true, 300, 0},
        {"average at the threshold", false, File(300, 300), true, 300, 300},
        {"average above the threshold", false, File(300, 301), false, 250, 50},
        {"extreme values", false, File(0x7FFFFFFF, static_cast<int>(0x80000000u)), false, 250, 50},
    };
    for (const Case& c : cases) {
        // The name comes from the row's index, which works because c is a reference into the
        // array. Without separate names the folder made for one row would stand in the way of the
        // file of the next.
        const std::string name = std::string("h") + std::to_string(&c - cases) + ".dat";
        if (c.folder)
            MakeFolder(name.c_str());
        else
            Put(name.c_str(), c.bytes);
        // 1 / 1 is neither the defaults nor a value in the table, so a load that left the struct
        // untouched would show.
        HaraiCalibration cal{1, 1};
        EXPECT_EQ(LoadHaraiCalibration(Win(name.c_str()), &cal), c.loaded ? TRUE : FALSE) << c.what;
        EXPECT_EQ(cal.threshold, c.threshold) << c.what;
        EXPECT_EQ(cal.average, c.average) << c.what;
    }
    HaraiCalibration cal{1, 1};
    EXPECT_FALSE(LoadHaraiCalibration(Win("missing.dat"), &cal));
    EXPECT_EQ(cal.threshold, kHaraiDefaultThreshold);
    EXPECT_EQ(cal.average, kHaraiDefaultAverage);
}

// A save is checked twice, against the raw bytes and by loading it back. A byte order wrong in
// both directions would pass the second check but not the first.
TEST_F(HaraiFile, SavingWritesEightLittleEndianBytesAndRefusesUnsoundValues) {
    ASSERT_TRUE(SaveHaraiCalibration(Win("Harai.dat"), HaraiCalibration{196, 60}));
    EXPECT_EQ(Get("Harai.dat"), File(196, 60));
    HaraiCalibration back;
    EXPECT_TRUE(LoadHaraiCalibration(Win("Harai.dat"), &back));
    EXPECT_EQ(back.threshold, 196);
    EXPECT_EQ(back.average, 60);

    // A practice without a stroke measures 0 / 0: the good file stays.
    for (HaraiCalibration bad : {HaraiCalibration{0, 0}, HaraiCalibration{10, 5}, HaraiCalibration{6000, 60},
                                 HaraiCalibration{200, 201}}) {
        // The refusal has to come before the file is opened for writing. If the values were
        // checked later, the good 196 / 60 could already be truncated, which the next comparison
        // would show.
        EXPECT_FALSE(SaveHaraiCalibration(Win("Harai.dat"), bad)) << bad.threshold << "/" << bad.average;
        EXPECT_EQ(Get("Harai.dat"), File(196, 60));
    }
}

// The empty path still gives the defaults on loading, and the entry count shows that neither call
// left a file in the test folder.
TEST_F(HaraiFile, AnEmptyPathIsNeitherReadNorWritten) {
    HaraiCalibration cal{1, 1};
    EXPECT_FALSE(LoadHaraiCalibration(CString(""), &cal));
    EXPECT_EQ(cal.threshold, kHaraiDefaultThreshold);
    EXPECT_FALSE(SaveHaraiCalibration(CString(""), HaraiCalibration{300, 60}));
    EXPECT_EQ(EntryCount(), 0u);
    // The program folder of a test program is known: the name is in it.
    const CString path = HaraiFilePath();
    ASSERT_FALSE(path.IsEmpty());
    // Ten characters are the backslash and the nine of the name, so the file lies directly under a
    // folder and its name has no prefix.
    EXPECT_EQ(std::string(path.Right(10).GetString()), "\\Harai.dat");
}

// Takes the practice from raw runs to the verdict: the medians of maxima and averages give the
// calibration, and that calibration is then judged.
TEST(HaraiCalibrationRules, MediansThresholdAndPass) {
    struct Case {
        int maxima[3], averages[3];
        int threshold, average;
        bool passed;
    };
    // For maxima 400 and averages 60 the threshold is 60 + 2 · 340 / 5 = 196. The last three rows
    // isolate the limits: 166 / 70 passes, 150 / 50 fails because T must be above 150, and 212 /
    // 20 fails on U although its T is high enough.
    const Case cases[] = {
        {{300, 100, 200}, {40, 40, 40}, 40 + (2 * (200 - 40)) / 5, 40, false},  // S 200, U 40: T 104
        {{400, 400, 400}, {60, 60, 60}, 196, 60, true},                         // 196 ≥ 120, > 150, U > 20
        {{200, 200, 200}, {60, 60, 60}, 116, 60, false},
        {{500, 100, 400}, {10, 90, 60}, 60 + (2 * (400 - 60)) / 5, 60, true},
        {{0, 0, 0}, {0, 0, 0}, 0, 0, false},
        // Just above the bar; T 150 and U 20 are not enough.
        {{310, 310, 310}, {70, 70, 70}, 166, 70, true},
        {{300, 300, 300}, {50, 50, 50}, 150, 50, false},
        {{500, 500, 500}, {20, 20, 20}, 212, 20, false},
    };
    for (const Case& c : cases) {
        const HaraiCalibration cal = CalibrationFromRuns(c.maxima, c.averages);
        EXPECT_EQ(cal.threshold, c.threshold) << c.maxima[0] << " " << c.averages[0];
        EXPECT_EQ(cal.average, c.average);
        EXPECT_EQ(IsPracticePassed(cal) != FALSE, c.passed) << c.maxima[0] << " " << c.averages[0];
    }
    // These two pairs are given directly, to test the pass rule apart from the formula that
    // derives the threshold.
    EXPECT_TRUE(IsPracticePassed(HaraiCalibration{120, 60}) == FALSE);  // T ≥ 2U but not above 150
    EXPECT_TRUE(IsPracticePassed(HaraiCalibration{160, 80}) != FALSE);  // T = 2U exactly

    struct Median {
        int v[3];
        int median;
    };
    // The ties show why indices are compared and not values. In {5, 5, 1} the first 5 is the
    // largest and the 1 the smallest, which leaves the second 5. In {5, 1, 1} the first 1 is the
    // smallest and the other 1 is left.
    const Median medians[] = {
        {{300, 100, 200}, 200}, {{40, 40, 40}, 40}, {{5, 5, 1}, 5}, {{1, 5, 5}, 5}, {{5, 1, 1}, 1}, {{3, 9, 6}, 6},
    };
    for (const Median& m : medians) EXPECT_EQ(MedianOfThree(m.v), m.median) << m.v[0] << m.v[1] << m.v[2];
}

// Distance and speed are checked separately because the fifth more goes into the speed alone; the
// distance stays as measured.
TEST(HaraiStepSpeed, DistanceTimeAndTheStraightStrokeAllowance) {
    struct Case {
        POINT from, to;
        ULONGLONG t0, t1;
        int distance, speed;
    };
    // The step (99, 200) is 223.1 long, cut to 223, and 223 × 1.2 = 267.6 is cut to 267. One pixel
    // more in x would lose the allowance. In the last row the low halves are 0xFFFFFFF0 and 0x22;
    // their unsigned difference wraps to 0x32, which is 50 ms.
    const Case cases[] = {
        {{0, 0}, {30, 40}, 1000, 1050, 50, 60},      // mostly straight: a fifth more
        {{0, 0}, {30, 40}, 1000, 1025, 50, 120},     // per 50 ms
        {{0, 0}, {30, 40}, 1000, 1000, 50, 60},      // no time passed: d' itself
        {{0, 0}, {300, 0}, 0, 50, 300, 360},
        {{0, 0}, {99, 200}, 0, 50, 223, 267},        // |dx| < 100
        {{0, 0}, {100, 100}, 0, 50, 141, 141},       // both 100 or more: as measured
        {{500, 500}, {300, 250}, 0, 100, 320, 160},  // any direction
        {{7, 7}, {7, 7}, 0, 50, 0, 0},
        // Only the low 32 bits of the time count.
        {{0, 0}, {30, 40}, 0xFFFFFFF0ULL, 0x100000022ULL, 50, 60},
    };
    for (const Case& c : cases) {
        const HaraiStep s = MeasureHaraiStep(c.from, c.to, c.t0, c.t1);
        EXPECT_EQ(s.distance, c.distance) << c.to.x << "," << c.to.y;
        EXPECT_EQ(s.speed, c.speed) << c.to.x << "," << c.to.y;
    }
}

// Follows one sweep through four polls at threshold 250, then checks that a new wait starts
// without it.
TEST(HaraiSweepTracker, ASweepRunsFromTheFirstFastStepToTheFirstSlowOne) {
    CSweepTracker t;
    t.Begin(POINT{100, 400}, 0);
    // Plays one poll as the tracker expects it: Step first, then Note with the new position unless
    // the sweep has just ended. Without Note the next step would be measured from an old point and
    // come out too long and too fast.
    auto step = [&](int x, int y, ULONGLONG ms) {
        const BOOL over = t.Step(POINT{x, y}, ms, 250);
        if (!over) t.Note(POINT{x, y}, ms);
        return over;
    };
    // 10 px in 50 ms count as 12, well under 250. This slow step still moves the last point to x
    // 110, from which the sweep later starts.
    EXPECT_FALSE(step(110, 400, 50));  // slow, nothing started
    EXPECT_FALSE(t.IsSweeping());
    EXPECT_FALSE(step(400, 400, 100));  // 290 × 1.2 = 348: fast
    EXPECT_TRUE(t.IsSweeping());
    // 250 px sideways and 10 up measure 250, and with the fifth more 300, so the step is above the
    // threshold. Without the allowance it would only equal 250 and end the sweep.
    EXPECT_FALSE(step(650, 390, 150));  // fast again
    EXPECT_TRUE(step(660, 390, 200));   // slow: over
    EXPECT_EQ(t.Start().x, 110);        // where the first fast step began
    EXPECT_EQ(t.End().x, 650);          // the last fast step's end
    EXPECT_EQ(t.End().y, 390);
    EXPECT_EQ(t.StepLength(), 250);     // the last fast step as measured
    // The point before the slow step stays for the next poll.
    EXPECT_EQ(t.Last().x, 650);

    // The tracker is used again on purpose: Begin must clear what the finished sweep left behind.
    t.Begin(POINT{0, 0}, 300);
    EXPECT_FALSE(t.IsSweeping());
}

// A field with a few cards where the fixtures need them.
CKarutaField Fixture() {
    // A centre is at x = 16 + 54 · col + 25 and y = 332 + 82 · row + 35, with 32 in place of 332
    // for the computer. Its cells are 78 high, but the centre is that of the 70 px card.
    CKarutaField f;
    f.SetCell(SIDE_PLAYER, 2, 0, 15);  // centre (149, 367)
    f.SetCell(SIDE_PLAYER, 3, 0, 11);  // centre (203, 367)
    f.SetCell(SIDE_PLAYER, 8, 0, 12);  // centre (473, 367)
    f.SetCell(SIDE_PLAYER, 5, 1, 13);  // centre (311, 449)
    f.SetCell(SIDE_PLAYER, 5, 2, 14);  // centre (311, 531)
    f.SetCell(SIDE_CPU, 1, 0, 21);     // centre (95, 67)
    f.SetCell(SIDE_CPU, 3, 2, 22);     // centre (203, 231)
    f.SetCell(SIDE_CPU, 5, 2, 23);     // centre (311, 231)
    return f;
}

// One field serves the whole table, so a row differs from the next just by the stroke, the step
// length and the card read.
TEST(HaraiSweepGeometry, FixtureTable) {
    const CKarutaField field = Fixture();
    struct Case {
        const char* what;
        POINT start, end;
        int step, reading;
        POINT p1, p2;
        int side;
        std::vector<int> swept;
        int nearest;
    };
    // p1 and p2 are the stroke with 50 px added along its own direction; on the diagonal that is
    // 35 px on each axis, 100 to 65 and 200 to 235. In the upward strokes card 23 is 11 px off the
    // line and 22 is 97, so 23 is nearest. Card 14, at y 531, lies beyond the lengthened start at
    // y 500 and stays out.
    const Case cases[] = {
        // 50 px more at each end: 15 (centre x 149) stays out, 12 (473) comes in.
        {"horizontal", {200, 367}, {423, 367}, 90, 0, {150, 367}, {473, 367}, SIDE_PLAYER, {11, 12, 13}, 11},
        {"horizontal leftwards", {423, 367}, {200, 367}, 90, 0, {473, 367}, {150, 367}, SIDE_PLAYER, {11, 12, 13}, 11},
        // 15 is 54 px off the line: near enough this far from the start.
        {"vertical", {203, 320}, {203, 400}, 80, 0, {203, 270}, {203, 450}, SIDE_PLAYER, {15, 11}, 11},
        // y = x: 21 and 22 are both 19 px off the line; the first one is nearest.
        {"diagonal", {100, 100}, {200, 200}, 141, 0, {65, 65}, {235, 235}, SIDE_CPU, {21, 22}, 21},
        // Ending above y 300 without the card read: the computer's nearest.
        {"upwards, card read elsewhere", {300, 450}, {300, 250}, 200, 14, {300, 500}, {300, 200}, SIDE_CPU, {22, 23},
         23},
        // The card read swept on the player's side decides the side.
        {"upwards over the card read", {300, 450}, {300, 250}, 200, 13, {300, 500}, {300, 200}, SIDE_PLAYER, {13},
         13},
        {"nothing near", {700, 300}, {760, 300}, 60, 0, {650, 300}, {810, 300}, SIDE_PLAYER, {}, 0},
    };
    for (const Case& c : cases) {
        crt::srand(1);
        const SweepResult r = EvaluateSweepGeometry(field, c.start, c.end, c.step, c.reading);
        EXPECT_EQ(r.p1.x, c.p1.x) << c.what;
        EXPECT_EQ(r.p1.y, c.p1.y) << c.what;
        EXPECT_EQ(r.p2.x, c.p2.x) << c.what;
        EXPECT_EQ(r.p2.y, c.p2.y) << c.what;
        EXPECT_EQ(r.side, c.side) << c.what;
        // The comparison includes the order: swept cards come row by row and by column within a
        // row, whichever way the stroke runs. Hence 12 in row 0 stands before 13 in row 1.
        std::vector<int> swept;
        for (int i = 0; i < r.count; ++i) swept.push_back(r.cards[i].poem);
        EXPECT_EQ(swept, c.swept) << c.what;
        EXPECT_EQ(r.nearest, c.nearest) << c.what;
        if (c.swept.empty()) {
            EXPECT_EQ(r.flyingCount, 0) << c.what;
        }
    }
}

// Where cards fly is random, so this test checks limits that must hold for whatever is drawn, not
// fixed positions.
TEST(HaraiSweepGeometry, AtMostThreeCardsFlyAndNoneFromTheRightEdge) {
    CKarutaField field;
    // Fills the upper two rows of the player's side with poems 1 to 28, giving a long stroke far
    // more cards than may fly.
    for (int c = 0; c < kFieldCols; ++c)
        for (int r = 0; r < 2; ++r) field.SetCell(SIDE_PLAYER, c, r, 1 + c + kFieldCols * r);
    // Poem 5 lies in row 0, column 4, right in the path of the stroke, so its absence among the
    // flying cards means something.
    const int reading = 5;
    // Gathered over the forty seeds: a single seed may let fewer than three cards fly, but the
    // limit must be reached at least once, or the check against it would prove little.
    bool capReached = false;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        crt::srand(seed);
        const SweepResult r = EvaluateSweepGeometry(field, POINT{20, 400}, POINT{780, 400}, 100, reading);
        // With few swept cards the limit of three would hold by itself; the test stops here if the
        // stroke no longer reaches enough of them.
        ASSERT_GT(r.count, 10);
        EXPECT_LE(r.flyingCount, kMaxFlyingCards);
        capReached = capReached || r.flyingCount == kMaxFlyingCards;
        for (int i = 0; i < r.flyingCount; ++i) {
            const FlyingCard& f = r.flying[i];
            // x + 170 < 800 is the same as x < 630, the bound under which a flying card gets its
            // angle.
            EXPECT_LT(f.x + 170, 800) << seed;
            EXPECT_NE(f.poem, reading);
            EXPECT_NE(f.poem, r.nearest);
            EXPECT_FALSE(f.turned);
            EXPECT_GE(f.angle, 0);
            EXPECT_LT(f.angle, 360);
        }
    }
    EXPECT_TRUE(capReached);
}

// Both boxes are checked against the same points, so a point that counts for one is also shown not
// to count for the other.
TEST(HaraiPracticeTarget, SweptFromTheLeftAndResetAtTheStart) {
    const RECT target{670, 345, 720, 415}, start{102, 330, 174, 420};
    struct Case {
        POINT p;
        bool swept, atStart;
    };
    // The target reaches from y 315 to 445, both included, and is open to the right: x 900 still
    // counts although the box ends at 720. The start box is closed on both sides, x 102 to 174,
    // and reaches from y 300 to 450.
    const Case cases[] = {
        {{670, 345}, true, false}, {{669, 380}, false, false}, {{900, 315}, true, false},
        {{700, 314}, false, false}, {{700, 445}, true, false}, {{700, 446}, false, false},
        {{102, 300}, false, true}, {{174, 450}, false, true}, {{101, 380}, false, false},
        {{140, 451}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTargetSwept(target, c.p) != FALSE, c.swept) << c.p.x << "," << c.p.y;
        EXPECT_EQ(IsBackAtStart(start, c.p) != FALSE, c.atStart) << c.p.x << "," << c.p.y;
    }
}

}  // namespace
