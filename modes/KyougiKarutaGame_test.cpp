// 競技かるた: whole games on the scene harness to the ranking board of game 40,
// with harai-te off and on (the player's sweeps scripted as cursor strokes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameOptions.h"
#include "game/PlayRecord.h"
#include "modes/GenpeiTestScene.h"

using namespace genpeitest;

namespace {

struct GameCase {
    const char* what;
    int level;
    bool computer;
    int takeAfterMs;  // the player clicks the card read (0: never)
    bool harai;
    bool sweeps;      // the player sweeps over the card read
};

// The player's stroke over the card read: slowly to 220 px left of its centre,
// then one fast step to 10 px past it, and a rest.
std::vector<POINT> StrokeTo(POINT from, const RECT& cell) {
    const POINT a{cell.left + 25 - 220, cell.top + 35}, b{cell.left + 35, cell.top + 35};
    std::vector<POINT> points;
    POINT p = from;
    while (std::abs(a.x - p.x) > 80 || std::abs(a.y - p.y) > 80) {
        p.x += std::clamp(a.x - p.x, -60, 60);
        p.y += std::clamp(a.y - p.y, -60, 60);
        points.push_back(p);
    }
    points.insert(points.end(), {a, a, b, b});
    return points;
}

class KyougiWholeGameTest : public GenpeiSceneTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(KyougiWholeGameTest, AWholeGameToTheRankingBoard) {
    const GameCase& c = GetParam();
    h.Host().Options().Set(OPTION_GRAPHIC, FALSE);
    h.Host().Options().Set(OPTION_HARAI, c.harai);
    TestKyougi s(h, m_scorePath);
    {
        // A calibration of the defaults: the practice is offered with its 偽, and declined.
        const int values[2] = {250, 50};
        Put("Harai.dat", std::string(reinterpret_cast<const char*>(values), sizeof values));
        s.Harai().SetCalibrationPath(Win("Harai.dat"));
    }
    s.level = c.level;
    s.computer = c.computer;
    s.takeAfterMs = c.takeAfterMs;
    int readings = 0, strokes = 0;
    std::vector<POINT> stroke;
    size_t next = 0;
    s.onReading = [&](TestKyougi& g) {
        ++readings;
        ExpectConserved(g);
        int side, col, row;
        if (c.sweeps && g.m_field.FindCard(g.m_nReadingCard, &side, &col, &row)) {
            stroke = StrokeTo(h.Pointer(), g.m_field.CellRect(side, col, row));
            next = 0;
            ++strokes;
        }
    };
    s.script = [&](TestKyougi& g, int mask, int, bool*) {
        if (mask == GROUP_CARDS && g.m_nReadingCard != 0 && next < stroke.size()) {
            h.CursorTo(stroke[next].x, stroke[next].y)();
            ++next;
        }
        return 0;
    };
    ASSERT_TRUE(h.RunScene(s, 20000000, 280000)) << h.Failure();
    // The board in the table of game 40, the navigator told of each reading.
    ExpectMatchToTheBoard(s, readings, 40);

    // With harai-te on every touch is a sweep (sound 15); with it off a click (sound 9).
    const int sweeps = CountPlayed(h, SOUND_SWEEP), touches = CountPlayed(h, SOUND_CARD_TOUCH);
    if (c.harai) {
        EXPECT_GT(sweeps, 0);
        EXPECT_EQ(touches, 0);
    } else {
        EXPECT_EQ(sweeps, 0);
        EXPECT_GT(touches, 0);
    }
    if (c.sweeps) {
        // Each stroke over the card read took it (the card read is in the swept list).
        EXPECT_GT(strokes, 0);
        CPlayRecord takes("KyougiKaruta2");
        EXPECT_EQ(takes.GetCount(), strokes);
    }
}

INSTANTIATE_TEST_SUITE_P(Games, KyougiWholeGameTest,
                         ::testing::Values(GameCase{"level5_computer", 5, true, 0, false, false},
                                           GameCase{"scripted_takes", 3, false, 1500, false, false},
                                           GameCase{"harai_computer", 5, true, 0, true, false},
                                           GameCase{"harai_sweeps", 3, false, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
