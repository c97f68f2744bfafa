// Fuzz entry for the RIFF WAVE loader and the codecs behind it (clang
// -fsanitize=fuzzer): any file must load or fail, in bounded time and memory.
#include <cstddef>
#include <cstdint>

#include "sound/WaveLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    BYTE* format = nullptr;
    BYTE* pcm = nullptr;
    DWORD bytes = 0;
    if (LoadWaveData(data, static_cast<DWORD>(size), &format, &pcm, &bytes)) {
        // Everything handed out is there to be read.
        volatile BYTE sink = static_cast<BYTE>(format[sizeof(WAVEFORMATEX) - 1] ^ pcm[bytes - 1]);
        (void)sink;
    }
    delete[] format;
    delete[] pcm;
    return 0;
}
