// The parts of the Microsoft C runtime and Win32 timing the game relies on:
// a per-thread rand() with the runtime's generator, Sleep, tick counts and time().
// Tests can switch the clocks to virtual time, in which Sleep advances the clock
// at once instead of waiting.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <thread>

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
// Moves the clock on and wakes the threads whose sleep it ends.
void AdvanceVirtualTime(ULONGLONG ms);
// Names the calling thread as the clock's own (a scene's thread). From then on
// only its Sleep (and AdvanceVirtualTime) moves the clock: any other thread's
// Sleep waits until the clock reaches its deadline. The clock's thread moves it
// from deadline to deadline and lets each thread it wakes run until that thread
// sleeps again, so every thread sees the time it asked for. A thread that
// waits while the clock stands still for kClockStallMs of real time goes on, so
// a clock thread blocked on something else never leaves the others stuck.
void TakeVirtualClock();
// No thread owns the clock any more: every thread's Sleep moves it again.
void ReleaseVirtualClock();
// Starts a thread that takes part in virtual time: until it first sleeps, the
// clock's thread waits for it as for one it woke. Any thread otherwise.
std::thread StartThread(std::function<void()> body);
// Sleeps ms, ending early once done() holds; TRUE when it does. On the real
// clock done is looked at every 10 ms; a thread sleeping on an owned virtual
// clock sleeps once, looking at done whenever it is woken (it runs under the
// clock's lock: it may only read flags).
bool Doze(DWORD ms, const std::function<bool()>& done);
// How many threads sleep on the owned clock now.
int VirtualSleepers();
constexpr int kClockStallMs = 50;

// The program-wide stop request. Shutdown raises it; every waiting primitive
// (host waits, reader and voice sleeps, blocking UI calls, sound waits) checks it
// and gives up, so no thread has to be killed. Tests clear it between cases.
void RequestStop();
bool IsStopRequested();
void ClearStopRequest();
// Waits that block instead of looking at the request now and then are told of
// it: fn runs on the thread that raises the stop, each time it is raised, until
// the listener is removed (which waits for a call under way). fn must not add or
// remove listeners.
int AddStopListener(std::function<void()> fn);
void RemoveStopListener(int id);

// Heap blocks of kLargeBlockBytes and more come straight from the system and go
// back to it when freed, as the Windows heap's large blocks do. glibc's own rule
// raises that bound after each big free, and blocks under the new bound then stay
// in its arenas once freed. Called once at the program's start; FALSE where the
// allocator keeps its own rule (the sanitizers' allocators).
constexpr size_t kLargeBlockBytes = 256 * 1024;
bool ReturnLargeBlocksToSystem();

}  // namespace crt

void Sleep(DWORD milliseconds);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
