// Test data for the picture decoders: IMG streams built block by block, LZW code
// streams packed by hand, and real GIF data written by giflib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GifFileType;  // giflib's

namespace imgtest {

using Bytes = std::vector<uint8_t>;

// Packs codes least-significant bit first, as GIF does.
class CodeWriter {
public:
    void Put(int code, int width);
    Bytes Finish() const;

private:
    Bytes m_bytes;
    uint64_t m_bits = 0;
};

// An IMG stream assembled block by block.
class ImgStream {
public:
    // "IMG000" header with a global colour table of colours entries (a power of
    // two, 2..256); entry i is (i, 255 - i, i * 7) in red, green, blue.
    explicit ImgStream(int colours, const char* signature = "IMG000");
    ImgStream& Image(int width, int height, int minCodeSize, const Bytes& lzw, uint8_t packed = 0);
    ImgStream& Comment(const char* text);
    ImgStream& Application();
    ImgStream& GraphicControl();
    ImgStream& Raw(std::initializer_list<uint8_t> bytes);
    ImgStream& Trailer() { return Raw({0x3B}); }
    const Bytes& bytes() const { return m_bytes; }

private:
    void SubBlocks(const Bytes& data);
    Bytes m_bytes;
};

// The colour of entry i in ImgStream's table, as 0x00RRGGBB.
inline uint32_t TableColour(int i) {
    return (uint32_t(i & 0xFF) << 16) | (uint32_t((255 - i) & 0xFF) << 8) | uint32_t((i * 7) & 0xFF);
}

struct Picture {
    int width = 0;
    int height = 0;
    int colours = 0;              // table size, a power of two
    std::vector<uint32_t> table;  // 0x00RRGGBB
    Bytes pixels;                 // top row first
};

// A deterministic picture with smooth areas and noise, as scanned artwork has.
Picture MakePicture(int width, int height, int colours, uint32_t seed);

// GIF data of the picture written by giflib; the signature becomes "IMG000"
// unless keepGif. comment adds a comment extension after the image; interlaced
// stores the rows in the four passes of an interlaced image.
Bytes EncodeWithGiflib(const Picture& picture, bool keepGif = false, bool comment = false, bool interlaced = false);

// LZW data (minimum code size 2, end code included) of count pixels of colour
// 0, each code one pixel longer than the last, as an encoder packs a blank
// area: some 3 bytes per million pixels.
Bytes ZeroRunLzw(uint64_t count);

// A picture that must not decode, and whether it is small enough for a seed
// corpus.
struct HostileImg {
    const char* name;
    Bytes bytes;
    bool seed;
};

// Pictures that once decoded without end or asked for gigabytes. The tests
// check that each fails within bounds; the fuzz seeds are written from them.
std::vector<HostileImg> HostileImgs();

// giflib reading bytes in place from reader.at on, as DGifOpen is given them.
struct GiflibReader {
    const Bytes* data;
    size_t at;
};
// A giflib file that reads through reader, which must outlive it; close it with
// DGifCloseFile. NULL, with giflib's error in *error, when giflib refuses the start.
GifFileType* OpenWithGiflib(GiflibReader& reader, int* error);

// giflib's own decoding of data (the signature put back to "GIF89a" first);
// the pixels of the first image, or empty on failure.
Bytes DecodeWithGiflib(const Bytes& data);

}  // namespace imgtest
