/*
 * Makes picture data for tests from hand-built blocks, hand-packed LZW codes or giflib itself.
 * ImgStream appends in the order of the calls and does not check that they agree, so a stream can
 * declare one size and carry data for another; HostileImgs depends on that, with ZeroRunLzw as its
 * data. The giflib functions pass bytes through callbacks whose UserData points at the vector or
 * reader in use, which must stay alive until the file is closed.
 */
#include "image/testing/GifData.h"

#include <gif_lib.h>

#include <cstring>
#include <stdexcept>

namespace imgtest {

// A byte is started whenever m_bits is a multiple of 8, so a code may straddle two bytes. Codes 4,
// 0 and 5 at width 3 give 0x44 0x01: the 5 leaves its low two bits in the first byte and its top
// bit in the second.
void CodeWriter::Put(int code, int width) {
    for (int i = 0; i < width; ++i, ++m_bits) {
        if ((m_bits & 7) == 0) m_bytes.push_back(0);
        if ((code >> i) & 1) m_bytes.back() |= uint8_t(1u << (m_bits & 7));
    }
}

Bytes CodeWriter::Finish() const { return m_bytes; }

ImgStream::ImgStream(int colours, const char* signature) {
    // The header states the table size as 2 << bits entries: 4 colours give 1, 256 give 7. A count
    // that is no power of two is rounded up, 5 to 8 entries.
    int bits = 0;
    while ((2 << bits) < colours) ++bits;
    m_bytes.reserve(13 + 3 * 256);
    for (int i = 0; i < 6; ++i) m_bytes.push_back(uint8_t(signature[i]));
    // Screen 1 x 1; the decoder does not use it.
    for (uint8_t b : {1, 0, 1, 0, 0x80 | bits, 0, 0}) m_bytes.push_back(b);
    for (int i = 0; i < (2 << bits); ++i) {
        uint32_t c = TableColour(i);
        m_bytes.push_back(uint8_t(c >> 16));
        m_bytes.push_back(uint8_t(c >> 8));
        m_bytes.push_back(uint8_t(c));
    }
}

// 600 bytes become blocks of 255, 255 and 90, then the zero length that ends the chain; empty data
// give that zero alone.
void ImgStream::SubBlocks(const Bytes& data) {
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t n = std::min<size_t>(255, data.size() - at);
        m_bytes.push_back(uint8_t(n));
        m_bytes.insert(m_bytes.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    m_bytes.push_back(0);
}

// Sizes go out low byte first and keep 16 bits, so 65535 is the largest that survives. lzw is not
// compared with width and height.
ImgStream& ImgStream::Image(int width, int height, int minCodeSize, const Bytes& lzw, uint8_t packed) {
    const uint8_t d[11] = {0x2C, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                           uint8_t(height), uint8_t(height >> 8), packed, uint8_t(minCodeSize)};
    m_bytes.insert(m_bytes.end(), d, d + 11);
    SubBlocks(lzw);
    return *this;
}

ImgStream& ImgStream::Comment(const char* text) {
    Raw({0x21, 0xFE});
    SubBlocks(Bytes(text, text + std::strlen(text)));
    return *this;
}

ImgStream& ImgStream::Application() {
    Raw({0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'});
    SubBlocks(Bytes{1, 0, 0});
    return *this;
}

ImgStream& ImgStream::GraphicControl() { return Raw({0x21, 0xF9, 4, 0x01, 10, 0, 3, 0}); }

ImgStream& ImgStream::Raw(std::initializer_list<uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

Picture MakePicture(int width, int height, int colours, uint32_t seed) {
    Picture p;
    p.width = width;
    p.height = height;
    p.colours = colours;
    for (int i = 0; i < colours; ++i) p.table.push_back(TableColour(i * 256 / colours));
    p.pixels.resize(size_t(width) * height);
    uint32_t s = seed ? seed : 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            s = s * 1103515245u + 12345u;
            // Broad bands of colour with a sprinkle of noise.
            int base = ((x / 37) + (y / 23) * 3) % colours;
            // Bits 16 to 18 of the generator decide whether a pixel is noise, about one in eight;
            // bits 20 and up choose its colour. The lowest bits of such a generator repeat too
            // quickly to use.
            int noise = ((s >> 16) & 7) == 0 ? int((s >> 20) % unsigned(colours)) : base;
            p.pixels[size_t(y) * width + x] = uint8_t(noise);
        }
    }
    return p;
}

namespace {

int WriteToVector(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// Near the end this returns fewer bytes than asked for, which giflib takes as a read error.
int ReadFromVector(GifFileType* gif, GifByteType* out, int count) {
    auto* r = static_cast<GiflibReader*>(gif->UserData);
    size_t n = std::min(size_t(count), r->data->size() - r->at);
    std::memcpy(out, r->data->data() + r->at, n);
    r->at += n;
    return int(n);
}

}  // namespace

Bytes EncodeWithGiflib(const Picture& picture, bool keepGif, bool comment, bool interlaced) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &err);
    if (!gif) throw std::runtime_error("EGifOpen");
    ColorMapObject* map = GifMakeMapObject(picture.colours, nullptr);
    for (int i = 0; i < picture.colours; ++i) {
        map->Colors[i].Red = GifByteType(picture.table[size_t(i)] >> 16);
        map->Colors[i].Green = GifByteType(picture.table[size_t(i)] >> 8);
        map->Colors[i].Blue = GifByteType(picture.table[size_t(i)]);
    }
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, interlaced, nullptr) == GIF_OK;
    // giflib writes the lines in the order given; an interlaced image takes
    // every eighth row from 0, every eighth from 4, every fourth from 2, then
    // every second from 1.
    std::vector<int> order;
    // Ten rows go out in the order 0 8, 4, 2 6, 1 3 5 7 9.
    if (interlaced) {
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < picture.height; y += step[pass]) order.push_back(y);
    } else {
        for (int y = 0; y < picture.height; ++y) order.push_back(y);
    }
    Bytes row;
    for (int y : order) {
        if (!ok) break;
        row.assign(picture.pixels.begin() + long(y) * picture.width,
                   picture.pixels.begin() + long(y + 1) * picture.width);
        ok = EGifPutLine(gif, row.data(), picture.width) == GIF_OK;
    }
    if (ok && comment) ok = EGifPutComment(gif, "made by the tests") == GIF_OK;
    // Closing writes the trailer and frees gif, so it runs after a failed step too, and its own
    // failure counts. The throw waits until the map is freed.
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("giflib could not write the picture");
    if (!keepGif) std::memcpy(out.data(), "IMG000", 6);
    return out;
}

// After a clear and a single 0, each code is the one the decoder is just about to define: the last
// string plus its first pixel. Six pixels become 4, 0, 6, 7, 5, in runs of 1, 2 and 3. Pixels too
// few for the next run begin again with a clear, so four become 4, 0, 6, 4, 0, 5.
Bytes ZeroRunLzw(uint64_t count) {
    constexpr int kClear = 4, kEnd = 5;
    CodeWriter w;
    int width = 3;
    while (count > 0) {
        w.Put(kClear, width);
        width = 3;
        int nextFree = kClear + 2;
        w.Put(0, width);
        --count;
        uint64_t run = 1;
        // Each new code names the last string and one more pixel; the encoder
        // clears before the table's last entries.
        while (count >= run + 1 && nextFree < 4093) {
            w.Put(nextFree, width);
            ++run;
            count -= run;
            ++nextFree;
            // The width grows right after code 7 is written, when the decoder has added entry 7
            // and switches too. A later step would put the two out of phase.
            if (width < 12 && nextFree == (1 << width)) ++width;
        }
    }
    w.Put(kEnd, width);
    return w.Finish();
}

std::vector<HostileImg> HostileImgs() {
    // One image of 1 x 1 whose data go on for 16 M pixels.
    Bytes bomb = ImgStream(4).Image(1, 1, 2, ZeroRunLzw(16u << 20)).Trailer().bytes();
    // The largest size the format can state, with the first rows only, and
    // complete (3 MB of data for 4 G pixels, all 0).
    Bytes tall = ImgStream(4).Image(65535, 65535, 2, ZeroRunLzw(65535u * 16)).Trailer().bytes();
    Bytes full = ImgStream(4).Image(65535, 65535, 2, ZeroRunLzw(uint64_t(65535) * 65535)).Trailer().bytes();
    // Just over the decoder's limit: 4097 x 4096.
    Bytes over = ImgStream(4).Image(4097, 4096, 2, ZeroRunLzw(4097u * 4096)).Trailer().bytes();
    return {
        {"1 x 1 declared, 16 M pixels of data", bomb, true},
        {"65535 x 65535, first rows only", tall, true},
        {"65535 x 65535, all pixels 0", full, false},
        {"4097 x 4096, all pixels 0", over, true},
    };
}

GifFileType* OpenWithGiflib(GiflibReader& reader, int* error) { return DGifOpen(&reader, ReadFromVector, error); }

Bytes DecodeWithGiflib(const Bytes& data) {
    Bytes copy = data;
    if (copy.size() >= 6) std::memcpy(copy.data(), "GIF89a", 6);
    GiflibReader r{&copy, 0};
    int err = 0;
    GifFileType* gif = OpenWithGiflib(r, &err);
    if (!gif) return {};
    Bytes pixels;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& im = gif->SavedImages[0];
        // Copied before DGifCloseFile, which frees the saved images.
        pixels.assign(im.RasterBits, im.RasterBits + size_t(im.ImageDesc.Width) * size_t(im.ImageDesc.Height));
    }
    DGifCloseFile(gif, &err);
    return pixels;
}

}  // namespace imgtest
