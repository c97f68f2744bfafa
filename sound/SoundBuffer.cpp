#include "sound/SoundBuffer.h"

#include <cstring>
#include <new>

#include "platform/crt/Crt.h"
#include "platform/wave/Acm.h"
#include "platform/wave/Mmio.h"
#include "util/FileUtil.h"

std::atomic<IDirectSound*> g_pDirectSound{nullptr};

namespace {

constexpr DWORD kFormatBytes = sizeof(WAVEFORMATEX);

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

// What one RIFF WAVE load has allocated; whatever is not handed to the record
// is released on the way out.
struct WaveLoad {
    HMMIO file = nullptr;
    HACMSTREAM stream = nullptr;
    BYTE* fileBytes = nullptr;
    BYTE* formatBlock = nullptr;
    BYTE* dataBlock = nullptr;
    BYTE* sourceBlock = nullptr;

    ~WaveLoad() {
        if (stream) acmStreamClose(stream, 0);
        if (file) mmioClose(file, 0);
        delete[] sourceBlock;
        delete[] dataBlock;
        delete[] formatBlock;
        delete[] fileBytes;
    }
};

bool ReadExactly(HMMIO file, BYTE* into, DWORD bytes) {
    if (bytes > 0x7FFFFFFF) return false;
    return mmioRead(file, reinterpret_cast<char*>(into), static_cast<LONG>(bytes)) == static_cast<LONG>(bytes);
}

}  // namespace

BOOL CreateSoundDevice(HWND window) {
    if (g_pDirectSound.load()) return FALSE;
    IDirectSound* device = nullptr;
    try {
        if (FAILED(DirectSoundCreate(nullptr, &device, nullptr)) || !device) return FALSE;
        IDirectSound* none = nullptr;
        if (!g_pDirectSound.compare_exchange_strong(none, device)) {
            // Another thread made the device first.
            device->Release();
            return FALSE;
        }
        return SUCCEEDED(device->SetCooperativeLevel(window, DSSCL_NORMAL)) ? TRUE : FALSE;
    } catch (...) {
        if (device) {
            IDirectSound* mine = device;
            if (g_pDirectSound.compare_exchange_strong(mine, nullptr)) device->Release();
        }
        return FALSE;
    }
}

void ReleaseSoundDevice() {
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

void CSoundBuffer::FreeBlocks() {
    delete[] m_pFormatBlock;
    delete[] m_pDataBlock;
    Clear();
}

BOOL CSoundBuffer::Create(const char* path) {
    IDirectSound* device = g_pDirectSound.load();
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
    if (!formatBlock || !dataBlock) {
        delete[] formatBlock;
        delete[] samples;
        return FALSE;
    }
    std::memcpy(formatBlock, &format, kFormatBytes);
    std::memcpy(dataBlock, samples, static_cast<size_t>(bytes));
    delete[] samples;
    m_pFormatBlock = formatBlock;
    m_pDataBlock = dataBlock;
    m_pFormat = reinterpret_cast<WAVEFORMATEX*>(formatBlock);
    m_pData = dataBlock;
    m_dwDataBytes = static_cast<DWORD>(bytes);
    return TRUE;
}

BOOL CSoundBuffer::LoadWave(const char* path) {
    try {
        WaveLoad load;
        DWORD fileSize = 0;
        load.fileBytes = ReadWholeFile(CString(path), &fileSize);
        if (!load.fileBytes || fileSize > 0x7FFFFFFF) return FALSE;
        MMIOINFO info;
        std::memset(&info, 0, sizeof(info));
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = reinterpret_cast<char*>(load.fileBytes);
        info.cchBuffer = static_cast<LONG>(fileSize);
        load.file = mmioOpenA(nullptr, &info, MMIO_ALLOCBUF | MMIO_READ);
        if (!load.file) return FALSE;

        MMCKINFO riff;
        std::memset(&riff, 0, sizeof(riff));
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        if (mmioDescend(load.file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return FALSE;
        MMCKINFO chunk;
        std::memset(&chunk, 0, sizeof(chunk));
        chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
        if (mmioDescend(load.file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return FALSE;

        // A short format chunk reads as if zero-filled to the full record.
        const DWORD formatBytes = chunk.cksize > kFormatBytes ? chunk.cksize : kFormatBytes;
        load.formatBlock = new (std::nothrow) BYTE[formatBytes];
        if (!load.formatBlock) return FALSE;
        std::memset(load.formatBlock, 0, formatBytes);
        if (!ReadExactly(load.file, load.formatBlock, chunk.cksize)) return FALSE;
        mmioAscend(load.file, &chunk, 0);
        WAVEFORMATEX* format = reinterpret_cast<WAVEFORMATEX*>(load.formatBlock);

        chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(load.file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return FALSE;
        if (chunk.cksize == 0) return FALSE;

        DWORD dataBytes = chunk.cksize;
        if (format->wFormatTag == WAVE_FORMAT_PCM) {
            load.dataBlock = new (std::nothrow) BYTE[dataBytes];
            if (!load.dataBlock || !ReadExactly(load.file, load.dataBlock, dataBytes)) return FALSE;
        } else {
            // The codec reads the format's extra bytes: they must lie inside the chunk.
            if (kFormatBytes + format->cbSize > formatBytes) return FALSE;
            WAVEFORMATEX target;
            target.wFormatTag = WAVE_FORMAT_PCM;
            target.nChannels = format->nChannels;
            target.nSamplesPerSec = format->nSamplesPerSec;
            target.nAvgBytesPerSec = format->nChannels * 2u * format->nSamplesPerSec;
            target.nBlockAlign = static_cast<WORD>(format->nChannels * 2);
            target.wBitsPerSample = 16;
            target.cbSize = 0;
            if (acmStreamOpen(&load.stream, nullptr, format, &target, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) !=
                MMSYSERR_NOERROR)
                return FALSE;
            DWORD targetBytes = 0;
            if (acmStreamSize(load.stream, dataBytes, &targetBytes, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR ||
                targetBytes == 0)
                return FALSE;
            load.dataBlock = new (std::nothrow) BYTE[targetBytes];
            load.sourceBlock = new (std::nothrow) BYTE[dataBytes];
            if (!load.dataBlock || !load.sourceBlock) return FALSE;
            std::memset(load.dataBlock, 0, targetBytes);
            std::memset(load.sourceBlock, 0, dataBytes);
            if (!ReadExactly(load.file, load.sourceBlock, dataBytes)) return FALSE;

            ACMSTREAMHEADER header;
            std::memset(&header, 0, sizeof(header));
            header.cbStruct = sizeof(header);
            header.pbSrc = load.sourceBlock;
            header.cbSrcLength = dataBytes;
            header.pbDst = load.dataBlock;
            header.cbDstLength = targetBytes;
            acmStreamPrepareHeader(load.stream, &header, 0);
            MMRESULT converted = acmStreamConvert(load.stream, &header, 0);
            acmStreamUnprepareHeader(load.stream, &header, 0);
            // Data that cannot be decoded fails the load instead of playing as silence.
            if (converted != MMSYSERR_NOERROR || header.cbDstLengthUsed == 0) return FALSE;

            std::memcpy(load.formatBlock, &target, kFormatBytes);
            dataBytes = targetBytes;
        }

        m_pFormatBlock = load.formatBlock;
        m_pDataBlock = load.dataBlock;
        m_pFormat = reinterpret_cast<WAVEFORMATEX*>(load.formatBlock);
        m_pData = load.dataBlock;
        m_dwDataBytes = dataBytes;
        load.formatBlock = nullptr;
        load.dataBlock = nullptr;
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
        if (FAILED(m_pBuffer->Lock(0, m_dwDataBytes, &part, &partBytes, nullptr, nullptr, 0)) || !part) return FALSE;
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
