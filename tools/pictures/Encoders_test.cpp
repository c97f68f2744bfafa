/*
 * Checks the encoders by reading their output back with the helpers of PictureTestUtil.h, and
 * checks Quantize on small drawn images. The GIF cases compare decoded pixels and colours with the
 * input and walk the code stream to bound the table. The DIB and icon cases look at header fields,
 * row order, padding and single bytes at computed offsets. Refusals are tested by altering one
 * image step by step, so the order of those statements matters.
 */
#include "tools/pictures/Encoders.h"

#include <gtest/gtest.h>

#include <QImage>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/PictureTestUtil.h"

namespace pictures {
namespace {

using pictures_test::DecodeGif;
using pictures_test::ReadDib;
using pictures_test::U16;
using pictures_test::U32;
using pictures_test::WalkGif;

// Makes a test picture whose palette entries all differ for up to 256 colours, since blue falls by
// one with each index. The noise is seeded from the size alone. A kind other than "noise" or
// "bands" gives a flat picture of the highest index.
Indexed Pattern(int w, int h, int colours, const char* kind) {
    Indexed img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < colours; ++i) img.palette.push_back(MakeRgb(i * 7 % 256, i * 13 % 256, 255 - i % 256));
    Rng rng(uint32_t(w * 31 + h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::string k = kind;
            uint8_t v = 0;
            if (k == "noise") v = uint8_t(rng.Next() % colours);
            else if (k == "bands") v = uint8_t((x / 3 + y) % colours);
            else v = uint8_t(colours - 1);
            img.pixels.push_back(v);
        }
    return img;
}

// One picture for the round trip: its size, the colour count used for both palette and table, and
// the kind handed to Pattern.
struct GifCase {
    const char* name;
    int w, h, colours;
    const char* kind;
};

// The stream must decode to the same pixels with a standard decoder, and keep
// to what the game's own decoder accepts (its table never passes 4093).
TEST(GifEncoder, RoundTripsThroughGiflibAndKeepsTheTableBelow4093) {
    // The single pixel skips the encoder's loop and tests only the final code. The flat page makes
    // strings of 1, 2, 3 and more pixels, so some 716 codes cover its 256000 pixels and the width
    // grows without a second clear.
    const GifCase cases[] = {
        {"one pixel", 1, 1, 4, "flat"},
        {"flat page", 640, 400, 16, "flat"},
        {"odd width bands", 257, 13, 8, "bands"},
        {"noise, many clears", 400, 300, 256, "noise"},
        {"noise, four colours", 301, 77, 4, "noise"},
        {"bands at full table", 980, 60, 256, "bands"},
    };
    for (const GifCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Indexed img = Pattern(c.w, c.h, c.colours, c.kind);
        const Bytes gif = EncodeGif(img, c.colours);
        ASSERT_EQ(0, memcmp(gif.data(), "IMG000", 6));
        EXPECT_EQ(unsigned(c.w), U16(&gif[6]));
        EXPECT_EQ(unsigned(c.h), U16(&gif[8]));
        const auto walk = WalkGif(gif.data(), gif.size());
        EXPECT_TRUE(walk.ok) << walk.error;
        // The encoder clears as soon as its next free code is 4093.
        EXPECT_LE(walk.largestTable, 4093u);
        const auto decoded = DecodeGif(gif.data(), gif.size());
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(c.colours, decoded.tableSize);
        EXPECT_EQ(c.w, decoded.width);
        EXPECT_EQ(c.h, decoded.height);
        EXPECT_EQ(img.pixels, decoded.pixels);
        // The decoded table has no alpha, so the 0xFF that MakeRgb sets is masked off.
        for (int i = 0; i < c.colours; ++i) EXPECT_EQ(img.palette[i] & 0xFFFFFFu, decoded.table[i]);
    }
    // Noise at 256 colours fills the table many times over.
    const Indexed noise = Pattern(400, 300, 256, "noise");
    const Bytes gif = EncodeGif(noise, 256);
    // With 256 colours, strings run from 258 to 4092, so one filling takes 3835 codes and a clear.
    // More than 12279 codes therefore means at least three fillings.
    EXPECT_GT(WalkGif(gif.data(), gif.size()).codes, 3 * 4093u);
}

TEST(GifEncoder, RefusesWhatCannotBeStored) {
    // The indices are x / 3 + y, from 0 to 4, though the palette has 16 entries. Index 4 occurs
    // only in the last pixel.
    Indexed img = Pattern(4, 4, 16, "bands");
    EXPECT_THROW(EncodeGif(img, 8), std::invalid_argument);   // palette larger than the table
    EXPECT_THROW(EncodeGif(img, 24), std::invalid_argument);  // not a power of two
    img.palette.resize(4);
    EXPECT_THROW(EncodeGif(img, 4), std::invalid_argument);  // index beyond the table
    // Leaves 15 pixels for a 4 × 4 picture. The table of 16 suits the palette and the indices, so
    // only the pixel count can be refused.
    img.pixels.pop_back();
    EXPECT_THROW(EncodeGif(img, 16), std::invalid_argument);
}

TEST(DibWriter, IndexedDepthsAreBottomUpPaddedAndPackedHighBitFirst) {
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        Indexed img;
        img.width = 5;
        img.height = 3;
        const int colours = 1 << bits;
        img.palette = {MakeRgb(10, 20, 30), MakeRgb(200, 100, 50)};
        // 2 * y is even, so every row begins as 0 1 0 1 0. Only the change to the first pixel
        // below lets the test notice rows stored in the wrong order.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) img.pixels.push_back(uint8_t((x + 2 * y) % 2));
        img.pixels[0] = 1;  // top-left differs from bottom-left
        const Bytes dib = EncodeDib(img, bits);
        const auto d = ReadDib(dib.data(), dib.size());
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(5, d.width);
        EXPECT_EQ(3, d.height);  // positive: bottom-up
        EXPECT_EQ(bits, d.bits);
        // Two colours were given, so at 4 and 8 bits this shows that the table was padded to its
        // full size.
        EXPECT_EQ(size_t(colours), d.table.size());
        EXPECT_EQ(0x0A141Eu, d.table[0]);
        EXPECT_EQ(0xC86432u, d.table[1]);
        EXPECT_EQ(0u, d.stride % 4);
        // At 4 bits this is 40 + 64 + 3 × 4 = 116 bytes, at 8 bits 40 + 1024 + 3 × 8 = 1088.
        EXPECT_EQ(40 + 4 * size_t(colours) + d.stride * 3, dib.size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(img.pixels[y * 5 + x], d.At(x, y)) << x << "," << y;
    }
}

TEST(DibWriter, TrueColourRowsAreBgrAndPadded) {
    Truecolor img{3, 2, {MakeRgb(1, 2, 3), MakeRgb(4, 5, 6), MakeRgb(7, 8, 9), MakeRgb(255, 0, 0), MakeRgb(0, 255, 0),
                         MakeRgb(0, 0, 255)}};
    const Bytes dib = EncodeDib24(img);
    const auto d = ReadDib(dib.data(), dib.size());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(24, d.bits);
    // Three pixels take 9 bytes and are padded to 12, so the two rows make the 24 bytes expected
    // below.
    EXPECT_EQ(12u, d.stride);
    EXPECT_EQ(40u + 24u, dib.size());
    EXPECT_EQ(0xFFu, dib[40 + 2]);  // stored first: the bottom row, blue-green-red
    EXPECT_EQ(0x010203u, d.At(0, 0));
    EXPECT_EQ(0xFF0000u, d.At(0, 1));
    EXPECT_EQ(0x0000FFu, d.At(2, 1));
}

TEST(DibWriter, RefusesIndicesBeyondTheDepth) {
    Indexed img{2, 1, {0, 2}, {MakeRgb(0, 0, 0), MakeRgb(1, 1, 1), MakeRgb(2, 2, 2)}};
    // Three palette entries exceed the two that 1 bit allows, so the palette check throws before
    // any pixel is read. The 17 entries below fail in the same way against 16.
    EXPECT_THROW(EncodeDib(img, 1), std::invalid_argument);
    img.palette.resize(17);
    EXPECT_THROW(EncodeDib(img, 4), std::invalid_argument);
    img.palette.resize(2);
    EXPECT_NO_THROW(EncodeDib(Indexed{2, 1, {0, 1}, img.palette}, 1));
}

TEST(IconWriter, CursorKeepsItsHotSpotAndMasksTransparentPixels) {
    // The big image is clear but for one corner pixel, so a flipped or shifted row shows up in
    // both the colours and the mask.
    Truecolor big{32, 32, std::vector<Rgb>(32 * 32, 0x00000000u)};
    big.pixels[0] = 0xFFFF0000u;  // top-left opaque red
    Truecolor small{16, 16, std::vector<Rgb>(16 * 16, 0xFF00FF00u)};
    for (bool cursor : {false, true}) {
        SCOPED_TRACE(cursor);
        const Bytes f = EncodeIconFile({{big, 5, 7}, {small, 1, 2}}, cursor);
        EXPECT_EQ(0u, U16(&f[0]));
        EXPECT_EQ(cursor ? 2u : 1u, U16(&f[2]));
        ASSERT_EQ(2u, U16(&f[4]));
        // Directory entries start at byte 6 and are 16 bytes long, with the width first.
        EXPECT_EQ(32, f[6]);
        EXPECT_EQ(16, f[6 + 16]);
        if (cursor) {
            EXPECT_EQ(5u, U16(&f[10]));
            EXPECT_EQ(7u, U16(&f[12]));
        }
        // Size and offset are at bytes 8 and 12 of the first entry, which begins at byte 6.
        const uint32_t size = U32(&f[14]), offset = U32(&f[18]);
        ASSERT_LE(size_t(offset) + size, f.size());
        const uint8_t* bmp = &f[offset];
        EXPECT_EQ(40u, U32(bmp));
        EXPECT_EQ(64u, U32(bmp + 8));  // colour rows and mask rows
        EXPECT_EQ(32u, U16(bmp + 14));
        // Top row is stored last: pixel (0, 0) is the first pixel of row 31.
        const uint8_t* top = bmp + 40 + 31 * 32 * 4;
        EXPECT_EQ(0x00, top[0]);
        EXPECT_EQ(0xFF, top[2]);
        EXPECT_EQ(0xFF, top[3]);
        const uint8_t* mask = bmp + 40 + 32 * 32 * 4;
        // A set bit means transparent and the highest bit is the leftmost pixel, so one opaque
        // pixel at x = 0 turns FF into 7F.
        EXPECT_EQ(0x7F, mask[31 * 4]);   // top row: only (0, 0) opaque
        EXPECT_EQ(0xFF, mask[0]);        // bottom row all transparent
        // 40 + 4096 + 128 = 4264 bytes: header, colours, and a mask of 4 bytes per row.
        EXPECT_EQ(size, 40u + 32 * 32 * 4 + 32 * 4);
    }
}

class Quantizer : public ::testing::Test {
protected:
    // Runs once before the tests of this fixture.
    static void SetUpTestSuite() { pictures_test::EnsureGuiApp(); }
};

TEST_F(Quantizer, KeyStaysTheOnlyEntryNearMagenta) {
    QImage img(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The gradient's blue of 128 is 127 away from the key's 255, so these colours are
            // outside the radius of 100 tested below. Only the columns from 8 to 15 come near the
            // key, at a squared distance of 25 + 36 + 49 = 110.
            QRgb c = qRgb(x * 4, y * 4, 128);
            if (x < 8) c = kKey;
            else if (x < 16) c = qRgb(250, 6, 248);  // nearly the key, must stay opaque
            img.setPixel(x, y, c);
        }
    for (int colours : {16, 256}) {
        SCOPED_TRACE(colours);
        const Indexed q = Quantize(img, colours, true);
        ASSERT_LE(q.palette.size(), size_t(colours));
        EXPECT_EQ(kKey, q.palette[0]);
        for (size_t i = 1; i < q.palette.size(); ++i) {
            const int dr = RedOf(q.palette[i]) - 255, dg = GreenOf(q.palette[i]), db = BlueOf(q.palette[i]) - 255;
            EXPECT_GT(dr * dr + dg * dg + db * db, 100 * 100) << i;
        }
        // Index 0 must be used for the key columns and for no other pixel, including the nearly
        // magenta ones.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) EXPECT_EQ(x < 8, q.pixels[y * 64 + x] == 0) << x << "," << y;
    }
}

TEST_F(Quantizer, ManyColoursMapToTheirNearestEntry) {
    QImage img(100, 100, QImage::Format_ARGB32);
    // Red and green differ for each x and y, giving 10000 distinct colours, far more than the 16
    // entries.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) img.setPixel(x, y, qRgb(x * 2, y * 2, (x + y) % 256));
    const Indexed q = Quantize(img, 16);
    ASSERT_LE(q.palette.size(), 16u);
    ASSERT_GE(q.palette.size(), 8u);
    auto d2 = [](QRgb a, Rgb b) {
        const int dr = qRed(a) - RedOf(b), dg = qGreen(a) - GreenOf(b), db = qBlue(a) - BlueOf(b);
        return dr * dr + dg * dg + db * db;
    };
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 7) {
            const QRgb c = img.pixel(x, y);
            const int chosen = d2(c, q.palette[q.pixels[y * 100 + x]]);
            // No entry may be nearer than the chosen one by squared RGB distance; a tie passes.
            // Every seventh row and column is sampled.
            for (Rgb e : q.palette) EXPECT_LE(chosen, d2(c, e));
        }
    // Few colours are kept exactly.
    QImage two(4, 4, QImage::Format_ARGB32);
    two.fill(qRgb(1, 2, 3));
    two.setPixel(2, 2, qRgb(200, 100, 0));
    const Indexed exact = Quantize(two, 256);
    ASSERT_EQ(2u, exact.palette.size());
    EXPECT_EQ(MakeRgb(200, 100, 0), exact.palette[exact.pixels[2 * 4 + 2]]);
}

}  // namespace
}  // namespace pictures
