// The parts of the Microsoft C runtime and Win32 timing the game relies on:
// a per-thread rand() with the runtime's generator, Sleep, tick counts and time().
// Tests can switch the clocks to virtual time, in which Sleep advances the clock
// at once instead of waiting.
#pragma once

#include <ctime>

#include "platform/base/windef.h"

namespace crt {

constexpr int kRandMax = 32767;

// Per thread; every new thread starts as if seeded with 1.
int rand();
void srand(unsigned seed);

// Seconds since the epoch (virtual time counts on from the moment it was switched on).
time_t time(time_t* out);

// Virtual time for tests. While on, Sleep(ms) moves the shared clock on by ms and
// returns at once; GetTickCount and time follow the virtual clock.
void SetVirtualTime(bool on);
bool IsVirtualTime();
void AdvanceVirtualTime(ULONGLONG ms);

// The program-wide stop request. Shutdown raises it; every waiting primitive
// (host waits, reader and voice sleeps, blocking UI calls, sound waits) checks it
// and gives up, so no thread has to be killed. Tests clear it between cases.
void RequestStop();
bool IsStopRequested();
void ClearStopRequest();

}  // namespace crt

void Sleep(DWORD milliseconds);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
