// CPoemReader: the poem reader that every card deck carries. A thread of its own
// takes reading requests from the scene, reveals the verse on a reading card
// column by column while the recorded voice plays, and reports through flags.
// What it draws and how it loads a voice is the deriving class's (the card deck).
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/base/windef.h"
#include "platform/text/CString.h"
#include "sound/Sound.h"

// The running reader's handle (its reader object), NULL when none runs.
extern std::atomic<HANDLE> g_hReaderThread;
// Tick count at the end of the last lower verse read.
extern std::atomic<DWORD> g_dwLastLowerEnd;
// The verse-reveal option as sampled at the last request with an upper verse.
extern std::atomic<int> g_bReadGraphic;

// The turning reading card's widths: the back squeezes through the odd entries,
// the face widens back through the even ones.
extern const int ReadCardWidths[10];

class CPoemReader {
public:
    enum { READER_STOPPED = 0, READER_STARTED = 1, READER_RUNNING = 2, READER_STOPPING = 3 };
    static constexpr int kReadCardWidth = 150;
    static constexpr int kReadCardHeight = 212;

    CPoemReader();
    // A deriving class stops the reader in its own destructor, before its hooks go.
    virtual ~CPoemReader();
    CPoemReader(const CPoemReader&) = delete;
    CPoemReader& operator=(const CPoemReader&) = delete;

    void StartReader();
    // Ends the reader and joins it; at once when none runs.
    void StopReader();
    void SetCardPosition(int x, int y, COLORREF fill, BOOL noTurn);
    void SetIntervals(int gapMs, int lowerDelayMs);
    // upper: 1..100, -1 the opening poem, 0 none; lower: 1..100, -1 the opening
    // poem, -2 its lower verse read again, 0 none.
    void RequestReading(int upper, int lower);
    void AbortReading(BOOL wait);
    void Pause() { m_bPause = 1; }
    void Resume() { m_bPause = 0; }
    BOOL IsPending() const { return m_bPending; }
    BOOL IsPlaying() const { return m_bPlaying; }
    BOOL IsDone() const { return m_bDone; }
    BOOL IsPaused() const { return m_bPause; }
    // Waits ms in slices of at most 10 ms, handling the UI thread's messages when
    // called there; FALSE at once when the program stop is requested.
    static BOOL PumpWait(unsigned ms);

    static CString UpperVoiceName(int poem);
    static CString LowerVoiceName(int poem);

    // The request block. The request pair travels as one record under its lock;
    // the flags are single words shared by the threads.
    POINT m_ptReadCard;
    std::atomic<COLORREF> m_crReadFill;
    std::atomic<int> m_bNoTurn;
    std::atomic<int> m_nReaderState;
    int m_nUpperRequest;
    int m_nLowerRequest;
    std::atomic<int> m_nRandomCard;
    std::atomic<int> m_nGapMs;
    std::atomic<int> m_nLowerDelayMs;
    std::atomic<int> m_bAbort;
    std::atomic<int> m_bPause;
    std::atomic<int> m_bPending;
    std::atomic<int> m_bPlaying;
    std::atomic<int> m_bDone;
    // The voice of the request being read; loaded and closed per request.
    CSound m_voice;

protected:
    // The host's voice and reveal options.
    virtual BOOL ReaderSpeaks() = 0;
    virtual BOOL ReaderGraphic() = 0;
    virtual void ReaderLoadVoice(CSound* voice, const CString& name) = 0;
    // Builds the reading card of a verse and the face the reveal starts from
    // (poem -1 for the opening poem).
    virtual void ReaderPrepareCard(int poem, BOOL lower) = 0;
    // Frame 0..9 of the card turn at the card position, on the view only.
    virtual void ReaderShowTurnFrame(int frame) = 0;
    virtual void ReaderDrawFace() = 0;
    // The card's block 20 wide and rows high at (x, row) of the card.
    virtual void ReaderRevealBlock(int x, int row, int rows) = 0;
    virtual void ReaderDrawCard() = 0;
    virtual void ReaderReleaseCard() = 0;

    POINT ReadCardPosition();

private:
    static void ReaderThreadProc(CPoemReader* reader);
    void ReadPoem(int upper, int lower);
    bool ReaderStopping() const;
    // Each returns false when the reading is to end.
    bool ReaderSleep(int ms);
    bool HoldWhilePaused(CSound* voice);
    bool RevealColumns(const int* columns, int count, int stepMs, CSound* voice);
    bool WaitWhileVoicePlays(CSound* voice);
    void EndAborted(CSound* voice);

    std::mutex m_csRequest;  // the request pair and the card position
    std::mutex m_csReader;   // start and stop of the thread
    std::thread m_readerThread;
};
