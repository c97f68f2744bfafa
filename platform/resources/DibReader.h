// Reading of packed DIBs (a BITMAPINFOHEADER, its colour table or masks, then
// the pixel rows) and BMP files, as the resource table and files hold them.
// Everything is checked against the block's length. Text-free.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/windef.h"

#ifndef BI_RGB
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#endif

struct DibLayout {
    int width = 0;
    int height = 0;        // always positive
    bool topDown = false;  // biHeight was negative
    int bitCount = 0;
    DWORD compression = 0;
    DWORD headerSize = 0;    // biSize
    int colorCount = 0;      // biClrUsed, or 2^bitCount up to 8 bits
    int tableEntries = 0;    // colour entries actually present in the block
    size_t tableOffset = 0;  // offset of the colour table (or masks)
    size_t bitsOffset = 0;   // offset of the pixel data
    size_t bitsSize = 0;     // bytes of pixel data available from bitsOffset
    size_t stride = 0;       // bytes of one uncompressed row
};

// Bytes of one row: ((bpp x width + 31) / 32) x 4.
inline size_t DibStride(int bitCount, int width) {
    return ((size_t(bitCount) * size_t(width) + 31) / 32) * 4;
}

// Checks a packed DIB of size bytes and describes it. Depths 1, 4, 8, 16, 24,
// 32; BI_RGB, BI_BITFIELDS (16 and 32 bits) and BI_RLE8 (8 bits, bottom-up).
// bitsOffset, when not 0, is where the pixels start (a file's bfOffBits);
// otherwise they follow the table. Uncompressed pixels must all be present.
bool ParsePackedDib(const BYTE* dib, size_t size, DibLayout* out, size_t bitsOffset = 0);

// Expands BI_RLE8 data into bottom-up 8-bit rows of the given stride. Runs
// that leave the picture are cut; pixels the data never set stay 0. False when
// the data end before the end-of-bitmap mark.
bool DecodeRle8(const BYTE* data, size_t size, int width, int height, BYTE* rows, size_t stride);

// A BMP file image: checks the 14-byte file header ("BM") and the packed DIB
// after it; dibOffset is 14 and out's offsets count from the DIB's start.
bool ParseBmpFile(const BYTE* file, size_t size, DibLayout* out);
