/*
 * Checks the LZW routine and the picture decoder from the outside. Small streams are written code
 * by code, so the code widths are chosen here and must follow the decoder's own table growth;
 * larger pictures come from an encoder and are compared with their source pixels. LZW failures are
 * checked as thrown ints, while the picture decoder turns them into a FALSE result. Later tests
 * cut, damage or oversize the input and look at the result, the pixel count and the largest
 * allocation.
 */
#include "image/ImgDecoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/testing/GifData.h"
#include "platform/base/testing/AllocationProbe.h"

using imgtest::Bytes;
using imgtest::CodeWriter;
using imgtest::ImgStream;

namespace {

// One code and the width it is written with.
struct Code {
    int code;
    int width;
};

// The widths are not checked against the codes: a width other than the one the decoder has reached
// shifts every later code. With minimum code size 2, the code after next free becomes 8 must be
// given 4 bits.
Bytes Pack(std::initializer_list<Code> codes) {
    CodeWriter w;
    for (const Code& c : codes) w.Put(c.code, c.width);
    return w.Finish();
}

// A stream of root codes without clear codes, each written at the width the
// decoder must be at when it reads it.
Bytes RootStream(int minCodeSize, const std::vector<int>& roots, bool endCode) {
    CodeWriter w;
    int width = minCodeSize + 1;
    // Mirrors the decoder's next free code. The first root after a reset defines no entry and each
    // later one defines one, hence the test for i > 0. For minimum code size 2 it goes 6, 7, 8
    // over three roots, so the fourth root is written with 4 bits.
    int nextFree = (1 << minCodeSize) + 2;
    for (size_t i = 0; i < roots.size(); ++i) {
        w.Put(roots[i], width);
        if (i > 0) ++nextFree;
        if (width < 12 && nextFree == (1 << width)) ++width;
    }
    // The end code takes the width left by the last root, which may just have grown.
    if (endCode) w.Put((1 << minCodeSize) + 1, width);
    return w.Finish();
}

// Errors pass through as exceptions. DecodeLzw allocates the result block only after decoding has
// succeeded, so out is still null on a throw and nothing is left to delete.
Bytes Lzw(const Bytes& data, int minCodeSize, uint32_t limit = 0xFFFFFFFFu) {
    BYTE* out = nullptr;
    uint32_t n = 0;
    DecodeLzw(data.data(), uint32_t(data.size()), &out, &n, minCodeSize, limit);
    Bytes result(out, out + n);
    delete[] out;
    return result;
}

// The decoder's codes are all negative, so 0 can stand for "nothing thrown". Exceptions of other
// types, such as a failed allocation, are not caught here and fail the test.
int LzwError(const Bytes& data, int minCodeSize, uint32_t limit = 0xFFFFFFFFu) {
    try {
        Lzw(data, minCodeSize, limit);
    } catch (int code) {
        return code;
    }
    return 0;
}

}  // namespace

// Minimum code size 2: clear 4, end 5, first free code 6, width 3 growing to 4 at 8.
TEST(LzwDecode, SmallStreams) {
    struct Case {
        const char* name;
        Bytes data;
        Bytes expected;
    };
    // In the case above the next free code, 2 gives one byte, 7 is defined as 2 2 and gives two,
    // and 6 is defined as the string of 7 plus its first byte and gives three: six bytes in all.
    const Case cases[] = {
        {"no clear code at the start", Pack({{1, 3}, {2, 3}, {5, 3}}), {1, 2}},
        {"repeated clear codes", Pack({{4, 3}, {4, 3}, {4, 3}, {3, 3}, {0, 3}, {5, 3}}), {3, 0}},
        {"code equal to the next free code", Pack({{4, 3}, {1, 3}, {6, 3}, {5, 3}}), {1, 1, 1}},
        {"defined code adds prefix + first byte", Pack({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 3}}), {1, 2, 1, 2}},
        // 7 > next free 6: next free becomes 8 and the width grows; 6 stays
        // undefined and is then defined from the previous code.
        {"code above the next free code",
         Pack({{4, 3}, {2, 3}, {7, 3}, {6, 4}, {5, 4}}), {2, 2, 2, 2, 2, 2}},
        {"end code right after a clear", Pack({{4, 3}, {5, 3}}), {}},
        {"end code right after the first code", Pack({{4, 3}, {3, 3}, {5, 3}}), {3}},
        {"end code first of all", Pack({{5, 3}}), {}},
        // Width 4 after the jump; the clear brings it back to 3.
        {"clear resets the width",
         Pack({{4, 3}, {2, 3}, {7, 3}, {4, 4}, {1, 3}, {2, 3}, {5, 3}}), {2, 2, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lzw(c.data, 2), c.expected);
    }
}

TEST(LzwDecode, WidthGrowsToTwelveAndStays) {
    // 4000 codes without a clear take the next free code past 4096 (width 12).
    std::vector<int> roots;
    // 37 is odd, so the values run through all 256 roots before repeating and never hit the clear
    // or end code. The 3999 entries take next free from 258 to 4257, and codes must stay 12 bits
    // wide when it passes 4096.
    for (int i = 0; i < 4000; ++i) roots.push_back((i * 37) & 0xFF);
    EXPECT_EQ(Lzw(RootStream(8, roots, true), 8), Bytes(roots.begin(), roots.end()));
}

TEST(LzwDecode, TableFullWithoutClear) {
    // From 258, each code after the first adds one entry; 8191 is the limit.
    std::vector<int> roots(7933, 'a');
    // 7933 roots make 7932 entries: 258 + 7932 = 8190, one short of the limit. The root pushed
    // next brings it to 8191, and the decoder throws before it can read the end code.
    EXPECT_EQ(Lzw(RootStream(8, roots, true), 8).size(), roots.size());
    roots.push_back('b');
    EXPECT_EQ(LzwError(RootStream(8, roots, true), 8), kLzwTableFull);
}

TEST(LzwDecode, DataExhaustedBeforeEndCode) {
    EXPECT_EQ(LzwError(Pack({{4, 3}, {1, 3}, {2, 3}}), 2), kLzwDataExhausted);
    // Bits past the data read as 0, so an empty stream first yields root 0 twice. The third 3-bit
    // read ends at bit 9, beyond the zero bytes given, and only then does the decoder throw.
    EXPECT_EQ(LzwError(Bytes{}, 2), kLzwDataExhausted);
    std::vector<int> roots(300, 7);
    Bytes data = RootStream(8, roots, true);
    // The cut removes the end code; the zero bits read in its place are root 0, so the decoder
    // runs on until its position passes the data.
    data.resize(data.size() / 2);
    EXPECT_EQ(LzwError(data, 8), kLzwDataExhausted);
}

TEST(LzwDecode, StopsAtTheLimit) {
    // 1 + 2 + ... + 100 pixels: the limit is met exactly, or the decoding stops
    // as soon as it would be passed.
    const Bytes run = imgtest::ZeroRunLzw(5050);
    EXPECT_EQ(Lzw(run, 2, 5050), Bytes(5050, 0));
    // With 4950 bytes out, the last run of 100 would make 5050. The limit is tested before the run
    // is copied, so it throws instead of writing part of it.
    EXPECT_EQ(LzwError(run, 2, 5049), kLzwTooLong);
    EXPECT_EQ(LzwError(run, 2, 0), kLzwTooLong);
    // A limit of 0 is no error in itself: it is tested only when bytes are about to be written.
    EXPECT_EQ(Lzw(Pack({{4, 3}, {5, 3}}), 2, 0), Bytes{});
}

TEST(ImgDecoder, SignatureBytesOnly) {
    const Bytes lzw = Pack({{4, 3}, {1, 3}, {5, 3}});
    struct Case {
        const char* signature;
        BOOL ok;
    } cases[] = {{"IMG000", TRUE}, {"IMG89a", TRUE}, {"IMGxyz", TRUE}, {"GIF89a", FALSE}, {"IMH000", FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        Bytes data = ImgStream(4, c.signature).Image(1, 1, 2, lzw).Trailer().bytes();
        CImgDecoder d;
        EXPECT_EQ(d.Decode(data.data(), data.size()), c.ok);
        if (c.ok) {
            // Four bytes are compared so that the terminating zero stored after the three version
            // characters is checked too.
            EXPECT_EQ(std::memcmp(d.m_szVersion, c.signature + 3, 4), 0);
        }
    }
}

TEST(ImgDecoder, GiflibPicturesDecodeExactly) {
    struct Case {
        int width, height, colours;
        // The colour counts are powers of two because the header holds only an exponent: 1 <<
        // (bits + 1), from 2 to 256.
        bool comment;
    } cases[] = {{1, 1, 2, false}, {7, 3, 4, false}, {325, 225, 16, true}, {361, 260, 256, false},
                 {640, 400, 32, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.colours);
        imgtest::Picture p = imgtest::MakePicture(c.width, c.height, c.colours, 7u + uint32_t(c.width));
        Bytes data = imgtest::EncodeWithGiflib(p, false, c.comment);
        CImgDecoder d;
        ASSERT_TRUE(d.Decode(data.data(), data.size()));
        EXPECT_EQ(d.m_nWidth, c.width);
        EXPECT_EQ(d.m_nHeight, c.height);
        // Must stop the test on a mismatch, since the loop below indexes the table by the expected
        // count.
        ASSERT_EQ(d.m_nColors, c.colours);
        for (int i = 0; i < c.colours; ++i) {
            const BYTE* q = d.m_pColorTable + 4 * i;
            // The decoder stores blue, green, red, 0; they are put together again as 0xRRGGBB to
            // match the source table.
            EXPECT_EQ((uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0], p.table[size_t(i)]);
            EXPECT_EQ(q[3], 0);
        }
        ASSERT_EQ(d.m_nPixels, p.pixels.size());
        EXPECT_EQ(Bytes(d.m_pPixels, d.m_pPixels + d.m_nPixels), p.pixels);
    }
}

TEST(ImgDecoder, BlockStructure) {
    const Bytes one = Pack({{4, 3}, {1, 3}, {5, 3}});
    const Bytes two = Pack({{4, 3}, {2, 3}, {3, 3}, {5, 3}});
    struct Case {
        const char* name;
        Bytes data;
        int width;  // 0: no image
        Bytes pixels;
    };
    // The plain text case has a length byte of 12 and its 12 bytes, which are skipped as 13, then
    // one two-byte sub-block and the closing 0. In the two cases that end on an unknown byte or
    // label, decoding succeeds without a trailer.
    const Case cases[] = {
        {"application extension before graphic control",
         ImgStream(4).Application().GraphicControl().Image(1, 1, 2, one).Trailer().bytes(), 1, {1}},
        {"comment after the image", ImgStream(4).Image(1, 1, 2, one).Comment("note").Trailer().bytes(), 1, {1}},
        {"plain text extension skipped",
         ImgStream(4).Raw({0x21, 0x01, 12, 0, 0, 0, 0, 1, 0, 1, 0, 8, 8, 0, 1, 2, 'h', 'i', 0})
             .Image(1, 1, 2, one).Trailer().bytes(), 1, {1}},
        {"unknown extension label ends the data",
         ImgStream(4).Image(1, 1, 2, one).Raw({0x21, 0x02, 3}).bytes(), 1, {1}},
        {"unexpected byte ends the data", ImgStream(4).Image(1, 1, 2, one).Raw({0x00}).bytes(), 1, {1}},
        {"second image replaces the first",
         ImgStream(4).Image(1, 1, 2, one).Image(2, 1, 2, two).Trailer().bytes(), 2, {2, 3}},
        {"no image at all", ImgStream(4).Comment("empty").Trailer().bytes(), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImgDecoder d;
        ASSERT_TRUE(d.Decode(c.data.data(), c.data.size()));
        EXPECT_EQ(d.m_nWidth, c.width);
        // Without an image the pointer is null and the count 0, which makes an empty range.
        EXPECT_EQ(Bytes(d.m_pPixels, d.m_pPixels + d.m_nPixels), c.pixels);
    }
}

TEST(ImgDecoder, MalformedStreamsFail) {
    const Bytes one = Pack({{4, 3}, {1, 3}, {5, 3}});
    // A 256-colour table needs 768 bytes after the 13-byte header; the cut to 100 bytes leaves 87
    // of them.
    const Bytes full = ImgStream(256).bytes();
    struct Case {
        const char* name;
        Bytes data;
    };
    // Code sizes outside 2 to 8 are refused before any LZW data are gathered. Too few pixels show
    // up only in the final count, whereas one too many makes the LZW routine throw, which
    // ReadImage turns into a failure.
    const Case cases[] = {
        {"local colour table", ImgStream(4).Image(1, 1, 2, one, 0x80).Trailer().bytes()},
        {"minimum code size 1", ImgStream(4).Image(1, 1, 1, Pack({{2, 2}, {1, 2}, {3, 2}})).Trailer().bytes()},
        {"minimum code size 9", ImgStream(4).Image(1, 1, 9, one).Trailer().bytes()},
        {"fewer pixels than width x height", ImgStream(4).Image(2, 1, 2, one).Trailer().bytes()},
        {"more pixels than width x height",
         ImgStream(4).Image(1, 1, 2, Pack({{4, 3}, {1, 3}, {1, 3}, {5, 3}})).Trailer().bytes()},
        {"LZW data without an end code", ImgStream(4).Image(1, 1, 2, Pack({{4, 3}, {1, 3}})).Trailer().bytes()},
        {"graphic control past the end", ImgStream(4).Raw({0x21, 0xF9, 4, 0}).bytes()},
        {"sub-block longer than the data", ImgStream(4).Raw({0x21, 0xFE, 200, 'a'}).bytes()},
        {"colour table cut short", Bytes(full.begin(), full.begin() + 100)},
        {"header only", Bytes{'I', 'M', 'G', '0', '0', '0', 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImgDecoder d;
        EXPECT_FALSE(d.Decode(c.data.data(), c.data.size()));
    }
    CImgDecoder d;
    EXPECT_FALSE(d.Decode(nullptr, 0));
}

TEST(ImgDecoder, EveryTruncationFails) {
    imgtest::Picture p = imgtest::MakePicture(40, 30, 16, 3);
    Bytes data = imgtest::EncodeWithGiflib(p);
    // The loop stops short of the full length. A prefix that ends between two blocks must fail as
    // well, because NextBlock then reports the end of the data rather than a trailer.
    for (size_t n = 0; n < data.size(); ++n) {
        // A copy of exactly n bytes, so that the sanitizer sees any read past it.
        Bytes cut(data.begin(), data.begin() + long(n));
        CImgDecoder d;
        EXPECT_FALSE(d.Decode(cut.data(), cut.size())) << n;
    }
}

TEST(ImgDecoder, DamagedBytesNeverReadOutside) {
    imgtest::Picture p = imgtest::MakePicture(60, 20, 64, 11);
    const Bytes good = imgtest::EncodeWithGiflib(p);
    // A fixed start value makes the same damage recur on every run, so a failing round can be
    // repeated.
    uint32_t s = 12345;
    for (int round = 0; round < 1000; ++round) {
        Bytes data = good;
        for (int k = 0; k < 1 + round % 4; ++k) {
            s = s * 1103515245u + 12345u;
            // Offsets start at 6, which leaves signature and version whole; a broken signature
            // would be refused at once and test nothing further.
            size_t at = 6 + (s >> 8) % (data.size() - 6);
            data[at] = uint8_t(s >> 24);
        }
        CImgDecoder d;
        // Success does not imply pixels: damage to the byte that introduces the image reads as an
        // unknown block and ends the data with TRUE.
        if (d.Decode(data.data(), data.size()) && d.m_pPixels) {
            EXPECT_EQ(d.m_nPixels, uint32_t(d.m_nWidth) * d.m_nHeight);
        }
    }
}

TEST(ImgDecoder, HostilePicturesFailWithinBounds) {
    for (const imgtest::HostileImg& c : imgtest::HostileImgs()) {
        SCOPED_TRACE(c.name);
        // Built before the decoder and anew for each case, so that one picture's allocations do
        // not count for another.
        testprobe::AllocationProbe probe;
        CImgDecoder d;
        EXPECT_FALSE(d.Decode(c.bytes.data(), c.bytes.size()));
        // The gathered data's first block is the largest that a refusal may cost.
        EXPECT_LE(probe.Largest(), size_t(1) << 20);
    }
}

TEST(ImgDecoder, LargestAllowedPictureDecodes) {
    // 4096 x 4096 is exactly 1 << 24, and only a larger product is refused.
    Bytes data = ImgStream(4).Image(4096, 4096, 2, imgtest::ZeroRunLzw(kMaxImgPixels)).Trailer().bytes();
    testprobe::AllocationProbe probe;
    CImgDecoder d;
    ASSERT_TRUE(d.Decode(data.data(), data.size()));
    ASSERT_EQ(d.m_nPixels, kMaxImgPixels);
    EXPECT_EQ(d.m_pPixels[kMaxImgPixels - 1], 0);
    // The probe that bounds the refusals sees the pixel block here.
    if (probe.Measures()) {
        EXPECT_GE(probe.Largest(), size_t(kMaxImgPixels));
    }
}

TEST(ImgDecoder, InterlacedRowsComeOutInOrder) {
    // Heights below one pass of 8 rows leave some passes empty.
    for (int height : {60, 1, 2, 3, 5, 8, 9}) {
        SCOPED_TRACE(height);
        imgtest::Picture p = imgtest::MakePicture(41, height, 16, 5u + uint32_t(height));
        // Every row its own: a row put in the wrong place shows.
        for (int y = 0; y < height; ++y) p.pixels[size_t(y) * 41] = uint8_t(y % 16);
        Bytes data = imgtest::EncodeWithGiflib(p, false, false, true);
        CImgDecoder d;
        ASSERT_TRUE(d.Decode(data.data(), data.size()));
        EXPECT_EQ(Bytes(d.m_pPixels, d.m_pPixels + d.m_nPixels), p.pixels);
    }
}

TEST(ImgDecoder, MakeBitmapInfo) {
    // Code 6 equals next free and gives 1 1. The root 2 after it brings next free to 8, so the
    // codes from 3 on take 4 bits.
    Bytes data = ImgStream(4).Image(3, 2, 2, Pack({{4, 3}, {1, 3}, {6, 3}, {2, 3}, {3, 4}, {0, 4}, {5, 4}}))
                     .Trailer().bytes();
    CImgDecoder d;
    ASSERT_TRUE(d.Decode(data.data(), data.size()));
    BYTE* info = nullptr;
    DWORD size = 0;
    ASSERT_NE(d.MakeBitmapInfo(&info, &size), 0);
    // 40 header bytes plus four colours of 4 bytes.
    EXPECT_EQ(size, 56u);
    // The top byte is made unsigned before the shift by 24, since in a plain int a value of 128 or
    // more would reach the sign bit.
    auto le32 = [&](int at) { return int32_t(info[at] | info[at + 1] << 8 | info[at + 2] << 16 | uint32_t(info[at + 3]) << 24); };
    EXPECT_EQ(le32(0), 40);
    EXPECT_EQ(le32(4), 3);
    // A negative height marks the rows as stored top-down.
    EXPECT_EQ(le32(8), -2);
    EXPECT_EQ(info[12] | info[13] << 8, 1);
    EXPECT_EQ(info[14] | info[15] << 8, 8);
    EXPECT_EQ(le32(16), 0);
    EXPECT_EQ(le32(20), 0);
    EXPECT_EQ(le32(32), 256);
    EXPECT_EQ(le32(36), 0);
    for (int i = 0; i < 4; ++i) {
        uint32_t c = imgtest::TableColour(i);
        EXPECT_EQ(info[40 + 4 * i], BYTE(c));
        EXPECT_EQ(info[41 + 4 * i], BYTE(c >> 8));
        EXPECT_EQ(info[42 + 4 * i], BYTE(c >> 16));
        EXPECT_EQ(info[43 + 4 * i], 0);
    }
    // The block has room for 256 colours whatever the picture uses, and biClrUsed says 256, so the
    // unused entries must read as black.
    for (int i = 56; i < 1064; ++i) ASSERT_EQ(info[i], 0) << i;
    delete[] info;
    EXPECT_EQ(Bytes(d.m_pPixels, d.m_pPixels + d.m_nPixels), (Bytes{1, 1, 1, 2, 3, 0}));

    // No global colour table: nothing to describe.
    Bytes bare = data;
    bare[10] &= 0x7F;
    // The 12 table bytes have to go along with the flag, or they would be read as blocks. The
    // colour count still reads 4, so it is the null table that makes MakeBitmapInfo return 0.
    bare.erase(bare.begin() + 13, bare.begin() + 13 + 12);
    CImgDecoder d2;
    ASSERT_TRUE(d2.Decode(bare.data(), bare.size()));
    EXPECT_EQ(d2.MakeBitmapInfo(&info, &size), 0);
}
