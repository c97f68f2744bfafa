#include "modes/YomiRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace yomi;

namespace {

// Presses PLAY and reads until the reading stops by itself, as the scene's
// main loop and reading driver do with a reader that finishes every request.
std::vector<Request> PressPlay(CYomiReading& r) {
    std::vector<Request> requests;
    if (r.Play(false) != CYomiReading::PLAY_CHOSEN) return requests;
    while (int start = r.StartDue(false)) {
        (void)start;
        requests.push_back(r.BeginStart());
    }
    Request next;
    while (r.Tick(true, 100, &next) == CYomiReading::TICK_CONTINUE) requests.push_back(next);
    return requests;
}

TEST(YomiRulesTest, SimpleReadingReadsEachPoemWhole) {
    CYomiReading r;
    EXPECT_EQ(std::vector<Request>({{-1, -1}}), PressPlay(r));
    for (int pos = 1; pos <= 100; ++pos) {
        int poem = r.m_aReadOrder[pos];
        ASSERT_EQ(std::vector<Request>({{poem, poem}}), PressPlay(r)) << pos;
    }
    EXPECT_EQ(101, r.m_nPos);
    EXPECT_EQ(CYomiReading::PLAY_NOTHING_LEFT, r.Play(false));
}

TEST(YomiRulesTest, CompetitionReadingJoinsEachLowerVerseToTheNextUpper) {
    CYomiReading r;
    r.SetMode(YOMI_COMPETITION);
    // A poem read again after a new order still gets its upper verse.
    r.m_aReadOrder[1] = 7;
    r.m_aReadOrder[2] = 7;
    // The opening poem: upper and lower, then the lower verse again.
    EXPECT_EQ(std::vector<Request>({{-1, -1}, {0, -2}}), PressPlay(r));
    EXPECT_EQ(std::vector<Request>({{7, 0}}), PressPlay(r));
    EXPECT_EQ(std::vector<Request>({{0, 7}, {7, 0}}), PressPlay(r));
    for (int pos = 3; pos <= 100; ++pos) {
        int previous = r.m_aReadOrder[pos - 1], poem = r.m_aReadOrder[pos];
        ASSERT_EQ(std::vector<Request>({{0, previous}, {poem, 0}}), PressPlay(r)) << pos;
    }
    // The 101st press reads the last lower verse alone; then nothing.
    EXPECT_EQ(std::vector<Request>({{0, r.m_aReadOrder[100]}}), PressPlay(r));
    EXPECT_EQ(102, r.m_nPos);
    EXPECT_TRUE(PressPlay(r).empty());
    EXPECT_EQ(CYomiReading::PLAY_NOTHING_LEFT, r.Play(false));
}

TEST(YomiRulesTest, NothingStartsOnTopOfARunningReading) {
    CYomiReading r;
    r.SetMode(YOMI_COMPETITION);
    PressPlay(r);
    PressPlay(r);
    ASSERT_EQ(CYomiReading::PLAY_CHOSEN, r.Play(false));
    EXPECT_EQ((Request{0, r.m_aReadOrder[1]}), r.BeginStart());
    // The lower verse is being read: the main loop has nothing to start, PLAY
    // adds nothing, and the driver does not call the reading over early.
    EXPECT_EQ(0, r.StartDue(false));
    EXPECT_EQ(CYomiReading::PLAY_IGNORED, r.Play(false));
    Request next;
    EXPECT_EQ(CYomiReading::TICK_NONE, r.Tick(false, 100, &next));
    EXPECT_EQ(1, r.m_bReading);
    EXPECT_EQ(CYomiReading::TICK_CONTINUE, r.Tick(true, 100, &next));
    EXPECT_EQ((Request{r.m_aReadOrder[2], 0}), next);
    // Stop while the upper verse is due: it never comes.
    r.Stop();
    EXPECT_EQ(0, r.StartDue(false));
    EXPECT_EQ(CYomiReading::TICK_NONE, r.Tick(true, 100, &next));
    // A paused reader starts nothing.
    r.Play(false);
    EXPECT_EQ(0, r.StartDue(true));
}

TEST(YomiRulesTest, AutomaticWaitShrinksTowardsTheEnd) {
    EXPECT_EQ(20, AutoWaitSeconds(30, 51));  // W = 30, R = 50
    EXPECT_EQ(30, AutoWaitSeconds(30, 1));
    EXPECT_EQ(10, AutoWaitSeconds(30, 101));
    EXPECT_EQ(178, AutoWaitSeconds(180, 2));
    EXPECT_EQ(10, AutoWaitSeconds(10, 50));

    CYomiReading r;
    r.SetWaitButton(22);
    r.ToggleAuto();  // at position 0: PLAY follows at once
    PressPlay(r);    // the opening poem, over at time 100
    // After the opening poem the first poem follows by itself.
    Request next;
    r.m_nNextAutoTime = 0;
    r.m_nPos = 51;
    r.m_bReading = 1;
    EXPECT_EQ(CYomiReading::TICK_OVER, r.Tick(true, 1000, &next));
    EXPECT_EQ(1020, r.m_nNextAutoTime);
    r.Tick(false, 1019, &next);
    EXPECT_FALSE(r.TakeAutoDue());
    r.Tick(false, 1020, &next);
    EXPECT_TRUE(r.TakeAutoDue());
    EXPECT_FALSE(r.TakeAutoDue());
}

TEST(YomiRulesTest, ThePositionButtons) {
    struct Case {
        const char* button;
        int pos;
        bool reading;
        int after;
    } cases[] = {
        {"PREV", 0, false, 0}, {"PREV", 1, false, 0}, {"PREV", 5, false, 4},
        {"PREV", 5, true, 3},  {"PREV", 1, true, 0},  {"PREV", 101, false, 100},
        {"NEXT", 0, false, 1}, {"NEXT", 5, false, 6}, {"NEXT", 5, true, 5},
        {"NEXT", 99, false, 100}, {"NEXT", 100, false, 100}, {"NEXT", 101, false, 101},
    };
    for (const Case& c : cases) {
        CYomiReading r;
        r.m_nPos = c.pos;
        r.m_bReading = c.reading;
        r.m_nStartPoem = 9;
        r.m_nUpperNext = 9;
        if (std::string(c.button) == "PREV")
            r.Prev();
        else
            r.Next();
        EXPECT_EQ(c.after, r.m_nPos) << c.button << " at " << c.pos << (c.reading ? " reading" : "");
        EXPECT_EQ(0, r.m_bReading);
        EXPECT_EQ(0, r.m_nStartPoem);
        EXPECT_EQ(0, r.m_nUpperNext);
    }
}

TEST(YomiRulesTest, RegistryValuesOutOfRange) {
    EXPECT_EQ(YOMI_SIMPLE, NormalizeYomiMode(0));
    EXPECT_EQ(YOMI_COMPETITION, NormalizeYomiMode(1));
    EXPECT_EQ(YOMI_SIMPLE, NormalizeYomiMode(2));
    EXPECT_EQ(YOMI_SIMPLE, NormalizeYomiMode(static_cast<DWORD>(-1)));
    EXPECT_EQ(22, NormalizeWaitMode(19));
    EXPECT_EQ(22, NormalizeWaitMode(28));
    EXPECT_EQ(22, NormalizeWaitMode(static_cast<DWORD>(-1)));
    EXPECT_EQ(20, NormalizeWaitMode(20));
    EXPECT_EQ(27, NormalizeWaitMode(27));
    EXPECT_EQ(1, NormalizeSecretMode(5));
    EXPECT_EQ(0, NormalizeSecretMode(0));
    const int seconds[] = {10, 20, 30, 45, 60, 90, 120, 180};
    for (int b = 20; b <= 27; ++b) EXPECT_EQ(seconds[b - 20], WaitSecondsOf(b));
}

}  // namespace
