/*
 * Turns cursor points and times into step speeds, and those into sweeps, a player's calibration
 * and the cards a sweep takes. CSweepTracker opens a sweep at the first step above the threshold
 * and reports its end at the first one not above it; its start, end and last fast step are what
 * EvaluateSweepGeometry takes to choose a side and its cards. In the practice, HaraiRun gathers
 * speeds, CalibrationFromRuns makes a threshold and an average of three runs, and IsPracticePassed
 * judges them. The tracker needs Begin before the first Step and Note after each, since Step
 * leaves the last point alone.
 */
#include "modes/HaraiRules.h"

#include <cmath>
#include <cstdlib>

#include "platform/crt/Crt.h"
#include "util/FileUtil.h"
#include "util/ProgramFolders.h"

namespace {

// Drops the fraction: a step of 150 by 150 px has length 212.
int IntSqrt(long long v) { return static_cast<int>(std::sqrt(static_cast<double>(v))); }

// The sweep line: x = x1 (vertical), y = y1 (horizontal), else y = m x + b.
struct SweepLine {
    bool vertical, horizontal;
    double x1, y1, m, b;

    // The foot of the perpendicular from c, in whole pixels.
    POINT Foot(POINT c) const {
        if (vertical) return POINT{static_cast<LONG>(x1), c.y};
        if (horizontal) return POINT{c.x, static_cast<LONG>(y1)};
        const double x = (c.x + m * (c.y - b)) / (1.0 + m * m);
        return POINT{static_cast<LONG>(x), static_cast<LONG>(m * x + b)};
    }
};

int Distance(POINT a, POINT b) {
    const long long dx = a.x - b.x, dy = a.y - b.y;
    return IntSqrt(dx * dx + dy * dy);
}

struct SideSweep {
    int count = 0;
    SweptCard cards[kMaxSideCards] = {};
    int nearest = 0;
    int nearestDistance = 0;
    bool holdsReading = false;
};

}  // namespace

// Where the game writes its files (util/ProgramFolders.h), read from there too:
// the calibration is the player's own, never one that came with the program.
CString HaraiFilePath() { return WritableFilePath("Harai.dat"); }

// The defaults are set before anything can fail, so an empty path, a folder or a file of the wrong
// size returns FALSE with usable values.
BOOL LoadHaraiCalibration(const CString& path, HaraiCalibration* calibration) {
    *calibration = HaraiCalibration{};
    if (path.IsEmpty() || !FileExists(path) || IsDirectory(path)) return FALSE;
    if (GetFileSize64(path) != kHaraiFileSize) return FALSE;
    BYTE bytes[kHaraiFileSize];
    const DWORD read = ReadFilePart(path, bytes, 0, kHaraiFileSize);
    return DecodeHaraiCalibration(bytes, read, calibration) ? TRUE : FALSE;
}

BOOL SaveHaraiCalibration(const CString& path, const HaraiCalibration& calibration) {
    // Checked before any write, so a refused pair leaves the old file as it is.
    if (path.IsEmpty() || !IsSoundCalibration(calibration)) return FALSE;
    BYTE bytes[kHaraiFileSize];
    EncodeHaraiCalibration(calibration, bytes);
    return WriteWholeFile(path, bytes, kHaraiFileSize);
}

HaraiStep MeasureHaraiStep(POINT last, POINT now, ULONGLONG lastMs, ULONGLONG nowMs) {
    // Widened before subtracting, so that points far apart cannot overflow 32 bits.
    const long long dx = static_cast<long long>(last.x) - now.x, dy = static_cast<long long>(last.y) - now.y;
    const int d = IntSqrt(dx * dx + dy * dy);
    // A mostly straight stroke is measured a fifth longer.
    const unsigned dd = (std::llabs(dx) < 100 || std::llabs(dy) < 100) ? static_cast<unsigned>(d * 1.2)
                                                                      : static_cast<unsigned>(d);
    const auto dt = static_cast<unsigned>((nowMs - lastMs) & 0xFFFFFFFFULL);
    // Speed is pixels per 50 ms: 360 px in 100 ms gives 180. With no time passed the length itself
    // is used, as if 50 ms had gone by, which also avoids dividing by zero.
    const unsigned v = dt != 0 ? static_cast<unsigned>(static_cast<unsigned long long>(dd) * 50 / dt) : dd;
    return HaraiStep{d, static_cast<int>(v > 0x7FFFFFFFu ? 0x7FFFFFFFu : v)};
}

void CSweepTracker::Begin(POINT p, ULONGLONG ms) {
    m_bSweeping = FALSE;
    Note(p, ms);
}

void CSweepTracker::Note(POINT p, ULONGLONG ms) {
    m_ptLast = p;
    m_llLastMs = ms;
}

// Returns TRUE on the first step at or below the threshold after a fast one. The sweep stays open
// then, so the caller can still ask for it; Begin clears it. The start is the point before the
// first fast step, the end the point after the last.
BOOL CSweepTracker::Step(POINT p, ULONGLONG ms, int threshold, HaraiStep* step) {
    const HaraiStep s = MeasureHaraiStep(m_ptLast, p, m_llLastMs, ms);
    if (step) *step = s;
    if (s.speed > threshold) {
        m_nStep = s.distance;
        if (!m_bSweeping) {
            m_ptStart = m_ptLast;
            m_bSweeping = TRUE;
        }
        m_ptEnd = p;
        return FALSE;
    }
    return m_bSweeping;
}

void CSweepTracker::SetSweep(POINT start, POINT end, int stepLength) {
    m_ptStart = start;
    m_ptEnd = end;
    m_nStep = stepLength;
}

void HaraiRun::Add(int speed) {
    if (speed > maximum) maximum = speed;
    // Slow steps are left out of the average, so resting does not pull it down, but the maximum
    // takes every speed.
    if (speed > kHaraiSampleFloor) {
        sum += speed;
        ++samples;
    }
}

// Excludes by index, not by value, so equal numbers work: {300, 300, 200} gives 300.
int MedianOfThree(const int v[3]) {
    int largest = 0, smallest = 0;
    for (int i = 1; i < 3; ++i) {
        if (v[i] > v[largest]) largest = i;
        if (v[i] < v[smallest]) smallest = i;
    }
    for (int i = 0; i < 3; ++i)
        if (i != largest && i != smallest) return v[i];
    return v[0];
}

HaraiCalibration CalibrationFromRuns(const int maxima[3], const int averages[3]) {
    const int s = MedianOfThree(maxima), u = MedianOfThree(averages);
    // Two fifths of the way from average to maximum: 400 and 100 give 100 + 600 / 5 = 220, which
    // passes. 300 and 100 give 180, below twice the average, and fail.
    return HaraiCalibration{u + (2 * (s - u)) / 5, u};
}

BOOL IsPracticePassed(const HaraiCalibration& c) {
    return c.threshold >= 2 * c.average && c.threshold > 150 && c.average > 20;
}

SweepResult EvaluateSweepGeometry(const CKarutaField& field, POINT start, POINT end, int stepLength,
                                  int readingCard) {
    SweepResult result;
    const int dx = end.x - start.x, dy = end.y - start.y;
    const int s = stepLength > 0 ? stepLength : 1;
    int ex, ey;
    if (dx == 0) {
        ex = 0;
        ey = kSweepLengthening;
    } else if (dy == 0) {
        ex = kSweepLengthening;
        ey = 0;
    } else {
        // dx spans the whole stroke but s is its last fast step, so a stroke of two equal steps is
        // lengthened about twice as much at each end. The sign of dx carries over, unlike in the
        // straight cases.
        ex = dx * kSweepLengthening / s;
        ey = dy * kSweepLengthening / s;
    }
    // A stroke upwards or leftwards is lengthened away from its own ends too.
    if (dx == 0 && dy < 0) ey = -ey;
    if (dy == 0 && dx < 0) ex = -ex;
    result.p1 = POINT{start.x - ex, start.y - ey};
    result.p2 = POINT{end.x + ex, end.y + ey};
    const RECT box{std::min(result.p1.x, result.p2.x), std::min(result.p1.y, result.p2.y),
                   std::max(result.p1.x, result.p2.x), std::max(result.p1.y, result.p2.y)};

    SweepLine line{dx == 0, dx != 0 && dy == 0, static_cast<double>(start.x), static_cast<double>(start.y), 0, 0};
    if (!line.vertical && !line.horizontal) {
        line.m = static_cast<double>(dy) / dx;
        line.b = start.y - line.m * start.x;
    }

    SideSweep sides[2];
    int readingSide = -1;
    for (int side : {SIDE_PLAYER, SIDE_CPU}) {
        SideSweep& ss = sides[side];
        for (int r = 0; r < kFieldRows; ++r)
            for (int c = 0; c < kFieldCols; ++c) {
                const int poem = field.Cell(side, c, r);
                if (poem == 0) continue;
                const RECT& cell = field.CellRect(side, c, r);
                const POINT centre{cell.left + kFieldCardW / 2, cell.top + kFieldCardH / 2};
                const POINT q = line.Foot(centre);
                const int e = Distance(centre, q), l = Distance(result.p1, q);
                const bool inBox = q.x >= box.left && q.x <= box.right && q.y >= box.top && q.y <= box.bottom;
                // The reach widens along the stroke: 60 px at the lengthened start, 160 px when
                // the foot is 500 px on. The box keeps out cards beyond either end.
                if (!(e < l / 5 + 60) || !inBox) continue;
                if (ss.count == 0 || e < ss.nearestDistance) {
                    ss.nearest = poem;
                    ss.nearestDistance = e;
                }
                ss.cards[ss.count++] = SweptCard{poem, c, r};
                if (poem == readingCard && readingCard != 0) {
                    ss.holdsReading = true;
                    readingSide = side;
                }
            }
    }

    // The side holding the card read wins; otherwise the half of the view where the lengthened
    // line ends decides, even if no card was swept there.
    result.side = readingSide >= 0 ? readingSide : result.p2.y < 300 ? SIDE_CPU : SIDE_PLAYER;
    const SideSweep& chosen = sides[result.side];
    if (chosen.count == 0) return result;
    result.count = chosen.count;
    for (int i = 0; i < chosen.count; ++i) result.cards[i] = chosen.cards[i];
    result.nearest = chosen.nearest;

    int flown = 0;
    for (int i = 0; i < chosen.count; ++i) {
        const SweptCard& card = chosen.cards[i];
        if (card.poem == readingCard || card.poem == chosen.nearest) continue;
        const RECT& cell = field.CellRect(result.side, card.col, card.row);
        const int tx = crt::rand() % 200 - 75;
        const int ty = crt::rand() % 200 - 65;
        const POINT trial{cell.left + tx, cell.top + ty};
        if (Distance(trial, line.Foot(trial)) <= 100) continue;
        // Counted before the panel check below, so a card dropped there still uses up a place and
        // fewer than the maximum may fly.
        if (++flown > kMaxFlyingCards) continue;
        const int x = cell.left + crt::rand() % 100 - 50;
        const int y = cell.top + crt::rand() % 100 - 50;
        // A card flying right of this would cover the panel.
        if (x + 170 >= 800) continue;
        const int angle = crt::rand() % 360;
        result.flying[result.flyingCount++] = FlyingCard{card.poem, x, y, angle, result.side == SIDE_CPU};
    }
    return result;
}

// There is no right limit, so a fast stroke that overshoots the target still counts as a hit.
BOOL IsTargetSwept(const RECT& target, POINT p) {
    return p.x >= target.left && p.y >= target.top - 30 && p.y <= target.bottom + 30;
}

BOOL IsBackAtStart(const RECT& startBox, POINT p) {
    return p.x >= startBox.left && p.x <= startBox.right && p.y >= startBox.top - 30 && p.y <= startBox.bottom + 30;
}
