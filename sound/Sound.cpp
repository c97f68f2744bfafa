#include "sound/Sound.h"

#include "util/FileUtil.h"

CSound::CSound() : m_nId(0), m_nPlayMode(0) { m_buffer.Clear(); }

CSound::~CSound() { m_buffer.Release(); }

BOOL CSound::Load(CWnd*, CString relativeName, int) {
    CString path = JoinPath(GetModuleDirectoryString(CString()), relativeName);
    m_buffer.Create(path);
    return TRUE;
}

BOOL CSound::Play(int mode, int*) {
    m_nPlayMode = mode;
    m_buffer.Play(mode != 0 && mode != 1);
    return TRUE;
}

BOOL CSound::Stop() { return m_buffer.StopAndRewind(); }

BOOL CSound::Pause() { return m_buffer.Stop(); }

BOOL CSound::Resume() { return m_buffer.Resume(); }

BOOL CSound::WaitWhilePlaying(int* keepWaiting) { return m_buffer.WaitUntilDone(keepWaiting); }

BOOL CSound::IsPlaying() { return m_buffer.IsPlaying(); }

void CSound::Close() {
    m_buffer.StopAndRewind();
    m_buffer.Release();
}

BOOL InitDirectSound(HWND window) { return CreateSoundDevice(window); }

void ReleaseDirectSound() { ReleaseSoundDevice(); }
