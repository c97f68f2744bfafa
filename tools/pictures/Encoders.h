// Writers of the picture formats the game loads: GIF streams (written with the
// game's "IMG000" signature), packed DIBs and .ico/.cur files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

using Bytes = std::vector<uint8_t>;

// 0xAARRGGBB, as QRgb.
using Rgb = uint32_t;

inline int RedOf(Rgb c) { return (c >> 16) & 0xFF; }
inline int GreenOf(Rgb c) { return (c >> 8) & 0xFF; }
inline int BlueOf(Rgb c) { return c & 0xFF; }
inline Rgb MakeRgb(int r, int g, int b) {
    return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// An indexed picture, rows top-down, one byte per pixel.
struct Indexed {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<Rgb> palette;
};

// A true-colour picture, rows top-down, 0xAARRGGBB per pixel.
struct Truecolor {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// GIF stream of one image with a global colour table of tableSize entries
// (a power of two, 4..256; the palette is padded with black). signature is the
// six leading bytes, "IMG000" for the game's resources or "GIF89a".
Bytes EncodeGif(const Indexed& image, int tableSize, const char* signature = "IMG000");

// Packed DIB (BITMAPINFOHEADER, colour table, bottom-up rows) of 1, 4 or 8 bits
// per pixel. The table is padded to 2^bits entries.
Bytes EncodeDib(const Indexed& image, int bitsPerPixel);
// Packed DIB of 24 bits per pixel (no colour table).
Bytes EncodeDib24(const Truecolor& image);

// One image of an icon or cursor file; alpha below 128 is transparent.
struct IconImage {
    Truecolor image;
    int hotX = 0;  // cursors only
    int hotY = 0;
};
// .ico (cursor = false) or .cur (cursor = true) file bytes; 32-bit images with
// their AND mask.
Bytes EncodeIconFile(const std::vector<IconImage>& images, bool cursor);

}  // namespace pictures
