// 源平合戦 and 競技かるた on the scene harness: the scene with a scripted player,
// and the fixture their tests share.
#pragma once

#include "modes/GenpeiGassenScene.h"
#include "modes/KyougiKarutaScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/GameIds.h"
#include "game/PoemReader.h"
#include "game/RankingBoard.h"
#include "game/SharedImages.h"
#include "game/testing/SceneHarness.h"
#include "game/testing/ScoreChecks.h"
#include "platform/crt/Crt.h"
#include "platform/files/TestFolder.h"

namespace genpeitest {

inline POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The scene with a script for the player: it answers every prompt at once,
// chooses the level and, when asked to, takes the card read; the computer can
// be switched off, and the board goes to a file of the test's own.
template <class Scene>
class TestFieldMatch : public Scene {
public:
    using Self = TestFieldMatch<Scene>;
    TestFieldMatch(CSceneHarness& h, const CString& scorePath) : Scene(&h.Host()), m_h(h), m_scorePath(scorePath) {}

    int level = 1;
    // The answer to the harai-te practice's offer, when it is there (偽: no practice).
    int practiceAnswer = MARKER_RED_B;
    bool answerPrompts = true;
    bool computer = true;
    // The player takes the card read after this many ms of the card wait (0: never).
    int takeAfterMs = 0;
    std::function<void(GenpeiDeal&)> deal;
    // Every poll, before the player's answers; may end the wait with a code, or
    // keep the player from answering.
    std::function<int(Self&, int mask, int elapsedMs, bool* answer)> script;
    // At the first poll of every reading's card wait.
    std::function<void(Self&)> onReading;

    int rankings = 0;
    DWORD rankingMs = 0;  // when the board came, on the run's clock
    int stored = -2;
    BOOL won = -1;
    int playerTakes = 0;

    using Scene::m_cpu;
    using Scene::m_deal;
    using Scene::m_field;
    using Scene::m_nOpponentCount;
    using Scene::m_nPlayerCount;
    using Scene::m_nReadCount;
    using Scene::m_nReadingCard;

    // Clicks the middle of the first enabled region that matches.
    bool ClickRegion(const std::function<bool(const HitRegion&)>& match) { return m_h.ClickRegion(match); }
    bool OnPlayersSide(int poem) {
        int side;
        return m_field.FindCard(poem, &side, nullptr, nullptr) && side == SIDE_PLAYER;
    }

protected:
    void DealCards() override {
        Scene::DealCards();
        if (deal) deal(m_deal);
    }
    void ShowMatchRanking(BOOL w, int player, int cpu) override {
        ++rankings;
        rankingMs = m_h.Elapsed();
        won = w;
        stored = RunRankingBoard(this->m_pHost, m_scorePath, w, player, cpu, this->m_nGameId);
    }
    int ModePollInput(int mask, int elapsedMs) override {
        bool answer = answerPrompts;
        if (script) {
            if (int code = script(*this, mask, elapsedMs, &answer)) return code;
        }
        const bool first = elapsedMs == 50;
        if (mask == GROUP_CARDS && m_nReadingCard != 0 && first && onReading && m_nReadCount != m_nLastReading) {
            m_nLastReading = m_nReadCount;
            onReading(*this);
        }
        if (answer && first) Answer(mask);
        if (takeAfterMs && mask == GROUP_CARDS && m_nReadingCard != 0 && elapsedMs == takeAfterMs &&
            ClickRegion([&](const HitRegion& r) { return r.code == m_nReadingCard && (r.group & GROUP_CARDS); }))
            ++playerTakes;
        return Scene::ModePollInput(mask, elapsedMs);
    }
    int PollComputer(int mask) override { return computer ? Scene::PollComputer(mask) : 0; }

private:
    void Answer(int mask) {
        if (mask == (MARKER_ANY | GROUP_CARDS)) {  // 競技かるた's offer of the harai-te practice
            if (!ClickRegion([&](const HitRegion& r) { return r.code == practiceAnswer; }))
                ClickRegion([](const HitRegion& r) { return r.code == MARKER_RED_A; });
        } else if (mask & (WAIT_MARKER_REGIONS | MARKER_ANY)) {
            if (!ClickRegion([](const HitRegion& r) { return r.code == MARKER_RED_A; }))
                ClickRegion([](const HitRegion& r) { return (r.group & WAIT_MARKER_REGIONS) != 0; });
        } else if (mask == GROUP_CARDS && m_nPlayerCount == 0) {  // the level choice
            ClickRegion([&](const HitRegion& r) { return r.code == level; });
        } else if (mask == GROUP_CARDS && m_nReadingCard == 0) {  // a card to send
            ClickRegion([&](const HitRegion& r) { return (r.group & GROUP_CARDS) && OnPlayersSide(r.code); });
        }
    }

    CSceneHarness& m_h;
    CString m_scorePath;
    int m_nLastReading = -1;
};

using TestGenpei = TestFieldMatch<CGenpeiGassenScene>;
using TestKyougi = TestFieldMatch<CKyougiKarutaScene>;

class GenpeiSceneTest : public TestFolder {
protected:
    void SetUp() override {
        TestFolder::SetUp();
        m_scorePath = Win("Score.dat");
    }
    std::string ScoreBytes() { return Get("Score.dat"); }

    // Every card on the field has exactly one card region, at its cell.
    static void ExpectOneRegionPerCard(CGameHost& host, const CKarutaField& field) {
        std::map<int, int> regions;
        for (int i = 0; i < CGameHost::kRegionCount; ++i) {
            HitRegion r = host.GetHitRegion(i);
            if (r.group == GROUP_CARDS) ++regions[r.code];
        }
        int cards = 0;
        for (int side : {SIDE_PLAYER, SIDE_CPU})
            for (int row = 0; row < kFieldRows; ++row)
                for (int c = 0; c < kFieldCols; ++c)
                    if (int poem = field.Cell(side, c, row)) {
                        ++cards;
                        EXPECT_EQ(regions[poem], 1) << poem;
                    }
        EXPECT_EQ(static_cast<int>(regions.size()), cards);
    }

    // The field holds only cards dealt, each once; what left it was read.
    template <class Scene>
    static void ExpectConserved(const TestFieldMatch<Scene>& s) {
        std::set<int> onField;
        for (int side : {SIDE_PLAYER, SIDE_CPU})
            for (int row = 0; row < kFieldRows; ++row)
                for (int c = 0; c < kFieldCols; ++c)
                    if (int poem = s.m_field.Cell(side, c, row)) {
                        EXPECT_TRUE(onField.insert(poem).second) << poem;
                        EXPECT_TRUE(s.m_deal.IsInPlay(poem)) << poem;
                    }
        // The reading in progress may have taken its card already.
        const std::set<int> read(s.m_deal.m_aOrder, s.m_deal.m_aOrder + std::min(100, s.m_nReadCount + 1));
        for (int poem : s.m_deal.m_aInPlay)
            if (!onField.count(poem)) {
                EXPECT_TRUE(read.count(poem)) << poem << " left unread";
            }
        EXPECT_EQ(s.m_field.CountSide(SIDE_PLAYER), s.m_nPlayerCount);
        EXPECT_EQ(s.m_field.CountSide(SIDE_CPU), s.m_nOpponentCount);
    }

    // After a whole match: it is over with every reading seen and the field
    // whole; the board came once, stored the result first and the rankings file
    // holds only it, in gameId's table; the navigator had one reset, then each
    // reading's take in order.
    template <class Scene>
    void ExpectMatchToTheBoard(const TestFieldMatch<Scene>& s, int readings, int gameId) {
        EXPECT_TRUE(IsMatchOver(s.m_nReadCount, s.m_nPlayerCount, s.m_nOpponentCount));
        EXPECT_EQ(readings, s.m_nReadCount);
        ExpectConserved(s);

        EXPECT_EQ(s.rankings, 1);
        EXPECT_EQ(s.stored, 0);
        EXPECT_EQ(s.won, s.m_nPlayerCount <= s.m_nOpponentCount);
        EXPECT_TRUE(scorecheck::HoldsOnlyResult(ScoreBytes(), gameId, s.m_nPlayerCount, s.m_nOpponentCount));

        std::vector<CSceneHarness::Command> commands = h.Commands();
        ASSERT_EQ(commands.size(), static_cast<size_t>(s.m_nReadCount + 1));
        EXPECT_EQ(commands[0].id, static_cast<WPARAM>(ID_NAVI_RESET));
        for (int i = 0; i < s.m_nReadCount; ++i) {
            EXPECT_EQ(commands[i + 1].id, static_cast<WPARAM>(ID_NAVI_TAKEN));
            EXPECT_EQ(commands[i + 1].param, s.m_deal.m_aOrder[i]);
        }
    }

    CSceneHarness h;
    CString m_scorePath;
};

// Puts poem at position i of the reading order, keeping it a permutation.
inline void ReadAt(GenpeiDeal& deal, int i, int poem) {
    std::swap(*std::find(deal.m_aOrder, deal.m_aOrder + 100, poem), deal.m_aOrder[i]);
}


// Whether the view shows a field card as its sheet has it, plain or tinted.
inline bool ShowsFieldCard(CSceneHarness& h, int poem, const RECT& cell, bool turned, bool tinted = false) {
    CDib* sheet = h.Host().SharedImage(tinted ? SHARED_FIELD_CARDS_TINTED : SHARED_FIELD_CARDS);
    const int index = poem - 1 + (turned ? 100 : 0);
    return h.ViewShows(cell.left, cell.top, sheet, (index % 10) * kFieldCardW, (index / 10) * kFieldCardH, kFieldCardW,
                       kFieldCardH);
}

// Every card on the field is on show in its cell (none tinted).
inline void ExpectFieldShown(CSceneHarness& h, const CKarutaField& field) {
    for (int side : {SIDE_PLAYER, SIDE_CPU})
        for (int row = 0; row < kFieldRows; ++row)
            for (int c = 0; c < kFieldCols; ++c)
                if (int poem = field.Cell(side, c, row)) {
                    EXPECT_TRUE(ShowsFieldCard(h, poem, field.CellRect(side, c, row), side == SIDE_CPU))
                        << "poem " << poem << " at side " << side << " " << c << "," << row;
                }
}

// How often a sound slot was played in the run.
inline int CountPlayed(CSceneHarness& h, int slot) {
    int n = 0;
    for (const auto& e : h.Sounds())
        if (e.kind == SoundNote::PLAYED && e.slot == slot) ++n;
    return n;
}

// A cell's middle on the screen.
inline POINT CellMiddle(const CKarutaField& f, int col, int row) { return Centre(f.CellRect(SIDE_PLAYER, col, row)); }

}  // namespace genpeitest
