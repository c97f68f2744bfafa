// The card deck, its reader's drawing and the ranking board against the real
// host, through the scene harness.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "game/CardDeck.h"
#include "game/RankingBoard.h"
#include "game/Scene.h"
#include "game/ScoreFile.h"
#include "game/testing/ModeStub.h"
#include "game/testing/SceneHarness.h"
#include "platform/files/NativePath.h"

namespace {

using DeckScene = CModeStub;

// The field games' deck and the 100 x 140 deck of the other modes.
DeckScene* FieldDeck(CGameHost& host) { return new DeckScene(&host, 0, 204, 210, 50, 70); }
DeckScene* LargeDeck(CGameHost& host) { return new DeckScene(&host, 224, 0, 226, 100, 140); }

// Whether the back buffer at (x, y) shows image's rectangle (sx, sy, w, h), as
// that rectangle looks once copied into a 24-bit image.
bool Shows(CSceneHarness& h, int x, int y, CDib* image, int sx, int sy, int w, int h2) {
    if (!image->IsValid()) return false;
    CDib expected(24, w, h2, DIB_NO_KEY);
    expected.DrawFrom(image, 0, 0, w, h2, sx, sy, SRCCOPY);
    for (int j = 0; j < h2; ++j)
        for (int i = 0; i < w; ++i)
            if (h.BackPixel(x + i, y + j) != expected.GetPixel(i, j)) return false;
    return true;
}

// The scene waits on the virtual clock, which the reader's sleeps follow; 20
// virtual seconds are far more than a reading takes.
void WaitDone(DeckScene& deck) {
    // Far beyond a reading: on a loaded machine the reader's drawing is real work
    // that the clock does not wait for without end, so more virtual time passes.
    for (int i = 0; i < 4000 && !deck.IsDone(); ++i) deck.Wait(50);
    ASSERT_TRUE(deck.IsDone());
}

class DeckSceneTest : public ::testing::Test {
protected:
    CSceneHarness h;
    CGameHost& host = h.Host();
};

TEST_F(DeckSceneTest, FieldCardsComeFromTheirCellsUprightTurnedOrTinted) {
    std::unique_ptr<DeckScene> deck(FieldDeck(host));
    deck->DrawFieldCard(1, 100, 100, TRUE);  // row 10, column 0
    EXPECT_TRUE(Shows(h, 100, 100, h.Host().SharedImage(204), 0, 700, 50, 70));
    deck->DrawFieldCard(37, 200, 100, FALSE);  // row 3, column 6
    EXPECT_TRUE(Shows(h, 200, 100, h.Host().SharedImage(204), 300, 210, 50, 70));
    deck->DrawFieldCardTinted(TRUE, 100, 300, 100, TRUE);  // row 19, column 9
    EXPECT_TRUE(Shows(h, 300, 100, h.Host().SharedImage(800), 450, 1330, 50, 70));
    EXPECT_TRUE(h.ViewMatchesBackBuffer(100, 100, 50, 70));
    EXPECT_TRUE(h.ViewMatchesBackBuffer(300, 100, 50, 70));

    deck->DrawFieldCardWithRegion(5, 400, 100, FALSE);
    HitRegion region = host.GetHitRegion(0);
    EXPECT_EQ(5, region.code);
    EXPECT_EQ(512, region.group);
    EXPECT_EQ(400, region.rect.left);
    EXPECT_EQ(100, region.rect.top);
    deck->RemoveCardRegion(0);
    EXPECT_EQ(0, host.GetHitRegion(0).group);

    // The large deck's face sheet; sizes beyond the card are cut to it.
    std::unique_ptr<DeckScene> large(LargeDeck(host));
    host.FillColorRect(500, 300, 200, 200, RGB(1, 2, 3));
    large->DrawCard(12, 500, 300, 300, 0);
    EXPECT_TRUE(Shows(h, 500, 300, h.Host().SharedImage(224), 100, 140, 100, 140));
    EXPECT_EQ(RGB(1, 2, 3), h.BackPixel(600, 300));
}

TEST_F(DeckSceneTest, CountersAreFullWidthDigitsEndingAtTheirRightEdge) {
    std::unique_ptr<DeckScene> deck(FieldDeck(host));
    deck->m_nOpponentCount = 25;
    deck->m_nPlayerCount = -3;
    host.FillColorRect(800, 110, 160, 40, RGB(9, 9, 9));
    deck->DrawCounters();
    CDib drawn(24, 160, 40, DIB_NO_KEY);
    host.CaptureToDib(&drawn, 800, 110, 160, 40);

    // The same characters written one by one where they belong.
    host.FillColorRect(800, 110, 160, 40, RGB(9, 9, 9));
    host.DrawShape(812, 122, 866, 137, 0, 2);
    host.DrawShape(890, 122, 944, 137, 0, 2);
    host.DrawText12(836, 122, CString("２"), 4);
    host.DrawText12(848, 122, CString("５"), 4);
    host.DrawText12(920, 122, CString("－"), 4);
    host.DrawText12(932, 122, CString("３"), 4);
    EXPECT_TRUE(Shows(h, 800, 110, &drawn, 0, 0, 160, 40));
    // Something was written at all.
    bool white = false;
    for (int x = 836; x < 860 && !white; ++x)
        for (int y = 122; y < 137 && !white; ++y) white = h.BackPixel(x, y) == RGB(255, 255, 255);
    EXPECT_TRUE(white);
}

TEST_F(DeckSceneTest, FlipAndFanEndWithTheFacesInTheBackBuffer) {
    std::unique_ptr<DeckScene> deck(LargeDeck(host));
    deck->body = [&] {
        deck->FlipCard(45, 60, 50);
        const int poems[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        deck->FanCards(poems, 20, 200, 300, 300);
    };
    ASSERT_TRUE(h.RunScene(*deck)) << h.Failure();
    EXPECT_TRUE(Shows(h, 60, 50, h.Host().SharedImage(224), 400, 560, 100, 140));
    // Step 10, the first card 5 pixels in; the last one whole at 5 + 19 x 10.
    EXPECT_TRUE(Shows(h, 200 + 195, 300, h.Host().SharedImage(224), 900, 140, 100, 140));
    EXPECT_TRUE(h.ViewMatchesBackBuffer(200, 300, 300, 144));
}

TEST_F(DeckSceneTest, TakePopupComesDownByItselfOrByItsMarker) {
    std::unique_ptr<DeckScene> deck(FieldDeck(host));
    host.FillColorRect(200, 100, 400, 400, RGB(30, 60, 90));
    host.AddHitRegion(10, 10, 50, 70, 7, 512);
    DWORD took[2] = {0, 0};
    bool regionsOffInside = false, markerShown = false;
    deck->body = [&] {
        DWORD start = GetTickCount();
        deck->ShowCardPopup(44, CString("取りました"), 214, 0, 5000, FALSE);
        took[0] = GetTickCount() - start;
        start = GetTickCount();
        deck->ShowCardPopup(44, CString("お手つき"), 215, 0, 0, TRUE);
        took[1] = GetTickCount() - start;
    };
    // During the second popup: the card regions are off and the red A marker
    // stands right of the text; a click on it ends the wait.
    const int markerX = 400 + 8 * (8 / 2);
    h.AtWait(2, h.Call([&] {
        regionsOffInside = host.GetHitRegion(0).enabled == 0;
        markerShown = host.IsMarkerShown(0) != 0;
    }));
    h.AtWait(2, h.Click(markerX + 10, 180));
    ASSERT_TRUE(h.RunScene(*deck)) << h.Failure();
    EXPECT_GE(took[0], 5000u);
    EXPECT_LT(took[0], 5200u);
    EXPECT_LT(took[1], 500u);
    EXPECT_TRUE(regionsOffInside);
    EXPECT_TRUE(markerShown);
    // All as it was: the save-under popped, the regions on, no marker.
    for (int y = 150; y < 450; y += 7)
        for (int x = 225; x < 575; x += 7) ASSERT_EQ(RGB(30, 60, 90), h.BackPixel(x, y)) << x << "," << y;
    EXPECT_EQ(1, host.GetHitRegion(0).enabled);
    EXPECT_FALSE(host.IsMarkerShown(0));
    EXPECT_EQ(0, host.SavedUnderDepth());
}

TEST_F(DeckSceneTest, APopupOnAFullSaveUnderStackLeavesTheOthersEntries) {
    std::unique_ptr<DeckScene> deck(FieldDeck(host));
    for (int i = 0; i < CGameHost::kSavedUnderMax; ++i) ASSERT_TRUE(host.SaveUnder(10 * i, 0, 10, 10));
    deck->body = [&] { deck->ShowCardPopup(3, CString("取りました"), 214, 0, 100, FALSE); };
    ASSERT_TRUE(h.RunScene(*deck)) << h.Failure();
    EXPECT_EQ(CGameHost::kSavedUnderMax, host.SavedUnderDepth());
}

TEST_F(DeckSceneTest, TheReaderRevealsTheVerseOnTheReadingCard) {
    std::unique_ptr<DeckScene> deck(LargeDeck(host));
    host.Options().Set(OPTION_SPEEK, FALSE);  // the drawing alone, whatever voice files lie beside the tests
    CDib card;
    deck->DrawReadingCard(7, &card);
    CDib* pictures = h.Host().SharedImage(225);
    const int px = 900, py = 0;  // poem 7's cell
    bool doneUpper = false, doneLower = false, untouched = false;
    deck->body = [&] {
        deck->StartReader();
        deck->SetCardPosition(600, 300, 0, FALSE);
        deck->RequestReading(7, 0);
        WaitDone(*deck);
        doneUpper = true;
        // Upper verse only: its three columns revealed, the lower ones still the plain picture.
        EXPECT_TRUE(Shows(h, 652, 300, &card, 52, 0, 60, 212));
        EXPECT_TRUE(Shows(h, 600, 300, pictures, px, py, 52, 212));
        deck->RequestReading(0, 7);
        WaitDone(*deck);
        doneLower = true;
        EXPECT_TRUE(Shows(h, 612, 300, &card, 12, 0, 100, 212));

        // Without the reveal option the screen is left alone.
        host.Options().Set(OPTION_GRAPHIC, FALSE);
        host.FillColorRect(600, 300, 150, 212, RGB(5, 5, 5));
        deck->RequestReading(8, 8);
        WaitDone(*deck);
        untouched = h.BackPixel(700, 400) == RGB(5, 5, 5) && h.BackPixel(610, 310) == RGB(5, 5, 5);
        deck->StopReader();
    };
    ASSERT_TRUE(h.RunScene(*deck)) << h.Failure();
    EXPECT_TRUE(doneUpper);
    EXPECT_TRUE(doneLower);
    EXPECT_TRUE(untouched);
    EXPECT_TRUE(h.ViewMatchesBackBuffer(600, 300, 150, 212));
}

TEST_F(DeckSceneTest, TheOpeningPoemIsLaidOverTheRandomCardsPicture) {
    std::unique_ptr<DeckScene> deck(LargeDeck(host));
    deck->m_nRandomCard = 5;
    CDib card, plain(24, 150, 212, DIB_NO_KEY);
    deck->DrawReadingCard(-1, &card);
    ASSERT_TRUE(card.IsValid());
    plain.DrawFrom(h.Host().SharedImage(225), 0, 0, 150, 212, 600, 0, SRCCOPY);
    int same = 0, changed = 0, magenta = 0;
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 150; ++x) {
            COLORREF c = card.GetPixel(x, y);
            (c == plain.GetPixel(x, y) ? same : changed)++;
            magenta += c == RGB(255, 0, 255);
        }
    EXPECT_GT(same, 150 * 212 / 2);  // the picture shows through
    EXPECT_GT(changed, 100);         // and the text stands on it
    EXPECT_EQ(0, magenta);
}

class RankingBoardTest : public DeckSceneTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kasumino-score-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        CString windows;
        ASSERT_TRUE(files::FromNativePath(m_folder, windows));
        m_path = windows + "\\Score.dat";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string FileBytes() {
        std::ifstream in(m_folder + "/Score.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs the board in a scene; returns the stored index and the virtual time.
    int Board(BOOL won, int player, int opponent, int gameId, DWORD* took) {
        std::unique_ptr<DeckScene> scene(FieldDeck(host));
        int stored = -2;
        scene->body = [&] {
            DWORD start = GetTickCount();
            stored = RunRankingBoard(&host, m_path, won, player, opponent, gameId);
            *took = GetTickCount() - start;
        };
        EXPECT_TRUE(h.RunScene(*scene)) << h.Failure();
        return stored;
    }

    std::string m_folder;
    CString m_path;
};

TEST_F(RankingBoardTest, TheFirstGameCreatesTheFileAndMarksItsLine) {
    DWORD took = 0;
    ASSERT_EQ(0, Board(TRUE, 2, 9, 20, &took));
    std::string bytes = FileBytes();
    ASSERT_EQ(48000u, bytes.size());
    EXPECT_EQ(std::string(48000 - 12, '\0'), bytes.substr(12));
    EXPECT_EQ(std::string("\x02\0\0\0\x09\0\0\0", 8), bytes.substr(4, 8));
    // The one line is marked with the bar, right of its text.
    EXPECT_EQ(host.m_crPalette[7], h.BackPixel(660, 240));
    EXPECT_NE(host.m_crPalette[7], h.BackPixel(660, 256));
    // No click: about 3 s after the closing word, then 30 s on the list.
    EXPECT_GT(took, 2455u + 2000u + 2560u + 3200u + 29000u);
    EXPECT_EQ(0, host.GetHitRegion(0).group);  // its region is gone
}

TEST_F(RankingBoardTest, ClicksSkipThePauseAndEndTheBoard) {
    // Each run plays the script again: a click in the pause, one on the list.
    h.AtWait(1, h.Click(500, 300));
    h.AtWait(2, h.Click(500, 300));
    DWORD took = 0;
    ASSERT_EQ(0, Board(TRUE, 12, 5, 30, &took));
    EXPECT_LT(took, 2455u + 2000u + 2560u + 1000u);

    // A worse result goes below it; a better one above.
    EXPECT_EQ(1, Board(FALSE, 3, 9, 30, &took));
    EXPECT_EQ(0, Board(TRUE, 14, 2, 30, &took));
    CScoreFile file;
    file.Read(m_path);
    ASSERT_EQ(3, file.UsedCount(30));
    EXPECT_EQ(14, file.Table(30)[0].nPlayer);
    EXPECT_EQ(12, file.Table(30)[1].nPlayer);
    EXPECT_EQ(3, file.Table(30)[2].nPlayer);
}

}  // namespace
