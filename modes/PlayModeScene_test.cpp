// The frame every play mode shares, through a mode of the test's own: the take
// and fault popups of the field games and their take-time record.
#include "modes/PlayModeScene.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/PlayRecord.h"
#include "game/SharedImages.h"
#include "game/testing/SceneHarness.h"

namespace {

class TestMode : public CPlayModeScene {
public:
    explicit TestMode(CGameHost* host) : CPlayModeScene(host, 0, SHARED_FIELD_CARDS, SHARED_FIELD_BACK, 50, 70, GAME_GENPEI_GASSEN) {}
    std::function<void(TestMode&)> body;
    using CPlayModeScene::ArmQuitButton;
    using CPlayModeScene::BeginMatch;
    using CPlayModeScene::OpenMode;
    using CPlayModeScene::RecordTake;
    using CPlayModeScene::ShowTakePopup;
    using CPlayModeScene::WaitChoice;
    BOOL CpuSuspended() const { return m_bCpuSuspended.load(); }

protected:
    void RunMode() override {
        if (body) body(*this);
    }
};

int Played(CSceneHarness& h, int slot) {
    int n = 0;
    for (const auto& e : h.Sounds())
        if (e.kind == SoundNote::PLAYED && e.slot == slot) ++n;
    return n;
}

TEST(PlayFrameTest, TakeAndFaultPopups) {
    CSceneHarness h;
    TestMode mode(&h.Host());
    DWORD took[3] = {};
    BOOL suspendedDuring = 0, suspendedAfter = 1;
    mode.body = [&](TestMode& m) {
        DWORD t = GetTickCount();
        m.ShowTakePopup(5, false, false, 1234);  // the computer's take: 5 s by itself
        took[0] = GetTickCount() - t;
        t = GetTickCount();
        m.ShowTakePopup(5, false, true, 10);  // the computer's fault: 2 s, the computer held meanwhile
        took[1] = GetTickCount() - t;
        suspendedAfter = m.CpuSuspended();
        t = GetTickCount();
        m.ShowTakePopup(5, true, false, 61234);  // the player's: until its marker is clicked
        took[2] = GetTickCount() - t;
    };
    // The player's popup: its text centred on x 390, the 真 marker just right of it.
    const int bytes = CString("貴方の取り札  所要時間 61.23秒").GetLength();
    const int markerX = 400 + 8 * (bytes / 2) + 10;
    h.AtTime(6000, h.Call([&] { suspendedDuring = mode.CpuSuspended(); }));
    h.AtTime(20000, h.Click(markerX, 180));
    ASSERT_TRUE(h.RunScene(mode, 60000)) << h.Failure();
    EXPECT_GE(took[0], 5000u);
    EXPECT_LT(took[0], 5400u);
    EXPECT_GE(took[1], 2000u);
    EXPECT_LT(took[1], 2400u);
    EXPECT_GT(took[2], 10000u);
    EXPECT_EQ(1, suspendedDuring);
    EXPECT_EQ(0, suspendedAfter);
    EXPECT_EQ(2, Played(h, SOUND_TAKE_POPUP));
    EXPECT_EQ(1, Played(h, SOUND_FAULT_POPUP));
    EXPECT_EQ(0, h.Host().SavedUnderDepth());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(h.Host().IsMarkerShown(i));
}

TEST(PlayFrameTest, OnlyThePlayersTakesGoIntoThePlayRecord) {
    CSceneHarness h;
    TestMode mode(&h.Host());
    mode.body = [](TestMode& m) {
        m.RecordTake(RECORD_GENPEI_GASSEN, true, 1500);
        m.RecordTake(RECORD_GENPEI_GASSEN, false, 100);
        m.RecordTake(RECORD_GENPEI_GASSEN, true, 700);
    };
    ASSERT_TRUE(h.RunScene(mode)) << h.Failure();
    CPlayRecord record{CString(PlayRecordValueName(RECORD_GENPEI_GASSEN))};
    EXPECT_EQ(2, record.GetCount());
    EXPECT_EQ(1300, record.GetAverage());  // (700 + 3 x 1500) / 4
}

TEST(PlayFrameTest, TheQuitButtonAnswersOnlyOnceArmed) {
    CSceneHarness h;
    TestMode mode(&h.Host());
    int before = -1;
    bool reached = false;
    mode.body = [&](TestMode& m) {
        // Before the button is armed a click there is an ordinary click.
        before = m.WaitChoice(0x100, 300);
        m.ArmQuitButton();
        m.WaitChoice(0x100, 0);
        reached = true;  // never: the quit leaves the script
    };
    h.AtWait(1, h.Click(880, 585));
    h.AtWait(2, h.Click(880, 585));
    ASSERT_TRUE(h.RunScene(mode, 60000)) << h.Failure();
    EXPECT_EQ(0, before);
    EXPECT_FALSE(reached);
    EXPECT_TRUE(mode.IsQuitting());
}

TEST(PlayFrameTest, MusicOfTheSetUpAndOfTheMatch) {
    // The field games: sound 2 through the set-up whatever the option says, the
    // toggle idle; sound 1 in the match when the option is on, and the toggle
    // switches it. 坊主めくり and 和歌の詠み上げ run from the start (their own test).
    struct Case {
        BOOL option;
        BOOL toggle;
    } cases[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << ", toggled to " << c.toggle);
        CSceneHarness h;
        h.Host().Options().Set(OPTION_MUSIC, c.option);
        TestMode mode(&h.Host());
        size_t setUp = 0, match = 0, matchToggled = 0;
        mode.body = [&](TestMode& m) {
            m.OpenMode(false);
            m.WaitChoice(0x100, 300);
            setUp = h.Sounds().size();
            m.WaitChoice(0x100, 300);
            m.BeginMatch(2000, 1000);
            match = h.Sounds().size();
            m.WaitChoice(0x100, 300);
            matchToggled = h.Sounds().size();
        };
        auto toggle = [&] { ui::Invoke([&] { h.Host().SetMusic(c.toggle); }); };
        h.AtWait(1, [] {});
        h.AtWait(2, toggle);
        h.AtWait(3, toggle);
        ASSERT_TRUE(h.RunScene(mode, 60000)) << h.Failure();
        std::vector<CSceneHarness::SoundEntry> sounds = h.Sounds();
        // The set-up's music plays whatever the option, and the toggle leaves it.
        bool setUpMusic = false;
        for (size_t i = 0; i < setUp; ++i)
            if (sounds[i].kind == SoundNote::PLAYED && sounds[i].slot == SOUND_MODE_MUSIC) setUpMusic = true;
        EXPECT_TRUE(setUpMusic);
        // Only BeginMatch's own sounds come before the match's wait: all stopped,
        // then sound 1 looped when the option is on (as the set-up's toggle left it).
        bool matchMusic = false;
        for (size_t i = setUp; i < match; ++i) {
            EXPECT_NE(SOUND_MODE_MUSIC, sounds[i].slot);
            if (sounds[i].kind == SoundNote::PLAYED && sounds[i].slot == SOUND_TITLE_MUSIC) matchMusic = true;
        }
        EXPECT_EQ(c.toggle != 0, matchMusic);
        // In the match the toggle starts sound 1 or stops everything.
        ASSERT_EQ(match + 1, matchToggled);
        const auto& e = sounds[match];
        if (c.toggle) {
            EXPECT_EQ(SoundNote::PLAYED, e.kind);
            EXPECT_EQ(SOUND_TITLE_MUSIC, e.slot);
            EXPECT_EQ(PLAY_LOOPED, e.mode);
        } else {
            EXPECT_EQ(SoundNote::STOPPED, e.kind);
            EXPECT_EQ(SOUND_ALL, e.slot);
        }
    }
}

}  // namespace
