// ちらし取り on the scene harness: the scene with a scripted player and a screen
// check of the hand, and the fixture its tests share.
#pragma once

#include "modes/TirasiToriScene.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/GameIds.h"
#include "game/PoemReader.h"
#include "game/RankingBoard.h"
#include "game/SharedImages.h"
#include "game/testing/SceneHarness.h"
#include "platform/files/TestFolder.h"
#include "res/PoemStrings.h"

namespace tirasitest {

using namespace tirasi;

// The scene with a script for the player: it answers every prompt at once with
// 真, chooses the level and, when asked to, takes the card read; the computer
// can be switched off, and the board goes to a file of the test's own.
class TestTirasi : public CTirasiToriScene {
public:
    TestTirasi(CSceneHarness& h, const CString& scorePath)
        : CTirasiToriScene(&h.Host()), m_h(h), m_scorePath(scorePath) {}

    int level = 1;
    bool answerPrompts = true;
    bool computer = true;
    // The player takes the card read after this many ms of the card wait (0: never).
    int takeAfterMs = 0;
    std::function<void(int* deck)> deal;
    // Every poll of a card wait while a poem is read, after the computer's.
    std::function<int(TestTirasi&, int elapsedMs)> onCardPoll;
    std::function<void(TestTirasi&, int poem)> afterReading;
    // Every poll of every wait, before anything else.
    std::function<void(TestTirasi&, int mask, int elapsedMs)> onPoll;

    int rankings = 0;
    int stored = -2;
    BOOL won = -1;
    int playerTakes = 0;
    DWORD dealStart = 0, dealEnd = 0;

    using CTirasiToriScene::m_aOrder;
    using CTirasiToriScene::m_cpu;
    using CTirasiToriScene::m_nPenaltyCount;
    using CTirasiToriScene::m_nReadCount;
    using CTirasiToriScene::m_nReadingCard;

    // Clicks the middle of the first enabled region that matches.
    bool ClickRegion(const std::function<bool(const HitRegion&)>& match) { return m_h.ClickRegion(match); }
    bool ClickCard(int poem) {
        return ClickRegion([&](const HitRegion& r) { return r.code == poem && (r.group & GROUP_CARDS); });
    }
    // Some card on the table other than poem.
    int OtherCard(int poem) const {
        for (int slot = 0; slot < kCards; ++slot)
            if (m_aDeck[slot] != 0 && m_aDeck[slot] != poem) return m_aDeck[slot];
        return 0;
    }

    // How many cards on the table are drawn from the tinted sheet, read off the
    // back buffer at a pixel where the two sheets differ.
    int TintedOnScreen() {
        int count = 0;
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                const int slot = tirasi::SlotAt(col, row);
                if (slot != kEmptyCell && m_aDeck[slot] != 0) count += IsTintedOnScreen(m_aDeck[slot], col, row);
            }
        return count;
    }
    bool IsTintedOnScreen(int poem, int col, int row) {
        CDib* plain = m_pHost->SharedImage(SHARED_FIELD_CARDS);
        CDib* tinted = m_pHost->SharedImage(SHARED_FIELD_CARDS_TINTED);
        const int index = poem - 1 + (IsTurnedCell(col, row) ? 100 : 0);
        const int sx = index % 10 * 50, sy = index / 10 * 70;
        for (int y = 10; y < 70; y += 7)
            for (int x = 5; x < 50; x += 5) {
                const COLORREF a = plain->GetPixel(sx + x, sy + y), b = tinted->GetPixel(sx + x, sy + y);
                if (a == b) continue;
                const COLORREF shown = m_pHost->BackBufferPixel(CellX(col) + x, CellY(row) + y);
                EXPECT_TRUE(shown == a || shown == b) << "poem " << poem;
                return shown == b;
            }
        ADD_FAILURE() << "no pixel tells the sheets of poem " << poem << " apart";
        return false;
    }

protected:
    void ShuffleDeck() override {
        CTirasiToriScene::ShuffleDeck();
        if (deal) deal(m_aDeck);
        m_bDealt = true;
    }
    void DealCards() override {
        dealStart = GetTickCount();
        CTirasiToriScene::DealCards();
        dealEnd = GetTickCount();
    }
    void OnReadingDone(int poem) override {
        if (afterReading) afterReading(*this, poem);
    }
    void ShowMatchRanking(BOOL w, int player, int cpu) override {
        ++rankings;
        won = w;
        stored = RunRankingBoard(m_pHost, m_scorePath, w, player, cpu, GAME_TIRASI_TORI);
    }
    int ModePollInput(int mask, int elapsedMs) override {
        const bool first = elapsedMs == 50;
        if (onPoll) onPoll(*this, mask, elapsedMs);
        if (answerPrompts && first) {
            if (mask & (WAIT_MARKER_REGIONS | MARKER_ANY)) {
                ClickRegion([](const HitRegion& r) { return r.code == MARKER_RED_A; });
            } else if (mask == GROUP_CARDS && !m_bDealt) {  // the level choice
                ClickRegion([&](const HitRegion& r) { return r.code == level; });
            }
        }
        const int code = computer ? CTirasiToriScene::ModePollInput(mask, elapsedMs) : 0;
        if (code != 0 || mask != GROUP_CARDS || m_nReadingCard == 0) return code;
        if (onCardPoll) {
            if (int scripted = onCardPoll(*this, elapsedMs)) return scripted;
        }
        if (takeAfterMs && elapsedMs == takeAfterMs && ClickCard(m_nReadingCard)) ++playerTakes;
        return 0;
    }

private:
    CSceneHarness& m_h;
    CString m_scorePath;

public:
    bool m_bDealt = false;
};

class TirasiSceneTest : public TestFolder {
protected:
    void SetUp() override {
        TestFolder::SetUp();
        static const bool registered = (RegisterPoemStrings(), true);
        (void)registered;
        m_scorePath = Win("Score.dat");
    }
    std::string ScoreBytes() { return Get("Score.dat"); }

    // Every card is somewhere: on the table, won by a side or in the pile.
    static void ExpectConserved(TestTirasi& s) {
        EXPECT_EQ(CardsOnTable(s.m_aDeck) + s.m_nPlayerCount + s.m_nOpponentCount + s.m_nPenaltyCount, kCards)
            << "after " << s.m_nReadCount << " readings";
    }
    // Everything the mode made is gone.
    static void ExpectTidy(CSceneHarness& h, TestTirasi& s) {
        for (int i = 0; i < CGameHost::kRegionCount; ++i) EXPECT_EQ(0, h.Host().GetHitRegion(i).group) << i;
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(h.Host().IsMarkerShown(i)) << i;
        EXPECT_EQ(nullptr, g_hReaderThread.load());
        EXPECT_EQ(0, h.Host().SavedUnderDepth());
        EXPECT_FALSE(s.IsRunning());
    }

    CSceneHarness h;
    CString m_scorePath;
};

}  // namespace tirasitest
