// Fuzz entry for the packed DIB and BMP readers (clang -fsanitize=fuzzer).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/resources/DibReader.h"

// The readers allocate nothing; the rows of an RLE8 picture are the caller's,
// sized from the header, so only pictures of up to 64 MB of rows are expanded.
constexpr size_t kMaxRowBytes = size_t(64) << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DibLayout layout;
    if (ParsePackedDib(data, size, &layout) && layout.compression == BI_RLE8 &&
        layout.stride * size_t(layout.height) <= kMaxRowBytes) {
        std::vector<BYTE> rows(layout.stride * size_t(layout.height));
        DecodeRle8(data + layout.bitsOffset, layout.bitsSize, layout.width, layout.height, rows.data(), layout.stride);
    }
    ParseBmpFile(data, size, &layout);
    return 0;
}
