// The poem reader: the reader thread of a card deck and the scene's side of it.
#include <ctime>

#include "game/PoemReader.h"
#include "platform/crt/Crt.h"
#include "platform/ui/Messages.h"
#include "sound/Sound.h"

std::atomic<HANDLE> g_hReaderThread{nullptr};
// Shared by all readers, so the gap before an upper verse also counts from a lower verse that
// another deck's reader finished.
std::atomic<DWORD> g_dwLastLowerEnd{0};
// Refreshed only when an upper verse starts; a reading of a lower verse alone uses the value left
// from before.
std::atomic<int> g_bReadGraphic{1};

const int ReadCardWidths[10] = {150, 146, 140, 128, 114, 96, 74, 50, 26, 2};

namespace {

const int kUpperColumns[3] = {92, 72, 52};
const int kLowerColumns[2] = {32, 12};
// The doze between polls does not look for requests, so a new one can wait about this long before
// the reader takes it.
const int kPollMs = 300;
const int kUpperStepMs = 25;
const int kLowerStepMs = 45;
const int kTurnFrameMs = 40;

}  // namespace

// Poem 7 gives "Uta\0071.mp3": three digits for the poem, then 1 for the upper verse. Negative
// numbers share the file of poem 0.
CString CPoemReader::UpperVoiceName(int poem) {
    CString name;
    name.Format("Uta\\%03d1.mp3", poem < 0 ? 0 : poem);
    return name;
}

// Poem 7 gives "Uta\0072.mp3". The values -1 and -2 have files of their own instead of a formatted
// name.
CString CPoemReader::LowerVoiceName(int poem) {
    if (poem == -1) return CString("Uta\\0002.mp3");
    if (poem == -2) return CString("Uta\\0003.mp3");
    CString name;
    name.Format("Uta\\%03d2.mp3", poem);
    return name;
}

// ---- the scene's side ------------------------------------------------------

CPoemReader::CPoemReader()
    : m_ptReadCard{814, 208},
      m_crReadFill(0),
      m_bNoTurn(0),
      m_nReaderState(READER_STOPPED),
      m_nUpperRequest(0),
      m_nLowerRequest(0),
      m_nRandomCard(1),
      m_nGapMs(0),
      m_nLowerDelayMs(0),
      m_bAbort(0),
      m_bPause(0),
      m_bPending(0),
      m_bPlaying(0),
      m_bDone(0) {}

CPoemReader::~CPoemReader() { StopReader(); }

void CPoemReader::StartReader() {
    // One reader per deck: a reader still running is ended first.
    StopReader();
    // Taken only after StopReader has returned, because StopReader locks the same non-recursive
    // mutex.
    std::lock_guard<std::mutex> guard(m_csReader);
    {
        std::lock_guard<std::mutex> request(m_csRequest);
        m_nUpperRequest = 0;
        m_nLowerRequest = 0;
        m_ptReadCard = {814, 208};
    }
    m_nGapMs = 0;
    m_nLowerDelayMs = 0;
    m_bAbort = 0;
    m_bPause = 0;
    m_bPending = 0;
    m_bPlaying = 0;
    m_bDone = 0;
    m_crReadFill = 0;
    m_bNoTurn = 0;
    // Only a state of STARTED moves on to RUNNING. If StopReader got in first, STOPPING stays and
    // the loop below is never entered.
    m_nReaderState = READER_STARTED;
    try {
        // Under virtual time the scene's clock waits for the reader's turns.
        m_readerThread = crt::StartThread([this] { ReaderThreadProc(this); });
    } catch (...) {
        // With the state back at STOPPED, AbortReading does not wait for a thread that was never
        // created.
        m_nReaderState = READER_STOPPED;
        return;
    }
    g_hReaderThread = static_cast<HANDLE>(this);
}

void CPoemReader::StopReader() {
    std::lock_guard<std::mutex> guard(m_csReader);
    if (m_readerThread.joinable()) {
        // The flag ends the current reading and the state ends the thread's loop. The flag alone
        // would not do, since the reader clears it after each round.
        m_bAbort = 1;
        m_nReaderState = READER_STOPPING;
        // Every wait of the reader looks at the state, so the join is short; it
        // is never given up, so no reader outlives its deck.
        if (m_readerThread.get_id() == std::this_thread::get_id()) {
            m_readerThread.detach();
        } else {
            m_readerThread.join();
        }
    }
    m_nReaderState = READER_STOPPED;
    HANDLE mine = static_cast<HANDLE>(this);
    // Cleared only if it still names this reader; another deck's reader may have registered itself
    // since.
    g_hReaderThread.compare_exchange_strong(mine, nullptr);
}

void CPoemReader::SetCardPosition(int x, int y, COLORREF fill, BOOL noTurn) {
    {
        std::lock_guard<std::mutex> request(m_csRequest);
        m_ptReadCard = {x, y};
    }
    m_crReadFill = fill;
    m_bNoTurn = noTurn ? 1 : 0;
}

void CPoemReader::SetIntervals(int gapMs, int lowerDelayMs) {
    m_nGapMs = gapMs;
    m_nLowerDelayMs = lowerDelayMs;
}

// Zero means no verse, and negative numbers are special readings. A request made during a reading
// waits for its end, and a later one overwrites it.
void CPoemReader::RequestReading(int upper, int lower) {
    // Both verses are handed over together: the reader takes the pair whole.
    std::lock_guard<std::mutex> request(m_csRequest);
    m_bPause = 0;
    m_bPlaying = 0;
    m_bDone = 0;
    m_bPending = 1;
    m_nLowerRequest = lower;
    m_nUpperRequest = upper;
}

// Ends the current reading but keeps the reader alive for the next request. With wait set, it
// returns once the reader has cleared the flag, which an idle reader does only after its current
// doze.
void CPoemReader::AbortReading(BOOL wait) {
    {
        // A request the reader has not taken yet goes with the abort: taken
        // before, the flag ends its reading; after, there is nothing to take.
        std::lock_guard<std::mutex> request(m_csRequest);
        m_nUpperRequest = 0;
        m_nLowerRequest = 0;
        m_bAbort = 1;
    }
    if (wait) {
        // Only a running reader clears the flag; without one there is nothing to
        // wait for.
        while (m_bAbort) {
            int state = m_nReaderState;
            if (state != READER_STARTED && state != READER_RUNNING) break;
            if (!PumpWait(50)) break;
        }
    }
    m_bPause = 0;
    m_bPending = 0;
    m_bPlaying = 0;
    m_bDone = 0;
}

// Sleeps in slices of at most 10 ms, so 25 ms becomes 10, 10 and 5, and handles messages between
// them. Returns FALSE as soon as a stop of the program is requested.
BOOL CPoemReader::PumpWait(unsigned ms) {
    while (ms > 0) {
        unsigned slice = ms < 10 ? ms : 10;
        Sleep(slice);
        ms -= slice;
        if (crt::IsStopRequested()) return FALSE;
        // The UI thread keeps handling its messages meanwhile.
        if (ui::IsUiThread()) ui::ProcessEventsUntil([] { return false; }, 0);
    }
    return TRUE;
}

POINT CPoemReader::ReadCardPosition() {
    std::lock_guard<std::mutex> request(m_csRequest);
    return m_ptReadCard;
}

// ---- the reader thread -----------------------------------------------------

void CPoemReader::ReaderThreadProc(CPoemReader* reader) {
    crt::srand(static_cast<unsigned>(crt::time(nullptr)));
    int started = READER_STARTED;
    reader->m_nReaderState.compare_exchange_strong(started, READER_RUNNING);
    try {
        while (reader->m_nReaderState == READER_RUNNING && !crt::IsStopRequested()) {
            crt::rand();
            int upper = 0, lower = 0;
            {
                // Reading and clearing the pair under one lock takes each request once.
                // AbortReading empties the requests under the same lock, so a request found here
                // is newer than any abort flag still set, and the flag can be dropped.
                std::lock_guard<std::mutex> request(reader->m_csRequest);
                if (reader->m_nUpperRequest != 0 || reader->m_nLowerRequest != 0) {
                    upper = reader->m_nUpperRequest;
                    lower = reader->m_nLowerRequest;
                    reader->m_nUpperRequest = 0;
                    reader->m_nLowerRequest = 0;
                    reader->m_bPause = 0;
                    reader->m_bAbort = 0;
                }
            }
            // Runs outside the lock, so the scene can place a request or abort while the verses
            // are read.
            if (upper != 0 || lower != 0) reader->ReadPoem(upper, lower);
            // Cleared even when nothing was read; this is what releases a waiting AbortReading.
            reader->m_bAbort = 0;
            crt::Doze(kPollMs, [reader] { return reader->m_nReaderState != READER_RUNNING || crt::IsStopRequested(); });
        }
    } catch (...) {
        // A failed reading ends the reader; the scene sees it stopped.
    }
    reader->m_nReaderState = READER_STOPPED;
    HANDLE mine = static_cast<HANDLE>(reader);
    g_hReaderThread.compare_exchange_strong(mine, nullptr);
}

bool CPoemReader::ReaderStopping() const {
    return m_bAbort || m_nReaderState == READER_STOPPING || crt::IsStopRequested();
}

bool CPoemReader::ReaderSleep(int ms) {
    // Against the clock, so that the slices' overshoot does not add up.
    const DWORD start = GetTickCount();
    const DWORD total = ms > 0 ? static_cast<DWORD>(ms) : 0;
    for (;;) {
        if (ReaderStopping()) return false;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= total) return true;
        // Ends early once the reading is to stop (within 10 ms on the real clock).
        crt::Doze(total - elapsed, [this] { return ReaderStopping(); });
    }
}

// Returns false when the reading is to stop. Only a voice that was playing is paused and later
// resumed; after a stop during the pause it stays paused, and the caller's EndAborted stops it.
bool CPoemReader::HoldWhilePaused(CSound* voice) {
    if (!m_bPause) return !ReaderStopping();
    bool wasPlaying = voice && voice->IsPlaying();
    if (wasPlaying) voice->Pause();
    while (m_bPause) {
        if (ReaderStopping()) return false;
        Sleep(50);
    }
    if (wasPlaying) voice->Resume();
    return !ReaderStopping();
}

// Uncovers the columns one after another, four rows per step. Each step checks for a pause first,
// so picture and voice halt together.
bool CPoemReader::RevealColumns(const int* columns, int count, int stepMs, CSound* voice) {
    for (int c = 0; c < count; ++c) {
        for (int row = 0; row < kReadCardHeight; row += 4) {
            if (!HoldWhilePaused(voice)) return false;
            // With graphics off only the drawing is skipped; the steps still take their time.
            if (g_bReadGraphic) ReaderRevealBlock(columns[c], row, 4);
            if (!ReaderSleep(stepMs)) return false;
        }
    }
    return true;
}

bool CPoemReader::WaitWhileVoicePlays(CSound* voice) {
    for (;;) {
        // Comes before the IsPlaying test, so a paused voice has been resumed by then and the
        // pause is not taken for its end.
        if (!HoldWhilePaused(voice)) return false;
        if (!voice->IsPlaying()) return true;
        Sleep(10);
    }
}

// Leaves m_bDone alone, so an aborted reading does not report itself as finished.
void CPoemReader::EndAborted(CSound* voice) {
    if (g_bReadGraphic) ReaderDrawCard();
    ReaderReleaseCard();
    voice->Stop();
    voice->Close();
}

// Reads the upper verse, the lower one, or both in turn with the same voice object. Each step that
// waits can end the reading through EndAborted.
void CPoemReader::ReadPoem(int upper, int lower) {
    CSound& voice = m_voice;
    try {
        if (upper != 0) {
            g_bReadGraphic = ReaderGraphic() ? 1 : 0;
            m_nRandomCard = crt::rand() % 100 + 1;
            ReaderPrepareCard(upper, FALSE);
            if (ReaderStopping()) return EndAborted(&voice);
            if (!m_bNoTurn) {
                for (int frame = 0; frame < 10; ++frame) {
                    if (!HoldWhilePaused(nullptr)) return EndAborted(&voice);
                    if (g_bReadGraphic) ReaderShowTurnFrame(frame);
                    if (!ReaderSleep(kTurnFrameMs)) return EndAborted(&voice);
                }
            }
            if (g_bReadGraphic) ReaderDrawFace();
            if (ReaderStopping()) return EndAborted(&voice);
            ReaderLoadVoice(&voice, UpperVoiceName(upper));
            // Set before m_bPending is cleared, so the scene never finds both flags down while a
            // reading is under way.
            m_bPlaying = 1;
            m_bPending = 0;
            if (upper < 0) {
                if (!ReaderSleep(3000)) return EndAborted(&voice);
            } else if (m_nGapMs != 0) {
                DWORD gap = static_cast<DWORD>(m_nGapMs.load());
                // The gap runs from the end of the last lower verse, so time spent turning the
                // card counts towards it. With a gap of 5000 ms and 3200 already gone, 1800
                // remain.
                while (GetTickCount() - g_dwLastLowerEnd.load() < gap)
                    if (!ReaderSleep(10)) return EndAborted(&voice);
            }
            if (ReaderSpeaks()) voice.Play(1, nullptr);
            if (!RevealColumns(kUpperColumns, 3, kUpperStepMs, &voice)) return EndAborted(&voice);
            if (!WaitWhileVoicePlays(&voice)) return EndAborted(&voice);
            voice.Stop();
            if (lower == 0) {
                m_bDone = 1;
                m_bPlaying = 0;
                voice.Close();
                ReaderReleaseCard();
                return;
            }
            voice.Close();
        }

        // Lower is not zero here, so -1 stands for every negative request; the voice name below
        // still tells -1 from -2.
        ReaderPrepareCard(lower > 0 ? lower : -1, TRUE);
        if (ReaderStopping()) return EndAborted(&voice);
        ReaderLoadVoice(&voice, LowerVoiceName(lower));
        if (g_bReadGraphic) ReaderDrawFace();
        m_bPlaying = 1;
        m_bPending = 0;
        // The extra second applies only to a negative lower verse that follows an upper one.
        if (lower < 0 && upper != 0 && !ReaderSleep(1000)) return EndAborted(&voice);
        if (m_nLowerDelayMs != 0 && !ReaderSleep(m_nLowerDelayMs)) return EndAborted(&voice);
        if (ReaderSpeaks()) voice.Play(1, nullptr);
        if (!RevealColumns(kLowerColumns, 2, kLowerStepMs, &voice)) return EndAborted(&voice);
        if (!WaitWhileVoicePlays(&voice)) return EndAborted(&voice);
        // Reached only when the verse ran to its end; an aborted one leaves the earlier time in
        // place.
        g_dwLastLowerEnd = GetTickCount();
        voice.Stop();
        voice.Close();
        ReaderReleaseCard();
        m_bDone = 1;
        m_bPlaying = 0;
    } catch (...) {
        // The voice never outlives the reading, whatever ended it.
        voice.Stop();
        voice.Close();
        ReaderReleaseCard();
        // ReaderThreadProc catches this and ends the thread, so further readings need another
        // StartReader.
        throw;
    }
}
