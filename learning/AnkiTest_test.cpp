// The six tests of the memorisation scene through the scene harness: starting,
// answering, the statistics and the score file.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/GameIds.h"
#include "game/GameOptions.h"
#include "game/PoemTable.h"
#include "game/testing/SceneHarness.h"
#include "learning/AnkiScene.h"
#include "learning/AnkiStats.h"
#include "platform/files/TestFolder.h"
#include "res/PoemStrings.h"

namespace {

const POINT kQuit{100, 560};
const POINT kLearning{90, 520};
POINT TestButton(int id) {
    const int k = id - ANKI_TEST_IN_ORDER;
    return POINT{k % 2 ? 190 : 90, 370 + 50 * (k / 2)};
}

class AnkiTestTest : public TestFolder {
protected:
    AnkiTestTest() {
        RegisterPoemStrings();
        host.Options().Set(OPTION_SPEEK, FALSE);
    }
    void SetUp() override {
        TestFolder::SetUp();
        ResetStats(fresh);
    }

    CSceneHarness::Action Check(std::function<void()> fn) { return h.Call(std::move(fn)); }
    CSceneHarness::Action ClickAt(POINT p) { return h.Click(p.x, p.y); }
    int Asked() { return scene.Question(scene.QuestionIndex()); }
    bool Run() { return h.RunScene(scene); }
    // The first kana of the lower verse of the question asked now.
    CSceneHarness::Action TypeRight() {
        return [this] { h.Type(std::string(PoemTable[Asked()].lowerKana, 2))(); };
    }
    // Starts test button id at wait k with the dialogs confirmed.
    void Start(int k, int id) {
        h.AnswerModal("TestStart", IDOK);
        if (id == ANKI_TEST_IN_ORDER) h.AnswerModal("TestRange", IDOK);
        h.AtWait(k, ClickAt(TestButton(id)));
    }
    void AnswerMessages(int n) {
        for (int i = 0; i < n; ++i) h.AnswerModal("MessageBox", IDOK);
    }
    int MessageCount() {
        int n = 0;
        for (const auto& m : h.Modals()) n += m.kind == "MessageBox";
        return n;
    }
    std::string Image(const StatTable& t) {
        unsigned char bytes[kScoreFileBytes];
        EncodeStats(t, bytes);
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }

    StatTable fresh;
    CSceneHarness h;
    CGameHost& host = h.Host();
    CAnkiScene scene{&host};
};

TEST_F(AnkiTestTest, InOrderTestAsksItsRangeAndListsTheResults) {
    h.AtWait(1, Check([&] { scene.SetTestRange(95, 100); }));
    Start(1, ANKI_TEST_IN_ORDER);
    AnswerMessages(6);
    for (int q = 0; q < 6; ++q) {
        h.AtWait(2 + q, Check([&, q] {
            EXPECT_EQ(ANKI_KIND_TEST_IN_ORDER, scene.Kind());
            EXPECT_EQ(95 + q, Asked());
        }));
        // Right answers submit themselves; the fourth is left wrong.
        if (q == 3)
            h.AtWait(2 + q, h.Key(VK_RETURN));
        else
            h.AtWait(2 + q, TypeRight());
    }
    h.AtWait(8, Check([&] {
        EXPECT_EQ(ANKI_KIND_RESULTS, scene.Kind());
        ASSERT_EQ(6, scene.List().Count());
        EXPECT_EQ("第  4 問   第  98 歌   不正解", std::string(scene.List().Line(3)));
        EXPECT_EQ("第  6 問   第 100 歌   正解", std::string(scene.List().Line(5)));
        EXPECT_EQ(5, scene.m_nOpponentCount);
        EXPECT_EQ(1, scene.m_nPlayerCount);
    }));
    // Enter and 次の問題へ judge nothing after the test.
    h.AtWait(8, h.Key(VK_RETURN));
    h.AtWait(9, ClickAt(POINT{600, 310}));
    h.AtWait(10, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_EQ(6, MessageCount());
    auto modals = h.Modals();
    ASSERT_GE(modals.size(), 2u);
    EXPECT_EQ("TestRange", modals[0].kind);
    EXPECT_EQ("TestStart", modals[1].kind);
    EXPECT_NE(std::string::npos, modals[1].text.find("全部で６問"));
}

// The results' summary is drawn whole in its text area for every test, with
// the widest counts a test can have, measured as the scene draws it.
TEST_F(AnkiTestTest, TheResultsSummaryFitsItsTextArea) {
    h.AtWait(1, Check([&] { scene.SetTestRange(100, 100); }));
    Start(1, ANKI_TEST_IN_ORDER);
    AnswerMessages(1);
    h.AtWait(2, TypeRight());
    RECT area{};
    h.AtWait(3, Check([&] {
        EXPECT_EQ(ANKI_KIND_RESULTS, scene.Kind());
        area = scene.TextRect();
    }));
    h.AtWait(3, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    ASSERT_GT(area.right - area.left, 0);

    HDC dc = CreateCompatibleDC(nullptr);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(MulDiv(CAnkiScene::kResultTextSize, 96, GetDeviceCaps(dc, LOGPIXELSY)), "ＭＳ 明朝"));
    HGDIOBJ old = SelectObject(dc, font.GetSafeHandle());
    struct Counts {
        int count, correct;
    } counts[] = {{100, 100}, {20, 20}, {20, 0}, {1, 1}};
    for (int kind = ANKI_KIND_TEST_IN_ORDER; kind <= ANKI_KIND_KIMARIJI; ++kind)
        for (const Counts& c : counts) {
            const CString text = CAnkiScene::ResultSummary(kind, c.count, c.correct);
            RECT measured{0, 0, area.right - area.left, 0};
            DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_EXTERNALLEADING);
            EXPECT_LE(measured.bottom, area.bottom - area.top) << kind << " " << c.count << " " << c.correct;
        }
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST_F(AnkiTestTest, ThreeChoiceByKeysAndAStaleKeyAfterTheTest) {
    Start(1, ANKI_TEST_THREE_CHOICE);
    AnswerMessages(20);
    for (int q = 0; q < 20; ++q)
        h.AtWait(2 + q, [&, q] {
            EXPECT_TRUE(scene.ChoicesShown());
            int right = 0;
            while (right < 3 && scene.Choice(right) != Asked()) ++right;
            ASSERT_LT(right, 3);
            // Even questions right, odd ones by the next option (wrong).
            const int pick = q % 2 ? (right + 1) % 3 : right;
            h.Key('1' + pick)();
            // A second press while the first one's is shown.
            if (q == 19) h.Key('1' + pick)();
        });
    StatTable before;
    h.AtWait(22, Check([&] {
        EXPECT_EQ(ANKI_KIND_RESULTS, scene.Kind());
        EXPECT_FALSE(scene.ChoicesShown());
        before = scene.Stats();
    }));
    h.AtWait(22, h.Key('2'));
    h.AtWait(22, h.Key('B'));
    h.AtWait(22, h.Key(VK_NUMPAD2));
    h.AtWait(22, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_EQ(10, scene.m_nOpponentCount);
    EXPECT_EQ(10, scene.m_nPlayerCount);
    EXPECT_EQ(20, MessageCount());
    EXPECT_EQ(Image(before), Image(scene.Stats()));
}

TEST_F(AnkiTestTest, TheScoreFileIsWrittenReadBackAndSteersTheQuestions) {
    const CString path = Win("成績.dat");
    std::set<int> first;
    h.AtWait(1, Check([&] { scene.SetScoreFile(1, path); }));
    Start(1, ANKI_TEST_ONE_KANA);
    AnswerMessages(20);
    for (int q = 0; q < 20; ++q) h.AtWait(2 + q, TypeRight());
    h.AtWait(22, Check([&] {
        for (int i = 0; i < 20; ++i) first.insert(scene.Question(i));
        ASSERT_EQ(100, scene.List().Count());  // with the file: every poem
    }));
    h.AtWait(22, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    const std::string saved = Get("成績.dat");
    ASSERT_EQ(static_cast<size_t>(kScoreFileBytes), saved.size());
    StatTable table;
    ASSERT_EQ(STATS_LOADED, LoadStatsFile(path, table));
    for (int p : first) EXPECT_EQ(100, table.rec[ANKI_KIND_ONE_KANA][p - 1].rate) << p;

    // A second visit: the ten weakest asked are never among the twenty known ones.
    CSceneHarness h2;
    CAnkiScene again(&h2.Host());
    h2.AtWait(1, h2.Call([&] { again.SetScoreFile(1, path); }));
    h2.AnswerModal("TestStart", IDOK);
    h2.AtWait(1, h2.Click(TestButton(ANKI_TEST_ONE_KANA).x, TestButton(ANKI_TEST_ONE_KANA).y));
    h2.AtWait(2, h2.Call([&] {
        int unknown = 0;
        for (int i = 0; i < 20; ++i) unknown += first.count(again.Question(i)) == 0;
        EXPECT_LE(10, unknown);  // the ten weakest at least
    }));
    h2.AtWait(2, h2.Click(kQuit.x, kQuit.y));
    ASSERT_TRUE(h2.RunScene(again)) << h2.Failure();
}

TEST_F(AnkiTestTest, TheTableGoesBackOnlyToTheFileItCameFrom) {
    StatTable mine = fresh;
    mine.rec[ANKI_KIND_KIMARIJI][0].rate = 40;
    mine.rec[ANKI_KIND_KIMARIJI][0].count = 3;
    Put("a.dat", Image(mine));
    Put("c.dat", Image(mine));
    Put("doc.txt", std::string(10240, 'x'));
    // One 歌番順 question without the file, then the start of a test with
    // file c: the table of the first test is not written over c.
    h.AtWait(1, Check([&] { scene.SetTestRange(1, 1); }));
    Start(1, ANKI_TEST_IN_ORDER);
    AnswerMessages(2);
    h.AtWait(2, TypeRight());
    h.AtWait(3, Check([&] { scene.SetScoreFile(1, Win("c.dat")); }));
    Start(3, ANKI_TEST_KIMARIJI);
    h.AtWait(4, Check([&] { EXPECT_EQ(Image(mine), Get("c.dat")); }));
    // A start dialog cancelled after the path was changed to b: the running
    // test's table still goes to c, and only there.
    h.AtWait(4, Check([&] { scene.SetScoreFile(1, Win("b.dat")); }));
    h.AnswerModal("TestStart", IDCANCEL);
    h.AtWait(4, ClickAt(TestButton(ANKI_TEST_SEVEN_KANA)));
    h.AtWait(5, Check([&] { EXPECT_EQ(ANKI_KIND_KIMARIJI, scene.Kind()); }));
    h.AtWait(5, h.Key(VK_RETURN));
    h.AtWait(6, ClickAt(kLearning));
    // A document at the path: the test runs from a reset table and leaves it be.
    h.AtWait(7, Check([&] { scene.SetScoreFile(1, Win("doc.txt")); }));
    Start(7, ANKI_TEST_THREE_KANA);
    h.AtWait(8, Check([&] { EXPECT_EQ(Image(fresh), Image(scene.Stats())); }));
    h.AtWait(8, ClickAt(kLearning));
    h.AtWait(9, ClickAt(kQuit));
    ASSERT_TRUE(Run()) << h.Failure();
    EXPECT_EQ(0u, Get("b.dat").size());
    EXPECT_EQ(Image(mine), Get("a.dat"));
    EXPECT_EQ(std::string(10240, 'x'), Get("doc.txt"));
    StatTable c;
    ASSERT_EQ(STATS_LOADED, LoadStatsFile(Win("c.dat"), c));
    int asked = 0;
    for (const StatRecord& r : c.rec[ANKI_KIND_KIMARIJI]) asked += r.count;
    EXPECT_EQ(3 + 1, asked);  // the stored three and the one answer judged
}

}  // namespace
