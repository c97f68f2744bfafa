// CCardDeck: the second base of every mode scene. The deck of the hundred poem
// numbers and the two score counters, card drawing from the shared sheets, the
// card animations and the take popup, and the poem reader: a thread of the
// deck's own that reads poems aloud while it reveals the verse on a reading card.
#pragma once

#include <functional>

#include "game/GameIds.h"
#include "game/PoemReader.h"
#include "platform/base/windef.h"
#include "platform/text/CString.h"

class CGameHost;
class CScene;
class CDib;
struct ReadingCardImages;

class CCardDeck : public CPoemReader {
public:
    // The group of card regions.
    static constexpr int kCardGroup = GROUP_CARDS;

    CCardDeck(CScene* owner, int sheetA, int sheetB, int sheetC, int width, int height);
    virtual ~CCardDeck();
    CCardDeck(const CCardDeck&) = delete;
    CCardDeck& operator=(const CCardDeck&) = delete;

    // Deck and counters.
    virtual void ResetGame();
    void ResetAndShuffle();
    static void ShuffleRange(int* array, int start, int count);
    int IndexOf(int poem) const;
    void CopyDeck(int* dst, int start, int count) const;
    void DrawCounters();
    static CString FormatFullWidth(int value, int width);

    // Drawing through the owner scene.
    void DrawCard(int poem, int x, int y, int w, int h);
    void DrawFieldCard(int poem, int x, int y, BOOL turned);
    void DrawFieldCardRotated(int poem, int x, int y, BOOL turned, int angle, RECT* out);
    void DrawFieldCardTinted(BOOL tinted, int poem, int x, int y, BOOL turned);
    void DrawFieldCardWithRegion(int poem, int x, int y, BOOL turned);
    void RemoveCardRegion(int poem);
    void DrawCardBack(int x, int y);
    void DrawImage(CDib* image, int x, int y);
    void DrawImageWithRegion(CDib* image, int x, int y, int code);
    void FlipCard(int poem, int x, int y);
    void FanCards(const int* poems, int count, int x, int y, int width);
    // The distance between fanned cards.
    static int FanStep(int count, int width, int cardWidth);
    void ShowCardPopup(int poem, CString text, int imageId, int markerType, int timeoutMs, BOOL wrong);

    // The ranking board at the end of a card game; the index the result was
    // stored at, -1 when none.
    int ShowRanking(BOOL won, int playerCount, int opponentCount, int gameId);

    // How a wait for the reader ended.
    enum ReadingWait {
        READING_PLAYS,      // the requested reading's voice plays
        READING_DONE,       // it was read to its end between two looks
        READING_ABORTED,    // neither pending nor playing: aborted before its voice
        READING_NO_READER,  // the reader is not running
        READING_QUIT,       // the mode's quit flag was raised
        READING_SILENT,     // nothing within the cap: the reading counts as silent
    };
    static constexpr int kReadingWaitCapMs = 10000;
    // The modes' wait for a requested reading to start playing: steps of stepMs
    // on the scene's clock (a program stop unwinds it as every wait does), until
    // one of the ends above.
    ReadingWait WaitForReading(const std::function<bool()>& quit, int stepMs = 50,
                               int capMs = kReadingWaitCapMs);
    // The same wait, then on while the voice plays: to the end of the reading
    // (READING_DONE), or one of the other ends.
    ReadingWait WaitForReadingEnd(const std::function<bool()>& quit, int stepMs = 50,
                                  int capMs = kReadingWaitCapMs);

    BOOL IsHaraiOn();
    void RecordPlayResult(int mode, BOOL skip, int ms);

    // The 24-bit reading card of a poem (1..100), or of the opening poem (-1) on
    // the picture of the random card.
    void DrawReadingCard(int poem, CDib* card);

    CScene* m_pOwner;
    int m_nSheetA, m_nSheetB, m_nSheetC;
    int m_nCardWidth, m_nCardHeight;
    int m_aDeck[101];
    int m_nPlayerCount, m_nOpponentCount;

protected:
    BOOL ReaderSpeaks() override;
    BOOL ReaderGraphic() override;
    void ReaderLoadVoice(CSound* voice, const CString& name) override;
    void ReaderPrepareCard(int poem, BOOL lower) override;
    void ReaderShowTurnFrame(int frame) override;
    void ReaderDrawFace() override;
    void ReaderRevealBlock(int x, int row, int rows) override;
    void ReaderDrawCard() override;
    void ReaderReleaseCard() override;

private:
    CGameHost* Host() const;
    CDib* Sheet(int id) const;
    // One step of the waits for the reader, on the scene's clock.
    void ReadingStep(int stepMs);

    ReadingCardImages* m_pReadImages;
};
