#include "platform/resources/DibReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Largest side accepted: far beyond any picture of the program, small enough
// that stride x height cannot overflow.
constexpr int kMaxSide = 32768;

inline uint32_t Le32(const BYTE* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t Le16(const BYTE* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

bool ParsePackedDib(const BYTE* dib, size_t size, DibLayout* out, size_t bitsOffset) {
    if (!dib || size < 40 || !out) return false;
    DibLayout l;
    l.headerSize = Le32(dib);
    if (l.headerSize < 40 || l.headerSize > size) return false;
    int32_t width = int32_t(Le32(dib + 4));
    int32_t height = int32_t(Le32(dib + 8));
    if (Le16(dib + 12) != 1) return false;
    l.bitCount = Le16(dib + 14);
    l.compression = Le32(dib + 16);
    uint32_t clrUsed = Le32(dib + 32);
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return false;
    l.width = width;
    l.topDown = height < 0;
    l.height = height < 0 ? -height : height;

    switch (l.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    size_t masks = 0;
    switch (l.compression) {
    case BI_RGB: break;
    case BI_RLE8:
        if (l.bitCount != 8 || l.topDown) return false;
        break;
    case BI_BITFIELDS:
        if (l.bitCount != 16 && l.bitCount != 32) return false;
        // A 40-byte header is followed by the three masks; larger headers hold them.
        if (l.headerSize == 40) masks = 12;
        break;
    default: return false;
    }

    if (l.bitCount <= 8) {
        uint32_t full = 1u << l.bitCount;
        if (clrUsed > full) return false;
        l.colorCount = int(clrUsed ? clrUsed : full);
    } else {
        if (clrUsed > 256) return false;
        l.colorCount = int(clrUsed);
    }
    l.tableOffset = l.headerSize;
    size_t tableEnd = l.tableOffset + masks + 4 * size_t(l.colorCount);
    l.bitsOffset = bitsOffset ? bitsOffset : tableEnd;
    if (l.bitsOffset > size || l.bitsOffset < l.headerSize + masks) return false;
    // A table cut short by the pixels' offset or the block's end counts only as
    // far as its entries are present.
    size_t tableRoom = (std::min(tableEnd, l.bitsOffset) - l.tableOffset - masks) / 4;
    l.tableEntries = int(std::min(tableRoom, size_t(l.colorCount)));
    l.bitsSize = size - l.bitsOffset;
    l.stride = DibStride(l.bitCount, l.width);
    if (l.compression != BI_RLE8 && l.bitsSize < l.stride * size_t(l.height)) return false;
    *out = l;
    return true;
}

bool DecodeRle8(const BYTE* data, size_t size, int width, int height, BYTE* rows, size_t stride) {
    int x = 0;
    int y = 0;  // row from the bottom
    size_t i = 0;
    auto put = [&](BYTE v) {
        if (x >= 0 && x < width && y >= 0 && y < height) rows[size_t(y) * stride + size_t(x)] = v;
        ++x;
    };
    while (i + 1 < size) {
        BYTE count = data[i];
        BYTE value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k) put(value);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of bitmap
            return true;
        case 2:  // delta
            if (i + 1 >= size) return false;
            x += data[i];
            y += data[i + 1];
            i += 2;
            break;
        default: {  // absolute run, padded to a word
            size_t n = value;
            if (i + n > size) return false;
            for (size_t k = 0; k < n; ++k) put(data[i + k]);
            i += n + (n & 1);
            break;
        }
        }
        if (y >= height) return true;  // nothing more can land in the picture
    }
    return false;
}

bool ParseBmpFile(const BYTE* file, size_t size, DibLayout* out) {
    if (!file || size < 14 + 40) return false;
    if (file[0] != 0x42 || file[1] != 0x4D) return false;  // "BM"
    uint32_t offBits = Le32(file + 10);
    size_t bitsOffset = 0;
    if (offBits >= 14 + 40 && offBits <= size) bitsOffset = offBits - 14;
    return ParsePackedDib(file + 14, size - 14, out, bitsOffset);
}
