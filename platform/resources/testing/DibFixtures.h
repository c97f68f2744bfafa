// Test fixtures: packed DIBs built by hand, for the DIB reader's tests and its
// fuzz target's seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dibtest {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A packed DIB: 40-byte header, `entries` table entries (or `extra` bytes of
// masks), then `pixels` bytes.
inline Bytes Dib(int bpp, int width, int height, uint32_t compression, uint32_t clrUsed, size_t entries,
                 size_t pixels, size_t extra = 0) {
    Bytes b(40 + extra + 4 * entries + pixels, 0);
    Put32(b, 0, 40);
    Put32(b, 4, uint32_t(width));
    Put32(b, 8, uint32_t(height));
    b[12] = 1;
    b[14] = uint8_t(bpp);
    Put32(b, 16, compression);
    Put32(b, 32, clrUsed);
    return b;
}

}  // namespace dibtest
