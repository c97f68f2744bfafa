// 坊主めくり played through the scene harness: fixed decks for the outcomes, the
// music and the quit button at its waits.
#include "modes/BouzuTestScene.h"

using namespace bouzutest;

namespace {

TEST_F(BouzuSceneTest, OutcomesOnFixedDecks) {
    std::vector<int> men = OfKind(POEM_MAN), monks = OfKind(POEM_MONK), women = OfKind(POEM_WOMAN),
                     emperors = OfKind(POEM_EMPEROR);
    struct Case {
        const char* what;
        int first;  // the player's first card (left stack, position 0)
        int computer;  // the computer's card on both stacks
        // At the player's second choice.
        std::function<void(const CBouzuRules&)> expect;
    } cases[] = {
        {"a monk with an empty hand", monks[0], men[0],
         [&](const CBouzuRules& r) {
             EXPECT_EQ(1, r.PileCount());
             EXPECT_EQ(monks[0], r.Pile()[0]);
             EXPECT_EQ(0, r.HandCount(PLAYER));
             EXPECT_EQ(1, r.HandCount(COMPUTER));
         }},
        {"an emperor with an empty pile", emperors[0], men[0],
         [&](const CBouzuRules& r) {
             EXPECT_EQ(0, r.PileCount());
             ASSERT_EQ(1, r.HandCount(PLAYER));
             EXPECT_EQ(emperors[0], r.Hand(PLAYER)[0]);
         }},
        {"a woman turned by the computer: it turns again", men[1], women[0],
         [&](const CBouzuRules& r) {
             // Both stack tops were women's; the computer turned until a man's.
             EXPECT_GE(r.Drawn(), 3);
             EXPECT_EQ(1, r.HandCount(PLAYER));
             ASSERT_EQ(r.Drawn() - 1, r.HandCount(COMPUTER));
             EXPECT_EQ(POEM_WOMAN, PoemTable[r.Hand(COMPUTER)[0]].kind);
             EXPECT_EQ(POEM_MAN, PoemTable[r.Hand(COMPUTER)[r.HandCount(COMPUTER) - 1]].kind);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneHarness run;
        TestBouzu s(&run.Host(), m_scorePath);
        s.deal = [&](int* deck) {
            Place(deck, 0, c.first);
            Place(deck, 1, c.computer);
            Place(deck, 50, c.computer == men[0] ? men[2] : women[1]);
            // What the computer turns again after a woman.
            Place(deck, 2, men[3]);
            Place(deck, 51, men[4]);
        };
        DWORD monkStart = 0, monkEnd = 0;
        run.AtWait(1, [&] {
            monkStart = GetTickCount();
            run.Click(240, 200)();
        });
        run.AtWait(2, [&] {
            monkEnd = GetTickCount();
            c.expect(s.Rules());
            EXPECT_EQ(s.Rules().HandCount(PLAYER), s.m_nPlayerCount);
            EXPECT_EQ(s.Rules().HandCount(COMPUTER), s.m_nOpponentCount);
            run.Click(CPlayModeScene::kQuitRect.left + 4, CPlayModeScene::kQuitRect.top + 4)();
        });
        ASSERT_TRUE(run.RunScene(s)) << run.Failure();
        // The player's turn: flip and 1 s, the outcome, the computer's 1 s and turn.
        EXPECT_GE(monkEnd - monkStart, 3000u);
        EXPECT_EQ(0, s.rankings);
    }
}

TEST_F(BouzuSceneTest, TheQuitButtonEndsTheModeAtEveryWait) {
    std::vector<int> monks = OfKind(POEM_MONK), men = OfKind(POEM_MAN);
    auto deal = [&](bool monk) {
        return [&, monk](int* deck) {
            Place(deck, 0, monk ? monks[0] : men[0]);
            Place(deck, 1, men[1]);
            Place(deck, 50, men[2]);
        };
    };
    // When the first choice comes: the frame and the panel take the same
    // virtual time in every run.
    DWORD firstWait = 0;
    {
        CSceneHarness run;
        TestBouzu s(&run.Host(), m_scorePath);
        run.AtWait(1, [&] {
            firstWait = run.Elapsed();
            run.Click(880, 585)();
        });
        ASSERT_TRUE(run.RunScene(s, 60000)) << run.Failure();
        EXPECT_EQ(0, s.Rules().Drawn());
    }
    struct Case {
        const char* when;
        bool monk;
        DWORD after;  // ms after the first choice
        int drawn;    // cards turned by then
    } cases[] = {
        {"while the player's card lies turned", false, 700, 0},
        {"during the computer's pause", false, 1900, 1},
        {"during a monk's pause", true, 2300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        CSceneHarness run;
        TestBouzu s(&run.Host(), m_scorePath);
        s.deal = deal(c.monk);
        DWORD quitAt = 0;
        run.AtWait(1, run.Click(240, 200));
        run.AtTime(firstWait + c.after, [&] {
            quitAt = run.Elapsed();
            run.Click(880, 585)();
        });
        ASSERT_TRUE(run.RunScene(s, 60000)) << run.Failure();
        EXPECT_NE(0u, quitAt);
        EXPECT_LE(run.Elapsed() - quitAt, 1100u);
        EXPECT_EQ(c.drawn, s.Rules().Drawn());
        EXPECT_EQ(0, s.rankings);
        EXPECT_FALSE(ScoreFileExists());
        ExpectTidy(run, s);
    }
}

TEST_F(BouzuSceneTest, MusicFollowsTheToggleOnlyWhileTheMatchRuns) {
    // Toggles during the first choice and during the board after the match.
    struct Case {
        BOOL musicAtStart;
        BOOL toggle;
        int expectMatch;  // what the toggle in the match did: 1 played sound 2, 0 stopped all, -1 nothing
    } cases[] = {{1, FALSE, 0}, {1, TRUE, 1}, {0, TRUE, 1}, {0, FALSE, 0}};
    std::vector<int> men = OfKind(POEM_MAN);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.musicAtStart << ", toggle to " << c.toggle);
        CSceneHarness run;
        run.Host().Options().Set(OPTION_MUSIC, c.musicAtStart);
        TestBouzu s(&run.Host(), m_scorePath);
        size_t before = 0, after = 0;
        run.AtWait(1, [&] {
            // The opening started sound 2 looped only with the music on.
            bool opened = false;
            for (const auto& e : run.Sounds())
                if (e.kind == SoundNote::PLAYED && e.slot == SOUND_MODE_MUSIC && e.mode == PLAY_LOOPED) opened = true;
            EXPECT_EQ(c.musicAtStart != 0, opened);
            before = run.Sounds().size();
            ui::Invoke([&] { run.Host().SetMusic(c.toggle); });
            after = run.Sounds().size();
            run.Click(880, 585)();
        });
        ASSERT_TRUE(run.RunScene(s, 60000)) << run.Failure();
        std::vector<CSceneHarness::SoundEntry> sounds = run.Sounds();
        ASSERT_EQ(before + 1, after);
        const auto& e = sounds[before];
        if (c.expectMatch == 1) {
            EXPECT_EQ(SoundNote::PLAYED, e.kind);
            EXPECT_EQ(SOUND_MODE_MUSIC, e.slot);
            EXPECT_EQ(PLAY_LOOPED, e.mode);
        } else {
            EXPECT_EQ(SoundNote::STOPPED, e.kind);
            EXPECT_EQ(SOUND_ALL, e.slot);
        }
        // Once the mode is over the toggle does nothing.
        size_t ended = run.Sounds().size();
        ui::Invoke([&] { run.Host().SetMusic(!c.toggle); });
        EXPECT_EQ(ended, run.Sounds().size());
    }
}

}  // namespace
