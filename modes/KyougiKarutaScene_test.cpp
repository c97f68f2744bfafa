// 競技かるた on the scene harness: the reading order with the opening poem, the
// faults that send a card and those that do not, the computer's take, and the
// quit button at every stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/GameOptions.h"
#include "game/PlayRecord.h"
#include "game/testing/ScoreChecks.h"
#include "modes/GenpeiTestScene.h"

using namespace genpeitest;

namespace {

void ClickQuit(CSceneHarness& h) { h.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)(); }

std::string Upper(int poem) { return "Uta\\" + std::string(poem < 10 ? "00" : poem < 100 ? "0" : "") + std::to_string(poem) + "1.mp3"; }
std::string Lower(int poem) { return "Uta\\" + std::string(poem < 10 ? "00" : poem < 100 ? "0" : "") + std::to_string(poem) + "2.mp3"; }

// A card of a side other than the one given, or 0.
int OtherCardOf(const CKarutaField& field, int side, int except) {
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c)
            if (int p = field.Cell(side, c, r); p && p != except) return p;
    return 0;
}

int DeadCard(const GenpeiDeal& d) {
    for (int p = 1; p <= 100; ++p)
        if (!d.IsInPlay(p)) return p;
    return 0;
}


// A stroke of the cursor, one point a poll: a slow approach to a, one fast step
// to b, then a rest at b that ends the sweep.
class Stroke {
public:
    Stroke() = default;
    Stroke(POINT from, POINT a, POINT b) {
        constexpr int kSlowStep = 80;  // px a poll: well under any sound threshold
        POINT p = from;
        for (;;) {
            const int dx = a.x - p.x, dy = a.y - p.y;
            const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
            if (d <= kSlowStep) break;
            p = POINT{p.x + int(dx * kSlowStep / d), p.y + int(dy * kSlowStep / d)};
            m_points.push_back(p);
        }
        m_points.insert(m_points.end(), {a, a, b, b});
    }
    // The next point, until the stroke is done.
    void Step(CSceneHarness& h) {
        if (Done()) return;
        h.CursorTo(m_points[m_next].x, m_points[m_next].y)();
        ++m_next;
    }
    bool Started() const { return m_next > 0; }
    bool Done() const { return m_next >= m_points.size(); }

private:
    std::vector<POINT> m_points;
    size_t m_next = 0;
};

// A horizontal sweep along a card's row that ends just past it.
Stroke SweepOver(CSceneHarness& h, const CKarutaField& field, int poem) {
    int side, col, row;
    if (!field.FindCard(poem, &side, &col, &row)) return Stroke();
    const RECT& cell = field.CellRect(side, col, row);
    const int y = cell.top + kFieldCardH / 2, x = cell.left + kFieldCardW / 2;
    return Stroke(h.Pointer(), POINT{x - 220, y}, POINT{x + 10, y});
}


class KyougiSceneTest : public GenpeiSceneTest {
protected:
    void SetUp() override {
        GenpeiSceneTest::SetUp();
        // The reveal's drawing is most of a reading's real time.
        h.Host().Options().Set(OPTION_GRAPHIC, FALSE);
        h.Host().Options().Set(OPTION_HARAI, FALSE);
    }
    // A calibration of the defaults in the test's folder: the practice's offer has its 偽.
    void WriteCalibration(TestKyougi& s, int threshold = 250, int average = 50) {
        std::string bytes(8, '\0');
        std::memcpy(&bytes[0], &threshold, 4);
        std::memcpy(&bytes[4], &average, 4);
        Put("Harai.dat", bytes);
        s.Harai().SetCalibrationPath(Win("Harai.dat"));
    }
};

TEST_F(KyougiSceneTest, TheOpeningPoemComesFirstAndEachLowerVerseOpensTheNextPass) {
    TestKyougi s(h, m_scorePath);
    s.computer = false;
    s.takeAfterMs = 500;
    // The player's own cards are read first: 25 takes empty the player's side.
    s.deal = [](GenpeiDeal& d) {
        for (int i = 0; i < kSideCards; ++i) ReadAt(d, i, d.m_aPlayerDeal[i]);
    };
    ASSERT_TRUE(h.RunScene(s, 20000000, 200000)) << h.Failure();
    ASSERT_EQ(s.m_nReadCount, kSideCards);
    EXPECT_EQ(s.m_nPlayerCount, 0);
    EXPECT_EQ(s.playerTakes, kSideCards);

    std::vector<std::string> expected{"Uta\\0001.mp3", "Uta\\0002.mp3", "Uta\\0003.mp3"};
    for (int i = 0; i < kSideCards; ++i) {
        expected.push_back(Upper(s.m_deal.m_aOrder[i]));
        expected.push_back(Lower(s.m_deal.m_aOrder[i]));
    }
    std::vector<std::string> voices;
    const auto log = h.Voices();
    for (const auto& v : log) voices.push_back(v.name);
    EXPECT_EQ(voices, expected);
    // The last lower verse is read before the board, not cut off by it.
    ASSERT_FALSE(log.empty());
    EXPECT_LT(log.back().ms, s.rankingMs);

    // Game 40 in its own table of the rankings file; a tie or fewer left is won.
    EXPECT_EQ(s.rankings, 1);
    EXPECT_EQ(s.won, TRUE);
    EXPECT_EQ(s.stored, 0);
    EXPECT_TRUE(scorecheck::HoldsOnlyResult(ScoreBytes(), 40, 0, kSideCards));
    CPlayRecord takes("KyougiKaruta2");
    EXPECT_EQ(takes.GetCount(), kSideCards);
}

TEST_F(KyougiSceneTest, AFaultSendsACardOnlyForADeadCardOrOneOnTheOtherSide) {
    enum Where { DEAD, SAME_SIDE, OTHER_SIDE };
    struct Case {
        const char* what;
        bool byPlayer;
        Where read;
        int playerAfter, cpuAfter;
    } cases[] = {
        {"the player, a dead card", true, DEAD, 26, 24},
        {"the player, the card read on the player's side", true, SAME_SIDE, 25, 25},
        {"the player, the card read on the computer's side", true, OTHER_SIDE, 26, 24},
        {"the computer, a dead card", false, DEAD, 24, 26},
        {"the computer, the card read on its side", false, SAME_SIDE, 25, 25},
        {"the computer, the card read on the player's side", false, OTHER_SIDE, 24, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneHarness run;
        run.Host().Options().Set(OPTION_GRAPHIC, FALSE);
        run.Host().Options().Set(OPTION_HARAI, FALSE);
        TestKyougi s(run, m_scorePath);
        s.computer = false;
        // The faulter touches a card of its own side.
        const bool readOnPlayers = c.read == SAME_SIDE ? c.byPlayer : !c.byPlayer;
        s.deal = [&](GenpeiDeal& d) {
            ReadAt(d, 0, c.read == DEAD ? DeadCard(d) : readOnPlayers ? d.m_aPlayerDeal[20] : d.m_aCpuDeal[3]);
        };
        bool faulted = false, checked = false;
        int touchSounds = 0;
        s.script = [&](TestKyougi& g, int mask, int elapsed, bool*) {
            if (g.m_nReadCount != 0 || mask != GROUP_CARDS || g.m_nReadingCard == 0) return 0;
            if (!faulted && elapsed == 1000) {
                faulted = true;
                const int touched = OtherCardOf(g.m_field, c.byPlayer ? SIDE_PLAYER : SIDE_CPU, g.m_nReadingCard);
                if (!c.byPlayer) return -touched;
                g.ClickRegion([&](const HitRegion& r) { return r.code == touched && (r.group & GROUP_CARDS); });
                return 0;
            }
            if (faulted && !checked) {
                // The same reading goes on, its voice no longer held, every card in view.
                checked = true;
                touchSounds = CountPlayed(run, SOUND_CARD_TOUCH);
                EXPECT_FALSE(g.IsPaused());
                EXPECT_EQ(g.m_nPlayerCount, c.playerAfter);
                EXPECT_EQ(g.m_nOpponentCount, c.cpuAfter);
                ExpectConserved(g);
                ExpectFieldShown(run, g.m_field);
                ClickQuit(run);
            }
            return 0;
        };
        ASSERT_TRUE(run.RunScene(s)) << run.Failure();
        EXPECT_TRUE(checked);
        EXPECT_EQ(touchSounds, 1);
        EXPECT_EQ(CountPlayed(run, SOUND_SWEEP), 0);
        EXPECT_EQ(s.rankings, 0);
    }
}

TEST_F(KyougiSceneTest, WithHaraiTeOffTheComputersTakeLooksLikeAClick) {
    TestKyougi s(h, m_scorePath);
    s.computer = false;
    // A card of the player's back row, clear of the popup.
    s.deal = [](GenpeiDeal& d) { ReadAt(d, 0, d.m_aPlayerDeal[20]); };
    bool claimed = false, tinted = false;
    s.script = [&](TestKyougi& g, int mask, int elapsed, bool*) {
        if (g.m_nReadCount == 0 && mask == GROUP_CARDS && g.m_nReadingCard != 0 && !claimed && elapsed == 1500) {
            claimed = true;
            return -g.m_nReadingCard;
        }
        if (claimed && !tinted && mask == WAIT_MARKER_REGIONS && g.m_nReadCount == 0) {
            // The computer's popup: the card it took is drawn tinted meanwhile.
            tinted = true;
            const int poem = g.m_deal.m_aOrder[0];
            int side, col, row;
            EXPECT_TRUE(g.m_field.FindCard(poem, &side, &col, &row));
            EXPECT_TRUE(ShowsFieldCard(h, poem, g.m_field.CellRect(side, col, row), false, true));
        }
        if (g.m_nReadCount == 1) ClickQuit(h);
        return 0;
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_TRUE(tinted);
    EXPECT_EQ(CountPlayed(h, SOUND_CARD_TOUCH), 1);
    EXPECT_EQ(CountPlayed(h, SOUND_SWEEP), 0);
    // Taken from the player's side: the computer sent one back.
    EXPECT_EQ(s.m_nPlayerCount, 25);
    EXPECT_EQ(s.m_nOpponentCount, 24);
}

// Harai-te on: strokes of the cursor during the first reading's wait.
TEST_F(KyougiSceneTest, SweepsTakeFaultOrMissAndTheFieldStaysInView) {
    enum Read { PLAYERS_BACK_ROW, CPU_SIDE };
    enum Kind { SWEEP_OVER_READ, SWEEP_OVER_OTHER, SWEEP_OVER_NOTHING, CLICK_DURING_SWEEP, CPU_CLAIM };
    struct Case {
        const char* what;
        Read read;
        Kind kind;
        int playerAfter, cpuAfter;  // after the touch
        int sweeps, touches;        // sounds 15 and 9
    } cases[] = {
        {"a sweep over the card read takes it", PLAYERS_BACK_ROW, SWEEP_OVER_READ, 24, 25, 1, 0},
        // Its nearest card is the player's own, as is the card read: nothing is sent.
        {"a sweep over another card of the same side", PLAYERS_BACK_ROW, SWEEP_OVER_OTHER, 25, 25, 1, 0},
        {"a sweep over another side's card", CPU_SIDE, SWEEP_OVER_OTHER, 26, 24, 1, 0},
        {"a sweep over no card is no touch", PLAYERS_BACK_ROW, SWEEP_OVER_NOTHING, 25, 25, 0, 0},
        {"a click during a sweep is a click", PLAYERS_BACK_ROW, CLICK_DURING_SWEEP, 24, 25, 0, 1},
        {"the computer's take sweeps", PLAYERS_BACK_ROW, CPU_CLAIM, 25, 24, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneHarness run;
        run.Host().Options().Set(OPTION_GRAPHIC, FALSE);
        run.Host().Options().Set(OPTION_HARAI, TRUE);
        TestKyougi s(run, m_scorePath);
        WriteCalibration(s);
        s.computer = false;
        s.deal = [&](GenpeiDeal& d) { ReadAt(d, 0, c.read == CPU_SIDE ? d.m_aCpuDeal[3] : d.m_aPlayerDeal[20]); };
        Stroke stroke;
        bool touched = false, checked = false;
        int sweeps = -1, touches = -1;
        s.script = [&](TestKyougi& g, int mask, int elapsed, bool*) {
            if (mask != GROUP_CARDS || g.m_nReadingCard == 0 || checked) return 0;
            const int p = g.m_deal.m_aOrder[0];
            if (touched) {
                // The next card wait after the touch: the same reading's (a miss, or a
                // fault), or the next one's after a take.
                checked = true;
                sweeps = CountPlayed(run, SOUND_SWEEP);
                touches = CountPlayed(run, SOUND_CARD_TOUCH);
                EXPECT_EQ(g.m_nPlayerCount, c.playerAfter);
                EXPECT_EQ(g.m_nOpponentCount, c.cpuAfter);
                // Swept cards stay in play: each one is back in view.
                ExpectFieldShown(run, g.m_field);
                ExpectOneRegionPerCard(run.Host(), g.m_field);
                ClickQuit(run);
                return 0;
            }
            if (elapsed == 50 && !stroke.Started()) {
                int target = p;
                if (c.kind == SWEEP_OVER_OTHER)
                    // The read card's side is the other one, or the read card lies in
                    // the back row: a card of the player's front row.
                    target = c.read == CPU_SIDE ? OtherCardOf(g.m_field, SIDE_PLAYER, p) : g.m_field.Cell(SIDE_PLAYER, 4, 1);
                stroke = SweepOver(run, g.m_field, target);
                if (c.kind == SWEEP_OVER_NOTHING) stroke = Stroke(run.Pointer(), POINT{820, 560}, POINT{960, 560});
                if (c.kind == CLICK_DURING_SWEEP) {
                    // Only the slow approach: the fast step is the click's.
                    int side, col, row;
                    g.m_field.FindCard(p, &side, &col, &row);
                    const RECT& cell = g.m_field.CellRect(side, col, row);
                    const POINT a{cell.left + 25 - 220, cell.top + 35};
                    stroke = Stroke(run.Pointer(), a, a);
                }
            }
            switch (c.kind) {
            case CPU_CLAIM:
                if (elapsed != 1000) return 0;
                touched = true;
                return -p;
            case CLICK_DURING_SWEEP:
                if (!stroke.Done()) {
                    stroke.Step(run);
                    return 0;
                }
                // The pointer jumps onto the card (a fast step) and clicks it at once.
                touched = true;
                g.ClickRegion([&](const HitRegion& r) { return r.code == p && (r.group & GROUP_CARDS); });
                return 0;
            default:
                // The last point's rest ends the sweep in this very poll.
                stroke.Step(run);
                touched = stroke.Done();
                return 0;
            }
        };
        ASSERT_TRUE(run.RunScene(s, 20000000, 120000)) << run.Failure();
        EXPECT_TRUE(checked);
        EXPECT_EQ(sweeps, c.sweeps);
        EXPECT_EQ(touches, c.touches);
    }
}

// The stages of a game, each ended by the quit button.
TEST_F(KyougiSceneTest, TheQuitButtonEndsTheModeAtEveryStage) {
    using Pred = std::function<bool(TestKyougi&, int mask, int elapsed)>;
    struct Case {
        const char* what;
        int takeAfterMs;     // the player's take
        int claimAt;         // the computer's claim of the card read, ms into the wait (0: none)
        bool faultClaim;     // …of a wrong card of its own side
        Pred at;             // the poll to quit in
        bool practice = false;  // harai-te on, with no calibration: the practice is offered
    } cases[] = {
        {"the harai-te practice's offer", 0, 0, false,
         [](TestKyougi&, int mask, int) { return mask == (MARKER_ANY | GROUP_CARDS); }, true},
        {"a wait of the harai-te practice", 0, 0, false,
         [](TestKyougi&, int mask, int elapsed) { return mask == MARKER_ANY && elapsed == 2500; }, true},
        {"the level choice", 0, 0, false,
         [](TestKyougi& g, int mask, int) { return mask == GROUP_CARDS && g.m_nPlayerCount == 0; }},
        {"the confirmation of the level", 0, 0, false, [](TestKyougi&, int mask, int) { return mask == MARKER_ANY; }},
        {"arranging", 0, 0, false,
         [](TestKyougi& g, int mask, int) { return mask == WAIT_MARKER_REGIONS && g.IsArranging() && !g.IsRunning(); }},
        {"the memorisation time", 0, 0, false,
         [](TestKyougi& g, int mask, int) {
             return mask == WAIT_MARKER_REGIONS && !g.IsArranging() && !g.IsRunning() && g.m_nPlayerCount == 25;
         }},
        {"the card wait", 0, 0, false,
         [](TestKyougi& g, int mask, int elapsed) { return mask == GROUP_CARDS && g.m_nReadingCard != 0 && elapsed == 2000; }},
        {"the computer's fault popup", 0, 1000, true,
         [](TestKyougi& g, int mask, int) { return mask == WAIT_MARKER_REGIONS && g.m_nReadingCard != 0 && !g.IsArranging(); }},
        {"the ready prompt", 1000, 0, false,
         [](TestKyougi& g, int mask, int) { return mask == WAIT_MARKER_REGIONS && g.IsArranging() && g.m_nPlayerCount == 24; }},
        {"choosing a card to send", 0, 1000, true,
         [](TestKyougi& g, int mask, int) { return mask == GROUP_CARDS && g.IsRunning() && g.m_nReadingCard == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneHarness run;
        run.Host().Options().Set(OPTION_GRAPHIC, FALSE);
        run.Host().Options().Set(OPTION_HARAI, c.practice);
        TestKyougi s(run, m_scorePath);
        s.Harai().SetCalibrationPath(CString());
        s.computer = false;
        s.takeAfterMs = c.takeAfterMs;
        // The card read lies on the player's side: a computer's fault there sends a card.
        s.deal = [](GenpeiDeal& d) { ReadAt(d, 0, d.m_aPlayerDeal[20]); };
        bool quit = false, claimed = false;
        s.script = [&](TestKyougi& g, int mask, int elapsed, bool* answer) {
            if (quit) return 0;
            if (c.at(g, mask, elapsed)) {
                quit = true;
                *answer = false;
                ClickQuit(run);
                return 0;
            }
            if (c.claimAt && !claimed && mask == GROUP_CARDS && g.m_nReadingCard != 0 && elapsed == c.claimAt) {
                claimed = true;
                return -(c.faultClaim ? OtherCardOf(g.m_field, SIDE_CPU, g.m_nReadingCard) : g.m_nReadingCard);
            }
            return 0;
        };
        ASSERT_TRUE(run.RunScene(s)) << run.Failure();
        EXPECT_TRUE(quit);
        EXPECT_EQ(s.rankings, 0);
        EXPECT_FALSE(s.IsRunning());
        EXPECT_EQ(g_hReaderThread.load(), nullptr);
        for (int i = 0; i < CGameHost::kRegionCount; ++i) EXPECT_EQ(run.Host().GetHitRegion(i).group, 0) << i;
    }
}

// The reader's own waits have no poll: the quit button is pressed at times a
// first run of the same game learnt, while a verse of the opening or of the
// first pass is read.
TEST_F(KyougiSceneTest, TheQuitButtonEndsTheReadingOrderWaits) {
    auto play = [&](CSceneHarness& run, DWORD quitAt) {
        run.Host().Options().Set(OPTION_GRAPHIC, FALSE);
        run.Host().Options().Set(OPTION_HARAI, FALSE);
        auto s = std::make_unique<TestKyougi>(run, m_scorePath);
        s->computer = false;
        s->script = [&run](TestKyougi& g, int mask, int, bool*) {
            // The first reading times out; the lower verse of its poem follows.
            if (g.m_nReadCount == 1 && mask == GROUP_CARDS && g.m_nReadingCard != 0) ClickQuit(run);
            return 0;
        };
        if (quitAt) run.AtTime(quitAt, run.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4));
        EXPECT_TRUE(run.RunScene(*s)) << run.Failure();
        return s;
    };
    std::vector<CSceneHarness::SoundEntry> learnt;
    {
        CSceneHarness first;
        auto s = play(first, 0);
        learnt = first.Voices();
        ASSERT_GE(learnt.size(), 6u);  // 0001, 0002, 0003, upper and lower of the first, the second's upper
        EXPECT_EQ(learnt[4].name, Lower(s->m_deal.m_aOrder[0]));
    }
    for (size_t i : {size_t(0), size_t(1), size_t(2), size_t(4)}) {
        SCOPED_TRACE(learnt[i].name);
        CSceneHarness run;
        const DWORD quitAt = learnt[i].ms + 300;
        auto s = play(run, quitAt);
        const auto voices = run.Voices();
        ASSERT_EQ(voices.size(), i + 1);  // nothing read after the quit
        EXPECT_EQ(voices.back().name, learnt[i].name);
        EXPECT_EQ(s->rankings, 0);
        EXPECT_EQ(g_hReaderThread.load(), nullptr);
        EXPECT_LT(run.Elapsed(), quitAt + 1000);
    }
}

}  // namespace
