#include "platform/audio/DirectSound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <list>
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

// Test and measurement hooks; under g_lock but the count.
std::function<void(const audio::UploadNote&)> g_uploadObserver;
bool g_subDataAllowed = true;
std::atomic<size_t> g_heldBytes{0};

// A block of sound bytes of the layer's own, counted in audio::HeldBytes. The
// big ones go back to the system when freed (crt::ReturnLargeBlocksToSystem), so
// a lock's block does not stay in a loader thread's heap after Unlock.
class HeldBlock {
public:
    HeldBlock() = default;
    HeldBlock(HeldBlock&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
        other.m_data = nullptr;
        other.m_size = 0;
    }
    HeldBlock& operator=(HeldBlock&&) = delete;
    ~HeldBlock() { Free(); }

    // Throws std::bad_alloc.
    void Assign(size_t bytes, BYTE fill) {
        Free();
        if (bytes == 0) return;
        // calloc of a block the system maps reads as zero without a page touched.
        void* p = fill ? std::malloc(bytes) : std::calloc(bytes, 1);
        if (!p) throw std::bad_alloc();
        m_data = static_cast<BYTE*>(p);
        m_size = bytes;
        if (fill) std::memset(m_data, fill, bytes);
        g_heldBytes += bytes;
    }
    void Free() {
        if (!m_data) return;
        std::free(m_data);
        g_heldBytes -= m_size;
        m_data = nullptr;
        m_size = 0;
    }
    BYTE* Data() { return m_data; }

private:
    BYTE* m_data = nullptr;
    size_t m_size = 0;
};

using SubDataFn = PFNALBUFFERSUBDATASOFTPROC;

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
    AlDevice(ALCdevice* device, ALCcontext* context, SubDataFn subData)
        : m_device(device), m_context(context), m_subData(subData) {}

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
    SubDataFn SubData() const { return m_subData; }

private:
    ALCdevice* m_device;
    ALCcontext* m_context;
    // Null where OpenAL cannot write part of a buffer: its buffers keep a copy.
    SubDataFn m_subData;
    ULONG m_refs = 1;
    std::set<AlBuffer*> m_buffers;
};

class AlBuffer final : public IDirectSoundBuffer {
public:
    // copy is the buffer's whole copy, empty where the device writes parts in place.
    AlBuffer(AlDevice* owner, const WAVEFORMATEX& format, ALenum alFormat, ALuint source, ALuint buffer, DWORD size,
             HeldBlock&& copy)
        : m_owner(owner), m_format(format), m_alFormat(alFormat), m_source(source), m_buffer(buffer), m_size(size),
          m_subData(owner->SubData()), m_copy(std::move(copy)) {}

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
        if (position >= m_size) return DSERR_INVALIDPARAM;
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
        const DWORD size = m_size;
        if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
        if (flags & DSBLOCK_FROMWRITECURSOR) offset = 0;
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        const DWORD first = std::min(bytes, size - offset);
        BYTE* at1;
        BYTE* at2;
        try {
            OpenLock lock{offset, bytes, first, nullptr, HeldBlock()};
            if (m_subData) {
                // OpenAL cannot give its bytes back, so the block starts as silence
                // rather than as what the buffer holds: a lock is for writing all of it.
                lock.staging.Assign(bytes, Silence());
                at1 = lock.staging.Data();
                at2 = at1 + first;
            } else {
                at1 = m_copy.Data() + offset;
                at2 = m_copy.Data();
            }
            lock.part1 = at1;
            m_locks.push_back(std::move(lock));
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        *part1 = at1;
        *bytes1 = first;
        if (part2) *part2 = bytes > first ? at2 : nullptr;
        if (bytes2) *bytes2 = bytes - first;
        return DS_OK;
    }

    HRESULT Unlock(LPVOID part1, DWORD, LPVOID, DWORD) override {
        std::lock_guard<std::mutex> hold(g_lock);
        auto it = std::find_if(m_locks.begin(), m_locks.end(), [&](const OpenLock& l) { return l.part1 == part1; });
        if (!Ready()) {
            // The device went away: the block goes back unwritten.
            if (it != m_locks.end()) m_locks.erase(it);
            if (m_locks.empty()) m_copy.Free();
            return DSERR_NODRIVER;
        }
        if (m_locks.empty()) return DSERR_INVALIDCALL;
        if (it == m_locks.end()) return DSERR_INVALIDPARAM;
        OpenLock lock = std::move(*it);
        m_locks.erase(it);
        bool uploaded;
        if (!m_subData) {
            uploaded = UploadWhole(m_copy.Data());
        } else if (lock.offset == 0 && lock.bytes == m_size) {
            uploaded = UploadWhole(lock.staging.Data());
        } else {
            BYTE* block = lock.staging.Data();
            uploaded = UploadPart(lock.offset, block, lock.first);
            uploaded = UploadPart(0, block + lock.first, lock.bytes - lock.first) && uploaded;
        }
        return uploaded ? DS_OK : DSERR_GENERIC;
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

    // Caller holds g_lock; the device is going away. Blocks still locked stay
    // until Unlock, as their holder may be writing them.
    void Detach() {
        DeleteAlObjects();
        m_owner = nullptr;
        if (m_locks.empty()) m_copy.Free();
    }

    // Caller holds g_lock: the bytes OpenAL took at creation.
    void NoteCreated(const BYTE* silence) { Note(audio::UploadNote::CREATED, 0, silence, AlignedSize()); }

private:
    struct OpenLock {
        DWORD offset;
        DWORD bytes;
        DWORD first;  // bytes before the lock wraps to the start
        BYTE* part1;  // what Unlock is given back
        HeldBlock staging;
    };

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

    BYTE Silence() const { return m_format.wBitsPerSample == 8 ? 0x80 : 0; }
    // OpenAL takes whole sample frames only.
    DWORD AlignedSize() const { return m_size - m_size % m_format.nBlockAlign; }

    void Note(audio::UploadNote::Kind kind, DWORD offset, const BYTE* bytes, DWORD size) {
        if (g_uploadObserver) g_uploadObserver(audio::UploadNote{kind, this, offset, bytes, size});
    }

    void DeleteAlObjects() {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(1, &m_buffer);
    }

    // OpenAL copies buffer data, so the source lets go of its buffer while the
    // new bytes go in; a sound that was playing carries on where it was.
    bool UploadWhole(const BYTE* data) {
        ALint state = State();
        ALint offset = 0;
        ALint looping = AL_FALSE;
        alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
        alGetSourcei(m_source, AL_LOOPING, &looping);
        alGetError();
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        const DWORD bytes = AlignedSize();
        Note(audio::UploadNote::WHOLE, 0, data, bytes);
        alBufferData(m_buffer, m_alFormat, data, static_cast<ALsizei>(bytes),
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

    // Writes [offset, offset + bytes) in place, the source playing on. Only the
    // whole frames inside it go: the rest of a cut frame is not known here.
    bool UploadPart(DWORD offset, const BYTE* data, DWORD bytes) {
        const DWORD align = m_format.nBlockAlign;
        const DWORD from = (offset + align - 1) / align * align;
        const DWORD to = std::min(offset + bytes - (offset + bytes) % align, AlignedSize());
        if (to <= from) return true;
        Note(audio::UploadNote::PART, from, data + (from - offset), to - from);
        alGetError();
        m_subData(m_buffer, m_alFormat, data + (from - offset), static_cast<ALsizei>(from),
                  static_cast<ALsizei>(to - from));
        return alGetError() == AL_NO_ERROR;
    }

    AlDevice* m_owner;
    WAVEFORMATEX m_format;
    ALenum m_alFormat;
    ALuint m_source;
    ALuint m_buffer;
    DWORD m_size;
    SubDataFn m_subData;
    HeldBlock m_copy;
    std::list<OpenLock> m_locks;
    ULONG m_refs = 1;
    DWORD m_pending = 0;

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

    const BYTE silence = format.wBitsPerSample == 8 ? 0x80 : 0;
    const DWORD size = desc->dwBufferBytes;
    // A new buffer holds silence. Where parts are written in place the block goes
    // once OpenAL has it; otherwise it stays as the buffer's copy.
    HeldBlock memory;
    try {
        memory.Assign(size, silence);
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
    DWORD bytes = size - size % format.nBlockAlign;
    alBufferData(buffer, alFormat, memory.Data(), static_cast<ALsizei>(bytes),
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
    const BYTE* created = memory.Data();  // the same bytes once moved into the copy
    AlBuffer* made = new (std::nothrow)
        AlBuffer(this, format, alFormat, source, buffer, size, m_subData ? HeldBlock() : std::move(memory));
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
    made->NoteCreated(created);
    *out = made;
    return DS_OK;
}

// Writing part of a buffer in place, or null: then every buffer keeps a copy, so
// that a partial lock leaves the rest of its bytes as they were. OpenAL Soft 1.19
// still exports the call but no longer lists its extension (nor hands it out by
// name), so an unlisted one is taken once it has written a buffer without an
// error. Caller holds g_lock, the device's context current.
SubDataFn FindSubData() {
    if (alIsExtensionPresent("AL_SOFT_buffer_sub_data"))
        return reinterpret_cast<SubDataFn>(alGetProcAddress("alBufferSubDataSOFT"));
    auto found = reinterpret_cast<SubDataFn>(dlsym(RTLD_DEFAULT, "alBufferSubDataSOFT"));
    if (!found) return nullptr;
    alGetError();
    ALuint probe = 0;
    alGenBuffers(1, &probe);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    const BYTE bytes[4] = {0, 0, 0, 0};
    alBufferData(probe, AL_FORMAT_MONO16, bytes, sizeof bytes, 8000);
    found(probe, AL_FORMAT_MONO16, bytes + 2, 2, 2);
    const bool works = alGetError() == AL_NO_ERROR;
    alDeleteBuffers(1, &probe);
    return works ? found : nullptr;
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
    alcMakeContextCurrent(context);
    SubDataFn subData = g_subDataAllowed ? FindSubData() : nullptr;
    AlDevice* made = new (std::nothrow) AlDevice(alDevice, context, subData);
    if (!made) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(alDevice);
        return DSERR_OUTOFMEMORY;
    }
    *out = made;
    return DS_OK;
}

namespace audio {

void SetUploadObserver(std::function<void(const UploadNote&)> observer) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_uploadObserver = std::move(observer);
}

bool UpdatesInPlace(IDirectSound* device) {
    std::lock_guard<std::mutex> hold(g_lock);
    return device && static_cast<AlDevice*>(device)->SubData() != nullptr;
}

void SetBufferSubDataForTest(bool allowed) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_subDataAllowed = allowed;
}

size_t HeldBytes() { return g_heldBytes.load(); }

}  // namespace audio
