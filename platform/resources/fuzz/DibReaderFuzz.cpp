// Fuzz entry for the packed DIB and BMP readers (clang -fsanitize=fuzzer).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/resources/DibReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DibLayout layout;
    if (ParsePackedDib(data, size, &layout) && layout.compression == BI_RLE8) {
        std::vector<BYTE> rows(layout.stride * size_t(layout.height));
        DecodeRle8(data + layout.bitsOffset, layout.bitsSize, layout.width, layout.height, rows.data(), layout.stride);
    }
    ParseBmpFile(data, size, &layout);
    return 0;
}
