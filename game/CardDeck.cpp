/*
 * Keeps the deck as a permutation of the poem numbers 1 to 100, with a spare last entry of 0, and
 * looks after the result counters and the waits for the poem reader. Resetting restores the sorted
 * order, and shuffling swaps entries in place, so no poem is lost or doubled. The waits poll the
 * state the reader thread sets and pass the time between looks on the owner scene's clock.
 * Destruction stops that thread before the card images it draws from are freed.
 */
#include "game/CardDeck.h"

#include "game/PlayRecord.h"
#include "game/Scene.h"
#include "platform/crt/Crt.h"

CCardDeck::CCardDeck(CScene* owner, int sheetA, int sheetB, int sheetC, int width, int height)
    : m_pOwner(owner),
      m_nSheetA(sheetA),
      m_nSheetB(sheetB),
      m_nSheetC(sheetC),
      m_nCardWidth(width),
      m_nCardHeight(height),
      m_aDeck{},
      m_nPlayerCount(0),
      m_nOpponentCount(0),
      m_pReadImages(nullptr) {
    for (int i = 0; i < 100; ++i) m_aDeck[i] = i + 1;
}

CCardDeck::~CCardDeck() {
    // The reader uses this class's drawing: it ends before any of it goes.
    StopReader();
    ReaderReleaseCard();
}

void CCardDeck::ResetGame() {
    for (int i = 0; i < 100; ++i) m_aDeck[i] = i + 1;
    m_nPlayerCount = 0;
    m_nOpponentCount = 0;
}

void CCardDeck::ResetAndShuffle() {
    for (int i = 0; i < 100; ++i) m_aDeck[i] = i + 1;
    m_aDeck[100] = 0;
    // Swapping an entry with itself does no harm. The order depends only on the state of
    // crt::rand, so the same seed gives the same deck.
    for (int n = 0; n < 10000; ++n) {
        int a = crt::rand() % 100;
        int b = crt::rand() % 100;
        int t = m_aDeck[a];
        m_aDeck[a] = m_aDeck[b];
        m_aDeck[b] = t;
    }
}

void CCardDeck::ShuffleRange(int* array, int start, int count) {
    if (!array) return;
    // A count of zero or less means a hundred entries. The array's length is not known here: the
    // caller must make sure that start + count stays inside it.
    if (count <= 0) count = 100;
    for (int n = 0; n < 10000; ++n) {
        int a = start + crt::rand() % count;
        int b = start + crt::rand() % count;
        int t = array[a];
        array[a] = array[b];
        array[b] = t;
    }
}

int CCardDeck::IndexOf(int poem) const {
    for (int i = 0; i < 100; ++i)
        if (m_aDeck[i] == poem) return i;
    return -1;
}

void CCardDeck::CopyDeck(int* dst, int start, int count) const {
    if (!dst) return;
    if (count <= 0) count = 100;
    // Never past the deck's 101 entries, whatever the caller asks.
    for (int i = 0; i < count && start + i >= 0 && start + i < 101; ++i) dst[i] = m_aDeck[start + i];
}

// The width pads with zeros: 7 at width 3 gives ００７, and a width of 0 adds none. Digits and the
// minus sign become two-byte characters, which DrawCounters relies on when it cuts the text into
// pairs.
CString CCardDeck::FormatFullWidth(int value, int width) {
    CString digits;
    if (width > 0) {
        digits.Format("%0*d", width, value);
    } else {
        digits.Format("%d", value);
    }
    static const char* const kDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    CString out;
    for (int i = 0; i < digits.GetLength(); ++i) {
        char c = digits[i];
        if (c >= '0' && c <= '9') out += kDigits[c - '0'];
        else if (c == '-') out += "－";
        else out += c;
    }
    return out;
}

void CCardDeck::RecordPlayResult(int mode, BOOL skip, int ms) {
    if (skip) return;
    const char* name = PlayRecordValueName(mode);
    // A mode without a value name keeps no record.
    if (!name) return;
    CPlayRecord record{CString(name)};
    record.AddSample(ms);
}

// The order of the tests matters. A reading that ended between two looks is no longer pending, so
// IsDone is asked before IsPending, or it would count as aborted. The quit function may be empty.
CCardDeck::ReadingWait CCardDeck::WaitForReading(const std::function<bool()>& quit, int stepMs, int capMs) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (quit && quit()) return READING_QUIT;
        if (IsPlaying()) return READING_PLAYS;
        if (IsDone()) return READING_DONE;
        const int state = m_nReaderState;
        if (state != READER_STARTED && state != READER_RUNNING) return READING_NO_READER;
        if (!IsPending()) return READING_ABORTED;
        if (GetTickCount64() - start >= static_cast<ULONGLONG>(capMs)) return READING_SILENT;
        ReadingStep(stepMs);
    }
}

// The cap covers only the wait for the voice to start; once it plays, the length of the reading is
// not limited.
CCardDeck::ReadingWait CCardDeck::WaitForReadingEnd(const std::function<bool()>& quit, int stepMs, int capMs) {
    const ReadingWait started = WaitForReading(quit, stepMs, capMs);
    if (started != READING_PLAYS) return started;
    for (;;) {
        if (quit && quit()) return READING_QUIT;
        if (!IsPlaying() && !IsPending()) return READING_DONE;
        const int state = m_nReaderState;
        if (state != READER_STARTED && state != READER_RUNNING) return READING_NO_READER;
        ReadingStep(stepMs);
    }
}

void CCardDeck::ReadingStep(int stepMs) {
    if (m_pOwner)
        m_pOwner->Wait(static_cast<unsigned>(stepMs));
    else
        Sleep(static_cast<DWORD>(stepMs));
}
