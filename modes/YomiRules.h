// The reading state of 和歌の詠み上げ without the screen or the reader: which
// reading comes next, what each button does to the position, when the
// automatic step is due, and the settings as the registry holds them. The
// scene owns one of these on its game thread and makes the requests it
// returns; nothing else changes it, so no two threads can start one reading
// twice.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

namespace yomi {

enum YomiMode { YOMI_SIMPLE = 0, YOMI_COMPETITION = 1 };
// The opening poem in the reading order and in requests.
constexpr int kOpeningPoem = -1;
// The opening poem's lower verse read a second time.
constexpr int kOpeningLowerAgain = -2;
constexpr int kLastPosition = 100;

// Wait buttons 20..27 and their seconds.
constexpr int kFirstWaitButton = 20;
constexpr int kLastWaitButton = 27;
constexpr int kDefaultWaitButton = 22;
int WaitSecondsOf(int waitButton);

// Registry values as read: anything but 1 is the simple reading, a wait
// button outside 20..27 is the 30-second one, any non-zero secret mode is on.
int NormalizeYomiMode(DWORD value);
int NormalizeWaitMode(DWORD value);
int NormalizeSecretMode(DWORD value);

// Seconds before the next automatic step: W at the start, shrinking to about
// ten near the end; remaining = 101 - position.
int AutoWaitSeconds(int waitSeconds, int position);

struct Request {
    int upper = 0;
    int lower = 0;
    bool operator==(const Request& o) const { return upper == o.upper && lower == o.lower; }
};

class CYomiReading {
public:
    CYomiReading() { ResetAll(); }

    // Every member back to zero, the order to 1..100 unshuffled.
    void ResetAll();
    // -1 at position 0, then 1..100 (the caller shuffles positions 1..100).
    void InitOrder();

    // PLAY or the automatic step.
    enum PlayResult {
        PLAY_IGNORED,      // a reading is in progress
        PLAY_NOTHING_LEFT, // past the end
        PLAY_RESUMED,      // the paused reader goes on
        PLAY_CHOSEN,       // the next reading is chosen (StartDue)
    };
    PlayResult Play(bool paused);

    // The reading to start now, 0 when none is due: only while no reading runs
    // and the reader is not paused.
    int StartDue(bool paused) const;
    // Starts the due reading: the request to make. The reading counts as
    // running from here on, so nothing starts another on top of it.
    Request BeginStart();

    // One tick of the reading driver. done: the reader finished its request.
    enum TickResult {
        TICK_NONE,
        TICK_CONTINUE,  // *next is the second request of the same press
        TICK_OVER,      // the reading is over
    };
    TickResult Tick(bool done, long now, Request* next);
    // The automatic step, once, when it is due.
    bool TakeAutoDue();

    // Buttons. Each returns what the screen needs to know.
    void Pause();
    void Stop();
    void Prev();
    void Next();
    // A line of the list chosen: reading and automatic reading end there.
    void ChooseLine(int line);
    // The mode buttons: false when that mode is already chosen.
    bool SetMode(int mode);
    void Reset();
    // 自動詠上 toggled: true when it is now on and PLAY is to follow at once.
    bool ToggleAuto();
    void SetWaitButton(int button);

    // State, read by the scene for drawing and by tests.
    int m_nYomiMode;
    int m_aReadOrder[101];
    int m_nPos;
    int m_nStartPoem;
    // Competition reading: the poem whose upper verse follows the lower verse
    // being read, 0 none.
    int m_nUpperNext;
    int m_nRepeatLower;
    int m_nPendingLower;
    int m_bReading;
    int m_bAfterOpening;
    int m_bAutoRead;
    int m_nWaitMode;
    int m_nWaitSeconds;
    long m_nNextAutoTime;
    int m_nAutoPause;
    int m_bAutoDue;

private:
    // What every abort of the reading clears.
    void EndReading();
};

}  // namespace yomi
