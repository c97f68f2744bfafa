/*
 * Turns the bytes of a WAVE file into a format record and a block of PCM samples. The bytes are
 * opened as a memory file, the format chunk is read first and the data chunk is looked for after
 * it. PCM data are copied as they are, while other formats go through an ACM codec to 16-bit
 * samples with the same channels and rate. One local object owns what has been allocated until the
 * final step hands two blocks to the caller, so each early return cleans up by itself.
 */
#include "sound/WaveLoad.h"

#include <cstring>
#include <new>

#include "platform/wave/Acm.h"
#include "platform/wave/Mmio.h"

namespace {

constexpr DWORD kFormatBytes = sizeof(WAVEFORMATEX);

// What one load has allocated; whatever is not handed to the caller is
// released on the way out.
struct WaveLoad {
    HMMIO file = nullptr;
    HACMSTREAM stream = nullptr;
    BYTE* formatBlock = nullptr;
    BYTE* dataBlock = nullptr;
    BYTE* sourceBlock = nullptr;

    // Runs on every way out, exceptions included. The stream is closed before the blocks its
    // conversion used are freed, and members that were never set are skipped or are null for
    // delete[].
    ~WaveLoad() {
        if (stream) acmStreamClose(stream, 0);
        if (file) mmioClose(file, 0);
        delete[] sourceBlock;
        delete[] dataBlock;
        delete[] formatBlock;
    }
};

// A short read counts as failure. The limit keeps the count positive as a LONG, and zero bytes
// succeed when the read returns 0.
bool ReadExactly(HMMIO file, BYTE* into, DWORD bytes) {
    if (bytes > 0x7FFFFFFF) return false;
    return mmioRead(file, reinterpret_cast<char*>(into), static_cast<LONG>(bytes)) == static_cast<LONG>(bytes);
}

// A chunk's size as far as the file holds it: a damaged or cut file may state
// gigabytes, and nothing is ever sized from more than is there.
DWORD PresentBytes(const MMCKINFO& chunk, DWORD fileSize) {
    // In a file of 100 bytes, a chunk at offset 44 that states 4 GB counts as 56. An offset at or
    // past the end gives 0 instead of wrapping round to a huge number.
    DWORD left = chunk.dwDataOffset < fileSize ? fileSize - chunk.dwDataOffset : 0;
    return chunk.cksize < left ? chunk.cksize : left;
}

}  // namespace

BOOL LoadWaveData(const BYTE* bytes, DWORD size, BYTE** formatOut, BYTE** dataOut, DWORD* dataBytesOut) {
    if (!formatOut || !dataOut || !dataBytesOut) return FALSE;
    *formatOut = nullptr;
    *dataOut = nullptr;
    *dataBytesOut = 0;
    // The memory file takes its size as a LONG. The outputs are already null by now, so a caller
    // may delete[] them after a failure too.
    if (!bytes || size > 0x7FFFFFFF) return FALSE;
    try {
        WaveLoad load;
        MMIOINFO info;
        std::memset(&info, 0, sizeof(info));
        info.fccIOProc = FOURCC_MEM;
        // The memory file is only ever read.
        info.pchBuffer = const_cast<char*>(reinterpret_cast<const char*>(bytes));
        info.cchBuffer = static_cast<LONG>(size);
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
        const DWORD formatPresent = PresentBytes(chunk, size);
        // A 16-byte format chunk still gets 18 bytes, and its cbSize then reads as 0. A longer
        // chunk is kept whole, because the codec needs what follows the record.
        const DWORD formatBytes = formatPresent > kFormatBytes ? formatPresent : kFormatBytes;
        load.formatBlock = new (std::nothrow) BYTE[formatBytes];
        if (!load.formatBlock) return FALSE;
        std::memset(load.formatBlock, 0, formatBytes);
        if (!ReadExactly(load.file, load.formatBlock, formatPresent)) return FALSE;
        // Moves past the format chunk, so that the search for the data starts behind it.
        mmioAscend(load.file, &chunk, 0);
        WAVEFORMATEX* format = reinterpret_cast<WAVEFORMATEX*>(load.formatBlock);

        chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(load.file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return FALSE;
        DWORD dataBytes = PresentBytes(chunk, size);
        if (dataBytes == 0) return FALSE;

        if (format->wFormatTag == WAVE_FORMAT_PCM) {
            // What the device would refuse is refused here, with the other bad files.
            if (!IsPlayablePcm(*format)) return FALSE;
            load.dataBlock = new (std::nothrow) BYTE[dataBytes];
            if (!load.dataBlock || !ReadExactly(load.file, load.dataBlock, dataBytes)) return FALSE;
        } else {
            // The codec reads the format's extra bytes: they must lie inside the chunk.
            if (kFormatBytes + format->cbSize > formatBytes) return FALSE;
            WAVEFORMATEX target;
            target.wFormatTag = WAVE_FORMAT_PCM;
            target.nChannels = format->nChannels;
            target.nSamplesPerSec = format->nSamplesPerSec;
            // Two bytes per sample and channel: stereo at 44100 Hz gives 176400 bytes a second and
            // a block of 4.
            target.nAvgBytesPerSec = format->nChannels * 2u * format->nSamplesPerSec;
            target.nBlockAlign = static_cast<WORD>(format->nChannels * 2);
            target.wBitsPerSample = 16;
            target.cbSize = 0;
            if (acmStreamOpen(&load.stream, nullptr, format, &target, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) !=
                MMSYSERR_NOERROR)
                return FALSE;
            DWORD targetBytes = 0;
            // Asks the codec how much room the output of all the source bytes may take, which
            // sizes the target block.
            if (acmStreamSize(load.stream, dataBytes, &targetBytes, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR ||
                targetBytes == 0)
                return FALSE;
            load.dataBlock = new (std::nothrow) BYTE[targetBytes];
            load.sourceBlock = new (std::nothrow) BYTE[dataBytes];
            if (!load.dataBlock || !load.sourceBlock) return FALSE;
            // The whole block is handed out later, so whatever the codec leaves unfilled must be
            // zero, which is silence in 16-bit PCM.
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
            // Data that cannot be decoded fail the load instead of playing as silence.
            if (converted != MMSYSERR_NOERROR || header.cbDstLengthUsed == 0) return FALSE;

            // The caller gets the format of the converted samples, not of the file. Its cbSize of
            // 0 makes any codec bytes left behind it in the block meaningless.
            std::memcpy(load.formatBlock, &target, kFormatBytes);
            // The size of the block, not cbDstLengthUsed, so the sound may end in a little
            // silence.
            dataBytes = targetBytes;
        }

        *formatOut = load.formatBlock;
        *dataOut = load.dataBlock;
        *dataBytesOut = dataBytes;
        // Ownership has passed to the caller. Without these two lines the destructor would free
        // the blocks just handed out.
        load.formatBlock = nullptr;
        load.dataBlock = nullptr;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}
