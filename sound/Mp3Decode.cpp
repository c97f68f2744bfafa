#include <lame/lame.h>

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/crt/Crt.h"
#include "sound/SoundBuffer.h"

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

// The decoder reports every damaged frame on stderr; a bad file is only a
// failed load, so its messages go nowhere.
void Silent(const char*, va_list) {}

// Sample storage that grows with the stream; what it holds is handed to the
// caller as one new[] array.
class SampleStore {
public:
    ~SampleStore() { delete[] m_samples; }

    // Room for at least count more samples at the end; false without memory.
    bool MakeRoom(size_t count) {
        if (m_size + count <= m_capacity) return true;
        size_t capacity = m_capacity ? m_capacity : 1;
        while (capacity < m_size + count) capacity *= 2;
        return Reserve(capacity);
    }
    bool Reserve(size_t capacity) {
        if (capacity <= m_capacity) return true;
        short* grown = new (std::nothrow) short[capacity];
        if (!grown) return false;
        if (m_size) std::memcpy(grown, m_samples, m_size * sizeof(short));
        delete[] m_samples;
        m_samples = grown;
        m_capacity = capacity;
        return true;
    }
    short* End() { return m_samples + m_size; }
    void Grow(size_t count) { m_size += count; }
    size_t Size() const { return m_size; }
    short* Release() {
        short* out = m_samples;
        m_samples = nullptr;
        m_size = m_capacity = 0;
        return out;
    }

private:
    short* m_samples = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

}  // namespace

short* DecodeMp3Data(const BYTE* data, DWORD size, WAVEFORMATEX* format, int* bytes) {
    if (!data || size == 0 || !format || !bytes) return nullptr;
    SampleStore left;
    std::vector<short> right;
    int rate = 0;
    try {
        right.resize(kFrameRoom);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(g_decoderLock);
        hip_t hip = hip_decode_init();
        if (!hip) return nullptr;
        hip_set_errorf(hip, Silent);
        hip_set_debugf(hip, Silent);
        hip_set_msgf(hip, Silent);
        // The decoder reads its input through a non-const pointer but does not change it.
        unsigned char* input = const_cast<unsigned char*>(data);
        size_t inputLeft = size;
        int idle = 0;
        bool failed = false;
        bool sized = false;
        mp3data_struct header;
        std::memset(&header, 0, sizeof(header));
        while (idle < kIdleCallsAtEnd) {
            if (crt::IsStopRequested() || !left.MakeRoom(kFrameRoom)) {
                failed = true;
                break;
            }
            // The left channel goes straight into the store; the right one is dropped.
            int got = hip_decode1_headers(hip, input, inputLeft, left.End(), right.data(), &header);
            inputLeft = 0;
            // Count what this call wrote before any regrowth below copies the store.
            if (got > 0) left.Grow(static_cast<size_t>(got));
            if (header.header_parsed && header.samplerate > 0) {
                rate = header.samplerate;
                // A first guess from the bit rate saves most of the regrowth.
                if (!sized && header.bitrate > 0) {
                    sized = true;
                    uint64_t guess = static_cast<uint64_t>(size) * 8 * static_cast<uint64_t>(rate) /
                                         (static_cast<uint64_t>(header.bitrate) * 1000) + 2 * kFrameRoom;
                    if (guess < (1u << 28) && !left.Reserve(static_cast<size_t>(guess))) {
                        failed = true;
                        break;
                    }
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
        }
        hip_decode_exit(hip);
        if (failed) return nullptr;
    }
    // No sample, or no frame that told its rate: not a sound, whatever the bytes were.
    if (left.Size() == 0 || rate <= 0 || left.Size() > 0x3FFFFFFF) return nullptr;

    *bytes = static_cast<int>(left.Size() * 2);
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = 1;
    format->nSamplesPerSec = static_cast<DWORD>(rate);
    format->nAvgBytesPerSec = static_cast<DWORD>(rate) * 2;
    format->nBlockAlign = 2;
    format->wBitsPerSample = 16;
    format->cbSize = 0;
    return left.Release();
}
