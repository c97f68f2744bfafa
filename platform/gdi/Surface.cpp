// Pixel formats of the surfaces: reading and writing stored values, and turning
// them into colours and back.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

// Bytes per row, rounded up to whole 32-bit units as DIBs require. Five pixels of 24 bits are 120
// bits, which take four units or 16 bytes. The product is formed in 64 bits so that a large width
// cannot overflow, and a result too big for int is clamped.
int StrideOf(int width, int bpp) {
    int64_t stride = ((static_cast<int64_t>(width) * bpp + 31) / 32) * 4;
    return stride > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(stride);
}

// Derives from each mask where its channel starts and how many bits it has, for ToColor and
// FromColor. 0x7C00 gives shift 10 and width 5.
static void SetMasks(Surface& s, DWORD r, DWORD g, DWORD b) {
    s.masks[0] = r;
    s.masks[1] = g;
    s.masks[2] = b;
    for (int i = 0; i < 3; ++i) {
        DWORD m = s.masks[i];
        int sh = 0;
        // The test of m ends the loop for an empty mask, which gets shift 0 and width 0.
        while (m && !(m & 1)) {
            m >>= 1;
            ++sh;
        }
        int w = 0;
        while (m & 1) {
            m >>= 1;
            ++w;
        }
        s.shift[i] = sh;
        s.width3[i] = w > 8 ? 8 : w;
        // Channels wider than 8 bits keep only their top 8. A 10-bit channel starting at bit 20
        // gets shift 22 and width 8.
        if (w > 8) s.shift[i] += w - 8;
    }
}

// Sets up the format first and the pixel block last. On false the surface may be partly filled in,
// so it must not be drawn on. Masks count only with BI_BITFIELDS, and the table only up to 8 bits
// per pixel.
bool InitSurface(Surface& s, int width, int height, int bpp, bool topDown, DWORD compression, const DWORD* masks,
                 const RGBQUAD* table, int tableCount) {
    if (width <= 0 || height <= 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // At most 2^28 pixels, which bounds the block at 1 GiB even with 32 bits per pixel.
    if (static_cast<int64_t>(width) * height > (int64_t(1) << 28)) return false;
    s.width = width;
    s.height = height;
    s.bpp = bpp;
    s.stride = StrideOf(width, bpp);
    s.topDown = topDown;
    s.tableSize = 0;
    if (bpp <= 8) {
        int max = 1 << bpp;
        s.tableSize = max;
        // Entries the caller's table does not supply stay black.
        std::memset(s.table, 0, sizeof(s.table));
        if (table) {
            int n = std::min(tableCount, max);
            std::memcpy(s.table, table, sizeof(RGBQUAD) * static_cast<size_t>(n));
        }
        // SameFormat compares tables byte by byte, so the reserved byte must not differ between
        // equal colours.
        for (int i = 0; i < max; ++i) s.table[i].rgbReserved = 0;
    } else if (bpp == 16) {
        if (compression == BI_BITFIELDS && masks) {
            // A 16-bit pixel cannot hold mask bits above bit 15, and an empty channel is refused
            // as well.
            if (!masks[0] || !masks[1] || !masks[2] || ((masks[0] | masks[1] | masks[2]) & ~0xFFFFu)) return false;
            SetMasks(s, masks[0], masks[1], masks[2]);
        } else {
            // Without masks, 16-bit pixels hold five bits per channel.
            SetMasks(s, 0x7C00, 0x03E0, 0x001F);
        }
    } else if (bpp == 32) {
        if (compression == BI_BITFIELDS && masks) {
            if (!masks[0] || !masks[1] || !masks[2]) return false;
            SetMasks(s, masks[0], masks[1], masks[2]);
        } else {
            SetMasks(s, 0xFF0000, 0x00FF00, 0x0000FF);
        }
    }
    const size_t bytes = static_cast<size_t>(s.stride) * height;
    // Both kinds of block start zeroed, so a new surface holds the value 0 in each pixel.
    if (!s.storage.Assign(bytes, PixelStore::MapsBlockOf(bytes))) return false;
    s.bits = s.storage.data();
    return true;
}

namespace {

// Below this a block comes from the heap (the work images made and dropped while
// drawing reuse it). Under AddressSanitizer every block does, so that its bounds
// are checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMappedFrom = SIZE_MAX;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kMappedFrom = SIZE_MAX;
#else
constexpr size_t kMappedFrom = 256 * 1024;
#endif
#else
constexpr size_t kMappedFrom = 256 * 1024;
#endif

}  // namespace

bool PixelStore::MapsBlockOf(size_t bytes) { return bytes >= kMappedFrom; }

// Replaces the block with a zeroed one. Zero bytes succeed with a null pointer. After a failure
// the store is empty, because the old block is gone and the members are set only once the new one
// exists.
bool PixelStore::Assign(size_t bytes, bool mapped) {
    Clear();
    if (bytes == 0) return true;
    if (mapped) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        m_data = static_cast<BYTE*>(p);
        m_mapped = true;
    } else {
        m_data = static_cast<BYTE*>(std::calloc(bytes, 1));
        if (!m_data) return false;
    }
    m_size = bytes;
    return true;
}

// Must release the block the way Assign obtained it, so m_mapped and m_size are reset only
// afterwards. Calling it on an empty store does nothing, as free accepts null.
void PixelStore::Clear() {
    if (m_mapped)
        munmap(m_data, m_size);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
}

// Returns the stored value, a table index or packed channels, and not a colour; ToColor turns it
// into one. Coordinates are not checked, so callers must keep them inside the surface.
uint32_t Surface::Get(int x, int y) const {
    const BYTE* row = Row(y);
    switch (bpp) {
        case 1:
            // The leftmost pixel is the top bit of its byte: x = 10 is in byte 1 and is shifted
            // down by 5.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        case 8:
            return row[x];
        case 16:
            return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
        case 24: {
            const BYTE* p = row + 3 * x;
            return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        }
        default: {
            uint32_t v;
            // Copied bytewise so that the row pointer needs no 32-bit alignment.
            std::memcpy(&v, row + 4 * x, 4);
            return v;
        }
    }
}

// The counterpart of Get, with the same layouts and the same unchecked coordinates. Bits of v
// beyond the pixel's size are dropped.
void Surface::Put(int x, int y, uint32_t v) {
    BYTE* row = Row(y);
    switch (bpp) {
        case 1: {
            BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            if (v & 1)
                row[x >> 3] |= bit;
            else
                row[x >> 3] &= static_cast<BYTE>(~bit);
            break;
        }
        case 4: {
            // Two pixels share this byte, the even one in the high half, so the other half has to
            // be kept.
            BYTE& b = row[x >> 1];
            if (x & 1)
                b = static_cast<BYTE>((b & 0xF0) | (v & 0x0F));
            else
                b = static_cast<BYTE>((b & 0x0F) | ((v & 0x0F) << 4));
            break;
        }
        case 8:
            row[x] = static_cast<BYTE>(v);
            break;
        case 16:
            row[2 * x] = static_cast<BYTE>(v);
            row[2 * x + 1] = static_cast<BYTE>(v >> 8);
            break;
        case 24: {
            BYTE* p = row + 3 * x;
            p[0] = static_cast<BYTE>(v);
            p[1] = static_cast<BYTE>(v >> 8);
            p[2] = static_cast<BYTE>(v >> 16);
            break;
        }
        default:
            std::memcpy(row + 4 * x, &v, 4);
            break;
    }
}

// Get for n pixels in a row, choosing the format once instead of per pixel. The 1 and 4 bit
// formats go through Get because their pixels share bytes. x + n must not exceed the width.
void Surface::ReadRow(int x, int y, int n, uint32_t* out) const {
    const BYTE* row = Row(y);
    switch (bpp) {
        case 8:
            for (int i = 0; i < n; ++i) out[i] = row[x + i];
            return;
        case 16: {
            const BYTE* p = row + 2 * x;
            for (int i = 0; i < n; ++i, p += 2) out[i] = static_cast<uint32_t>(p[0] | (p[1] << 8));
            return;
        }
        case 24: {
            const BYTE* p = row + 3 * x;
            for (int i = 0; i < n; ++i, p += 3) out[i] = static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
            return;
        }
        case 32:
            std::memcpy(out, row + 4 * x, 4 * static_cast<size_t>(n));
            return;
        default:
            for (int i = 0; i < n; ++i) out[i] = Get(x + i, y);
    }
}

// The counterpart of ReadRow. Values must already be in this surface's format, since nothing is
// converted here.
void Surface::WriteRow(int x, int y, int n, const uint32_t* in) {
    BYTE* row = Row(y);
    switch (bpp) {
        case 8:
            for (int i = 0; i < n; ++i) row[x + i] = static_cast<BYTE>(in[i]);
            return;
        case 16: {
            BYTE* p = row + 2 * x;
            for (int i = 0; i < n; ++i, p += 2) {
                p[0] = static_cast<BYTE>(in[i]);
                p[1] = static_cast<BYTE>(in[i] >> 8);
            }
            return;
        }
        case 24: {
            BYTE* p = row + 3 * x;
            for (int i = 0; i < n; ++i, p += 3) {
                p[0] = static_cast<BYTE>(in[i]);
                p[1] = static_cast<BYTE>(in[i] >> 8);
                p[2] = static_cast<BYTE>(in[i] >> 16);
            }
            return;
        }
        case 32:
            std::memcpy(row + 4 * x, in, 4 * static_cast<size_t>(n));
            return;
        default:
            for (int i = 0; i < n; ++i) Put(x + i, y, in[i]);
    }
}

// A channel of w bits widened to 8 by repeating its bits, so the largest value
// reads back as 255.
static inline uint32_t Widen(uint32_t v, int w) {
    if (w >= 8) return v & 0xFF;
    // A width of 0 would never advance the loop below.
    if (w <= 0) return 0;
    uint32_t r = 0;
    int filled = 0;
    while (filled < 8) {
        r = (r << w) | v;
        filled += w;
    }
    // Drops the surplus low bits. For w = 5 and v = 16 the loop builds 10 bits, 528, and shifting
    // by 2 gives 132; v = 31 gives 1023 and then 255.
    return (r >> (filled - 8)) & 0xFF;
}

COLORREF Surface::ToColor(uint32_t v) const {
    if (bpp <= 8) {
        // LoadDibBits asks for all 256 indexes even when the table has 2 or 16 entries; those past
        // its end read as black.
        if (static_cast<int>(v) >= tableSize) return 0;
        const RGBQUAD& q = table[v];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    // The stored value has red in its high byte, while a COLORREF has it in the low one, so the
    // channels are taken apart and put together again.
    if (bpp == 24) return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    uint32_t c[3];
    for (int i = 0; i < 3; ++i) {
        uint32_t m = (1u << width3[i]) - 1;
        c[i] = Widen((v >> shift[i]) & m, width3[i]);
    }
    return RGB(c[0], c[1], c[2]);
}

// Linear search by squared distance in RGB, at most 3 * 255 * 255 = 195075. Of equally near
// entries the lowest index wins, and an empty table gives 0.
int Surface::Nearest(COLORREF c) const {
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    int best = 0;
    int bestD = 0x7FFFFFFF;
    for (int i = 0; i < tableSize; ++i) {
        int dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

uint32_t Surface::FromColor(COLORREF c) const {
    if (bpp <= 8) return static_cast<uint32_t>(Nearest(c));
    uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (bpp == 24) return b | (g << 8) | (r << 16);
    uint32_t ch[3] = {r, g, b};
    uint32_t v = 0;
    // Keeps the top bits of each channel without rounding. Red 200 in a 5-bit channel is stored as
    // 25 and reads back through ToColor as 206.
    for (int i = 0; i < 3; ++i) v |= (ch[i] >> (8 - width3[i])) << shift[i];
    return v;
}

// True when stored values mean the same in both surfaces and can be copied unconverted. Size,
// stride and row order play no part.
bool Surface::SameFormat(const Surface& o) const {
    if (bpp != o.bpp) return false;
    if (bpp <= 8) return tableSize == o.tableSize && std::memcmp(table, o.table, sizeof(RGBQUAD) * tableSize) == 0;
    if (bpp == 24) return true;
    return masks[0] == o.masks[0] && masks[1] == o.masks[1] && masks[2] == o.masks[2];
}

// ---------------------------------------------------------------------------
// Loading DIB rows

static int ColorCount(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    int max = 1 << h.biBitCount;
    // A count of 0 stands for the full table, and one that is too large is treated the same way:
    // with 4 bits, both 0 and 20 give 16.
    if (h.biClrUsed == 0 || h.biClrUsed > static_cast<DWORD>(max)) return max;
    return static_cast<int>(h.biClrUsed);
}

// Runs of an RLE stream into an 8-bit index plane (top row first). Decoding stops
// at the end of the data or of the picture; pixels it does not reach stay 0.
static void DecodeRle(const BYTE* p, size_t size, int width, int height, bool four, std::vector<BYTE>& plane,
                      bool topDown) {
    plane.assign(static_cast<size_t>(width) * height, 0);
    int x = 0, y = 0;  // y counts rows in stream order (bottom-up unless topDown)
    size_t i = 0;
    auto put = [&](BYTE v) {
        // Runs and jumps may leave the picture. Such pixels are dropped, but x still advances, so
        // an overlong run does not wrap into the next row.
        if (x < width && y < height) {
            int row = topDown ? y : height - 1 - y;
            plane[static_cast<size_t>(row) * width + x] = v;
        }
        ++x;
    };
    while (i + 1 < size && y < height) {
        BYTE n = p[i], c = p[i + 1];
        i += 2;
        if (n > 0) {
            // In the 4-bit form the two halves of c alternate: n = 5 with 0x12 gives 1, 2, 1, 2,
            // 1.
            for (int k = 0; k < n; ++k) put(four ? static_cast<BYTE>((k & 1) ? (c & 0x0F) : (c >> 4)) : c);
        } else if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            break;
        } else if (c == 2) {
            if (i + 1 >= size) break;
            // A jump moves right and on by whole rows from the current position, and the skipped
            // pixels keep 0.
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {
            // Here c is the number of literal pixels that follow, two to a byte in the 4-bit form:
            // 5 pixels take 3 bytes.
            size_t bytes = four ? (c + 1u) / 2 : c;
            if (i + bytes > size) break;
            for (int k = 0; k < c; ++k) {
                BYTE v = four ? static_cast<BYTE>((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4)) : p[i + k];
                put(v);
            }
            // Literal data is padded to an even length, so 3 bytes advance i by 4.
            i += (bytes + 1) & ~size_t(1);
        }
    }
}

// Copies scan lines of a DIB into s, converting them to its format. The DIB is first described as
// a surface of its own, src, so that ReadRow and ToColor can interpret it; each row is then read,
// translated and written with WriteRow. Picture and bitmap may differ in size, and only the part
// they share is copied.
bool LoadDibBits(Surface& s, const BITMAPINFO* info, const void* bits, UINT start, UINT lines, UINT usage) {
    if (!info || !bits) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || usage != DIB_RGB_COLORS) return false;
    int width = h.biWidth;
    bool topDown = h.biHeight < 0;
    int height = topDown ? -h.biHeight : h.biHeight;
    Surface src;
    const BYTE* colours = reinterpret_cast<const BYTE*>(info) + h.biSize;
    const DWORD* masks = nullptr;
    DWORD maskCopy[3];
    if (h.biCompression == BI_BITFIELDS) {
        std::memcpy(maskCopy, colours, sizeof(maskCopy));
        masks = maskCopy;
    }
    int nColours = ColorCount(h);
    std::vector<RGBQUAD> table(static_cast<size_t>(nColours));
    if (nColours) std::memcpy(table.data(), colours, sizeof(RGBQUAD) * static_cast<size_t>(nColours));
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
        bool four = h.biCompression == BI_RLE4;
        // biSizeImage is the only limit on how far DecodeRle may read, so it has to be given.
        if (h.biBitCount != (four ? 4 : 8) || h.biSizeImage == 0) return false;
        std::vector<BYTE> plane;
        DecodeRle(static_cast<const BYTE*>(bits), h.biSizeImage, width, height, four, plane, topDown);
        // The decoded plane holds one byte per pixel with the top row first, so src is 8-bit and
        // top-down whatever the DIB was.
        if (!InitSurface(src, width, height, 8, true, BI_RGB, nullptr, table.data(), nColours)) return false;
        // Copied by rows because the plane is packed while the rows of src are padded: width 5
        // takes 5 bytes there and 8 here.
        for (int y = 0; y < height; ++y) std::memcpy(src.Row(y), &plane[static_cast<size_t>(y) * width], width);
    } else {
        if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
        if (!InitSurface(src, width, height, h.biBitCount, topDown, h.biCompression, masks, table.data(), nColours))
            return false;
        // InitSurface was needed for the checks, stride and masks, not for its block. src reads
        // the caller's pixels instead, which is why nothing may be written through it.
        src.storage.Clear();
        src.bits = const_cast<BYTE*>(static_cast<const BYTE*>(bits));
    }
    // Scan line k counts from the bottom of a bottom-up DIB, from the top otherwise.
    UINT end = std::min<UINT>(start + lines, static_cast<UINT>(height));
    int w = std::min(width, s.width);
    std::vector<uint32_t> row(static_cast<size_t>(w));
    std::vector<uint32_t> lut;
    if (src.Indexed()) {
        lut.resize(256);
        // Translates each possible index once, so the table search in FromColor does not run for
        // every pixel.
        for (int i = 0; i < 256; ++i) lut[i] = s.FromColor(src.ToColor(static_cast<uint32_t>(i)));
    }
    int copied = 0;
    for (UINT k = start; k < end; ++k) {
        int yPic = topDown ? static_cast<int>(k) : height - 1 - static_cast<int>(k);
        // Scan line k of a bottom-up DIB lands k rows above the bitmap's bottom.
        int yDst = topDown ? static_cast<int>(k) : s.height - 1 - static_cast<int>(k);
        // Lines outside the bitmap are skipped: with 12 lines for a bottom-up copy into 10 rows, k
        // = 11 gives -2.
        if (yDst < 0 || yDst >= s.height) continue;
        src.ReadRow(0, yPic, w, row.data());
        if (src.Indexed()) {
            for (int i = 0; i < w; ++i) row[i] = lut[row[i] & 0xFF];
        } else if (!src.SameFormat(s)) {
            // Skipped for equal formats, where raw values pass unchanged, including bits of a
            // 32-bit pixel that belong to no mask.
            for (int i = 0; i < w; ++i) row[i] = s.FromColor(src.ToColor(row[i]));
        }
        s.WriteRow(0, yDst, w, row.data());
        ++copied;
    }
    src.bits = nullptr;
    // An empty range counts as success; a range that missed the bitmap entirely does not.
    return copied > 0 || start >= end;
}

}  // namespace gdi
