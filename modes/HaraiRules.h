// Harai-te, the sweep of 競技かるた, without the screen: the calibration file
// "Harai.dat", the speed of one cursor step, the sweep state of a wait, the
// calibration a practice gives, and the geometry of one sweep over the field.
// Points are view (client) coordinates throughout; speeds are pixels per 50 ms
// (one poll) and are shown per second.
#pragma once

#include "modes/HaraiCalibration.h"
#include "modes/KarutaField.h"
#include "platform/base/windef.h"
#include "platform/text/CString.h"

// Per 50 ms × 20 = per second.
constexpr int kHaraiShownPerSecond = 20;
// What a practice sample must exceed to count towards the average.
constexpr int kHaraiSampleFloor = 10;
// The step length of the computer's sweep.
constexpr int kCpuSweepStep = 400;

// "Harai.dat" in the folder the game writes to; empty when that folder is unknown.
CString HaraiFilePath();
// Fills *calibration from the file and gives TRUE when it is exactly 8 bytes,
// was read whole and holds sound values; otherwise the defaults 250 / 50 and
// FALSE. An empty path is not read.
BOOL LoadHaraiCalibration(const CString& path, HaraiCalibration* calibration);
// Writes the 8 bytes (threshold, average; little-endian int32). Nothing is
// written for an empty path or values that are not sound; FALSE then and when
// the write failed.
BOOL SaveHaraiCalibration(const CString& path, const HaraiCalibration& calibration);

// One cursor step from last to now in dtMs: the distance d (truncated), a fifth
// more unless both |dx| and |dy| are 100 or more, then × 50 / dt (dt the low 32
// bits, unsigned; d' itself when dt is 0).
struct HaraiStep {
    int distance;
    int speed;
};
HaraiStep MeasureHaraiStep(POINT last, POINT now, ULONGLONG lastMs, ULONGLONG nowMs);

// The sweep of one wait: it starts at the first step faster than the threshold
// and is over at the first slower step after that.
class CSweepTracker {
public:
    // Before a wait: no sweep, the cursor and the clock noted.
    void Begin(POINT p, ULONGLONG ms);
    // The cursor and the clock read afresh at the end of a poll.
    void Note(POINT p, ULONGLONG ms);
    // One poll's step; TRUE when it ended a sweep (the last point is then not
    // refreshed). The step is given back through *step when asked.
    BOOL Step(POINT p, ULONGLONG ms, int threshold, HaraiStep* step = nullptr);
    // The computer's claim drawn as a sweep.
    void SetSweep(POINT start, POINT end, int stepLength);

    BOOL IsSweeping() const { return m_bSweeping; }
    POINT Start() const { return m_ptStart; }
    POINT End() const { return m_ptEnd; }
    int StepLength() const { return m_nStep; }
    POINT Last() const { return m_ptLast; }
    ULONGLONG LastMs() const { return m_llLastMs; }

private:
    POINT m_ptLast{0, 0};
    POINT m_ptStart{0, 0};
    POINT m_ptEnd{0, 0};
    ULONGLONG m_llLastMs = 0;
    int m_nStep = 0;
    BOOL m_bSweeping = FALSE;
};

// One five-second run of the practice: the fastest step and the average of the
// steps above 10.
struct HaraiRun {
    int maximum = 0;
    int sum = 0;
    int samples = 0;
    void Add(int speed);
    int Average() const { return samples > 0 ? sum / samples : 0; }
};

// The value whose index is neither the largest's nor the smallest's; on a tie
// the first index counts as the largest and as the smallest.
int MedianOfThree(const int values[3]);
// The three runs' medians: threshold U + 2(S − U)/5 of the maxima's median S
// and the averages' median U, average U.
HaraiCalibration CalibrationFromRuns(const int maxima[3], const int averages[3]);
// The practice is passed when T ≥ 2U, T > 150 and U > 20.
BOOL IsPracticePassed(const HaraiCalibration& calibration);

// The geometry of one sweep.
constexpr int kSweepLengthening = 50;
constexpr int kMaxFlyingCards = 3;

struct SweptCard {
    int poem;
    int col, row;
};
struct FlyingCard {
    int poem;
    int x, y;  // where its unrotated top-left goes
    int angle;
    BOOL turned;
};
struct SweepResult {
    POINT p1{0, 0}, p2{0, 0};  // the lengthened segment
    int side = SIDE_PLAYER;    // the side chosen
    int count = 0;             // its swept cards; 0 when nothing was swept
    SweptCard cards[kMaxSideCards] = {};
    int nearest = 0;           // the swept card closest to the line
    int flyingCount = 0;
    FlyingCard flying[kMaxFlyingCards] = {};
};

// Evaluates the sweep start–end (its last fast step stepLength pixels long)
// over the field's cards: which side's cards are swept, the nearest, and which
// fly where. The flying cards draw from rand() (trial point x, y; then, for a
// card that flies, x, y and, when it fits left of x 630, the angle).
SweepResult EvaluateSweepGeometry(const CKarutaField& field, POINT start, POINT end, int stepLength,
                                  int readingCard);

// The practice target (a card rectangle) counts as swept when p is at or right
// of its left and within 30 above its top and below its bottom.
BOOL IsTargetSwept(const RECT& target, POINT p);
// After a hit, a return into the start box (30 more above and below) resets it.
BOOL IsBackAtStart(const RECT& startBox, POINT p);
