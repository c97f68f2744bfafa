// The process's sound device and the sound buffer record: one whole sound file,
// decoded to PCM in memory and copied into one secondary buffer of its size.
#pragma once

#include <atomic>

#include "platform/audio/DirectSound.h"
#include "platform/base/windef.h"
#include "platform/wave/WaveFormat.h"

// NULL while there is no device; every buffer operation checks it first.
extern std::atomic<IDirectSound*> g_pDirectSound;

// Opens the device here (after any open under way has ended); FALSE when there
// is none or one is open already.
BOOL CreateSoundDevice(HWND window);
// The open on a thread of its own, so that the caller goes on meanwhile; every
// buffer's creation and the release wait for it to end.
void OpenSoundDeviceInBackground(HWND window);
void WaitForSoundDevice();
void ReleaseSoundDevice();

// A plain record, all zero when empty. The format and data point into the two
// blocks, which the record owns (new[]). Once Create has filled the device's
// buffer from it the data block goes (nothing reads it back; the buffer and
// OpenAL hold the sound): m_pData is NULL then and m_dwDataBytes stays.
struct CSoundBuffer {
    IDirectSoundBuffer* m_pBuffer = nullptr;
    WAVEFORMATEX* m_pFormat = nullptr;
    BYTE* m_pData = nullptr;
    DWORD m_dwDataBytes = 0;
    BOOL m_bLoop = FALSE;
    BYTE* m_pFormatBlock = nullptr;
    BYTE* m_pDataBlock = nullptr;

    void Clear();
    BOOL Create(const char* path);
    BOOL LoadFile(const char* path);
    BOOL LoadMp3(const char* path);
    BOOL LoadWave(const char* path);
    BOOL Fill();
    void Release();
    BOOL Play(BOOL loop);
    BOOL StopAndRewind();
    BOOL Stop();
    BOOL Resume();
    // Waits while the sound plays and *keepWaiting is non-zero (NULL: no flag),
    // and not past the program's stop request; then stops and rewinds.
    BOOL WaitUntilDone(int* keepWaiting);
    BOOL IsPlaying();

private:
    void FreeBlocks();
};

// Decodes a whole MP3 file to 16-bit mono PCM of its left channel. The caller
// owns the array (delete[]); NULL on failure. One decode runs at a time.
short* DecodeMp3File(const char* path, WAVEFORMATEX* format, int* bytes);
// The same on bytes in memory. Bytes that hold no decodable frame (garbage,
// zeros, a header or an Info frame alone) give NULL like any other failure.
short* DecodeMp3Data(const BYTE* data, DWORD size, WAVEFORMATEX* format, int* bytes);
