// The memorisation scene against the real host, through the scene harness.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/AnswerBox.h"
#include "game/GameIds.h"
#include "game/GameOptions.h"
#include "game/PoemTable.h"
#include "game/testing/SceneHarness.h"
#include "learning/AnkiScene.h"
#include "learning/LearningTexts.h"
#include "platform/crt/Crt.h"
#include "platform/ui/Messages.h"
#include "res/PoemStrings.h"

namespace {

const POINT kQuit{100, 560};
const POINT kKimariButton{150, 510};
const POINT kBackButton{570, 50};
// The list: rows from y 58 every 18 pixels; the scroll bar at x 334..346.
int RowY(int j) { return 52 + 6 + 18 * j + 9; }
const int kRowX = 100;
const int kBarX = 336;

POINT KeyCentre(int id) {
    int c = (id - 1) / 5, r = (id - 1) % 5;
    return POINT{736 - 48 * c + 24, 350 + 48 * r + 24};
}

// The scene with a log of the voices it loads, on the virtual clock; a name
// can be made to fail as a damaged file would.
class VoiceLoggingScene : public CAnkiScene {
public:
    using CAnkiScene::CAnkiScene;
    struct Load {
        std::string name;
        ULONGLONG at;
    };
    std::vector<Load> Loads() {
        std::lock_guard<std::mutex> lock(mutex);
        return loads;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const Load& l : Loads()) out.push_back(l.name);
        return out;
    }
    std::string failOn;
    std::string holdOn;
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        gate.notify_all();
    }

protected:
    void ReaderLoadVoice(CSound* voice, const CString& name) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            loads.push_back({std::string(name), GetTickCount64()});
        }
        if (failOn == std::string(name)) throw std::runtime_error("damaged voice");
        if (holdOn == std::string(name)) {
            // Held here until the test lets go (bounded on the real clock): the
            // reading has begun but cannot run on while the test's steps take
            // real time.
            std::unique_lock<std::mutex> lock(mutex);
            gate.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        }
        CAnkiScene::ReaderLoadVoice(voice, name);
    }

private:
    std::mutex mutex;
    std::condition_variable gate;
    bool released = false;
    std::vector<Load> loads;
};

class AnkiSceneTest : public ::testing::Test {
protected:
    AnkiSceneTest() { RegisterPoemStrings(); }

    CSceneHarness::Action ClickAt(POINT p) { return h.Click(p.x, p.y); }
    CSceneHarness::Action Check(std::function<void()> fn) { return h.Call(std::move(fn)); }
    // A button release alone at (x, y), as the view hands it on.
    CSceneHarness::Action Release(std::function<POINT()> where) {
        return [this, where] {
            POINT p = where();
            ui::Invoke([&] { host.OnLButtonUp(0, p.x, p.y); });
        };
    }
    bool Run() { return h.RunScene(*scene); }

    std::set<int> RegionCodes() {
        std::set<int> codes;
        for (int i = 0; i < CGameHost::kRegionCount; ++i) {
            HitRegion r = host.GetHitRegion(i);
            if (r.group != 0) codes.insert(r.code);
        }
        return codes;
    }
    std::string Answer() { return std::string(host.GetAnswerText()); }
    // Moves the clock on in small steps until the voice thread has loaded n
    // voices, so that it gets its turn between the steps.
    CSceneHarness::Action AwaitVoices(size_t n) {
        return [this, n] {
            for (int i = 0; i < 20000 && scene->Loads().size() < n; ++i) {
                crt::AdvanceVirtualTime(10);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            EXPECT_LE(n, scene->Loads().size());
        };
    }

    CSceneHarness h;
    CGameHost& host = h.Host();
    std::unique_ptr<VoiceLoggingScene> scene = std::make_unique<VoiceLoggingScene>(&host);
};

TEST_F(AnkiSceneTest, OpensOnTheLearningViewWithTheHundredPoems) {
    h.AtWait(1, Check([&] {
        EXPECT_EQ(ANKI_KIND_LEARNING, scene->Kind());
        CListPanel& list = scene->List();
        EXPECT_TRUE(list.IsShown());
        ASSERT_EQ(100, list.Count());
        EXPECT_EQ(std::string(ListEntryText(CString(PoemTable[1].upperVerse))), std::string(list.Line(0)));
        EXPECT_EQ(std::string(ListEntryText(CString(PoemTable[100].upperVerse))), std::string(list.Line(99)));
        EXPECT_EQ(0, list.Top());
        EXPECT_EQ(-1, list.Current());
        for (int id = ANKI_TEST_IN_ORDER; id <= ANKI_LEARNING; ++id)
            EXPECT_EQ(id == ANKI_LEARNING ? 0 : 1, scene->Button(id).enabled) << id;
        EXPECT_EQ(0, scene->m_nPlayerCount);
        EXPECT_EQ(0, scene->m_nOpponentCount);
        EXPECT_TRUE(scene->Voice().IsRunning());

        std::set<int> codes = RegionCodes();
        for (int id = ANKI_KEY_FIRST; id <= ANKI_KEY_LAST; ++id)
            EXPECT_EQ(AnkiKeyLabels[id][0] != '\0', codes.count(id) == 1) << id;
        for (int id : {71, 80, 81, 82, 83, 84, 85, 86, 87, 90}) EXPECT_EQ(1u, codes.count(id)) << id;
        EXPECT_EQ(0u, codes.count(ANKI_BACK));

        auto* box = dynamic_cast<CUnshownAnswerBox*>(host.GetAnswerBox());
        ASSERT_NE(nullptr, box);
        EXPECT_TRUE(box->IsPlaced());
        RECT place = box->GetPlace();
        EXPECT_EQ(353, place.left);
        EXPECT_EQ(306, place.top);
        EXPECT_EQ(353 + 176, place.right);
        EXPECT_EQ(306 + 16, place.bottom);
    }));
    h.AtWait(1, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_EQ(0, h.PendingSteps());
    EXPECT_FALSE(scene->Voice().IsRunning());
    EXPECT_FALSE(scene->List().IsShown());
    EXPECT_TRUE(RegionCodes().empty());
}

TEST_F(AnkiSceneTest, TheKanaKeyboardTypesElevenKanaDeletesAndClears) {
    // Twelve presses of あ: the last one is refused.
    for (int i = 0; i < 12; ++i) h.AtWait(1 + i, ClickAt(KeyCentre(1)));
    h.AtWait(13, Check([&] { EXPECT_EQ(22u, Answer().size()); }));
    h.AtWait(13, ClickAt(KeyCentre(ANKI_KEY_BACKSPACE)));
    h.AtWait(14, Check([&] { EXPECT_EQ(20u, Answer().size()); }));
    h.AtWait(14, ClickAt(KeyCentre(38)));
    h.AtWait(15, Check([&] {
        std::string expected;
        for (int i = 0; i < 10; ++i) expected += "あ";
        EXPECT_EQ(expected + "ゆ", Answer());
    }));
    h.AtWait(15, ClickAt(KeyCentre(ANKI_KEY_CLEAR)));
    h.AtWait(16, Check([&] { EXPECT_EQ("", Answer()); }));
    // A blank key is no region: the click does not end the wait.
    h.AtWait(16, ClickAt(KeyCentre(37)));
    h.AtWait(16, ClickAt(kQuit));
    h.AtWait(18, Check([] { ADD_FAILURE() << "a blank key was taken as a command"; }));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_EQ(1, h.PendingSteps());
}

TEST_F(AnkiSceneTest, ArrowTimersAndPageClicksScrollTheListWithinItsEnds) {
    CListPanel* list = nullptr;
    h.AtWait(1, Check([&] { list = &scene->List(); }));
    h.AtWait(1, h.Tick(CListPanel::kTimerDown));
    h.AtWait(1, Check([&] { EXPECT_EQ(1, list->Top()); }));
    h.AtWait(1, h.Tick(CListPanel::kTimerUp));
    h.AtWait(1, h.Tick(CListPanel::kTimerUp));
    h.AtWait(1, Check([&] { EXPECT_EQ(0, list->Top()); }));
    // Below the thumb pages down by nine; the up arrow takes one back; above
    // the thumb pages up, clamped at the top.
    h.AtWait(1, h.Click(kBarX, 200));
    h.AtWait(1, Check([&] { EXPECT_EQ(9, list->Top()); }));
    h.AtWait(1, h.Click(kBarX, 200));
    h.AtWait(1, h.Click(kBarX, 40));
    h.AtWait(1, Check([&] { EXPECT_EQ(17, list->Top()); }));
    h.AtWait(1, h.Click(kBarX, 60));
    h.AtWait(1, h.Click(kBarX, 60));
    h.AtWait(1, Check([&] { EXPECT_EQ(0, list->Top()); }));
    // The thumb dragged to the bottom shows the last page.
    h.AtWait(1, [&] {
        RECT thumb = list->ThumbRect();
        ui::Invoke([&] {
            host.OnLButtonDown(MK_LBUTTON, kBarX, thumb.top + 5);
            host.OnMouseMove(MK_LBUTTON, kBarX, 400);
        });
    });
    h.AtWait(1, Check([&] {
        EXPECT_EQ(90, list->Top());
        EXPECT_TRUE(list->IsDragging());
    }));
    h.AtWait(1, Release([] { return POINT{kBarX, 400}; }));
    h.AtWait(1, Check([&] {
        EXPECT_FALSE(list->IsDragging());
        EXPECT_EQ(90, list->Top());
    }));
    h.AtWait(1, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
}

TEST_F(AnkiSceneTest, ARowShowsItsPoemAndTheSpeakerAppearsBesideIt) {
    h.AtWait(1, h.Click(kRowX, RowY(2)));
    h.AtWait(1, Check([&] {
        EXPECT_EQ(2, scene->List().Current());
        RECT speaker = scene->SpeakerRect();
        EXPECT_EQ(710, speaker.left);
        EXPECT_EQ(220, speaker.top);
        EXPECT_TRUE(scene->WantsHandCursor(speaker.left, speaker.top + 5));
        EXPECT_TRUE(scene->WantsHandCursor(kRowX, RowY(5)));
        EXPECT_FALSE(scene->WantsHandCursor(600, 500));
    }));
    // Below the last row of a page, and well outside the list: nothing.
    h.AtWait(1, h.Click(kRowX, 52 + 3));
    h.AtWait(1, h.Click(500, 560));
    h.AtWait(1, Check([&] { EXPECT_EQ(2, scene->List().Current()); }));
    h.AtWait(1, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
}

// Which of the first twelve kana cells of a 決字変化 line hold red, which black.
std::string LineColours(CSceneHarness& h, int position) {
    const POINT cell = CKimariChange::CellOrigin(position);
    std::string out;
    for (int i = 0; i < CKimariChange::kShownKana; ++i) {
        int red = 0, black = 0;
        for (int dy = 0; dy < 13; ++dy)
            for (int dx = 0; dx < 12; ++dx) {
                COLORREF c = h.BackPixel(50 + cell.x + 20 + 12 * i + dx, 94 + cell.y + dy);
                int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                if (r > 200 && g < 120 && b < 120) ++red;
                if (r < 90 && g < 90 && b < 90) ++black;
            }
        out += red > 3 ? 'r' : (black > 3 ? 'k' : '.');
    }
    return out;
}

int PositionOf(const CKimariChange& k, int poem) {
    for (int p = 0; p < CKimariChange::kCount; ++p)
        if (k.m_aKimariOrder[p] == poem) return p;
    return -1;
}

TEST_F(AnkiSceneTest, TheKimariChangeViewShowsAndChangesTheRedKimariji) {
    int p1 = -1, p79 = -1;
    POINT line79{};
    h.AtWait(1, ClickAt(kKimariButton));
    h.AtWait(2, Check([&] {
        EXPECT_EQ(ANKI_KIND_KIMARI_CHANGE, scene->Kind());
        EXPECT_FALSE(scene->List().IsShown());
        EXPECT_EQ((std::set<int>{ANKI_BACK, ANKI_QUIT}), RegionCodes());
        CKimariChange k = scene->KimariState();
        p1 = PositionOf(k, 1);
        p79 = PositionOf(k, 79);
        POINT cell = CKimariChange::CellOrigin(p79);
        line79 = POINT{50 + cell.x, 94 + cell.y + 5};
        // あきのたの: three red kana, then black.
        EXPECT_EQ("rrrkkkkkkkkk", LineColours(h, p1));
        // Every line: its kimari-ji red, the rest black (poem 26 one red kana).
        for (int p = 0; p < CKimariChange::kCount; ++p) {
            const int poem = k.m_aKimariOrder[p];
            const int red = poem == 26 ? 1 : PoemTable[poem].kimarijiLength;
            const std::string colours = LineColours(h, p);
            EXPECT_EQ(std::string(red, 'r'), colours.substr(0, red)) << "poem " << poem;
            EXPECT_EQ(std::string::npos, colours.find('r', red)) << "poem " << poem;
        }
        // を alone: one red kana.
        EXPECT_EQ('r', LineColours(h, PositionOf(k, 26))[0]);
        EXPECT_EQ('k', LineColours(h, PositionOf(k, 26))[1]);
    }));
    // Ten pixels left of the line unticks 79; poem 1 needs only two kana then.
    h.AtWait(2, Release([&] { return POINT{line79.x - 10, line79.y}; }));
    h.AtWait(2, Check([&] {
        CKimariChange k = scene->KimariState();
        EXPECT_EQ(0, k.m_aKimariInPlay[p79]);
        EXPECT_EQ("rrkkkkkkkkkk", LineColours(h, p1));
        EXPECT_EQ(std::string::npos, LineColours(h, p79).find('r'));
        EXPECT_TRUE(scene->WantsHandCursor(line79.x + 159, line79.y));
        EXPECT_FALSE(scene->WantsHandCursor(line79.x + 160, line79.y));
    }));
    // 160 to the right is outside; 159 ticks it again.
    h.AtWait(2, Release([&] { return POINT{line79.x + 160, line79.y}; }));
    h.AtWait(2, Check([&] { EXPECT_EQ(0, scene->KimariState().m_aKimariInPlay[p79]); }));
    h.AtWait(2, Release([&] { return POINT{line79.x + 159, line79.y}; }));
    h.AtWait(2, Check([&] {
        CKimariChange k = scene->KimariState();
        EXPECT_EQ(1, k.m_aKimariInPlay[p79]);
        EXPECT_EQ("rrrkkkkkkkkk", LineColours(h, p1));
    }));
    // Enter here is nothing to press.
    h.AtWait(2, h.Key(VK_RETURN));
    h.AtWait(2, ClickAt(kBackButton));
    h.AtWait(3, Check([&] {
        EXPECT_EQ(ANKI_KIND_LEARNING, scene->Kind());
        EXPECT_TRUE(scene->List().IsShown());
        EXPECT_EQ(92, scene->Button(ANKI_QUIT).left);
        EXPECT_EQ(0, scene->Button(ANKI_LEARNING).enabled);
        EXPECT_EQ(0u, RegionCodes().count(ANKI_BACK));
    }));
    h.AtWait(3, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_EQ(0, h.PendingSteps());
}

TEST_F(AnkiSceneTest, TheQuitButtonOfTheKimariChangeViewEndsTheScene) {
    h.AtWait(1, ClickAt(kKimariButton));
    h.AtWait(2, h.Click(670, 50));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_FALSE(scene->Voice().IsRunning());
}

TEST_F(AnkiSceneTest, ARowReadsItsPoemUpperVerseThenLowerAfterThePause) {
    h.AtWait(1, h.Click(kRowX, RowY(0)));
    h.AtWait(1, AwaitVoices(2));
    h.AtWait(1, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    std::vector<VoiceLoggingScene::Load> loads = scene->Loads();
    ASSERT_EQ(2u, loads.size());
    EXPECT_EQ("Uta\\0011.mp3", loads[0].name);
    EXPECT_EQ("Uta\\0012.mp3", loads[1].name);
    // The missing voice ends at once; the pause follows.
    EXPECT_GE(loads[1].at - loads[0].at, 900u);
}

TEST_F(AnkiSceneTest, AnotherRowDuringAReadingCutsInWithTheCueThenReadsTheNewPoem) {
    // The first verse is held at its load until the second row is clicked: a slow
    // click (ThreadSanitizer) would otherwise let the voice thread's sleeps run out
    // while the clock's thread is busy delivering it.
    scene->holdOn = "Uta\\0011.mp3";
    h.AtWait(1, h.Click(kRowX, RowY(0)));
    h.AtWait(1, AwaitVoices(1));
    h.AtWait(1, h.Click(kRowX, RowY(3)));
    h.AtWait(1, Check([&] { scene->Release(); }));
    h.AtWait(1, AwaitVoices(3));
    h.AtWait(1, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    std::vector<std::string> order;
    DWORD cue = 0, next = 0;
    for (const CSceneHarness::SoundEntry& e : h.Sounds()) {
        if (e.kind == SoundNote::VOICE_LOADED) {
            order.push_back(e.name);
            if (e.name == "Uta\\0041.mp3") next = e.ms;
        } else if (e.kind == SoundNote::PLAYED && e.slot == SOUND_VOICE_CUE) {
            order.push_back("cue");
            cue = e.ms;
        }
    }
    EXPECT_EQ((std::vector<std::string>{"Uta\\0011.mp3", "cue", "Uta\\0041.mp3", "Uta\\0042.mp3"}), order);
    EXPECT_GE(next - cue, 400u);
}

TEST_F(AnkiSceneTest, WithTheVoiceOffARowIsSilentButTheSpeakerReads) {
    host.Options().Set(OPTION_SPEEK, FALSE);
    h.AtWait(1, h.Click(kRowX, RowY(4)));
    h.AtTime(3000, Check([&] { EXPECT_TRUE(scene->Names().empty()); }));
    h.AtTime(3000, h.Click(712, 225));
    h.AtTime(3000, AwaitVoices(2));
    h.AtTime(3000, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_EQ((std::vector<std::string>{"Uta\\0051.mp3", "Uta\\0052.mp3"}), scene->Names());
}

TEST_F(AnkiSceneTest, WithTheVoiceTurnedOffARowStopsTheRunningReading) {
    DWORD clickedAt = 0;
    h.AtWait(1, h.Click(kRowX, RowY(0)));
    h.AtWait(1, AwaitVoices(1));
    h.AtWait(1, Check([&] { host.Options().Set(OPTION_SPEEK, FALSE); }));
    h.AtWait(1, h.Click(kRowX, RowY(2)));
    h.AtWait(1, Check([&] { clickedAt = h.Elapsed(); }));
    h.AtWait(1, h.Advance(3000));
    h.AtWait(1, Check([&] { EXPECT_EQ(2, scene->List().Current()); }));
    h.AtWait(1, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    // Nothing is read after the click: neither the rest of poem 1 (its lower
    // verse may have come first on a slow machine, while the clock ran between
    // the steps) nor poem 3.
    std::vector<std::string> names = scene->Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ("Uta\\0011.mp3", names.front());
    for (const std::string& name : names) EXPECT_EQ(std::string::npos, name.find("Uta\\003")) << name;
    for (const auto& v : h.Voices()) EXPECT_LE(v.ms, clickedAt) << v.name;
}

TEST_F(AnkiSceneTest, QuitJoinsTheVoiceThreadAfterAFailedVoice) {
    scene->failOn = "Uta\\0011.mp3";
    h.AtWait(1, h.Click(kRowX, RowY(0)));
    h.AtWait(1, AwaitVoices(1));
    h.AtWait(1, h.Click(kRowX, RowY(1)));
    h.AtWait(1, AwaitVoices(3));
    h.AtWait(1, Check([&] { EXPECT_TRUE(scene->Voice().IsRunning()); }));
    h.AtWait(1, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_FALSE(scene->Voice().IsRunning());
    EXPECT_EQ((std::vector<std::string>{"Uta\\0011.mp3", "Uta\\0021.mp3", "Uta\\0022.mp3"}), scene->Names());
}

TEST_F(AnkiSceneTest, AStopDuringAReadingUnwindsAndEveryThreadIsJoined) {
    h.AtWait(1, h.Click(kRowX, RowY(0)));
    h.AtTime(1500, h.Stop());
    ASSERT_TRUE(Run()) << h.Failure();
    scene->OnStop();
    EXPECT_FALSE(scene->Voice().IsRunning());
    scene.reset();
}

}  // namespace
