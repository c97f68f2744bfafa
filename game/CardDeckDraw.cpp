// The card deck's drawing: cards from the shared sheets, the counters, the card
// flip and fan, the take popup, and the reader's reading card.
#include <memory>

#include "game/CardDeck.h"
#include "game/GameHost.h"
#include "game/Scene.h"
#include "game/RankingBoard.h"
#include "image/Dib.h"
#include "platform/crt/Crt.h"
#include "platform/resources/Resources.h"
#include "sound/Sound.h"

namespace {

// Poems lie ten to a row in the sheets: poem 25 has index 24, so column 4 of row 2, both counted
// from 0.
const int kSheetColumns = 10;
const COLORREF kMagenta = RGB(255, 0, 255);

// Guards the cell arithmetic below: a number outside 1 to 100 would point outside the sheet or at
// another card's cell.
bool IsPoem(int poem) { return poem >= 1 && poem <= 100; }

// Top-left of cell index (0-based) in a 10-column sheet of w x h cells.
POINT CellOf(int index, int w, int h) { return {(index % kSheetColumns) * w, (index / kSheetColumns) * h}; }

// A 24-bit copy of a reading-card picture cell.
void CopyReadingCell(CDib* target, CDib* sheet, int poem) {
    POINT at = CellOf(poem - 1, CPoemReader::kReadCardWidth, CPoemReader::kReadCardHeight);
    target->DrawFrom(sheet, 0, 0, CPoemReader::kReadCardWidth, CPoemReader::kReadCardHeight, at.x,
                     at.y, SRCCOPY);
}

}  // namespace

// The reader's images of the request being read.
struct ReadingCardImages {
    // The finished card with its text, from which the reveal copies blocks.
    CDib card;
    // What the card shows right after it has turned, before the verse is revealed.
    CDib face;
    // Scratch image for the turn, created at the first frame and reused for the rest.
    CDib frame;
};

CGameHost* CCardDeck::Host() const { return m_pOwner ? m_pOwner->GetHost() : nullptr; }

CDib* CCardDeck::Sheet(int id) const {
    // Without a host nothing is drawn anyway; an empty image stands in.
    static CDib none;
    CGameHost* host = Host();
    return host ? host->SharedImage(id) : &none;
}

int CCardDeck::ShowRanking(BOOL won, int playerCount, int opponentCount, int gameId) {
    CGameHost* host = Host();
    return host ? ::ShowRankingBoard(host, won, playerCount, opponentCount, gameId) : -1;
}

// ---- cards -------------------------------------------------------------------

void CCardDeck::DrawCard(int poem, int x, int y, int w, int h) {
    if (!m_pOwner || !IsPoem(poem)) return;
    // Zero or too large a size means the whole card, so the copy does not run into the
    // neighbouring cell.
    if (w == 0 || w > m_nCardWidth) w = m_nCardWidth;
    if (h == 0 || h > m_nCardHeight) h = m_nCardHeight;
    POINT at = CellOf(poem - 1, m_nCardWidth, m_nCardHeight);
    m_pOwner->DrawDib(Sheet(m_nSheetA), x, y, w, h, at.x, at.y);
}

void CCardDeck::DrawFieldCard(int poem, int x, int y, BOOL turned) { DrawFieldCardTinted(FALSE, poem, x, y, turned); }

void CCardDeck::DrawFieldCardRotated(int poem, int x, int y, BOOL turned, int angle, RECT* out) {
    if (!m_pOwner || !IsPoem(poem)) return;
    // The turned cards are the second hundred cells of the sheet: poem 1 turned has index 100, the
    // start of row 10.
    POINT at = CellOf(poem - 1 + (turned ? 100 : 0), m_nCardWidth, m_nCardHeight);
    m_pOwner->DrawDibRotated(Sheet(m_nSheetB), x, y, m_nCardWidth, m_nCardHeight, at.x, at.y, angle, out);
}

void CCardDeck::DrawFieldCardTinted(BOOL tinted, int poem, int x, int y, BOOL turned) {
    if (!m_pOwner || !IsPoem(poem)) return;
    POINT at = CellOf(poem - 1 + (turned ? 100 : 0), m_nCardWidth, m_nCardHeight);
    // The tinted sheet is read with the same cell arithmetic, so it must keep the layout and card
    // size of the plain one.
    m_pOwner->DrawDib(Sheet(tinted ? SHARED_FIELD_CARDS_TINTED : m_nSheetB), x, y, m_nCardWidth, m_nCardHeight, at.x, at.y);
}

void CCardDeck::DrawFieldCardWithRegion(int poem, int x, int y, BOOL turned) {
    DrawFieldCard(poem, x, y, turned);
    // The region carries the poem number as its code, by which RemoveCardRegion finds it again.
    if (m_pOwner) m_pOwner->AddHitRegion(x, y, m_nCardWidth, m_nCardHeight, poem, kCardGroup);
}

void CCardDeck::RemoveCardRegion(int poem) {
    if (!m_pOwner) return;
    // Poem 0 stands for all the cards and clears the whole group.
    if (poem != 0) m_pOwner->RemoveHitRegionsByCode(poem);
    else m_pOwner->RemoveHitRegionsByGroup(kCardGroup);
}

void CCardDeck::DrawCardBack(int x, int y) {
    if (m_pOwner) m_pOwner->DrawDib(Sheet(m_nSheetC), x, y, 0, 0, 0, 0);
}

void CCardDeck::DrawImage(CDib* image, int x, int y) {
    if (m_pOwner && image) m_pOwner->DrawDib(image, x, y, 0, 0, 0, 0);
}

void CCardDeck::DrawImageWithRegion(CDib* image, int x, int y, int code) {
    DrawImage(image, x, y);
    // The region has the size of a card, whatever the size of the image.
    if (m_pOwner) m_pOwner->AddHitRegion(x, y, m_nCardWidth, m_nCardHeight, code, kCardGroup);
}

// ---- counters ------------------------------------------------------------------

void CCardDeck::DrawCounters() {
    if (!m_pOwner) return;
    struct Counter {
        int value, left, last;
    } counters[2] = {{m_nOpponentCount, 812, 848}, {m_nPlayerCount, 890, 932}};
    for (const Counter& c : counters) {
        m_pOwner->DrawShapeWH(c.left, 122, 54, 15, 0, 2);
        // Two bytes a character; right-aligned on the last place.
        CString full = FormatFullWidth(c.value, 0);
        int n = full.GetLength() / 2;
        for (int i = 0; i < n; ++i) {
            CString one = full.Mid(2 * i, 2);
            m_pOwner->DrawText12Str(c.last - 12 * (n - 1 - i), 122, one, 4);
        }
    }
}

// ---- animations ------------------------------------------------------------------

void CCardDeck::FlipCard(int poem, int x, int y) {
    if (!m_pOwner || !IsPoem(poem)) return;
    const int w0 = m_nCardWidth, h = m_nCardHeight;
    // Widths of the turning card, from full down to a sliver of 2 pixels. The back runs through
    // entries 1 to 9 and the face returns from 8 to 0, so the sliver is drawn once.
    const int widths[10] = {w0, w0 * 97 / 100, w0 * 93 / 100, w0 * 85 / 100, w0 * 76 / 100,
                            w0 * 64 / 100, w0 * 49 / 100, w0 * 33 / 100, w0 * 17 / 100, 2};
    CDib background(24, w0, h, DIB_NO_KEY);
    // Taken before the first frame, so that the strips beside the narrowing card can be filled
    // with what was there.
    m_pOwner->CaptureToDib(&background, x, y, w0, h);
    m_pOwner->PlaySound(SOUND_CARD_TURN, PLAY_ONCE);

    CDib frame(24, w0, h, DIB_NO_KEY);
    CDib* back = Sheet(m_nSheetC);
    for (int i = 1; i <= 9; ++i) {
        // Each back is narrower than the last one, so the background has to be put back first or
        // the old edges would remain.
        frame.DrawFrom(&background, 0, 0, w0, h, 0, 0, SRCCOPY);
        frame.StretchFrom(back, (w0 - widths[i]) / 2, 0, widths[i], h, 0, 0, back->GetWidth(), back->GetHeight(),
                          SRCCOPY);
        m_pOwner->DrawDibOnScreen(&frame, x, y, w0, h, 0, 0);
        m_pOwner->Wait(10);
    }
    POINT at = CellOf(poem - 1, w0, h);
    // No background is needed here: each face is wider than the picture before it and covers it.
    for (int i = 8; i >= 0; --i) {
        frame.StretchFrom(Sheet(m_nSheetA), (w0 - widths[i]) / 2, 0, widths[i], h, at.x, at.y, w0, h,
                          SRCCOPY);
        m_pOwner->DrawDibOnScreen(&frame, x, y, w0, h, 0, 0);
        m_pOwner->Wait(10);
    }
    DrawCard(poem, x, y, 0, 0);
    m_pOwner->PlaySoundAndWait(5);
}

// Spreads the cards over the width, but leaves at most 4 pixels between them. With cards 60 wide
// and a width of 500, ten cards get 440 / 9 = 48 and overlap, while three would get 220 and are
// held to 64. One card returns 0, which also avoids a division by zero.
int CCardDeck::FanStep(int count, int width, int cardWidth) {
    if (count <= 1) return 0;
    int step = (width - cardWidth) / (count - 1);
    return step > cardWidth + 4 ? cardWidth + 4 : step;
}

void CCardDeck::FanCards(const int* poems, int count, int x, int y, int width) {
    if (!m_pOwner || !poems || count <= 0 || width <= 0) return;
    const int w = m_nCardWidth, h = m_nCardHeight;
    int step = FanStep(count, width, w);
    // Centres the fan: three cards of 60 at step 64 take 188 pixels, so in a width of 500 the
    // first starts at 156.
    int x0 = (width - ((count - 1) * step + w)) / 2;
    // The strip is 4 pixels taller than a card to leave room for the random drop of 0 to 2 pixels
    // given to the cards below.
    CDib strip(24, width, h + 4, DIB_NO_KEY);
    m_pOwner->PaintBackgroundInto(&strip, 0, 0, width, h + 4, x, y);
    CDib* sheet = Sheet(m_nSheetA);
    // The next card covers the rest, so just the visible part is copied. With a gap between cards,
    // or a step of 0, the whole card is.
    int shown = step == 0 || step > w ? w : step;
    for (int i = 0; i < count - 1; ++i) {
        m_pOwner->Wait(10);
        if (IsPoem(poems[i])) {
            POINT at = CellOf(poems[i] - 1, w, h);
            strip.DrawFrom(sheet, x0, crt::rand() % 3, shown, h, at.x, at.y, SRCCOPY);
        }
        // Moves on for a number that is no poem too, which leaves its place empty.
        x0 += step;
    }
    // The last card lies on top, so it is drawn in full and without the random drop.
    if (IsPoem(poems[count - 1])) {
        POINT at = CellOf(poems[count - 1] - 1, w, h);
        strip.DrawFrom(sheet, x0, 0, w, h, at.x, at.y, SRCCOPY);
    }
    m_pOwner->DrawDib(&strip, x, y, width, h + 4, 0, 0);
}

void CCardDeck::ShowCardPopup(int poem, CString text, int imageId, int markerType, int timeoutMs, BOOL wrong) {
    CGameHost* host = Host();
    if (!host) return;
    // Eight pixels for each two-byte character. A text of four characters gives 32: it starts at
    // 358 and the marker stands at 432, so both move apart as the text grows.
    const int half = 8 * (text.GetLength() / 2);
    const int sound = wrong ? SOUND_FAULT_POPUP : SOUND_TAKE_POPUP;
    // The cards under the popup must not take clicks while it waits; Close turns them on again.
    m_pOwner->EnableHitRegions(kCardGroup, FALSE);
    // Only an entry pushed here is popped again: a full stack keeps the others'.
    const BOOL saved = host->SaveUnder(225, 150, 350, 300);
    m_pOwner->DrawDib(Sheet(imageId), 225, 150, 0, 0, 0, 0);
    m_pOwner->DrawText12Str(390 - half, 175, text, 4);
    m_pOwner->DrawDib(Sheet(SHARED_POPUP_FRAME), 325, 214, 0, 0, 0, 0);
    if (IsPoem(poem)) {
        POINT at = CellOf(poem - 1, kReadCardWidth, kReadCardHeight);
        // Leaves out the outer 8 pixels of the cell and draws the rest 8 pixels inside the frame,
        // which starts at 325, 214.
        m_pOwner->DrawDib(Sheet(SHARED_POPUP_CARDS), 333, 222, 134, 196, at.x + 8, at.y + 8);
    }
    // Drawn after the card so that it lies over it.
    if (wrong) m_pOwner->DrawDib(Sheet(SHARED_FAULT_OVERLAY), 325, 214, 0, 0, 0, 0);
    m_pOwner->ShowMarker(400 + half, 170, markerType);
    m_pOwner->PlaySound(sound, PLAY_ONCE);
    // The popup comes down however the wait ends, the program's stop included.
    struct Close {
        CScene* scene;
        BOOL saved;
        int sound;
        // Runs on a normal return and while an exception unwinds. The marker goes before the saved
        // picture comes back, and the sound is stopped even if it has not finished.
        ~Close() {
            scene->HideMarker(MARKER_ANY);
            if (saved) scene->RestoreUnder();
            scene->EnableHitRegions(kCardGroup, TRUE);
            scene->StopSound(sound);
        }
    } close{m_pOwner, saved, sound};
    m_pOwner->WaitInput(WAIT_MARKER_REGIONS, timeoutMs);
}

BOOL CCardDeck::IsHaraiOn() {
    CGameHost* host = Host();
    return host ? host->Options().Get(OPTION_HARAI) : FALSE;
}

// ---- the reading card ------------------------------------------------------------------

void CCardDeck::DrawReadingCard(int poem, CDib* card) {
    if (!card) return;
    card->CreateBlank(24, kReadCardWidth, kReadCardHeight, DIB_NO_KEY);
    if (poem == -1) {
        // The opening poem has no cell of its own, so m_nRandomCard must already hold a poem
        // number when this runs.
        CopyReadingCell(card, Sheet(SHARED_READING_PICTURES), m_nRandomCard);
        CDib overlay;
        // Magenta is the transparent colour of the overlay. If the bitmap does not load, the bare
        // picture remains.
        if (overlay.LoadBitmap(AfxGetResourceHandle(), IDB_OPENING_POEM, kMagenta)) card->DrawFrom(&overlay, 0, 0, 0, 0, 0, 0);
        return;
    }
    if (!IsPoem(poem)) return;
    POINT at = CellOf(poem - 1, kReadCardWidth, kReadCardHeight);
    // The order of the three copies matters. The AND clears the picture where the mask is black
    // and keeps it where the mask is white; the OR then puts the text into the cleared places.
    // Without the mask the text would mix with the picture's colours.
    card->DrawFrom(Sheet(SHARED_READING_PICTURES), 0, 0, kReadCardWidth, kReadCardHeight, at.x, at.y, SRCCOPY);
    card->DrawFrom(Sheet(SHARED_READING_MASK), 0, 0, kReadCardWidth, kReadCardHeight, at.x, at.y, SRCAND);
    card->DrawFrom(Sheet(SHARED_READING_TEXT), 0, 0, kReadCardWidth, kReadCardHeight, at.x, at.y, SRCPAINT);
}

BOOL CCardDeck::ReaderSpeaks() {
    CGameHost* host = Host();
    return host ? host->Options().Get(OPTION_SPEEK) : FALSE;
}

BOOL CCardDeck::ReaderGraphic() {
    CGameHost* host = Host();
    return host ? host->Options().Get(OPTION_GRAPHIC) : FALSE;
}

void CCardDeck::ReaderLoadVoice(CSound* voice, const CString& name) {
    if (CGameHost* host = Host())
        host->LoadVoice(voice, name);
    else
        voice->Load(nullptr, name, 0);
}

// Builds the two images for one request: the face shown first and the card revealed over it. They
// differ just where text is still to appear. Columns from 52 on hold the upper verse and those
// left of 52 the lower one. The images of the request before are freed first.
void CCardDeck::ReaderPrepareCard(int poem, BOOL lower) {
    ReaderReleaseCard();
    m_pReadImages = new ReadingCardImages;
    CDib& card = m_pReadImages->card;
    CDib& face = m_pReadImages->face;
    // The opening poem comes with a number that is not positive and borrows the picture of the
    // random card.
    int picture = poem > 0 ? poem : static_cast<int>(m_nRandomCard);
    DrawReadingCard(poem > 0 ? poem : -1, &card);
    face.CreateBlank(24, kReadCardWidth, kReadCardHeight, DIB_NO_KEY);
    if (IsPoem(picture)) CopyReadingCell(&face, Sheet(SHARED_READING_PICTURES), picture);
    if (!lower) {
        // Only the upper verse's text: the lower columns go back to the picture.
        if (IsPoem(picture)) {
            POINT at = CellOf(picture - 1, kReadCardWidth, kReadCardHeight);
            card.DrawFrom(Sheet(SHARED_READING_PICTURES), 0, 0, 52, kReadCardHeight, at.x, at.y, SRCCOPY);
        }
        // The opening poem's title column stands from the start.
        if (poem < 0) face.DrawFrom(&card, 116, 0, 20, kReadCardHeight, 116, 0, SRCCOPY);
    } else {
        // The upper verse is already there when the lower one is read.
        face.DrawFrom(&card, 52, 0, kReadCardWidth - 52, kReadCardHeight, 52, 0, SRCCOPY);
    }
}

// Expects frames 0 to 9. Frames 0 to 4 take widths 1, 3, 5, 7, 9 for the back and frames 5 to 9
// take 8, 6, 4, 2, 0 for the face, so the turn ends at the first width. Frame 10 would index below
// the table.
void CCardDeck::ReaderShowTurnFrame(int frame) {
    if (!m_pOwner || !m_pReadImages) return;
    CDib& image = m_pReadImages->frame;
    if (!image.IsValid()) image.CreateBlank(24, kReadCardWidth, kReadCardHeight, DIB_NO_KEY);
    // Clears the whole image, since the step before may have been wider.
    image.FillSolidRect(0, 0, kReadCardWidth, kReadCardHeight, m_crReadFill);
    // The back squeezes, then the face widens.
    CDib* source = frame < 5 ? Sheet(SHARED_READING_BACK) : &m_pReadImages->face;
    int width = frame < 5 ? ReadCardWidths[2 * frame + 1] : ReadCardWidths[8 - 2 * (frame - 5)];
    image.StretchFrom(source, (kReadCardWidth - width) / 2, 0, width, kReadCardHeight, 0, 0, kReadCardWidth,
                      kReadCardHeight, SRCCOPY);
    POINT at = ReadCardPosition();
    m_pOwner->DrawDibOnScreen(&image, at.x, at.y, kReadCardWidth, kReadCardHeight, 0, 0);
}

void CCardDeck::ReaderDrawFace() {
    if (!m_pOwner || !m_pReadImages) return;
    POINT at = ReadCardPosition();
    m_pOwner->DrawDib(&m_pReadImages->face, at.x, at.y, kReadCardWidth, kReadCardHeight, 0, 0);
}

void CCardDeck::ReaderRevealBlock(int x, int row, int rows) {
    if (!m_pOwner || !m_pReadImages) return;
    POINT at = ReadCardPosition();
    // Copies a block 20 pixels wide from the same place in the finished card, so the blocks join
    // without seams and together make up the text.
    m_pOwner->DrawDib(&m_pReadImages->card, at.x + x, at.y + row, 20, rows, x, row);
}

void CCardDeck::ReaderDrawCard() {
    if (!m_pOwner || !m_pReadImages) return;
    POINT at = ReadCardPosition();
    m_pOwner->DrawDib(&m_pReadImages->card, at.x, at.y, kReadCardWidth, kReadCardHeight, 0, 0);
}

// Clearing the pointer lets the drawing methods above return early and makes a second call
// harmless. The destructor calls this once the reader has stopped.
void CCardDeck::ReaderReleaseCard() {
    delete m_pReadImages;
    m_pReadImages = nullptr;
}
