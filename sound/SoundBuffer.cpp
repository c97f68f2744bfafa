/*
 * Opens and releases the process's one DirectSound device and runs the life of a sound held in a
 * device buffer. Create waits for an open still under way, decodes the file into two heap blocks,
 * makes a device buffer of the decoded size, copies the samples in and drops the sample block. The
 * device pointer is shared between threads, and a busy flag under a lock lets a detached thread
 * open the device while others wait. Records must be released before the device, because their
 * Release does nothing once the pointer is null.
 */
#include "sound/SoundBuffer.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "platform/crt/Crt.h"
#include "sound/WaveLoad.h"
#include "util/FileUtil.h"

std::atomic<IDirectSound*> g_pDirectSound{nullptr};

namespace {

constexpr DWORD kFormatBytes = sizeof(WAVEFORMATEX);

// The description borrows the format pointer, so the format must stay alive until the buffer has
// been created. The three control flags, 0x20, 0x40 and 0x80, add up to 0xE0.
DSBUFFERDESC DescriptionFor(WAVEFORMATEX* format, DWORD bytes) {
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = bytes;
    desc.dwReserved = 0;
    desc.lpwfxFormat = format;
    desc.guid3DAlgorithm = GUID_NULL;
    return desc;
}

// Declared ahead because the background open needs it before its definition further down.
BOOL CreateSoundDeviceNow(HWND window);

// A device being opened on its own thread; whatever needs the device waits
// for the open to end first.
struct DeviceOpening {
    std::mutex lock;
    std::condition_variable ended;
    bool busy = false;
};

// Never destroyed: the opening thread may still be leaving at exit.
DeviceOpening& TheOpening() {
    static DeviceOpening* opening = new DeviceOpening;
    return *opening;
}

}  // namespace

void WaitForSoundDevice() {
    DeviceOpening& o = TheOpening();
    std::unique_lock<std::mutex> hold(o.lock);
    o.ended.wait(hold, [&] { return !o.busy; });
}

void OpenSoundDeviceInBackground(HWND window) {
    DeviceOpening& o = TheOpening();
    {
        std::lock_guard<std::mutex> hold(o.lock);
        if (o.busy) return;
        // Set before the thread starts, so a wait made right after this call returns cannot miss
        // the open.
        o.busy = true;
    }
    // The window is captured by value, since the detached thread can outlive this call. It must
    // use CreateSoundDeviceNow: CreateSoundDevice would wait for the busy flag that this very
    // thread has to clear.
    auto open = [window] {
        CreateSoundDeviceNow(window);
        DeviceOpening& o = TheOpening();
        std::lock_guard<std::mutex> hold(o.lock);
        o.busy = false;
        o.ended.notify_all();
    };
    // std::thread throws when no thread can be started. Without the fallback busy would stay set
    // and waiters would block for good.
    try {
        std::thread(open).detach();
    } catch (...) {
        open();  // no thread to be had: open it here
    }
}

BOOL CreateSoundDevice(HWND window) {
    WaitForSoundDevice();
    return CreateSoundDeviceNow(window);
}

namespace {

BOOL CreateSoundDeviceNow(HWND window) {
    if (g_pDirectSound.load()) return FALSE;
    IDirectSound* device = nullptr;
    try {
        if (FAILED(DirectSoundCreate(nullptr, &device, nullptr)) || !device) return FALSE;
        IDirectSound* none = nullptr;
        // Publishes the device if the pointer is still null; the earlier check alone would let two
        // threads both store one.
        if (!g_pDirectSound.compare_exchange_strong(none, device)) {
            // Another thread made the device first.
            device->Release();
            return FALSE;
        }
        return SUCCEEDED(device->SetCooperativeLevel(window, DSSCL_NORMAL)) ? TRUE : FALSE;
    } catch (...) {
        if (device) {
            IDirectSound* mine = device;
            // Released here if this thread can still withdraw it; a device that another thread has
            // already taken out is that thread's to release.
            if (g_pDirectSound.compare_exchange_strong(mine, nullptr)) device->Release();
        }
        return FALSE;
    }
}

}  // namespace

void ReleaseSoundDevice() {
    WaitForSoundDevice();
    IDirectSound* device = g_pDirectSound.exchange(nullptr);
    if (device) device->Release();
}

void CSoundBuffer::Clear() {
    m_pBuffer = nullptr;
    m_pFormat = nullptr;
    m_pData = nullptr;
    m_dwDataBytes = 0;
    m_bLoop = FALSE;
    m_pFormatBlock = nullptr;
    m_pDataBlock = nullptr;
}

// Clear also forgets m_pBuffer without releasing it, so callers release the device buffer first.
void CSoundBuffer::FreeBlocks() {
    delete[] m_pFormatBlock;
    delete[] m_pDataBlock;
    Clear();
}

BOOL CSoundBuffer::Create(const char* path) {
    WaitForSoundDevice();
    IDirectSound* device = g_pDirectSound.load();
    // A record that holds anything is refused and left as it was, so its blocks are not
    // overwritten and lost.
    if (!device || m_pBuffer || m_pFormatBlock || m_pDataBlock) return FALSE;
    try {
        if (!LoadFile(path)) return FALSE;
        DSBUFFERDESC desc = DescriptionFor(m_pFormat, m_dwDataBytes);
        if (FAILED(device->CreateSoundBuffer(&desc, &m_pBuffer, nullptr)) || !m_pBuffer) {
            FreeBlocks();
            return FALSE;
        }
        if (!Fill()) {
            // Nothing half-made stays behind: the record is empty and loads again.
            m_pBuffer->Release();
            FreeBlocks();
            return FALSE;
        }
        delete[] m_pDataBlock;
        m_pDataBlock = nullptr;
        m_pData = nullptr;
        return TRUE;
    } catch (...) {
        if (m_pBuffer) m_pBuffer->Release();
        FreeBlocks();
        return FALSE;
    }
}

BOOL CSoundBuffer::LoadFile(const char* path) {
    CString ext = GetFileExtString(CString(path));
    ext.MakeLower();
    // The comparison is on the lowered extension with its dot, so voice.MP3 goes to the MP3
    // decoder and a name without an extension is read as WAVE.
    if (ext == ".mp3") return LoadMp3(path);
    return LoadWave(path);
}

short* DecodeMp3File(const char* path, WAVEFORMATEX* format, int* bytes) {
    DWORD size = 0;
    BYTE* file = ReadWholeFile(CString(path), &size);
    if (!file) return nullptr;
    short* samples = size ? DecodeMp3Data(file, size, format, bytes) : nullptr;
    delete[] file;
    return samples;
}

BOOL CSoundBuffer::LoadMp3(const char* path) {
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof(format));
    int bytes = 0;
    short* samples = DecodeMp3File(path, &format, &bytes);
    if (!samples) return FALSE;
    BYTE* formatBlock = bytes > 0 ? new (std::nothrow) BYTE[kFormatBytes] : nullptr;
    BYTE* dataBlock = formatBlock ? new (std::nothrow) BYTE[bytes] : nullptr;
    // The data block is null in each failing case, so the format block and the samples are all
    // there is to free.
    if (!formatBlock || !dataBlock) {
        delete[] formatBlock;
        delete[] samples;
        return FALSE;
    }
    std::memcpy(formatBlock, &format, kFormatBytes);
    std::memcpy(dataBlock, samples, static_cast<size_t>(bytes));
    delete[] samples;
    // The fields are set after the last step that can fail, so a failed load leaves the record
    // empty.
    m_pFormatBlock = formatBlock;
    m_pDataBlock = dataBlock;
    m_pFormat = reinterpret_cast<WAVEFORMATEX*>(formatBlock);
    m_pData = dataBlock;
    m_dwDataBytes = static_cast<DWORD>(bytes);
    return TRUE;
}

BOOL CSoundBuffer::LoadWave(const char* path) {
    try {
        DWORD size = 0;
        BYTE* file = ReadWholeFile(CString(path), &size);
        if (!file) return FALSE;
        BYTE* formatBlock = nullptr;
        BYTE* dataBlock = nullptr;
        DWORD dataBytes = 0;
        BOOL loaded = LoadWaveData(file, size, &formatBlock, &dataBlock, &dataBytes);
        delete[] file;
        if (!loaded) return FALSE;
        m_pFormatBlock = formatBlock;
        m_pDataBlock = dataBlock;
        m_pFormat = reinterpret_cast<WAVEFORMATEX*>(formatBlock);
        m_pData = dataBlock;
        m_dwDataBytes = dataBytes;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CSoundBuffer::Fill() {
    if (!g_pDirectSound.load() || !m_pBuffer || !m_pData) return FALSE;
    try {
        LPVOID part = nullptr;
        DWORD partBytes = 0;
        // A lock from offset 0 over the whole buffer does not wrap, so no second part is asked
        // for.
        if (FAILED(m_pBuffer->Lock(0, m_dwDataBytes, &part, &partBytes, nullptr, nullptr, 0)) || !part) return FALSE;
        // The smaller size wins, which keeps the copy inside both the locked part and the decoded
        // block.
        std::memcpy(part, m_pData, partBytes < m_dwDataBytes ? partBytes : m_dwDataBytes);
        if (FAILED(m_pBuffer->Unlock(part, partBytes, nullptr, 0))) return FALSE;
        m_dwDataBytes = partBytes;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

void CSoundBuffer::Release() {
    if (!g_pDirectSound.load() || !m_pBuffer) return;
    try {
        m_pBuffer->Release();
    } catch (...) {
    }
    FreeBlocks();
}

BOOL CSoundBuffer::Play(BOOL loop) {
    if (!g_pDirectSound.load() || !m_pBuffer) return FALSE;
    try {
        // Kept for Resume, and reduced to TRUE or FALSE: a loop value of 2 is stored as 1.
        m_bLoop = loop ? TRUE : FALSE;
        m_pBuffer->SetCurrentPosition(0);
        return SUCCEEDED(m_pBuffer->Play(0, 0, m_bLoop ? DSBPLAY_LOOPING : 0)) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CSoundBuffer::StopAndRewind() {
    if (!g_pDirectSound.load() || !m_pBuffer) return FALSE;
    try {
        if (FAILED(m_pBuffer->Stop())) return FALSE;
        m_pBuffer->SetCurrentPosition(0);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CSoundBuffer::Stop() {
    if (!g_pDirectSound.load() || !m_pBuffer) return FALSE;
    try {
        // The position is left alone, so Resume goes on from here.
        return SUCCEEDED(m_pBuffer->Stop()) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CSoundBuffer::Resume() {
    if (!g_pDirectSound.load() || !m_pBuffer) return FALSE;
    try {
        return SUCCEEDED(m_pBuffer->Play(0, 0, m_bLoop ? DSBPLAY_LOOPING : 0)) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CSoundBuffer::WaitUntilDone(int* keepWaiting) {
    if (!g_pDirectSound.load() || !m_pBuffer) return FALSE;
    // Counts as playing before the first query. The flag may be cleared by
    // another thread, and the program's stop request ends the wait too. Only the
    // buffer calls sit in the handlers, so whatever the sleep raises goes on up.
    bool playing = true;
    while ((!keepWaiting || __atomic_load_n(keepWaiting, __ATOMIC_ACQUIRE) != 0) && playing &&
           !crt::IsStopRequested()) {
        DWORD status = 0;
        try {
            if (FAILED(m_pBuffer->GetStatus(&status))) return FALSE;
        } catch (...) {
            return FALSE;
        }
        playing = (status & DSBSTATUS_PLAYING) != 0;
        Sleep(10);
    }
    try {
        // Needed when the flag or the stop request ended the wait, as the sound may still be
        // playing then.
        m_pBuffer->Stop();
        m_pBuffer->SetCurrentPosition(0);
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

BOOL CSoundBuffer::IsPlaying() {
    if (!g_pDirectSound.load() || !m_pBuffer) return FALSE;
    try {
        DWORD status = 0;
        if (FAILED(m_pBuffer->GetStatus(&status))) return FALSE;
        return (status & DSBSTATUS_PLAYING) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}
