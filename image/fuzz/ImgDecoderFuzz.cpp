// Fuzz entry for the IMG decoder (clang -fsanitize=fuzzer): any bytes must
// decode or fail without reading outside them.
#include <cstddef>
#include <cstdint>

#include "image/ImgDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CImgDecoder decoder;
    if (decoder.Decode(data, size) && decoder.m_pPixels && decoder.m_nPixels) {
        volatile BYTE sink = decoder.m_pPixels[decoder.m_nPixels - 1];
        (void)sink;
        BYTE* info = nullptr;
        DWORD n = 0;
        if (decoder.MakeBitmapInfo(&info, &n)) delete[] info;
    }
    return 0;
}
