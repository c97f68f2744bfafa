/*
 * Checks the DIB parser, the BMP file wrapper and the RLE8 decoder against small blocks built in
 * memory. The tests are mostly tables of named cases run through one loop, so a new case is
 * usually one more row. Layout cases compare the computed offsets and sizes, broken headers must
 * be refused, and decoder cases compare both the result and the pixels drawn.
 */
#include "platform/resources/DibReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/resources/testing/DibFixtures.h"

using dibtest::Bytes;
using dibtest::Dib;
using dibtest::Put32;

TEST(DibReader, Layouts) {
    struct Case {
        const char* name;
        Bytes dib;
        int colorCount, tableEntries;
        size_t bitsOffset, stride;
        int height;
        bool topDown;
    };
    // Strides round up to 4 bytes: 33 one-bit pixels give (33 + 31) / 32 = 2 words, so 8 bytes.
    // Three masks after a 40-byte header move the pixels to 40 + 12 = 52.
    const Case cases[] = {
        {"8-bit, full table, odd width", Dib(8, 3, 2, BI_RGB, 0, 256, 8), 256, 256, 40 + 1024, 4, 2, false},
        {"8-bit, 16 colours used", Dib(8, 3, 2, BI_RGB, 16, 16, 8), 16, 16, 40 + 64, 4, 2, false},
        {"4-bit", Dib(4, 9, 1, BI_RGB, 0, 16, 8), 16, 16, 40 + 64, 8, 1, false},
        {"1-bit", Dib(1, 33, 2, BI_RGB, 0, 2, 16), 2, 2, 48, 8, 2, false},
        {"24-bit 2 x 2", Dib(24, 2, 2, BI_RGB, 0, 0, 16), 0, 0, 40, 8, 2, false},
        {"16-bit masks after the header", Dib(16, 3, 1, BI_BITFIELDS, 0, 0, 8, 12), 0, 0, 52, 8, 1, false},
        {"rows top-down", Dib(32, 1, -3, BI_RGB, 0, 0, 12), 0, 0, 40, 4, 3, true},
        {"RLE8 needs no full pixel block", Dib(8, 100, 100, BI_RLE8, 0, 256, 2), 256, 256, 40 + 1024, 100, 100,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibLayout l;
        // ASSERT ends the whole test here, since the fields of a refused block would be
        // meaningless.
        ASSERT_TRUE(ParsePackedDib(c.dib.data(), c.dib.size(), &l));
        EXPECT_EQ(l.colorCount, c.colorCount);
        EXPECT_EQ(l.tableEntries, c.tableEntries);
        EXPECT_EQ(l.bitsOffset, c.bitsOffset);
        EXPECT_EQ(l.stride, c.stride);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.topDown, c.topDown);
        // Counts what is left of the block, not stride x height, which is why two bytes are enough
        // for the RLE8 case.
        EXPECT_EQ(l.bitsSize, c.dib.size() - c.bitsOffset);
    }
}

TEST(DibReader, RejectsBrokenHeaders) {
    Bytes planes = Dib(8, 2, 2, BI_RGB, 0, 256, 8);
    // Byte 12 is the low byte of the plane count, which must be 1.
    planes[12] = 2;
    Bytes bigHeader = Dib(24, 2, 2, BI_RGB, 0, 0, 16);
    Put32(bigHeader, 0, 1000);
    struct Case {
        const char* name;
        Bytes dib;
    };
    // Sizes sit just past the limit where they can: 4 rows of 4 bytes need 16, and 15 are given.
    // In the short table case 256 colours put the pixels at 40 + 1024, beyond the block's end.
    const Case cases[] = {
        {"shorter than a header", Bytes(39, 0)},
        {"header size beyond the block", bigHeader},
        {"two planes", planes},
        {"depth 2", Dib(2, 2, 2, BI_RGB, 0, 4, 8)},
        {"width 0", Dib(24, 0, 2, BI_RGB, 0, 0, 16)},
        {"height 0", Dib(24, 2, 0, BI_RGB, 0, 0, 16)},
        {"absurd width", Dib(24, 1 << 20, 1, BI_RGB, 0, 0, 16)},
        {"more colours than the depth has", Dib(4, 2, 2, BI_RGB, 17, 17, 8)},
        {"pixels cut short", Dib(8, 4, 4, BI_RGB, 0, 256, 15)},
        {"table cut short", Dib(8, 1, 1, BI_RGB, 0, 100, 0)},
        {"RLE8 of 4 bits", Dib(4, 2, 2, BI_RLE8, 0, 16, 8)},
        {"RLE8 top-down", Dib(8, 2, -2, BI_RLE8, 0, 256, 8)},
        {"RLE4", Dib(4, 2, 2, BI_RLE4, 0, 16, 8)},
        {"bit fields of 24 bits", Dib(24, 2, 2, BI_BITFIELDS, 0, 0, 16, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibLayout l;
        EXPECT_FALSE(ParsePackedDib(c.dib.data(), c.dib.size(), &l));
    }
}

TEST(DibReader, BmpFileOffsetsAndShortTables) {
    Bytes dib = Dib(8, 4, 1, BI_RGB, 0, 256, 4);
    Bytes file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    // bfOffBits puts the pixels after 4 table entries: only those are present.
    Put32(file, 10, 14 + 40 + 16);
    // Copies the header and the first 4 table entries only, so the pixels start at 14 + 40 + 16 =
    // 70 in the file, or 56 from the DIB.
    file.insert(file.end(), dib.begin(), dib.begin() + 40 + 16);
    file.insert(file.end(), {10, 11, 12, 13});
    DibLayout l;
    ASSERT_TRUE(ParseBmpFile(file.data(), file.size(), &l));
    EXPECT_EQ(l.colorCount, 256);
    EXPECT_EQ(l.tableEntries, 4);
    EXPECT_EQ(l.bitsOffset, 56u);
    EXPECT_EQ(file[14 + l.bitsOffset], 10);

    // The rest of the file still parses, so only the signature can cause the refusal.
    file[0] = 'X';
    EXPECT_FALSE(ParseBmpFile(file.data(), file.size(), &l));
}

TEST(DibReader, Rle8) {
    struct Case {
        const char* name;
        Bytes data;
        bool ok;
        Bytes rows;  // 4 x 2, stride 4, bottom row first
    };
    // In the delta case the position moves 2 right and 1 up, so the run of two 8s lands at bytes 4
    // + 2 and 4 + 3. A delta of 9 rows leaves the picture, and decoding stops there with success.
    const Case cases[] = {
        {"encoded runs and end of line", {3, 7, 0, 0, 4, 9, 0, 1}, true, {7, 7, 7, 0, 9, 9, 9, 9}},
        {"absolute run padded to a word", {0, 3, 1, 2, 3, 0, 1, 5, 0, 1}, true, {1, 2, 3, 5, 0, 0, 0, 0}},
        {"delta", {0, 2, 2, 1, 2, 8, 0, 1}, true, {0, 0, 0, 0, 0, 0, 8, 8}},
        {"runs past the width are cut", {9, 4, 0, 0, 0, 1}, true, {4, 4, 4, 4, 0, 0, 0, 0}},
        {"rows above the picture are dropped", {0, 2, 0, 9, 5, 5, 0, 1}, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no end of bitmap", {2, 6}, false, {6, 6, 0, 0, 0, 0, 0, 0}},
        {"absolute run past the data", {0, 5, 1, 2}, false, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"delta past the data", {0, 2, 1}, false, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decoder writes only the pixels it is given, so the zeros expected elsewhere come
        // from this fill.
        Bytes rows(8, 0);
        EXPECT_EQ(DecodeRle8(c.data.data(), c.data.size(), 4, 2, rows.data(), 4), c.ok);
        // Compared after failures too: pixels drawn before the data ran out must remain.
        EXPECT_EQ(rows, c.rows);
    }
}
