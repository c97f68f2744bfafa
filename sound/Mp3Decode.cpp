#include <lame/lame.h>

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/crt/Crt.h"
#include "sound/SoundBuffer.h"
#include "util/FileUtil.h"

namespace {

// The decoder's frame output goes through storage shared by the whole process,
// so decodes never overlap.
std::mutex g_decoderLock;

// One frame is at most 1152 samples per channel; the decoder's own output
// block is 4096 samples.
constexpr int kFrameRoom = 4096;

// After the whole stream has been handed over, a call that gives nothing either
// skipped a header frame or found the end; a few in a row mean the end.
constexpr int kIdleCallsAtEnd = 4;

}  // namespace

short* DecodeMp3Data(const BYTE* data, DWORD size, WAVEFORMATEX* format, int* bytes) {
    if (!data || size == 0 || !format || !bytes) return nullptr;
    std::vector<short> left;
    int rate = 0;
    try {
        std::vector<short> frameLeft(kFrameRoom), frameRight(kFrameRoom);
        std::lock_guard<std::mutex> hold(g_decoderLock);
        hip_t hip = hip_decode_init();
        if (!hip) return nullptr;
        // The decoder reads its input through a non-const pointer but does not change it.
        unsigned char* input = const_cast<unsigned char*>(data);
        size_t inputLeft = size;
        int idle = 0;
        bool failed = false;
        bool sized = false;
        while (idle < kIdleCallsAtEnd) {
            if (crt::IsStopRequested()) {
                failed = true;
                break;
            }
            mp3data_struct header;
            std::memset(&header, 0, sizeof(header));
            int got = hip_decode1_headers(hip, input, inputLeft, frameLeft.data(), frameRight.data(), &header);
            inputLeft = 0;
            if (header.header_parsed && header.samplerate > 0) {
                rate = header.samplerate;
                // The output grows with the stream; a first guess from the bit rate
                // saves most of the regrowth.
                if (!sized && header.bitrate > 0) {
                    sized = true;
                    uint64_t guess = static_cast<uint64_t>(size) * 8 * static_cast<uint64_t>(rate) /
                                     (static_cast<uint64_t>(header.bitrate) * 1000) + kFrameRoom;
                    if (guess < (1u << 28)) left.reserve(static_cast<size_t>(guess));
                }
            }
            if (got < 0) {
                failed = true;
                break;
            }
            if (got == 0) {
                ++idle;
                continue;
            }
            idle = 0;
            left.insert(left.end(), frameLeft.begin(), frameLeft.begin() + got);
        }
        hip_decode_exit(hip);
        if (failed) return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (left.size() > 0x3FFFFFFF) return nullptr;

    short* out = new (std::nothrow) short[left.empty() ? 1 : left.size()];
    if (!out) return nullptr;
    if (!left.empty()) std::memcpy(out, left.data(), left.size() * sizeof(short));
    *bytes = static_cast<int>(left.size() * 2);
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = 1;
    format->nSamplesPerSec = static_cast<DWORD>(rate);
    format->nAvgBytesPerSec = static_cast<DWORD>(rate) * 2;
    format->nBlockAlign = 2;
    format->wBitsPerSample = 16;
    format->cbSize = 0;
    return out;
}

short* DecodeMp3File(const char* path, WAVEFORMATEX* format, int* bytes) {
    DWORD size = 0;
    BYTE* file = ReadWholeFile(CString(path), &size);
    if (!file) return nullptr;
    short* samples = size ? DecodeMp3Data(file, size, format, bytes) : nullptr;
    delete[] file;
    return samples;
}
