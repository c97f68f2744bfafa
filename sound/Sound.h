// One sound file, named relative to the program folder, loaded whole into its
// own buffer: played once or looped, paused, resumed, stopped, waited on.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/base/windef.h"
#include "platform/text/CString.h"
#include "sound/SoundBuffer.h"

class CWnd;

class CSound {
public:
    CSound();
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Always TRUE; a sound that did not load is silent. owner and flag are not used.
    BOOL Load(CWnd* owner, CString relativeName, int flag);
    // Load on a worker thread: the call returns at once. Play and Stop before the
    // load has ended are left for its end (the sound then plays whole); every other
    // call (and the destruction) first waits for the load to end, or makes it here
    // when no worker has taken it up yet. A stop request ends loads that are under
    // way, or not begun, with a silent sound.
    BOOL LoadInBackground(CWnd* owner, CString relativeName, int flag);
    // mode 0 or 1 plays once, anything else loops; always TRUE. keepWaiting is not used.
    BOOL Play(int mode, int* keepWaiting);
    BOOL Stop();
    BOOL Pause();
    BOOL Resume();
    BOOL WaitWhilePlaying(int* keepWaiting);
    BOOL IsPlaying();
    void Close();

    CSoundBuffer m_buffer;  // touched only after Settle() while a background load may run
    int m_nId;
    int m_nPlayMode;

    // Waits for a background load of this sound to end (or makes it here).
    void Settle();

private:
    // Leaves a play (or its cancelling) to the end of a load still under way.
    bool Defer(bool play, BOOL loop);
    std::shared_ptr<struct SoundLoad> m_load;
    std::atomic<bool> m_settled{true};
    std::mutex m_settleLock;
};

BOOL InitDirectSound(HWND window);
// The same without holding the caller up: loads and plays wait for the device.
void OpenDirectSoundInBackground(HWND window);
void ReleaseDirectSound();
