// One sound file, named relative to the program folder, loaded whole into its
// own buffer: played once or looped, paused, resumed, stopped, waited on.
#pragma once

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
    // mode 0 or 1 plays once, anything else loops; always TRUE. keepWaiting is not used.
    BOOL Play(int mode, int* keepWaiting);
    BOOL Stop();
    BOOL Pause();
    BOOL Resume();
    BOOL WaitWhilePlaying(int* keepWaiting);
    BOOL IsPlaying();
    void Close();

    CSoundBuffer m_buffer;
    int m_nId;
    int m_nPlayMode;
};

BOOL InitDirectSound(HWND window);
void ReleaseDirectSound();
