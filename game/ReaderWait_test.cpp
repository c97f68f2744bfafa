// The reader's abort and the modes' wait for a reading, on the scene's clock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "game/CardDeck.h"
#include "game/Scene.h"
#include "game/testing/ModeStub.h"
#include "game/testing/SceneHarness.h"
#include "platform/crt/Crt.h"

namespace {

using ReadingScene = CModeStub;

class ReaderWaitTest : public ::testing::Test {
protected:
    void SetUp() override { host.Options().Set(OPTION_SPEEK, FALSE); }  // the timing alone, whatever voices lie beside the tests
    CSceneHarness h;
    CGameHost& host = h.Host();
    ReadingScene scene{&host};
};

// Aborted before the reader takes it, or while the card turns: no voice of it
// is loaded afterwards, and the reader says it is idle.
TEST_F(ReaderWaitTest, AnAbortedRequestLoadsNoVoice) {
    for (DWORD abortAfter : {0u, 10u, 200u}) {
        DWORD abortedAt = 0;
        bool idle = false;
        scene.body = [&] {
            scene.StartReader();
            // The reader dozes in its poll, as between the readings of a game.
            scene.Wait(1000);
            scene.RequestReading(12, 12);
            if (abortAfter > 0) scene.Wait(abortAfter);
            scene.AbortReading(FALSE);
            abortedAt = h.Elapsed();
            scene.Wait(3000);
            idle = !scene.IsPending() && !scene.IsPlaying() && !scene.IsDone();
            scene.StopReader();
        };
        ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
        EXPECT_TRUE(idle) << abortAfter;
        for (const auto& v : h.Voices()) EXPECT_LT(v.ms, abortedAt) << abortAfter << " " << v.name;
    }
}

TEST_F(ReaderWaitTest, TheWaitForAReadingEndsWithinItsBound) {
    struct Case {
        const char* what;
        std::function<void(ReadingScene&)> before;
        DWORD quitAt;  // 0: never
        CCardDeck::ReadingWait result;
        DWORD within;
    };
    const Case cases[] = {
        {"the reader has ended", [](ReadingScene& s) { s.RequestReading(3, 3); }, 0, CCardDeck::READING_NO_READER, 0},
        {"the request was aborted",
         [](ReadingScene& s) {
             s.StartReader();
             s.RequestReading(3, 3);
             s.AbortReading(FALSE);
         },
         0, CCardDeck::READING_ABORTED, 0},
        {"the quit button was pressed",
         [](ReadingScene& s) {
             s.StartReader();
             s.RequestReading(3, 3);
             // Past the reader's next look for requests (300 ms at most), not
             // past the card's turn (400 ms after it): the request is taken.
             s.Wait(350);
             s.Pause();  // taken, its card held in the turn: the voice never comes
         },
         300, CCardDeck::READING_QUIT, 350},
        {"a normal reading", [](ReadingScene& s) {
             s.StartReader();
             s.RequestReading(3, 3);
         },
         // The reader's next look for requests (300 ms at most), the card's turn
         // (400 ms), and the voice's load: real work while the game thread's
         // steps move the clock, so a loaded machine stretches it. Far below the cap.
         0, CCardDeck::READING_PLAYS, 300 + 400 + 2000},
        {"a reader that never plays",
         [](ReadingScene& s) {
             s.StartReader();
             s.RequestReading(3, 3);
             // Past the reader's next look for requests (300 ms at most), not
             // past the card's turn (400 ms after it): the request is taken.
             s.Wait(350);
             s.Pause();
         },
         0, CCardDeck::READING_SILENT, CCardDeck::kReadingWaitCapMs + 50},
    };
    for (const auto& c : cases) {
        CCardDeck::ReadingWait result = CCardDeck::READING_DONE;
        DWORD took = 0;
        scene.body = [&] {
            c.before(scene);
            const DWORD t0 = GetTickCount();
            result = scene.WaitForReading([&] { return c.quitAt != 0 && GetTickCount() - t0 >= c.quitAt; });
            took = GetTickCount() - t0;
            scene.StopReader();
        };
        ASSERT_TRUE(h.RunScene(scene)) << c.what << ": " << h.Failure();
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_LE(took, c.within) << c.what;
    }
}

// The wait to the end of a reading: a whole verse, the quit button while it
// plays, an abort, and a reader that stops under it. Each comes half a second
// after the voice started, however long the reader took to start it.
TEST_F(ReaderWaitTest, TheWaitToTheEndOfAReadingEndsWithItsEnd) {
    enum Act { NOTHING, QUIT, ABORT, STOP };
    struct Case {
        const char* what;
        Act act;
        CCardDeck::ReadingWait result;
    } cases[] = {
        {"a lower verse read to its end", NOTHING, CCardDeck::READING_DONE},
        {"the quit button while it plays", QUIT, CCardDeck::READING_QUIT},
        {"aborted while it plays", ABORT, CCardDeck::READING_DONE},
        {"the reader stopped while it plays", STOP, CCardDeck::READING_NO_READER},
    };
    for (const auto& c : cases) {
        CCardDeck::ReadingWait result = CCardDeck::READING_SILENT;
        bool over = false;
        scene.body = [&] {
            scene.StartReader();
            scene.RequestReading(0, 7);
            DWORD playing = 0;
            bool acted = false;
            result = scene.WaitForReadingEnd([&] {
                if (!playing && scene.IsPlaying()) playing = GetTickCount();
                if (!playing || GetTickCount() - playing < 500) return false;
                if (!acted && c.act == ABORT) scene.AbortReading(FALSE);
                if (!acted && c.act == STOP) scene.StopReader();
                acted = true;
                return c.act == QUIT;
            });
            over = !scene.IsPlaying() && !scene.IsPending();
            scene.StopReader();
        };
        ASSERT_TRUE(h.RunScene(scene)) << c.what << ": " << h.Failure();
        EXPECT_EQ(c.result, result) << c.what;
        if (result == CCardDeck::READING_DONE) EXPECT_TRUE(over) << c.what;
    }
}

}  // namespace
