// The DirectSound device and secondary buffers that the sound engine plays
// through, on OpenAL Soft: one source and one buffer per sound buffer, in the
// buffer's own format and rate, with no attenuation or spatialisation.
// Every call is safe from any thread. Buffers hold 8- or 16-bit PCM, mono or stereo.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/windef.h"
#include "platform/wave/WaveFormat.h"

struct HWND__;
typedef HWND__* HWND;

typedef LONG HRESULT;
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define S_OK ((HRESULT)0)
#define DS_OK ((HRESULT)0)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define DSERR_GENERIC ((HRESULT)0x80004005L)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_BADFORMAT ((HRESULT)0x88780064L)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110L)
#define DSERR_NODRIVER ((HRESULT)0x88780078L)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096L)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032L)

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef const GUID* LPCGUID;
extern const GUID GUID_NULL;

#define DSSCL_NORMAL 0x00000001

#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

// Reference counted as COM objects are: the creator holds one reference and
// gives it back with Release.
class IDirectSoundBuffer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetStatus(LPDWORD status) = 0;
    virtual HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

class IDirectSound {
public:
    virtual ULONG AddRef() = 0;
    // The last release stops and deletes every source of the device's buffers
    // first; buffers still held then fail every call but Release.
    virtual ULONG Release() = 0;
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    virtual ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

// device NULL is the default device (OpenAL's default); DSERR_NODRIVER without one.
HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* out, void* outer);

// ---------------------------------------------------------------------------
// Hooks for tests and measurements

namespace audio {

// Bytes handed to OpenAL for one buffer: its silence at creation, then on each
// Unlock. CREATED and WHOLE replace all the buffer's bytes; PART sets bytes
// [offset, offset + size) and leaves the rest.
struct UploadNote {
    enum Kind { CREATED, WHOLE, PART } kind;
    const IDirectSoundBuffer* buffer;
    DWORD offset;
    const BYTE* bytes;
    DWORD size;
};
// Called under the layer's lock, so it must not call back into the layer; nullptr
// takes it away.
void SetUploadObserver(std::function<void(const UploadNote&)> observer);

// Whether the device's buffers (the device is one DirectSoundCreate made) write a partial lock's region alone into OpenAL's
// buffer (AL_SOFT_buffer_sub_data), keeping no copy of their own; without it each
// buffer keeps a whole copy so that a partial lock leaves the rest as it was.
bool UpdatesInPlace(IDirectSound* device);
// Off, devices created afterwards take the copying way even where OpenAL has the
// extension.
void SetBufferSubDataForTest(bool allowed);

// Sound bytes the layer holds beside OpenAL's own: copies and open locks.
size_t HeldBytes();

}  // namespace audio
