/*
 * Stores a finished game's result in the rankings, then plays the ending: a picture sweeps in, a
 * closing word fades in, and the list is drawn over them. The insert and the write come before the
 * drawing, and the stored index picks the headline, the first listed record and the highlighted
 * line. The helpers block in the host's Wait between frames, so the steps follow one another on
 * the calling thread. The two short entry points only choose the file paths.
 */
#include "game/RankingBoard.h"

#include "game/GameHost.h"
#include "game/ScoreFile.h"
#include "image/Dib.h"
#include "image/ImageCache.h"
#include "platform/crt/Crt.h"
#include "res/AssetIds.h"

namespace {

const int kBoardGroup = GROUP_BOARD;
// The code of its one region over the whole view.
const int kBoardCode = 100;
const int kViewWidth = 980;
const int kViewHeight = 600;

// The closing word's place: a black shadow and the word twice beside it.
const char kClosingWord[] = "お わ り";
const RECT kClosingBox = {420, 284, 560, 320};

// Works in the box's own coordinates: (431, 291) on the view becomes (11, 7) here. The shadow has
// to go first, because the two coloured copies overlap it.
void DrawClosingWord(CDib* box, COLORREF shadow, COLORREF colour) {
    const int x = 431 - kClosingBox.left, y = 291 - kClosingBox.top;
    box->TextOut(x, y, CString(kClosingWord), shadow, 160, CString("ＭＳ 明朝"));
    box->TextOut(x + 1, y + 1, CString(kClosingWord), colour, 160, CString("ＭＳ 明朝"));
    box->TextOut(x + 2, y + 1, CString(kClosingWord), colour, 160, CString("ＭＳ 明朝"));
}

void RevealPicture(CGameHost* host, int pictureId) {
    CDib picture;
    LoadImgResource(picture, pictureId);
    // Even columns fill from the left and odd ones from the right: k = 0 draws 0 and 979, k = 1
    // draws 2 and 977. By k = 489 the two combs have passed through each other and no column is
    // left out.
    for (int k = 0; k <= 490; ++k) {
        host->DrawDib(&picture, 2 * k, 0, 1, kViewHeight, 2 * k, 0);
        host->DrawDib(&picture, kViewWidth - 1 - 2 * k, 0, 1, kViewHeight, kViewWidth - 1 - 2 * k, 0);
        host->Wait(5);
    }
    host->DrawDib(&picture, 0, 0, kViewWidth, kViewHeight, 0, 0);
}

void FadeInClosingWord(CGameHost* host) {
    const int w = kClosingBox.right - kClosingBox.left, h = kClosingBox.bottom - kClosingBox.top;
    // The background is copied before the first word is drawn, and each step starts again from
    // this copy; otherwise the words of earlier steps would pile up.
    CDib under(24, w, h, DIB_NO_KEY);
    host->CaptureToDib(&under, kClosingBox.left, kClosingBox.top, w, h);
    COLORREF start = host->BackBufferPixel(423, 292);
    int r = GetRValue(start), g = GetGValue(start), b = GetBValue(start);
    CDib box(24, w, h, DIB_NO_KEY);
    for (int step = 0; step < 256; ++step) {
        // Each channel climbs by one a step and stops at 255. The 256 steps are enough even from
        // 0, so the word goes from the colour of one background pixel to white.
        if (r < 255) ++r;
        if (g < 255) ++g;
        if (b < 255) ++b;
        box.DrawFrom(&under, 0, 0, w, h, 0, 0, SRCCOPY);
        DrawClosingWord(&box, RGB(0, 0, 0), RGB(r, g, b));
        host->DrawDibOnScreen(&box, kClosingBox.left, kClosingBox.top, w, h, 0, 0);
        host->Wait(10);
    }
    box.DrawFrom(&under, 0, 0, w, h, 0, 0, SRCCOPY);
    DrawClosingWord(&box, RGB(0, 0, 0), RGB(255, 255, 255));
    host->DrawDib(&box, kClosingBox.left, kClosingBox.top, w, h, 0, 0);
}

void DrawRanking(CGameHost* host, const CScoreFile& scores, int gameId, int stored) {
    host->DrawResourceBitmap(IDB_RANKING_FRAME, 280, 190, 0, 0, 0, 0);
    if (stored == 0) {
        host->DrawResourceBitmap(IDB_HEADLINE_FIRST, 407, 204, 0, 0, 0, 0);
    } else if (stored >= 1 && stored <= 9) {
        host->DrawResourceBitmap(IDB_HEADLINE_TOP_TEN, 407, 204, 0, 0, 0, 0);
    } else if (stored >= 10) {
        CString headline = scores.Headline(gameId, stored);
        CFont font;
        font.CreatePointFont(160, "ＭＳ ゴシック");
        RECT rect = {280, 200, 700, 230};
        host->DrawTextCentered(&rect, headline, RGB(255, 255, 255), &font);
        font.DeleteObject();
    }
    int first = CScoreFile::FirstListed(stored);
    int used = scores.UsedCount(gameId);
    // With 20 records used and the result at index 11, this lists 6 to 15; with 13 used it stops
    // after 12.
    for (int line = 0; line < 10 && first + line < used; ++line) {
        int index = first + line;
        int y = 235 + 16 * line;
        CString text = scores.FormatLine(gameId, index);
        if (index == stored) {
            host->DrawShape(330, y, 330 + 340, y + 16, 7, 2);
            host->DrawText12(314, y, text, 0);
        } else {
            host->DrawText12(314, y, text, 4);
        }
    }
}

}  // namespace

int RunRankingBoardFiles(CGameHost* host, const CString& readPath, const CString& path, BOOL won, int playerCount,
                         int opponentCount, int gameId) {
    if (!host) return -1;
    CScoreFile scores;
    scores.Read(readPath);
    // On -1 (no table for the id, or no place in a full one) nothing is written and no line is
    // highlighted, but the board still runs.
    int stored = scores.Insert(gameId, won, playerCount, opponentCount, static_cast<int>(crt::time(nullptr)));
    // A failed write keeps the old file whole; the board still shows the result.
    if (stored >= 0 && !path.IsEmpty()) scores.Write(path);

    RevealPicture(host, won ? IDR_IMG_RANKING_WON : IDR_IMG_RANKING_LOST);
    host->StopSound(SOUND_ALL);
    host->PlaySound(won ? SOUND_RANKING_WON : SOUND_RANKING_LOST, PLAY_ONCE);
    host->Wait(2000);
    FadeInClosingWord(host);

    // The region stays until the end, whatever ends the board.
    struct Regions {
        CGameHost* host;
        ~Regions() { host->RemoveHitRegionsByGroup(kBoardGroup); }
    } regions{host};
    host->AddHitRegion(0, 0, kViewWidth, kViewHeight, kBoardCode, kBoardGroup);
    int clicked = host->WaitInput(kBoardGroup, 200);
    // With the 200 ms above, up to 3.2 seconds pass before the list; the first nonzero answer cuts
    // this short.
    for (int i = 0; i < 6 && clicked == 0; ++i) clicked = host->WaitInput(kBoardGroup, 500);

    DrawRanking(host, scores, gameId, stored);

    clicked = host->WaitInput(kBoardGroup, 200);
    // The deadline is looked at only between waits, so the board can stay up to half a second
    // longer.
    const ULONGLONG until = GetTickCount64() + 30000;
    while (clicked == 0 && GetTickCount64() < until) clicked = host->WaitInput(kBoardGroup, 500);
    return stored;
}

int RunRankingBoard(CGameHost* host, const CString& path, BOOL won, int playerCount, int opponentCount, int gameId) {
    return RunRankingBoardFiles(host, path, path, won, playerCount, opponentCount, gameId);
}

int ShowRankingBoard(CGameHost* host, BOOL won, int playerCount, int opponentCount, int gameId) {
    return RunRankingBoardFiles(host, CScoreFile::DefaultReadPath(), CScoreFile::DefaultPath(), won, playerCount,
                                opponentCount, gameId);
}
