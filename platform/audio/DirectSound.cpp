#include "platform/audio/DirectSound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <new>
#include <set>
#include <vector>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace {

// DirectSound's smallest and largest buffer.
constexpr DWORD kMinBufferBytes = 4;
constexpr DWORD kMaxBufferBytes = 0x0FFFFFFF;

// One lock for every OpenAL call and every device and buffer state: OpenAL's
// current context is process-wide, and a device release must not race a call
// on one of its buffers.
std::mutex g_lock;

class AlBuffer;

// Without a sound card OpenAL's ALSA probe has libasound print a page of errors and
// OpenAL one more; the program says it in one line instead. ALSA's handler is set
// through the library OpenAL itself loads (dlopen gives the same one).
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenDeviceProbe() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(QuietAlsaError);
        // Kept loaded: OpenAL uses it from now on.
    }
}

class AlDevice final : public IDirectSound {
public:
    AlDevice(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context) {}

    ULONG AddRef() override {
        std::lock_guard<std::mutex> hold(g_lock);
        return ++m_refs;
    }
    ULONG Release() override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        if (!window || level != DSSCL_NORMAL) return DSERR_INVALIDPARAM;
        return DS_OK;
    }

    // Caller holds g_lock.
    void MakeCurrent() {
        if (alcGetCurrentContext() != m_context) alcMakeContextCurrent(m_context);
    }
    void Forget(AlBuffer* buffer) { m_buffers.erase(buffer); }

private:
    ALCdevice* m_device;
    ALCcontext* m_context;
    ULONG m_refs = 1;
    std::set<AlBuffer*> m_buffers;
};

class AlBuffer final : public IDirectSoundBuffer {
public:
    AlBuffer(AlDevice* owner, const WAVEFORMATEX& format, ALenum alFormat, ALuint source, ALuint buffer,
             std::vector<BYTE>&& memory)
        : m_owner(owner), m_format(format), m_alFormat(alFormat), m_source(source), m_buffer(buffer),
          m_memory(std::move(memory)) {}

    ULONG AddRef() override {
        std::lock_guard<std::mutex> hold(g_lock);
        return ++m_refs;
    }

    ULONG Release() override {
        std::lock_guard<std::mutex> hold(g_lock);
        if (--m_refs) return m_refs;
        if (m_owner) {
            m_owner->MakeCurrent();
            DeleteAlObjects();
            m_owner->Forget(this);
        }
        delete this;
        return 0;
    }

    HRESULT GetStatus(LPDWORD status) override {
        if (!status) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(g_lock);
        *status = 0;
        if (!Ready()) return DSERR_NODRIVER;
        if (State() == AL_PLAYING) {
            ALint looping = AL_FALSE;
            alGetSourcei(m_source, AL_LOOPING, &looping);
            *status = DSBSTATUS_PLAYING | (looping ? DSBSTATUS_LOOPING : 0);
        }
        return DS_OK;
    }

    HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!Ready()) return DSERR_NODRIVER;
        DWORD at = 0;
        ALint state = State();
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
            at = offset > 0 ? static_cast<DWORD>(offset) : 0;
        } else if (state == AL_INITIAL) {
            at = m_pending;
        }
        if (play) *play = at;
        if (write) *write = at;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!Ready()) return DSERR_NODRIVER;
        if (position >= m_memory.size()) return DSERR_INVALIDPARAM;
        position -= position % m_format.nBlockAlign;
        if (State() == AL_PLAYING) {
            alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(position));
        } else {
            // Paused or stopped: the next Play starts here.
            alSourceRewind(m_source);
            m_pending = position;
        }
        return DS_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                 DWORD flags) override {
        if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(g_lock);
        if (!Ready()) return DSERR_NODRIVER;
        const DWORD size = static_cast<DWORD>(m_memory.size());
        if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
        if (flags & DSBLOCK_FROMWRITECURSOR) offset = 0;
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        DWORD first = std::min(bytes, size - offset);
        *part1 = m_memory.data() + offset;
        *bytes1 = first;
        if (part2) *part2 = bytes > first ? m_memory.data() : nullptr;
        if (bytes2) *bytes2 = bytes - first;
        m_locked = true;
        return DS_OK;
    }

    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!Ready()) return DSERR_NODRIVER;
        if (!m_locked) return DSERR_INVALIDCALL;
        m_locked = false;
        return Upload() ? DS_OK : DSERR_GENERIC;
    }

    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!Ready()) return DSERR_NODRIVER;
        alGetError();
        alSourcei(m_source, AL_LOOPING, (flags & DSBPLAY_LOOPING) ? AL_TRUE : AL_FALSE);
        ALint state = State();
        if (state != AL_PLAYING) {
            if (state != AL_PAUSED) {
                alSourceRewind(m_source);
                if (m_pending) alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(m_pending));
            }
            m_pending = 0;
            alSourcePlay(m_source);
        }
        return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC;
    }

    HRESULT Stop() override {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!Ready()) return DSERR_NODRIVER;
        // A pause keeps the position, as a stopped DirectSound buffer does.
        if (State() == AL_PLAYING) alSourcePause(m_source);
        return DS_OK;
    }

    // Caller holds g_lock; the device is going away.
    void Detach() {
        DeleteAlObjects();
        m_owner = nullptr;
        std::vector<BYTE>().swap(m_memory);
    }

private:
    ~AlBuffer() override = default;

    // Caller holds g_lock.
    bool Ready() {
        if (!m_owner) return false;
        m_owner->MakeCurrent();
        return true;
    }

    ALint State() {
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state;
    }

    void DeleteAlObjects() {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(1, &m_buffer);
    }

    // OpenAL copies buffer data, so the source lets go of its buffer while the
    // new bytes go in; a sound that was playing carries on where it was.
    bool Upload() {
        ALint state = State();
        ALint offset = 0;
        ALint looping = AL_FALSE;
        alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
        alGetSourcei(m_source, AL_LOOPING, &looping);
        alGetError();
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        DWORD bytes = static_cast<DWORD>(m_memory.size());
        bytes -= bytes % m_format.nBlockAlign;
        alBufferData(m_buffer, m_alFormat, m_memory.data(), static_cast<ALsizei>(bytes),
                     static_cast<ALsizei>(m_format.nSamplesPerSec));
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
        alSourceRewind(m_source);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            alSourcei(m_source, AL_LOOPING, looping);
            alSourcei(m_source, AL_BYTE_OFFSET, offset);
            alSourcePlay(m_source);
            if (state == AL_PAUSED) alSourcePause(m_source);
        }
        return alGetError() == AL_NO_ERROR;
    }

    AlDevice* m_owner;
    WAVEFORMATEX m_format;
    ALenum m_alFormat;
    ALuint m_source;
    ALuint m_buffer;
    std::vector<BYTE> m_memory;
    ULONG m_refs = 1;
    DWORD m_pending = 0;
    bool m_locked = false;

    friend class AlDevice;
};

ULONG AlDevice::Release() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (--m_refs) return m_refs;
    // Every source stops and goes before the context that owns it.
    MakeCurrent();
    for (AlBuffer* buffer : m_buffers) buffer->Detach();
    m_buffers.clear();
    if (alcGetCurrentContext() == m_context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
    delete this;
    return 0;
}

ALenum AlFormatOf(const WAVEFORMATEX& f) {
    if (!IsPlayablePcm(f)) return 0;
    if (f.nChannels == 1 && f.wBitsPerSample == 8) return AL_FORMAT_MONO8;
    if (f.nChannels == 1 && f.wBitsPerSample == 16) return AL_FORMAT_MONO16;
    if (f.nChannels == 2 && f.wBitsPerSample == 8) return AL_FORMAT_STEREO8;
    if (f.nChannels == 2 && f.wBitsPerSample == 16) return AL_FORMAT_STEREO16;
    return 0;
}

HRESULT AlDevice::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* out, void* outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (!desc || desc->dwSize < sizeof(DSBUFFERDESC) || !desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    const WAVEFORMATEX format = *desc->lpwfxFormat;
    ALenum alFormat = AlFormatOf(format);
    if (!alFormat) return DSERR_BADFORMAT;
    if (desc->dwBufferBytes < kMinBufferBytes || desc->dwBufferBytes > kMaxBufferBytes ||
        desc->dwBufferBytes < format.nBlockAlign)
        return DSERR_INVALIDPARAM;

    std::vector<BYTE> memory;
    try {
        // A new buffer holds silence.
        memory.assign(desc->dwBufferBytes, format.wBitsPerSample == 8 ? 0x80 : 0);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }

    std::lock_guard<std::mutex> hold(g_lock);
    MakeCurrent();
    alGetError();
    ALuint source = 0, buffer = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return DSERR_OUTOFMEMORY;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return DSERR_OUTOFMEMORY;
    }
    DWORD bytes = desc->dwBufferBytes - desc->dwBufferBytes % format.nBlockAlign;
    alBufferData(buffer, alFormat, memory.data(), static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(format.nSamplesPerSec));
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // A plain source: heard at the listener, never attenuated or placed.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    if (alGetError() != AL_NO_ERROR) {
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return DSERR_GENERIC;
    }
    AlBuffer* made = new (std::nothrow) AlBuffer(this, format, alFormat, source, buffer, std::move(memory));
    if (made) {
        try {
            m_buffers.insert(made);
        } catch (...) {
            made->DeleteAlObjects();
            delete made;
            made = nullptr;
        }
    }
    if (!made) {
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return DSERR_OUTOFMEMORY;
    }
    *out = made;
    return DS_OK;
}

}  // namespace

HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* out, void* outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (device && std::memcmp(device, &GUID_NULL, sizeof(GUID)) != 0) return DSERR_NODRIVER;
    std::lock_guard<std::mutex> hold(g_lock);
    static std::once_flag quiet;
    std::call_once(quiet, QuietenDeviceProbe);
    ALCdevice* alDevice = alcOpenDevice(nullptr);
    if (!alDevice) {
        static std::once_flag said;
        std::call_once(said, [] { std::fprintf(stderr, "kasumino: no sound device; playing without sound\n"); });
        return DSERR_NODRIVER;
    }
    ALCcontext* context = alcCreateContext(alDevice, nullptr);
    if (!context) {
        alcCloseDevice(alDevice);
        return DSERR_NODRIVER;
    }
    AlDevice* made = new (std::nothrow) AlDevice(alDevice, context);
    if (!made) {
        alcDestroyContext(context);
        alcCloseDevice(alDevice);
        return DSERR_OUTOFMEMORY;
    }
    *out = made;
    return DS_OK;
}
