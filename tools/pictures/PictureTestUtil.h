// Readers used by the tests to check what the writers produced: a packed-DIB
// reader, a giflib decode, and a walk of the LZW codes under the game
// decoder's rules.
#pragma once

#include <gif_lib.h>

#include <QGuiApplication>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pictures_test {

// Drawing text needs the application object; made once, kept to the end.
inline void EnsureGuiApp() {
    // These are static because QGuiApplication keeps references to argc and argv, which must live
    // as long as the object does. A second call finds the instance and does nothing.
    static int argc = 1;
    static char name[] = "pictures_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

using Bytes = std::vector<uint8_t>;

inline uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened before its shift, since 128 or more shifted by 24 would overflow a
// signed int.
inline uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// A view, not a copy: rows points into the bytes given to ReadDib, which must outlive it. Check ok
// first, as rows is null after a failure; At doesn't check its coordinates.
struct Dib {
    bool ok = false;
    int width = 0, height = 0, bits = 0;
    std::vector<uint32_t> table;  // 0xRRGGBB
    const uint8_t* rows = nullptr;
    size_t stride = 0;
    // Colour index (indexed depths) or 0xRRGGBB (24 bits) at x, y from the top.
    uint32_t At(int x, int y) const {
        // Rows are stored bottom up, so y 0 is the last row in memory.
        const uint8_t* row = rows + stride * size_t(height - 1 - y);
        if (bits == 24) return (uint32_t(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) | row[3 * x];
        const size_t bit = size_t(x) * bits;
        // The leftmost pixel sits in the highest bits. With 4 bits and x 3 the bit offset is 12,
        // so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
        return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    }
    uint32_t Colour(int x, int y) const { return bits == 24 ? At(x, y) : table.at(At(x, y)); }
};

// Accepts just the plain form: a 40-byte header, one plane, no compression and a positive height,
// so a top-down bitmap fails. After a failure ok is false, though some sizes may already be set.
inline Dib ReadDib(const uint8_t* data, size_t size) {
    Dib d;
    if (size < 40 || U32(data) != 40) return d;
    d.width = int(U32(data + 4));
    d.height = int(U32(data + 8));
    d.bits = int(U16(data + 14));
    if (U32(data + 16) != 0 || U16(data + 12) != 1 || d.width <= 0 || d.height <= 0) return d;
    size_t colours = U32(data + 32);
    // A count of 0 means the full table, such as 16 entries for 4 bits. Above 8 bits the pixels
    // follow the header directly here.
    if (colours == 0 && d.bits <= 8) colours = size_t(1) << d.bits;
    if (d.bits > 8) colours = 0;
    const size_t tableEnd = 40 + 4 * colours;
    // Rows are padded to four bytes: 50 pixels of 24 bits take 150 bytes and are stored in 152.
    d.stride = ((size_t(d.width) * d.bits + 31) / 32) * 4;
    if (size < tableEnd + d.stride * size_t(d.height)) return d;
    for (size_t i = 0; i < colours; ++i) {
        const uint8_t* q = data + 40 + 4 * i;
        d.table.push_back((uint32_t(q[2]) << 16) | (q[1] << 8) | q[0]);
    }
    d.rows = data + tableEnd;
    d.ok = true;
    return d;
}

struct Gif {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, tableSize = 0;
    std::vector<uint32_t> table;  // 0xRRGGBB
    std::vector<uint8_t> pixels;
};

// Decodes with giflib after giving the stream the GIF signature.
inline Gif DecodeGif(const uint8_t* data, size_t size) {
    // Holds its own copy, because the signature is overwritten and the resource bytes must stay as
    // they are.
    struct Source {
        Bytes bytes;
        size_t pos = 0;
    } src{Bytes(data, data + size)};
    if (src.bytes.size() >= 3) std::memcpy(src.bytes.data(), "GIF", 3);
    auto read = [](GifFileType* f, GifByteType* buf, int len) -> int {
        auto* s = static_cast<Source*>(f->UserData);
        // Never reads past the end: near it the callback returns fewer bytes than asked for, which
        // giflib treats as a failed read.
        const size_t n = std::min(size_t(len), s->bytes.size() - s->pos);
        std::memcpy(buf, s->bytes.data() + s->pos, n);
        s->pos += n;
        return int(n);
    };
    Gif g;
    int err = 0;
    GifFileType* f = DGifOpen(&src, read, &err);
    if (!f) {
        g.error = "open failed";
        return g;
    }
    if (DGifSlurp(f) != GIF_OK || f->ImageCount != 1 || !f->SColorMap) {
        g.error = "decode failed";
        DGifCloseFile(f, &err);
        return g;
    }
    const SavedImage& im = f->SavedImages[0];
    g.width = im.ImageDesc.Width;
    g.height = im.ImageDesc.Height;
    g.tableSize = f->SColorMap->ColorCount;
    for (int i = 0; i < g.tableSize; ++i) {
        const GifColorType& c = f->SColorMap->Colors[i];
        g.table.push_back((uint32_t(c.Red) << 16) | (c.Green << 8) | c.Blue);
    }
    // Copied before the file is closed, since closing frees giflib's raster.
    g.pixels.assign(im.RasterBits, im.RasterBits + size_t(g.width) * g.height);
    // The size, table and pixels are filled in even when this check fails. It demands one plain
    // image covering the whole screen, without interlacing or a colour table of its own.
    g.ok = !im.ImageDesc.Interlace && !im.ImageDesc.ColorMap && f->SWidth == g.width && f->SHeight == g.height;
    if (!g.ok) g.error = "unexpected image descriptor";
    DGifCloseFile(f, &err);
    return g;
}

// What the game's decoder requires of the stream's layout and codes.
struct LzwWalk {
    bool ok = false;
    std::string error;
    unsigned largestTable = 0;  // highest next-free code seen
    size_t codes = 0;
};

// Stricter than giflib: the blocks must follow one another with no extensions between them, and
// the trailer must be the last byte. The walk follows the code widths without producing pixels.
inline LzwWalk WalkGif(const uint8_t* data, size_t size) {
    LzwWalk w;
    if (size < 13 || std::memcmp(data, "IMG", 3) != 0) {
        w.error = "signature";
        return w;
    }
    const uint8_t packed = data[10];
    if (!(packed & 0x80)) {
        w.error = "no global colour table";
        return w;
    }
    // The table follows the 13 header bytes. A size field of 7 means 256 entries, so the image
    // descriptor is expected at 13 + 768 = 781.
    size_t pos = 13 + 3 * (size_t(2) << (packed & 7));
    if (pos + 11 > size || data[pos] != 0x2C) {
        w.error = "image descriptor must follow the table";
        return w;
    }
    if (data[pos + 9] & 0xC0) {
        w.error = "local table or interlace";
        return w;
    }
    pos += 10;
    const int minCode = data[pos++];
    Bytes stream;
    // Codes may run across sub-block borders, so the blocks are joined before any code is read.
    while (pos < size && data[pos] != 0) {
        const size_t n = data[pos];
        if (pos + 1 + n > size) {
            w.error = "truncated sub-block";
            return w;
        }
        stream.insert(stream.end(), data + pos + 1, data + pos + 1 + n);
        pos += 1 + n;
    }
    // Comparing the position with the size first keeps data[pos + 1] inside the buffer when the
    // terminator is missing.
    if (pos + 2 != size || data[pos + 1] != 0x3B) {
        w.error = "trailer must follow the image data";
        return w;
    }
    // For a minimum code size of 8, clear is 256, end is 257, the first free code 258 and the
    // first width 9 bits.
    const unsigned clear = 1u << minCode, eoi = clear + 1;
    int width = minCode + 1;
    unsigned next = eoi + 1;
    bool first = true;
    size_t bit = 0;
    while (bit + width <= stream.size() * 8) {
        unsigned code = 0;
        for (int i = 0; i < width; ++i, ++bit) code |= ((stream[bit / 8] >> (bit % 8)) & 1u) << i;
        ++w.codes;
        if (code == clear) {
            width = minCode + 1;
            next = eoi + 1;
            first = true;
            continue;
        }
        if (code == eoi) {
            w.ok = true;
            return w;
        }
        // A code equal to next is legal: it names the entry about to be made. Right after a clear
        // there is no previous string, so the code must be a plain colour.
        if (code > next || (first && code >= clear)) {
            w.error = "code beyond the table";
            return w;
        }
        // The first code after a clear adds no entry. Later ones add one each, and the width grows
        // as soon as next reaches a power of two, from 9 to 10 bits at 512, up to 12.
        if (!first) {
            ++next;
            w.largestTable = std::max(w.largestTable, next);
            if (next == (1u << width) && width < 12) ++width;
        }
        first = false;
    }
    w.error = "no end-of-information code";
    return w;
}

}  // namespace pictures_test
