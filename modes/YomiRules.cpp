/*
 * Decides what is read next and when. Play picks a poem into m_nStartPoem and moves m_nPos past
 * it, StartDue reports it, and BeginStart turns it into a request and marks the reading as
 * running. Tick then either hands out a second request or ends the reading and sets the time of
 * the next automatic step, which TakeAutoDue passes on once. The buttons' methods mostly go
 * through EndReading, which drops the running reading but leaves m_nPos alone.
 */
#include "modes/YomiRules.h"

#include <cstring>


namespace yomi {

// Button 22 is entry 2, 30 seconds; a button outside the range, such as 28, gives the same 30.
int WaitSecondsOf(int waitButton) {
    static const int seconds[] = {10, 20, 30, 45, 60, 90, 120, 180};
    if (waitButton < kFirstWaitButton || waitButton > kLastWaitButton) waitButton = kDefaultWaitButton;
    return seconds[waitButton - kFirstWaitButton];
}

int NormalizeYomiMode(DWORD value) { return value == YOMI_COMPETITION ? YOMI_COMPETITION : YOMI_SIMPLE; }

// The value is unsigned, so a negative button from SetWaitButton turns into a huge number and gets
// the default.
int NormalizeWaitMode(DWORD value) {
    if (value < static_cast<DWORD>(kFirstWaitButton) || value > static_cast<DWORD>(kLastWaitButton))
        return kDefaultWaitButton;
    return static_cast<int>(value);
}

int NormalizeSecretMode(DWORD value) { return value != 0 ? 1 : 0; }

// With W = 30 the wait is 30 at position 1, 20 at 51 and 10 at 100, the division dropping
// fractions. Tick passes m_nPos, which Play has already moved on.
int AutoWaitSeconds(int waitSeconds, int position) {
    int remaining = 101 - position;
    return 10 + (waitSeconds - 10) * remaining / 100;
}

// Unlike Reset, this also brings back the mode, the wait button and the unshuffled order.
void CYomiReading::ResetAll() {
    m_nYomiMode = YOMI_SIMPLE;
    InitOrder();
    m_nPos = 0;
    m_nStartPoem = 0;
    m_nUpperNext = 0;
    m_nRepeatLower = 0;
    m_nPendingLower = 0;
    m_bReading = 0;
    m_bAfterOpening = 0;
    m_bAutoRead = 0;
    m_nWaitMode = kDefaultWaitButton;
    m_nWaitSeconds = WaitSecondsOf(kDefaultWaitButton);
    m_nNextAutoTime = 0;
    m_nAutoPause = 0;
    m_bAutoDue = 0;
}

void CYomiReading::InitOrder() {
    m_aReadOrder[0] = kOpeningPoem;
    for (int i = 1; i <= kLastPosition; ++i) m_aReadOrder[i] = i;
}

CYomiReading::PlayResult CYomiReading::Play(bool paused) {
    if (m_bReading) return PLAY_IGNORED;
    // Competition has one press more, at position 101, for the lower verse of the last poem.
    int last = m_nYomiMode == YOMI_COMPETITION ? kLastPosition + 1 : kLastPosition;
    if (m_nPos > last && !paused) return PLAY_NOTHING_LEFT;
    m_nNextAutoTime = 0;
    // Resuming chooses no poem and leaves m_nPos as it is.
    if (paused) {
        m_bReading = 1;
        return PLAY_RESUMED;
    }
    if (m_nPos <= kLastPosition) {
        m_nStartPoem = m_aReadOrder[m_nPos];
        ++m_nPos;
        return PLAY_CHOSEN;
    }
    // Competition, past the hundredth upper verse: its lower verse alone.
    m_nPos = kLastPosition + 2;
    // With m_nPos now at 102, a further press finds nothing left. No lower verse is pending if,
    // for example, SetMode cleared it.
    if (m_nPendingLower == 0) return PLAY_NOTHING_LEFT;
    m_nStartPoem = m_nPendingLower;
    return PLAY_CHOSEN;
}

int CYomiReading::StartDue(bool paused) const {
    if (paused || m_bReading) return 0;
    return m_nStartPoem;
}

// In competition each press reads the previous poem's lower verse and then the new upper one.
// After the opening, poem A gives {A, 0}; the press for poem B gives {0, A}, and Tick follows with
// {B, 0}, leaving B's lower verse pending.
Request CYomiReading::BeginStart() {
    int start = m_nStartPoem;
    Request request;
    // Lets the step after the opening poem come by itself even with automatic reading off.
    m_bAfterOpening = start == kOpeningPoem;
    if (m_nYomiMode == YOMI_SIMPLE) {
        request = {start, start};
    } else if (start == kOpeningPoem) {
        request = {kOpeningPoem, kOpeningPoem};
        // Tells Tick to have the opening's lower verse read once more.
        m_nRepeatLower = -1;
        m_nPendingLower = 0;
        m_nAutoPause = 2;
    } else if (m_nPendingLower != 0) {
        request = {0, m_nPendingLower};
        // The press after the hundredth upper verse reads its lower verse alone.
        m_nUpperNext = m_nPos > kLastPosition + 1 ? 0 : start;
        m_nPendingLower = 0;
    } else {
        request = {start, 0};
        m_nPendingLower = start;
        m_nRepeatLower = 0;
    }
    m_nStartPoem = 0;
    m_bReading = 1;
    return request;
}

CYomiReading::TickResult CYomiReading::Tick(bool done, long now, Request* next) {
    TickResult result = TICK_NONE;
    if (m_bReading && done) {
        if (m_nYomiMode == YOMI_COMPETITION && m_nRepeatLower == -1) {
            *next = {0, kOpeningLowerAgain};
            m_nRepeatLower = 0;
            // Replaces the 2 from BeginStart, so the next step comes one second after the repeated
            // verse.
            m_nAutoPause = 1;
            return TICK_CONTINUE;
        }
        if (m_nYomiMode == YOMI_COMPETITION && m_nUpperNext != 0) {
            *next = {m_nUpperNext, 0};
            m_nPendingLower = m_nUpperNext;
            m_nUpperNext = 0;
            return TICK_CONTINUE;
        }
        m_bReading = 0;
        result = TICK_OVER;
        if (m_bAutoRead || m_bAfterOpening) {
            if (m_nAutoPause != 0) {
                m_nNextAutoTime = now + m_nAutoPause;
                m_nAutoPause = 0;
            } else {
                m_nNextAutoTime = now + AutoWaitSeconds(m_nWaitSeconds, m_nPos);
            }
        }
    }
    if (m_nNextAutoTime != 0) {
        if (m_bAutoRead || m_bAfterOpening) {
            if (now >= m_nNextAutoTime) {
                m_bAutoDue = 1;
                m_nNextAutoTime = 0;
            }
        } else {
            // Automatic reading was switched off after the step was planned, so the step is
            // dropped.
            m_nNextAutoTime = 0;
        }
    }
    return result;
}

bool CYomiReading::TakeAutoDue() {
    if (!m_bAutoDue) return false;
    m_bAutoDue = 0;
    // Asks again, as automatic reading may have been switched off since the tick.
    return m_bAutoRead || m_bAfterOpening;
}

void CYomiReading::EndReading() {
    m_bReading = 0;
    m_nStartPoem = 0;
    m_nUpperNext = 0;
    m_nNextAutoTime = 0;
}

// Keeps m_nUpperNext, which EndReading would clear, so a resumed competition reading still gets
// its second request.
void CYomiReading::Pause() {
    m_bReading = 0;
    m_nNextAutoTime = 0;
}

void CYomiReading::Stop() { EndReading(); }

void CYomiReading::Prev() {
    // Saved before EndReading clears it. While position 5 is read m_nPos is 6, and going back
    // gives 4; with no reading running, 6 becomes 5, the one just heard.
    bool wasReading = m_bReading;
    EndReading();
    if (wasReading && m_nPos > 1)
        m_nPos -= 2;
    else if (m_nPos > 0)
        --m_nPos;
}

void CYomiReading::Next() {
    // During a reading the position already points past it: the rest is skipped.
    if (!m_bReading && m_nPos < kLastPosition) ++m_nPos;
    EndReading();
}

void CYomiReading::ChooseLine(int line) {
    EndReading();
    m_bAutoRead = 0;
    m_nPos = line;
}

bool CYomiReading::SetMode(int mode) {
    if (mode == m_nYomiMode) return false;
    EndReading();
    m_bAutoRead = 0;
    m_nYomiMode = mode;
    m_nRepeatLower = 0;
    // A lower verse left from competition must not be read after the switch; m_nPos stays.
    m_nPendingLower = 0;
    return true;
}

void CYomiReading::Reset() {
    EndReading();
    m_bAutoRead = 0;
    m_nAutoPause = 0;
    m_nPos = 0;
}

// At position 0 the caller has to start the opening poem itself. Elsewhere the planned time is set
// after EndReading, which would otherwise wipe it.
bool CYomiReading::ToggleAuto() {
    if (!m_bAutoRead) {
        EndReading();
        m_bAutoRead = 1;
        m_nAutoPause = 0;
        if (m_nPos == 0) return true;
        // Due at the next tick.
        m_nNextAutoTime = 1;
        return false;
    }
    m_bAutoRead = 0;
    m_nAutoPause = 0;
    EndReading();
    return false;
}

void CYomiReading::SetWaitButton(int button) {
    m_nWaitMode = NormalizeWaitMode(static_cast<DWORD>(button));
    m_nWaitSeconds = WaitSecondsOf(m_nWaitMode);
}

}  // namespace yomi
