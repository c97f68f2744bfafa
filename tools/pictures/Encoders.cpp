/*
 * Turns pixel arrays into the bytes of GIF streams, packed DIBs and icon or cursor files. Each
 * encoder checks its input, throws std::invalid_argument on a mismatch and otherwise returns a
 * fresh byte vector, so a caller gets a complete stream or none. Numbers are appended low byte
 * first by Put16 and Put32. EncodeGif passes its LZW codes through a CodeWriter, which must be
 * finished before the trailer byte is added. The DIB and icon encoders share PutInfoHeader and
 * write rows bottom-up from input that is top-down.
 */
#include "tools/pictures/Encoders.h"

#include <stdexcept>

namespace pictures {
namespace {

// Keeps the low 16 bits, low byte first: 640 (0x0280) is stored as 80 02.
void Put16(Bytes& out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// LSB-first bit packer that cuts the stream into GIF sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(Bytes& out) : out_(out) {}
    void Write(unsigned code, int width) {
        // Fewer than 8 bits remain from the previous call, so a code of 12 bits fills at most 19
        // bits of the accumulator. A code must fit in width, or its upper bits would corrupt the
        // code after it.
        acc_ |= uint32_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            Byte(uint8_t(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // Pads the last partial byte with zero bits. Call it once, after the end code: until then up
    // to 254 bytes are still held in block_ and absent from the output.
    void Finish() {
        if (bits_ > 0) Byte(uint8_t(acc_));
        acc_ = 0;
        bits_ = 0;
        FlushBlock();
        out_.push_back(0);  // block terminator
    }

private:
    void Byte(uint8_t b) {
        block_.push_back(b);
        // The length of a sub-block is stored in one byte, so 255 is the most a block can hold.
        if (block_.size() == 255) FlushBlock();
    }
    void FlushBlock() {
        // A length of zero would read as the terminator, so nothing is written when the data ended
        // exactly on a full block.
        if (block_.empty()) return;
        out_.push_back(uint8_t(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    Bytes& out_;
    Bytes block_;
    uint32_t acc_ = 0;
    int bits_ = 0;
};

}  // namespace

Bytes EncodeGif(const Indexed& image, int tableSize, const char* signature) {
    // LZW in GIF starts at a code size of 2, hence the smallest table of 4. A tableSize of 24
    // stops at depth 5 and is refused because 32 differs from 24.
    int depth = 2;
    while ((1 << depth) < tableSize) ++depth;
    if ((1 << depth) != tableSize || depth > 8)
        throw std::invalid_argument("GIF table size must be a power of two, 4..256");
    if (image.palette.size() > size_t(tableSize))
        throw std::invalid_argument("palette larger than the colour table");
    if (image.pixels.size() != size_t(image.width) * size_t(image.height))
        throw std::invalid_argument("pixel count does not match the size");
    // An index past the palette but inside the table is accepted and shows the black padding. One
    // at or above tableSize would be taken for the clear or end code.
    for (uint8_t p : image.pixels)
        if (p >= tableSize) throw std::invalid_argument("pixel index beyond the table");

    // Copies exactly six bytes without looking for a terminator, so signature must point to at
    // least six.
    Bytes out(signature, signature + 6);
    Put16(out, image.width);
    Put16(out, image.height);
    // Both size fields hold depth - 1: a table of 16 colours has depth 4 and gives 0xB3.
    out.push_back(uint8_t(0x80 | ((depth - 1) << 4) | (depth - 1)));  // global table
    out.push_back(0);  // background
    out.push_back(0);  // aspect
    for (int i = 0; i < tableSize; ++i) {
        Rgb c = i < int(image.palette.size()) ? image.palette[i] : MakeRgb(0, 0, 0);
        out.push_back(uint8_t(RedOf(c)));
        out.push_back(uint8_t(GreenOf(c)));
        out.push_back(uint8_t(BlueOf(c)));
    }
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, image.width);
    Put16(out, image.height);
    out.push_back(0);  // no local table, not interlaced

    const int minCode = depth;
    out.push_back(uint8_t(minCode));
    // Codes below clear stand for single pixels, and strings are numbered from eoi + 1. With four
    // colours, clear is 4, eoi is 5 and the first string is 6.
    const unsigned clear = 1u << minCode;
    const unsigned eoi = clear + 1;
    // The game's decoder must see a clear before the table passes 4093 entries.
    const unsigned clearAt = 4093;

    // Dictionary as a trie: child[code * 256 + byte] = code + 1 (0 = none).
    std::vector<uint16_t> child(4096 * 256, 0);
    std::vector<unsigned> used;  // trie slots to wipe at a clear
    CodeWriter writer(out);
    int width = minCode + 1;
    unsigned next = eoi + 1;
    writer.Write(clear, width);

    const size_t count = image.pixels.size();
    if (count > 0) {
        // prefix is the code of the longest string matched but not yet written. A single pixel's
        // code is its own index, so the first pixel needs no look-up.
        unsigned prefix = image.pixels[0];
        for (size_t i = 1; i < count; ++i) {
            const uint8_t k = image.pixels[i];
            const unsigned slot = prefix * 256 + k;
            if (child[slot] != 0) {
                prefix = child[slot] - 1u;
                continue;
            }
            writer.Write(prefix, width);
            child[slot] = uint16_t(next + 1);
            used.push_back(slot);
            ++next;
            if (next == clearAt) {
                // The clear goes out at the old width, because the decoder resets only after
                // reading it. Pixel k is not lost: it becomes prefix below and starts the first
                // string of the new table.
                writer.Write(clear, width);
                for (unsigned s : used) child[s] = 0;
                used.clear();
                width = minCode + 1;
                next = eoi + 1;
            } else if (next > (1u << width) && width < 12) {  // the decoder lags one entry behind
                // With four colours, next starts at 6 and codes at 3 bits. The third string makes
                // next 9, above 8, so the fourth code after the clear takes 4 bits; the decoder
                // has by then entered only strings 6 and 7.
                ++width;
            }
            prefix = k;
        }
        writer.Write(prefix, width);
        // The decoder grows its table after this code too.
        if (next + 1 > (1u << width) && width < 12) ++width;
    }
    // A single pixel of index 3 with four colours gives the codes 4, 3, 5 at 3 bits each, packed
    // as the bytes 5C 01.
    writer.Write(eoi, width);
    writer.Finish();
    out.push_back(0x3B);
    return out;
}

namespace {

void PutInfoHeader(Bytes& out, int width, int height, int bits, uint32_t imageSize, uint32_t colours) {
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, unsigned(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, 0);
}

}  // namespace

Bytes EncodeDib(const Indexed& image, int bits) {
    if (bits != 1 && bits != 4 && bits != 8) throw std::invalid_argument("DIB depth must be 1, 4 or 8");
    const int colours = 1 << bits;
    if (image.palette.size() > size_t(colours)) throw std::invalid_argument("palette too large for the depth");
    if (image.pixels.size() != size_t(image.width) * size_t(image.height))
        throw std::invalid_argument("pixel count does not match the size");
    // Rows are padded to whole 32-bit words: 5 pixels of 4 bits are 20 bits and take 4 bytes, 5
    // pixels of 8 bits take 8.
    const size_t stride = ((size_t(image.width) * bits + 31) / 32) * 4;
    Bytes out;
    out.reserve(40 + 4 * colours + stride * image.height);
    PutInfoHeader(out, image.width, image.height, bits, uint32_t(stride * image.height), uint32_t(colours));
    for (int i = 0; i < colours; ++i) {
        Rgb c = i < int(image.palette.size()) ? image.palette[i] : MakeRgb(0, 0, 0);
        out.push_back(uint8_t(BlueOf(c)));
        out.push_back(uint8_t(GreenOf(c)));
        out.push_back(uint8_t(RedOf(c)));
        out.push_back(0);
    }
    std::vector<uint8_t> row(stride);
    for (int y = image.height - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        const uint8_t* src = &image.pixels[size_t(y) * image.width];
        for (int x = 0; x < image.width; ++x) {
            const unsigned v = src[x];
            if (v >= unsigned(colours)) throw std::invalid_argument("pixel index beyond the table");
            const size_t bit = size_t(x) * bits;
            // The leftmost pixel goes into the highest bits. At 4 bits, x = 0 shifts by 4 and x =
            // 1 by 0, both into byte 0.
            row[bit / 8] |= uint8_t(v << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes EncodeDib24(const Truecolor& image) {
    if (image.pixels.size() != size_t(image.width) * size_t(image.height))
        throw std::invalid_argument("pixel count does not match the size");
    const size_t stride = ((size_t(image.width) * 24 + 31) / 32) * 4;
    Bytes out;
    out.reserve(40 + stride * image.height);
    PutInfoHeader(out, image.width, image.height, 24, uint32_t(stride * image.height), 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const Rgb* src = &image.pixels[size_t(y) * image.width];
        size_t n = 0;
        for (int x = 0; x < image.width; ++x, n += 3) {
            out.push_back(uint8_t(BlueOf(src[x])));
            out.push_back(uint8_t(GreenOf(src[x])));
            out.push_back(uint8_t(RedOf(src[x])));
        }
        // n has counted the colour bytes of the row: for 3 pixels it is 9, and three zeros bring
        // it to the stride of 12.
        for (; n < stride; ++n) out.push_back(0);
    }
    return out;
}

Bytes EncodeIconFile(const std::vector<IconImage>& images, bool cursor) {
    std::vector<Bytes> blobs;
    for (const IconImage& icon : images) {
        const Truecolor& img = icon.image;
        if (img.width <= 0 || img.width > 256 || img.height <= 0 || img.height > 256)
            throw std::invalid_argument("icon size out of range");
        const size_t maskStride = ((size_t(img.width) + 31) / 32) * 4;
        Bytes b;
        // The header's height counts the colour rows and the mask rows together, so it is twice
        // the picture's height.
        PutInfoHeader(b, img.width, img.height * 2, 32,
                      uint32_t(img.width * img.height * 4 + maskStride * img.height), 0);
        for (int y = img.height - 1; y >= 0; --y)
            for (int x = 0; x < img.width; ++x) {
                const Rgb c = img.pixels[size_t(y) * img.width + x];
                // Alpha is reduced to fully opaque or fully clear at the same threshold as the
                // mask below, so the two agree on every pixel. Clear pixels are stored as black.
                const bool opaque = (c >> 24) >= 128;
                b.push_back(opaque ? uint8_t(BlueOf(c)) : 0);
                b.push_back(opaque ? uint8_t(GreenOf(c)) : 0);
                b.push_back(opaque ? uint8_t(RedOf(c)) : 0);
                b.push_back(opaque ? 0xFF : 0);
            }
        for (int y = img.height - 1; y >= 0; --y) {
            Bytes row(maskStride, 0);
            for (int x = 0; x < img.width; ++x)
                if ((img.pixels[size_t(y) * img.width + x] >> 24) < 128) row[x / 8] |= uint8_t(0x80 >> (x % 8));
            b.insert(b.end(), row.begin(), row.end());
        }
        blobs.push_back(std::move(b));
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, cursor ? 2 : 1);
    Put16(out, unsigned(images.size()));
    // Image data starts after the 6-byte header and 16 bytes per image. With two images the first
    // is at 38; if it takes 4264 bytes, the second is at 4302.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const IconImage& icon = images[i];
        out.push_back(uint8_t(icon.image.width & 0xFF));  // 256 is written 0
        out.push_back(uint8_t(icon.image.height & 0xFF));
        out.push_back(0);
        out.push_back(0);
        // These two fields hold the hot spot in a cursor, but the plane count and bit depth in an
        // icon.
        Put16(out, cursor ? unsigned(icon.hotX) : 1);
        Put16(out, cursor ? unsigned(icon.hotY) : 32);
        Put32(out, uint32_t(blobs[i].size()));
        Put32(out, offset);
        offset += uint32_t(blobs[i].size());
    }
    for (const Bytes& b : blobs) out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace pictures
