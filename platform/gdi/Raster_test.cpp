/*
 * Checks the bitmap side of GDI against numbers worked out by hand: how a DIB section lies in
 * memory, what a colour turns into at different depths, and what the copying, stretching, filling
 * and converting calls leave behind. The tests build small TestSurface objects, draw through their
 * dc, and compare either the raw bytes behind bits or the colours that Get reads back. Surfaces
 * are made inside the test that uses them, so no test depends on another having run. Several
 * expectations about untouched pixels count on a fresh surface starting out as zero bytes.
 */
#include <gtest/gtest.h>

#include "platform/gdi/GdiTestUtil.h"

namespace {

// A row takes width × bpp bits rounded up to a multiple of 32. One bit by 33 pixels needs 33 bits,
// so two DWORDs or 8 bytes; 24 bits by 3 pixels needs 9 bytes, padded to 12, while 4 such pixels
// fill the 12 exactly.
TEST(SurfaceLayout, RowsAreBottomUpUnlessTheHeightIsNegativeAndPaddedToFourBytes) {
    struct Case {
        int bpp, width;
        bool topDown;
        int stride;
    } cases[] = {{1, 1, false, 4},  {1, 33, false, 8}, {4, 9, true, 8},   {8, 5, false, 8},
                 {16, 3, false, 8}, {24, 3, true, 12}, {24, 4, false, 12}, {32, 3, false, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp, width " << c.width << (c.topDown ? ", top-down" : ""));
        TestSurface s(c.bpp, c.width, 3, {RGB(0, 0, 0), RGB(255, 255, 255)}, c.topDown);
        DIBSECTION ds{};
        // Asking for a whole DIBSECTION and getting its full size back shows that the bitmap is a
        // section; a device-dependent one would fill in just the BITMAP part. It is an ASSERT
        // because the checks below read ds.
        ASSERT_EQ(static_cast<int>(sizeof(ds)), GetObject(s.bitmap, sizeof(ds), &ds));
        EXPECT_EQ(c.stride, ds.dsBm.bmWidthBytes);
        EXPECT_EQ(3, ds.dsBm.bmHeight);
        EXPECT_EQ(s.bits, ds.dsBm.bmBits);
        // A white pixel in the top row lands in the first stored row only when top-down.
        SetPixel(s.dc, 0, 0, RGB(255, 255, 255));
        const BYTE* first = s.bits;
        // The surface is three rows high, so the last stored row begins two strides in.
        const BYTE* last = s.bits + 2 * c.stride;
        const BYTE* top = c.topDown ? first : last;
        const BYTE* bottom = c.topDown ? last : first;
        // White at x = 0 sets bits in the row's first byte at these depths: 0x80 at 1 bit, 0x10 at
        // 4, index 1 at 8, and 0xFF for the direct colour formats. The first byte is therefore
        // enough to tell the rows apart.
        EXPECT_NE(0, top[0]);
        EXPECT_EQ(0, bottom[0]);
    }
}

TEST(SurfaceLayout, HeadersThatDescribeNoSurfaceAreRefused) {
    // The last two cases fail on size for different reasons. 0x7FFFFFFF squared overflows a 32-bit
    // byte count, but 32768 × 16384 at one byte per pixel is 536,870,912 bytes, which fits in 32
    // bits, so refusing it takes a limit on size and not just an overflow check.
    struct Case {
        const char* what;
        BITMAPINFOHEADER h;
        DWORD masks[3];
    } cases[] = {
        {"short header", {12, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}},
        {"no width", {40, 0, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}},
        {"negative width", {40, -4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}},
        {"no height", {40, 4, 0, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}},
        {"2 bits", {40, 4, 4, 1, 2, BI_RGB, 0, 0, 0, 0, 0}, {}},
        {"12 bits", {40, 4, 4, 1, 12, BI_RGB, 0, 0, 0, 0, 0}, {}},
        {"run-length section", {40, 4, 4, 1, 8, BI_RLE8, 0, 0, 0, 0, 0}, {}},
        {"fields at 24 bits", {40, 4, 4, 1, 24, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xFF0000, 0xFF00, 0xFF}},
        {"empty field", {40, 4, 4, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0, 0x1F}},
        {"field past 16 bits", {40, 4, 4, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0x1F0000, 0x7E0, 0x1F}},
        {"far too large", {40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}},
        {"too many pixels", {40, 1 << 15, -(1 << 14), 1, 8, BI_RGB, 0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        // Room for the 40-byte header and 256 colour table entries of 4 bytes, so that a table
        // read for an 8-bit header stays inside the block.
        std::vector<BYTE> block(40 + 1024, 0);
        std::memcpy(block.data(), &c.h, sizeof(c.h));
        // Colour masks follow directly after a 40-byte header, where BI_BITFIELDS looks for them.
        // In the other cases these bytes are zero.
        std::memcpy(block.data() + 40, c.masks, sizeof(c.masks));
        // Starts as a non-null marker, so the null check below proves that the failing call
        // cleared the pointer and did not merely leave it alone.
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
        EXPECT_EQ(nullptr, b) << c.what;
        EXPECT_EQ(nullptr, bits) << c.what;
        // b is null when the case passes; this releases the bitmap if a header was accepted
        // against expectation.
        DeleteObject(b);
    }
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0));
}

// The words are 5-6-5 with red on top. RGB(200, 100, 50) is cut to 200 >> 3 = 25, 100 >> 2 = 25
// and 50 >> 3 = 6. Reading fills the low bits from the high ones: 25 gives 200 | 6 = 206, the
// green 25 gives 100 | 1 = 101, and 6 gives 48 | 1 = 49. This way full intensity reads back as 255
// and not 248.
TEST(SurfaceFormat, SixteenBitsTruncateOnWriteAndReplicateBitsOnRead) {
    TestSurface s(16, 4, 1);
    struct Case {
        COLORREF in, out;
        WORD stored;
    } cases[] = {
        {RGB(255, 0, 255), RGB(255, 0, 255), 0xF81F},  // magenta survives
        {RGB(255, 255, 255), RGB(255, 255, 255), 0xFFFF},
        {RGB(7, 3, 7), RGB(0, 0, 0), 0x0000},          // below one step: truncated away
        {RGB(200, 100, 50), RGB(206, 101, 49), static_cast<WORD>((25 << 11) | (25 << 5) | 6)},
    };
    for (const Case& c : cases) {
        // SetPixel returns the colour that was really stored, which can differ from the one passed
        // in.
        EXPECT_EQ(c.out, SetPixel(s.dc, 1, 0, c.in));
        // Pixel 1 occupies bytes 2 and 3, low byte first.
        WORD stored = static_cast<WORD>(s.bits[2] | (s.bits[3] << 8));
        EXPECT_EQ(c.stored, stored);
        EXPECT_EQ(c.out, s.Get(1, 0));
        EXPECT_EQ(c.out, GetNearestColor(s.dc, c.in));
    }
}

TEST(SurfacePixels, OutsideReadsInvalidAndWritesAreIgnored) {
    TestSurface s(8, 4, 4, BasicTable());
    // Copies whole strides, padding included, so a stray write beside the pixels would show up
    // too.
    std::vector<BYTE> before(s.bits, s.bits + s.Stride() * 4);
    // One point just past each of the four edges, then one far away on both axes.
    for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{4, 0}, POINT{0, 4}, POINT{100000, 5}}) {
        EXPECT_EQ(CLR_INVALID, GetPixel(s.dc, p.x, p.y));
        EXPECT_EQ(CLR_INVALID, SetPixel(s.dc, p.x, p.y, RGB(255, 0, 0)));
        EXPECT_FALSE(SetPixelV(s.dc, p.x, p.y, RGB(255, 0, 0)));
    }
    EXPECT_EQ(before, std::vector<BYTE>(s.bits, s.bits + s.Stride() * 4));
}

// The checks on the nibbles fix the match to an index, not just to a colour: (230, 30, 20) must
// become entry 1 and (140, 120, 130) entry 7.
TEST(SurfacePixels, IndexedSurfacesStoreTheNearestEntryOfTheirOwnTable) {
    TestSurface s(4, 2, 1, BasicTable());
    EXPECT_EQ(RGB(255, 0, 0), SetPixel(s.dc, 0, 0, RGB(230, 30, 20)));
    EXPECT_EQ(1, s.bits[0] >> 4);  // index of red, high nibble first
    EXPECT_EQ(RGB(128, 128, 128), SetPixel(s.dc, 1, 0, RGB(140, 120, 130)));
    // The second pixel shares the byte and sits in the low nibble; writing it must leave the high
    // nibble alone.
    EXPECT_EQ(7, s.bits[0] & 0x0F);
    // A changed colour table changes what the stored indices read as.
    RGBQUAD q{0x11, 0x22, 0x33, 0};
    EXPECT_EQ(1u, SetDIBColorTable(s.dc, 1, 1, &q));
    // RGBQUAD lists blue first, so {0x11, 0x22, 0x33} reads as RGB(0x33, 0x22, 0x11). The pixel
    // still holds index 1; just the meaning of that index changed.
    EXPECT_EQ(RGB(0x33, 0x22, 0x11), s.Get(0, 0));
    RGBQUAD back[2];
    EXPECT_EQ(2u, GetDIBColorTable(s.dc, 0, 2, back));
    EXPECT_EQ(0x33, back[1].rgbRed);
    // Only the entries present count.
    EXPECT_EQ(0u, GetDIBColorTable(s.dc, 16, 1, back));
}

// A pattern of the basic colours in a source of each depth, copied into a
// destination of each depth, reads back as the destination's nearest colour.
TEST(BitBltDepths, SrcCopyBetweenAnyTwoDepths) {
    const int depths[] = {1, 4, 8, 16, 24, 32};
    const std::vector<COLORREF> colours = BasicTable();
    for (int sb : depths) {
        for (int db : depths) {
            SCOPED_TRACE(testing::Message() << sb << " -> " << db);
            // A 1-bit surface has room for two table entries, so it gets black and white in place
            // of the full table.
            TestSurface src(sb, 9, 2, sb == 1 ? std::vector<COLORREF>{0, RGB(255, 255, 255)} : colours);
            TestSurface dst(db, 9, 2, db == 1 ? std::vector<COLORREF>{0, RGB(255, 255, 255)} : colours);
            for (int x = 0; x < 9; ++x) {
                SetPixel(src.dc, x, 0, colours[x]);
                // The second row runs backwards, so swapped rows or a mirrored copy cannot pass
                // unnoticed.
                SetPixel(src.dc, x, 1, colours[8 - x]);
            }
            ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 9, 2, src.dc, 0, 0, SRCCOPY));
            // The expected colour starts from what the source reads back and not from colours[x],
            // because storing into a shallow source may already have changed the colour.
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 9; ++x)
                    EXPECT_EQ(GetNearestColor(dst.dc, src.Get(x, y)), dst.Get(x, y)) << x << "," << y;
        }
    }
}

// Pixels packed several to a byte keep their places at offsets that are not
// byte-aligned, in both directions.
TEST(BitBltDepths, PackedPixelsAtUnalignedOffsets) {
    const std::vector<COLORREF> bw = {0, RGB(255, 255, 255)};
    for (auto [sb, db] : {std::pair<int, int>{1, 4}, {4, 1}, {4, 4}, {1, 1}, {4, 8}}) {
        SCOPED_TRACE(testing::Message() << sb << " -> " << db);
        TestSurface src(sb, 21, 1, bw);
        TestSurface dst(db, 21, 1, bw);
        // x * 7 % 5 repeats every five pixels as white, black, black, white, black. Five shares no
        // factor with the 8 or 2 pixels of a byte, so a copy shifted to a byte boundary gives a
        // different picture.
        for (int x = 0; x < 21; ++x) SetPixel(src.dc, x, 0, (x * 7 % 5) < 2 ? RGB(255, 255, 255) : 0);
        BitBlt(dst.dc, 5, 0, 11, 1, src.dc, 3, 0, SRCCOPY);
        for (int x = 0; x < 21; ++x) {
            // Target 5 comes from source 3, hence x - 2. The copy is 11 wide and ends before 16;
            // the pixels on either side must still be black.
            COLORREF want = (x >= 5 && x < 16) ? src.Get(x - 2, 0) : 0;
            EXPECT_EQ(want, dst.Get(x, 0)) << x;
        }
    }
}

TEST(BitBltDepths, OneBitSourceMapsThroughItsOwnTable) {
    TestSurface mono(1, 8, 1, {RGB(255, 0, 0), RGB(0, 0, 255)});
    mono.bits[0] = 0xA5;  // 1010 0101
    TestSurface dst(24, 8, 1);
    SetTextColor(dst.dc, RGB(0, 255, 0));  // plays no part for a DIB source
    SetBkColor(dst.dc, RGB(0, 255, 0));
    BitBlt(dst.dc, 0, 0, 8, 1, mono.dc, 0, 0, SRCCOPY);
    // The highest bit is the leftmost pixel. A set bit picks entry 1, blue, and a clear bit entry
    // 0, red, so 1010 0101 reads B R B R R B R B.
    const char* expect = "BRBRRBRB";
    for (int x = 0; x < 8; ++x) EXPECT_EQ(expect[x] == 'B' ? RGB(0, 0, 255) : RGB(255, 0, 0), dst.Get(x, 0)) << x;
}

// The masked draw: the mask goes on with SRCAND, the image (black where clear)
// with SRCPAINT; the destination shows through where the mask is white.
TEST(BitBltDepths, MaskAndPaintLeaveTheDestinationWhereTheMaskIsWhite) {
    // On an indexed destination the raster operations combine stored indices, not colours. White
    // therefore has to be index 255, all ones, for SRCAND to keep what is there, and black index 0
    // for SRCPAINT to add nothing. Unused entries stay black.
    std::vector<COLORREF> table256(256, RGB(0, 0, 0));
    std::vector<COLORREF> basic = BasicTable();
    for (size_t i = 0; i + 1 < basic.size(); ++i) table256[i] = basic[i];
    table256[255] = RGB(255, 255, 255);
    struct Depth {
        int bpp;
        std::vector<COLORREF> table;
    } depths[] = {{4, {}}, {8, table256}, {16, {}}, {24, {}}, {32, {}}};
    // Values are 0x00BBGGRR, so 0x0000FF at index 9 is red. Black at 0 and white at 15 give the
    // 4-bit case the same all-clear and all-set indices.
    std::vector<COLORREF> vga = {0,        0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (Depth& d : depths) {
        SCOPED_TRACE(d.bpp);
        const std::vector<COLORREF>& table = d.bpp == 4 ? vga : d.table;
        TestSurface dst(d.bpp, 4, 1, table);
        TestSurface image(d.bpp, 4, 1, table);
        TestSurface mask(1, 4, 1);
        dst.Fill(RGB(0, 255, 0));
        SetPixel(image.dc, 0, 0, RGB(255, 0, 0));
        SetPixel(image.dc, 1, 0, RGB(0, 0, 0));  // transparent place, stored black
        SetPixel(image.dc, 2, 0, RGB(0, 0, 255));
        SetPixel(image.dc, 3, 0, RGB(0, 0, 0));  // opaque black
        mask.bits[0] = 0x40;                       // pixel 1 transparent
        // The mask must go first. With 4 bits, pixel 1 holds green, 10 & 15 = 10, and survives,
        // while pixel 0 becomes 10 & 0 = 0, so the later OR with red gives 0 | 9 = 9. In the other
        // order the AND would wipe out the image just painted.
        BitBlt(dst.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCAND);
        BitBlt(dst.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCPAINT);
        EXPECT_EQ(RGB(255, 0, 0), dst.Get(0, 0));
        EXPECT_EQ(RGB(0, 255, 0), dst.Get(1, 0));
        EXPECT_EQ(RGB(0, 0, 255), dst.Get(2, 0));
        EXPECT_EQ(RGB(0, 0, 0), dst.Get(3, 0));
    }
}

TEST(BitBltGeometry, ClipsToTheSourceTheDestinationAndTheClipRegion) {
    TestSurface src(24, 4, 4);
    TestSurface dst(24, 6, 6);
    src.Fill(RGB(255, 0, 0));
    dst.Fill(RGB(0, 0, 0));
    // Source starts 2 left of the bitmap: only its inside lands, from x = 3.
    BitBlt(dst.dc, 1, 0, 6, 1, src.dc, -2, 0, SRCCOPY);
    // Source column 0 lands at 1 + 2 = 3. Column 3 would land at 6, outside the 6-pixel
    // destination, so columns 3 to 5 turn red.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(x >= 3 ? RGB(255, 0, 0) : 0u, dst.Get(x, 0)) << x;
    // Lets through columns 0 and 1 of rows 2 and 3. The checks take one pixel inside, one just
    // past the right edge and one just past the bottom.
    HRGN clip = CreateRectRgn(0, 2, 2, 4);
    SelectClipRgn(dst.dc, clip);
    BitBlt(dst.dc, 0, 2, 4, 4, src.dc, 0, 0, SRCCOPY);
    SelectClipRgn(dst.dc, nullptr);
    // The context holds its own copy of the rectangles, so deleting the region does not affect it.
    DeleteObject(clip);
    EXPECT_EQ(RGB(255, 0, 0), dst.Get(1, 3));
    EXPECT_EQ(0u, dst.Get(2, 3));
    EXPECT_EQ(0u, dst.Get(1, 4));
}

TEST(BitBltGeometry, OverlappingCopyWithinOneSurface) {
    TestSurface s(8, 3, 4, BasicTable());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) SetPixel(s.dc, x, y, BasicTable()[static_cast<size_t>(y * 3 + x) % 9]);
    std::vector<COLORREF> before;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) before.push_back(s.Get(x, y));
    // Source and target share pixels. Copying plainly from the top would read row 1 after it had
    // been overwritten and smear row 0 downwards; the call has to behave as if the source were
    // read first.
    BitBlt(s.dc, 1, 1, 2, 3, s.dc, 0, 0, SRCCOPY);  // down and right by one
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 3; ++x) EXPECT_EQ(before[static_cast<size_t>((y - 1) * 3 + x - 1)], s.Get(x, y));
    BitBlt(s.dc, 0, 0, 3, 3, s.dc, 0, 1, SRCCOPY);  // up by one
    // After the first copy (1, 2) holds the original (0, 1), which is before[3]; moving up by one
    // brings it to (1, 1).
    EXPECT_EQ(before[3], s.Get(1, 1));
}

TEST(StretchBltModes, HalftoneAveragesAndColorOnColorSamples) {
    TestSurface src(24, 4, 2);
    // Row 0: black, black, white, white; row 1: white, white, black, black.
    for (int x = 0; x < 4; ++x) {
        SetPixel(src.dc, x, 0, x < 2 ? 0 : RGB(255, 255, 255));
        SetPixel(src.dc, x, 1, x < 2 ? RGB(255, 255, 255) : 0);
    }
    TestSurface dst(24, 2, 1);
    SetStretchBltMode(dst.dc, HALFTONE);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY);
    // Each target averages a 2 × 2 block with two black and two white pixels: 510 / 4 = 127.5,
    // rounded up to 128.
    EXPECT_EQ(RGB(128, 128, 128), dst.Get(0, 0));
    EXPECT_EQ(RGB(128, 128, 128), dst.Get(1, 0));
    // With one source row, each target averages two equal pixels, so black and white come through
    // unmixed.
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(0u, dst.Get(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), dst.Get(1, 0));
    // Three to two: each target takes one and a half sources.
    TestSurface three(24, 3, 1);
    SetPixel(three.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(three.dc, 1, 0, RGB(90, 90, 90));
    SetPixel(three.dc, 2, 0, RGB(240, 240, 240));
    StretchBlt(dst.dc, 0, 0, 2, 1, three.dc, 0, 0, 3, 1, SRCCOPY);
    // The first target takes pixel 0 and half of pixel 1: (0 + 45) / 1.5 = 30. The second takes
    // the other half and pixel 2: (45 + 240) / 1.5 = 190.
    EXPECT_EQ(RGB(30, 30, 30), dst.Get(0, 0));
    EXPECT_EQ(RGB(190, 190, 190), dst.Get(1, 0));
    // Enlarging by sampling: each source pixel becomes two, mirrored by a negative width.
    TestSurface big(24, 6, 1);
    SetStretchBltMode(big.dc, COLORONCOLOR);
    StretchBlt(big.dc, 0, 0, 6, 1, three.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(RGB(90, 90, 90), big.Get(2, 0));
    EXPECT_EQ(RGB(90, 90, 90), big.Get(3, 0));
    // Starting at 6 with width -6 covers columns 5 down to 0, so the first source pixel ends up on
    // the right.
    StretchBlt(big.dc, 6, 0, -6, 1, three.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(RGB(240, 240, 240), big.Get(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), big.Get(5, 0));
}

TEST(Fills, PatBltFillRectAndInversionKeepToTheirRectangles) {
    TestSurface s(24, 5, 5);
    s.Fill(0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{1, 1, 3, 4};
    FillRect(s.dc, &r, red);
    EXPECT_EQ(RGB(255, 0, 0), s.Get(2, 3));
    EXPECT_EQ(0u, s.Get(3, 3));  // right edge left out
    EXPECT_EQ(0u, s.Get(2, 4));  // bottom edge left out
    // PATCOPY and PATINVERT take the brush from the context, unlike FillRect, which is handed one.
    HGDIOBJ old = SelectObject(s.dc, red);
    PatBlt(s.dc, 4, 0, 1, 5, PATCOPY);
    EXPECT_EQ(RGB(255, 0, 0), s.Get(4, 4));
    PatBlt(s.dc, 0, 0, 1, 1, DSTINVERT);
    EXPECT_EQ(RGB(255, 255, 255), s.Get(0, 0));
    PatBlt(s.dc, 4, 0, 1, 1, PATINVERT);  // red xor red
    EXPECT_EQ(0u, s.Get(4, 0));
    // The brush has to leave the context before it is deleted.
    SelectObject(s.dc, old);
    DeleteObject(red);
}

TEST(DibConversion, GetAndSetDIBitsRoundTripAndRunLengthData) {
    TestSurface s(24, 3, 2);
    SetPixel(s.dc, 0, 0, RGB(1, 2, 3));
    SetPixel(s.dc, 2, 1, RGB(200, 100, 50));
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biBitCount = 32;
    info->bmiHeader.biWidth = 3;
    info->bmiHeader.biHeight = -2;  // top-down rows asked for
    info->bmiHeader.biPlanes = 1;
    std::vector<DWORD> px(6, 0);
    SelectObject(s.dc, s.old);  // GetDIBits wants the bitmap out of any context
    EXPECT_EQ(2, GetDIBits(s.dc, s.bitmap, 0, 2, px.data(), info, DIB_RGB_COLORS));
    // Puts the bitmap back and renews s.old, so the surface is again in the state it was built in.
    s.old = SelectObject(s.dc, s.bitmap);
    // A 32-bit pixel reads as 0x00RRGGBB. With three pixels to a row and no padding, px[5] is
    // column 2 of row 1: 200, 100, 50 is C8, 64, 32.
    EXPECT_EQ(0x010203u, px[0]);
    EXPECT_EQ(0xC86432u, px[5]);

    // An 8-bit RLE picture of 4 × 2: bottom row 4 × index 1, top row 2 × 2 then 2 × 1.
    std::vector<BYTE> rle = {4, 1, 0, 0, 2, 2, 2, 1, 0, 1};
    // The header is followed by three table entries, matching the colour count of 3 given below.
    // In the stream, 4, 1 is a run of four, 0, 0 ends the row and 0, 1 ends the picture.
    std::vector<BYTE> rinfo(sizeof(BITMAPINFOHEADER) + 3 * 4, 0);
    auto* ri = reinterpret_cast<BITMAPINFO*>(rinfo.data());
    ri->bmiHeader = BITMAPINFOHEADER{40, 4, 2, 1, 8, BI_RLE8, static_cast<DWORD>(rle.size()), 0, 0, 3, 0};
    // Blue comes first in RGBQUAD, so entry 1 is red and entry 2 blue.
    ri->bmiColors[1] = RGBQUAD{0, 0, 255, 0};
    ri->bmiColors[2] = RGBQUAD{255, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    HBITMAP ddb = CreateDIBitmap(screen, &ri->bmiHeader, CBM_INIT, rle.data(), ri, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(nullptr, ddb);
    BITMAP bm{};
    GetObject(ddb, sizeof(bm), &bm);
    EXPECT_EQ(nullptr, bm.bmBits);  // device-dependent: no pixel memory to see
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, ddb);
    // The stream's first row is the bottom one, so its red run is at y = 1 and the mixed row at y
    // = 0.
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(mem, 0, 1));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(mem, 1, 0));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(mem, 3, 0));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(mem, 3, 1));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(ddb);
    // A stream that stops early leaves the rest at index 0; one that overruns is cut.
    std::vector<BYTE> bad = {200, 1, 0, 2, 9, 9};
    // The stream holds a run of 200 in a picture 4 wide, then a jump of 9 columns and 9 rows that
    // leaves it, and no end marker. The size field tells the decoder where the bytes stop.
    ri->bmiHeader.biSizeImage = static_cast<DWORD>(bad.size());
    HBITMAP cut = CreateDIBitmap(nullptr, &ri->bmiHeader, CBM_INIT, bad.data(), ri, DIB_RGB_COLORS);
    // Just the creation is checked here, not the resulting pixels.
    EXPECT_NE(nullptr, cut);
    DeleteObject(cut);
}

}  // namespace
