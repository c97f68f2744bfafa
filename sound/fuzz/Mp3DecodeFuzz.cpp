// Fuzz entry for the MP3 decode (clang -fsanitize=fuzzer): any bytes must give
// samples or NULL, in bounded time and memory.
#include <cstddef>
#include <cstdint>

#include "sound/SoundBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    WAVEFORMATEX format{};
    int bytes = 0;
    short* samples = DecodeMp3Data(data, static_cast<DWORD>(size), &format, &bytes);
    if (samples) {
        // A result is a sound: samples at a rate, all of them there to be read.
        if (bytes <= 0 || format.nSamplesPerSec == 0) __builtin_trap();
        volatile short sink = samples[bytes / 2 - 1];
        (void)sink;
    }
    delete[] samples;
    return 0;
}
