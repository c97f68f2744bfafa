// 源平合戦 on the scene harness: the deal, dragging cards, the prompts, faults,
// takes and sending, and the quit button at the level choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "modes/GenpeiTestScene.h"

using namespace genpeitest;

namespace {

// The script is polled during the scene's waits. The checks run in the first arranging wait, when
// the deal is complete and no card has been taken, and the script then leaves through the quit
// button.
TEST_F(GenpeiSceneTest, TheDealAndTheReadingOrder) {
    TestGenpei s(h, m_scorePath);
    s.script = [&](TestGenpei& g, int mask, int, bool*) {
        if (mask != WAIT_MARKER_REGIONS || !g.IsArranging()) return 0;
        // A set drops duplicates, so a size of 25 proves 25 different poems on the side.
        std::set<int> player(g.m_deal.m_aPlayerDeal, g.m_deal.m_aPlayerDeal + kSideCards);
        std::set<int> cpu(g.m_deal.m_aCpuDeal, g.m_deal.m_aCpuDeal + kSideCards);
        EXPECT_EQ(player.size(), 25u);
        EXPECT_EQ(cpu.size(), 25u);
        for (int p : player) EXPECT_FALSE(cpu.count(p)) << p;
        std::vector<int> order(g.m_deal.m_aOrder, g.m_deal.m_aOrder + 100);
        // Sorted, the order must read 1 to 100, which proves that each poem is read exactly once.
        std::sort(order.begin(), order.end());
        for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i + 1);
        // The first poems read must not simply repeat the list of cards in play in its own order.
        EXPECT_FALSE(std::equal(g.m_deal.m_aOrder, g.m_deal.m_aOrder + kDealtCards, g.m_deal.m_aInPlay));
        EXPECT_EQ(g.m_field.CountSide(SIDE_PLAYER), 25);
        EXPECT_EQ(g.m_field.CountSide(SIDE_CPU), 25);
        EXPECT_EQ(g.m_nPlayerCount, 25);
        EXPECT_EQ(g.m_nOpponentCount, 25);
        ExpectOneRegionPerCard(h.Host(), g.m_field);
        h.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)();
        return 0;
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(s.rankings, 0);
}

TEST_F(GenpeiSceneTest, DraggingOwnCardsWhileArranging) {
    // The deal fills row 1 from column 3 and all of row 2; row 0 is empty.
    struct Case {
        const char* what;
        int fromCol, fromRow;
        int toX, toY;  // where the button is released
        bool lifted;   // the card is still lifted afterwards
        int col, row;  // where the card lies afterwards
    } cases[] = {
        {"into an empty cell", 4, 2, 0, 0, false, 6, 0},
        {"onto an occupied cell", 5, 2, 0, 0, false, 5, 2},
        {"onto its own cell", 6, 2, 0, 0, false, 6, 2},
        {"between two rows", 7, 2, 400, 407, true, 7, 2},
        {"below the view, clamped into the last row", 10, 2, 257, 2000, false, 4, 2},
        {"clamped into the top-left cell", 8, 2, -300, -300, false, 0, 0},
        {"clamped past the last column", 9, 2, 2000, 2000, true, 9, 2},
    };
    TestGenpei s(h, m_scorePath);
    int done = 0;
    s.script = [&](TestGenpei& g, int mask, int elapsed, bool* answer) {
        // The drags run at a single poll, 50 ms into the wait; other polls leave the scene alone.
        if (mask != WAIT_MARKER_REGIONS || !g.IsArranging() || elapsed != 50) return 0;
        *answer = false;
        // The cases share one field, so their order matters. The card from (10, 2) can land in (4,
        // 2) only because the first case has emptied that cell. Each case lifts from a different
        // column of row 2, so its card is still there.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Remembered before the drag, so that the later check finds this very card and not
            // just an occupied cell.
            const int poem = g.m_field.Cell(SIDE_PLAYER, c.fromCol, c.fromRow);
            EXPECT_NE(poem, 0);
            POINT from = CellMiddle(g.m_field, c.fromCol, c.fromRow);
            // Two zeros mean the middle of the expected cell: the first case releases over (6, 0),
            // while the fourth uses its own point (400, 407).
            POINT to = c.toX || c.toY ? POINT{c.toX, c.toY} : CellMiddle(g.m_field, c.col, c.row);
            h.Drag(from.x, from.y, to.x, to.y)();
            EXPECT_EQ(bool(g.IsCardLifted()), c.lifted);
            if (c.lifted) {
                // The next press puts it back wherever it is.
                h.Press(790, 590)();
                h.Release(790, 590)();
                EXPECT_FALSE(g.IsCardLifted());
            }
            EXPECT_EQ(g.m_field.Cell(SIDE_PLAYER, c.col, c.row), poem);
            // A card that moved must leave its old cell empty, or it would lie on the field twice.
            if (c.col != c.fromCol || c.row != c.fromRow) {
                EXPECT_EQ(g.m_field.Cell(SIDE_PLAYER, c.fromCol, c.fromRow), 0);
            }
            EXPECT_EQ(g.m_field.CountSide(SIDE_PLAYER), kSideCards);
            ExpectOneRegionPerCard(h.Host(), g.m_field);
            // The screen must agree with the back buffer, so a trace of the dragged card left in
            // the view fails here.
            EXPECT_TRUE(h.ViewMatchesBackBuffer(0, 0, 800, 600));
            ++done;
        }
        h.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)();
        return 0;
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    // Catches a script that did not reach its poll, which would otherwise pass without one drag
    // tested.
    EXPECT_EQ(done, static_cast<int>(std::size(cases)));
}

// The ready prompt ends while a card is lifted: by its time-out, or by a right
// click on its marker (which the lift does not see).
TEST_F(GenpeiSceneTest, APromptEndingWithACardLiftedPutsItBack) {
    // Each variant gets its own harness and scene, as a run ends with the quit button pressed.
    for (bool rightClick : {false, true}) {
        SCOPED_TRACE(rightClick ? "right click" : "time-out");
        CSceneHarness run;
        TestGenpei s(run, m_scorePath);
        s.computer = false;
        s.takeAfterMs = 1000;
        // The first card read lies on the player's side: its take brings the ready prompt.
        s.deal = [](GenpeiDeal& d) { ReadAt(d, 0, d.m_aPlayerDeal[0]); };
        bool checked = false;
        int readyWaits = 0;
        s.script = [&](TestGenpei& g, int mask, int elapsed, bool* answer) {
            // The count of 24 tells this prompt from the arranging before the first reading, when
            // the player still holds 25.
            if (g.m_nReadCount == 0 && mask == WAIT_MARKER_REGIONS && g.IsArranging() && g.m_nPlayerCount == 24) {
                if (elapsed == 50) {
                    ++readyWaits;
                    const POINT p = CellMiddle(g.m_field, 3, 2);
                    run.Press(p.x, p.y)();
                    // Moved but not released, so the card is still in the air when the prompt
                    // ends.
                    run.Move(p.x + 30, p.y - 100)();
                    EXPECT_TRUE(g.IsCardLifted());
                    if (rightClick) run.RightClick(873 + 10, 343 + 10)();
                }
                *answer = false;
                return 0;
            }
            // The first poll of the second reading: by now the card must be back in a cell with
            // its region, although the button has not been let go.
            if (g.m_nReadCount == 1 && !checked) {
                checked = true;
                EXPECT_FALSE(g.IsCardLifted());
                EXPECT_FALSE(g.IsArranging());
                ExpectOneRegionPerCard(run.Host(), g.m_field);
                EXPECT_TRUE(run.ViewMatchesBackBuffer(0, 0, 800, 600));
                // The late release belongs to a drag that has already ended and must not lift the
                // card again.
                run.Release(400, 500)();
                EXPECT_FALSE(g.IsCardLifted());
                run.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)();
            }
            return 0;
        };
        ASSERT_TRUE(run.RunScene(s)) << run.Failure();
        EXPECT_TRUE(checked);
        // One wait reached 50 ms, so lifting the card did not start the prompt afresh.
        EXPECT_EQ(readyWaits, 1);
    }
}

TEST_F(GenpeiSceneTest, AFaultOnADeadCardResumesOnTheSecondsLeft) {
    TestGenpei s(h, m_scorePath);
    s.computer = false;
    // The first poem read is not on the field.
    s.deal = [](GenpeiDeal& d) {
        // Takes the lowest poem that is not in play; with 50 of the 100 dealt there is one to
        // find.
        int dead = 0;
        for (int p = 1; p <= 100 && !dead; ++p)
            if (!d.IsInPlay(p)) dead = p;
        ReadAt(d, 0, dead);
    };
    DWORD start = 0, last = 0;
    int deadWait = 0, faults = 0;
    s.script = [&](TestGenpei& g, int mask, int elapsed, bool*) {
        // A reading card other than 0 marks the wait for a touch; the wait for a card to send uses
        // the same mask with 0.
        if (g.m_nReadCount == 0 && mask == GROUP_CARDS && g.m_nReadingCard != 0) {
            if (start == 0) {
                start = GetTickCount();
                deadWait = g.m_cpu.m_nDeadWait;
            }
            // Overwritten at each poll, so it ends as the time of the last one, on whichever side
            // of the fault that falls.
            last = GetTickCount();
            // Any touch is a fault: the player's own card, 3 s into the reading.
            if (faults == 0 && elapsed == 3000) {
                ++faults;
                g.ClickRegion([&](const HitRegion& r) { return (r.group & GROUP_CARDS) && g.OnPlayersSide(r.code); });
            }
        }
        if (g.m_nReadCount == 1) {
            // From 25 each, one card crosses to the faulter: 26 against 24.
            EXPECT_EQ(g.m_nPlayerCount, 26);  // the faulter received a card
            EXPECT_EQ(g.m_nOpponentCount, 24);
            ExpectConserved(g);
            h.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)();
        }
        return 0;
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(faults, 1);
    ASSERT_GT(deadWait, 15);
    // The wait went on after the fault to the first deadline, not a fresh one.
    EXPECT_NEAR(static_cast<double>(last - start), deadWait * 1000.0, 1000.0);
}

TEST_F(GenpeiSceneTest, AComputersTakeFromThePlayersSideBringsTheArrangementPrompt) {
    TestGenpei s(h, m_scorePath);
    s.computer = false;
    // The first poem read is a card of the player's side, so the computer's take is one from
    // across and must be followed by a card sent back.
    s.deal = [](GenpeiDeal& d) { ReadAt(d, 0, d.m_aPlayerDeal[5]); };
    int longest = 0;
    bool claimed = false;
    s.script = [&](TestGenpei& g, int mask, int elapsed, bool* answer) {
        if (g.m_nReadCount == 0 && mask == GROUP_CARDS && g.m_nReadingCard != 0 && !claimed && elapsed == 2000) {
            claimed = true;
            // A negative code returned from the wait counts as the computer's touch, which
            // replaces its real hand here.
            return -g.m_nReadingCard;  // as the computer's hand claims it
        }
        if (g.m_nReadCount == 0 && claimed && mask == WAIT_MARKER_REGIONS && g.IsArranging()) {
            // Not the ready prompt: this one has no time-out.
            longest = std::max(longest, elapsed);
            *answer = false;
            // The prompt is answered only after 12 seconds. Had it timed out sooner, the longest
            // time seen would stay below that and the last check would fail.
            if (elapsed == 12000) g.ClickRegion([](const HitRegion& r) { return r.code == MARKER_RED_A; });
            if (elapsed == 50) {
                // 25 less the card taken plus the card received is 25 again; the computer is down
                // to 24.
                EXPECT_EQ(g.m_nPlayerCount, 25);  // lost one, received one
                EXPECT_EQ(g.m_nOpponentCount, 24);
                ExpectConserved(g);
            }
        }
        if (g.m_nReadCount == 1)
            h.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)();
        return 0;
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_TRUE(claimed);
    EXPECT_GE(longest, 12000);
}

// Follows one fault through its stages: the wrong touch in the reading, a refused choice, a valid
// choice, and the card's arrival on the other side. The second reading ends the run.
TEST_F(GenpeiSceneTest, AComputersFaultMakesThePlayerSendACardOfTheirOwn) {
    TestGenpei s(h, m_scorePath);
    s.computer = false;
    bool faulted = false;
    int choices = 0, sent = 0;
    s.script = [&](TestGenpei& g, int mask, int elapsed, bool* answer) {
        if (g.m_nReadCount != 0) {
            h.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)();
            return 0;
        }
        // The flag lets this happen once; without it the same fault would be made again when the
        // reading resumes.
        if (mask == GROUP_CARDS && g.m_nReadingCard != 0 && !faulted && elapsed == 1000) {
            faulted = true;
            // A wrong card of the computer's own side.
            for (int c = 0; c < kFieldCols; ++c)
                for (int r = 0; r < kFieldRows; ++r)
                    if (int p = g.m_field.Cell(SIDE_CPU, c, r); p && p != g.m_nReadingCard) return -p;
        }
        // With no reading card set, a wait for cards is the player's choice of what to send.
        if (faulted && mask == GROUP_CARDS && g.m_nReadingCard == 0 && elapsed == 50) {
            *answer = false;
            // A computer card is no answer; then one of the player's, in the next wait.
            if (++choices == 1) {
                g.ClickRegion([&](const HitRegion& r) { return (r.group & GROUP_CARDS) && !g.OnPlayersSide(r.code); });
            }
        }
        // The first choice wait ends at the click made at 50 ms, so 500 ms is reached only in the
        // second.
        if (faulted && mask == GROUP_CARDS && g.m_nReadingCard == 0 && elapsed == 500) {
            *answer = false;
            g.ClickRegion([&](const HitRegion& r) {
                // Keeps the code of the card clicked, to look for it on the field after the run.
                if ((r.group & GROUP_CARDS) && g.OnPlayersSide(r.code)) sent = r.code;
                return sent != 0;
            });
        }
        return 0;
    };
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    ASSERT_TRUE(faulted);
    EXPECT_EQ(choices, 2);  // the computer's card was ignored and the wait began again
    ASSERT_NE(sent, 0);
    // Starts as no side at all, so a failed search cannot look like a card on the computer's side.
    int side = -1;
    EXPECT_TRUE(s.m_field.FindCard(sent, &side, nullptr, nullptr));
    EXPECT_EQ(side, SIDE_CPU);
    // One card went from the player to the computer: 24 against 26.
    EXPECT_EQ(s.m_nPlayerCount, 24);
    EXPECT_EQ(s.m_nOpponentCount, 26);
    EXPECT_EQ(s.rankings, 0);
}

TEST_F(GenpeiSceneTest, ARightClickOnQuitDuringTheLevelChoiceEndsTheMode) {
    TestGenpei s(h, m_scorePath);
    // The test scene must not answer the level choice itself, or the click planned for the first
    // wait would come too late.
    s.answerPrompts = false;
    h.AtWait(1, h.RightClick(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4));
    ASSERT_TRUE(h.RunScene(s)) << h.Failure();
    EXPECT_EQ(h.PendingSteps(), 0);
    EXPECT_EQ(s.rankings, 0);
    EXPECT_EQ(s.m_nPlayerCount, 0);  // nothing was dealt
    // The mode ends before a deal, and still no clickable region may outlive it.
    for (int i = 0; i < CGameHost::kRegionCount; ++i) EXPECT_EQ(h.Host().GetHitRegion(i).group, 0) << i;
    // No reader thread may be left registered either.
    EXPECT_EQ(g_hReaderThread.load(), nullptr);
}

}  // namespace
