/*
 * Sends one 4 x 2 sprite through resources, BMP files, packed DIBs and bitmap handles, and
 * compares its pixels with a known colour table after each trip. The sprite exists as plain,
 * run-length and top-down 8-bit data; the fixture registers these as bitmap resources 150 to 152
 * and resets the resource tables before and after each test. Small 24-bit images made on the spot
 * cover packed DIBs in global memory and regions.
 */
#include "image/DibFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/files/TestFolder.h"
#include "platform/resources/GlobalMemory.h"
#include "platform/resources/Resources.h"

namespace {

using Bytes = std::vector<BYTE>;

// Serves as entry 5 of the sprite's table and as the transparent key.
const COLORREF kMagenta = RGB(255, 0, 255);

// The colours of the test bitmaps' 16-entry table.
COLORREF Entry(int i) { return i == 5 ? kMagenta : RGB(i * 16, 255 - i * 16, i * 8); }

// Writes the low byte first, as BMP headers need: 40 becomes 28 00 00 00 in hex.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}

// An 8-bit packed DIB with only 16 table entries; rows bottom-up.
Bytes Dib8(int w, int h, const Bytes& pixels, uint32_t compression = BI_RGB) {
    // 40 header bytes and 16 entries of 4 put the pixels at offset 104.
    Bytes b(40 + 64, 0);
    Put32(b, 0, 40);
    Put32(b, 4, uint32_t(w));
    // A negative height marks top-down rows; -2 is stored as FFFFFFFE in hex.
    Put32(b, 8, uint32_t(h));
    b[12] = 1;
    b[14] = 8;
    Put32(b, 16, compression);
    Put32(b, 20, uint32_t(pixels.size()));
    // Colours used has to be given, since 0 would mean a full table of 256.
    Put32(b, 32, 16);
    for (int i = 0; i < 16; ++i) {
        // A table entry is stored as blue, green, red and a zero byte.
        b[40 + 4 * i] = GetBValue(Entry(i));
        b[41 + 4 * i] = GetGValue(Entry(i));
        b[42 + 4 * i] = GetRValue(Entry(i));
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// 4 x 2: bottom row 5 1 2 5, top row 3 5 4 6.
const Bytes kRows = {5, 1, 2, 5, 3, 5, 4, 6};
// The same rows as run-length data: the bottom row is four pairs of count and index, 0 0 ends the
// line, 0 4 announces four literal indices for the top row, and 0 1 ends the bitmap.
const Bytes kRle = {1, 5, 1, 1, 1, 2, 1, 5, 0, 0, 0, 4, 3, 5, 4, 6, 0, 1};

// The same picture with the top row first, to go with the negative height.
const Bytes kRowsTopDown = {3, 5, 4, 6, 5, 1, 2, 5};

// The resource entries hold bare pointers into these vectors, so they live at namespace scope and
// must not be resized while registered.
Bytes g_plain = Dib8(4, 2, kRows);
Bytes g_rle = Dib8(4, 2, kRle, BI_RLE8);
Bytes g_topDown = Dib8(4, -2, kRowsTopDown);

class DibFileTest : public TestFolder {
protected:
    void SetUp() override {
        TestFolder::SetUp();
        ResetResourceTablesForTest();
        table_[0] = {"BITMAP", 150, g_plain.data(), g_plain.size()};
        table_[1] = {"BITMAP", 151, g_rle.data(), g_rle.size()};
        table_[2] = {"BITMAP", 152, g_topDown.data(), g_topDown.size()};
        RegisterResourceData(table_, 3);
    }
    void TearDown() override {
        ResetResourceTablesForTest();
        TestFolder::TearDown();
    }
    // A member rather than a local of SetUp, so the entries live until TearDown has reset the
    // tables.
    ResDataEntry table_[3];
};

// With masked set, key pixels are expected to be black: the key colour is cleared from the image
// itself, not just noted in the mask.
void ExpectSpritePixels(CDib& dib, bool masked) {
    // Top row 3 5 4 6, bottom row 5 1 2 5; 5 is the key.
    const int top[4] = {3, 5, 4, 6}, bottom[4] = {5, 1, 2, 5};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(dib.GetPixel(x, 0), masked && top[x] == 5 ? RGB(0, 0, 0) : Entry(top[x])) << x;
        EXPECT_EQ(dib.GetPixel(x, 1), masked && bottom[x] == 5 ? RGB(0, 0, 0) : Entry(bottom[x])) << x;
    }
}

}  // namespace

TEST_F(DibFileTest, BitmapResourcesPlainRunLengthAndTopDown) {
    for (UINT id : {150u, 151u, 152u}) {
        SCOPED_TRACE(id);
        CDib dib;
        ASSERT_TRUE(dib.LoadBitmap(nullptr, id, DIB_NO_KEY));
        EXPECT_EQ(dib.m_strState, "RESOURCE_BITMAP");
        EXPECT_EQ(dib.GetWidth(), 4);
        EXPECT_EQ(dib.GetHeight(), 2);
        // The count follows the depth of 8 bits, not the 16 entries of the table.
        EXPECT_EQ(dib.m_nColors, 256);
        ExpectSpritePixels(dib, false);
        // The mask comes from the resource's own table.
        CDib keyed(nullptr, id, kMagenta);
        ASSERT_NE(keyed.GetMask(), nullptr);
        ExpectSpritePixels(keyed, true);
        CDib dst(24, 4, 2, DIB_NO_KEY);
        // This grey is not in the sprite's table, so where it survives, nothing was drawn: (1, 0)
        // has index 5, the key, while (0, 0) has index 3.
        dst.FillSolidRect(0, 0, 4, 2, RGB(9, 9, 9));
        dst.DrawFrom(&keyed, 0, 0);
        EXPECT_EQ(dst.GetPixel(1, 0), RGB(9, 9, 9));
        EXPECT_EQ(dst.GetPixel(0, 0), Entry(3));
    }
}

TEST_F(DibFileTest, MissingBitmapLeavesTheObjectEmpty) {
    // Starts with a valid image to show that a failed load drops it.
    CDib dib(8, 2, 2, DIB_NO_KEY);
    EXPECT_FALSE(dib.LoadBitmap(nullptr, 999u, DIB_NO_KEY));
    EXPECT_FALSE(dib.IsValid());
    EXPECT_TRUE(dib.m_strState.IsEmpty());
}

TEST_F(DibFileTest, FilesSavedAndLoaded) {
    CDib dib;
    ASSERT_TRUE(dib.LoadBitmap(nullptr, 150u, DIB_NO_KEY));
    CString path = Win("saved.bmp");
    ASSERT_TRUE(dib.SaveFile(path));
    std::string bytes = Get("saved.bmp");
    // 54 bytes are the two headers alone, 14 + 40.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");

    CDib loaded;
    ASSERT_TRUE(loaded.LoadFile(path, DIB_NO_KEY));
    EXPECT_EQ(loaded.m_strState, path + "|ALLOC_INFO|LOAD_FILE");
    ExpectSpritePixels(loaded, false);

    // 102 bytes are enough for both headers, so the wrong signature is what gets this file
    // refused.
    Put("fake.bmp", std::string("XY") + std::string(100, '\0'));
    EXPECT_FALSE(loaded.LoadFile(Win("fake.bmp"), DIB_NO_KEY));
    // The sprite loaded before is gone as well, because LoadFile releases it before looking at the
    // new file.
    EXPECT_FALSE(loaded.IsValid());
    EXPECT_FALSE(loaded.LoadFile(Win("missing.bmp"), DIB_NO_KEY));
    // A header that promises more pixels than the file holds.
    Put("short.bmp", bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(loaded.LoadFile(Win("short.bmp"), DIB_NO_KEY));
}

TEST_F(DibFileTest, PackedDibInGlobalMemory) {
    // 24 bits, 2 x 2: 40 + 2 rows of 8 bytes.
    HGLOBAL block = GlobalAlloc(GHND, 56);
    auto* h = static_cast<BITMAPINFOHEADER*>(block);
    *h = BITMAPINFOHEADER{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    BYTE* px = static_cast<BYTE*>(block) + 40;
    px[0] = 10, px[1] = 20, px[2] = 30;  // bottom left: RGB(30, 20, 10)

    int size = 0;
    BYTE* image = CreateBmpImage(block, &size);
    ASSERT_NE(image, nullptr);
    // 14 bytes of file header and the 56 of the block; the pixels start at 14 + 40 = 54.
    EXPECT_EQ(size, 70);
    BITMAPFILEHEADER f;
    std::memcpy(&f, image, 14);
    // The struct is packed and the EXPECT macros take references, which cannot bind to packed
    // fields, so the values are copied out first.
    const WORD type = f.bfType;
    const DWORD fileSize = f.bfSize, offBits = f.bfOffBits;
    EXPECT_EQ(type, 0x4D42);
    EXPECT_EQ(fileSize, 70u);
    EXPECT_EQ(offBits, 54u);
    delete[] image;

    {
        CDib dib(static_cast<HANDLE>(block), kMagenta);
        ASSERT_TRUE(dib.IsValid());
        EXPECT_EQ(dib.m_strState, "CREATE_BITMAP|ALLOC_INFO");
        EXPECT_EQ(dib.GetBits(nullptr), nullptr);  // a device-dependent bitmap
        EXPECT_EQ(dib.GetMask(), nullptr);
        CDib dst(24, 2, 2, DIB_NO_KEY);
        dst.DrawFrom(&dib, 0, 0);
        // Rows are stored bottom-up, so the first pixel in memory shows up at y = 1.
        EXPECT_EQ(dst.GetPixel(0, 1), RGB(30, 20, 10));
    }
    EXPECT_EQ(GlobalSize(block), 56u);  // still the caller's
    GlobalFree(block);
}

TEST_F(DibFileTest, HandlesToPackedDibsAndBack) {
    CDib dib;
    ASSERT_TRUE(dib.LoadBitmap(nullptr, 150u, DIB_NO_KEY));
    void* bits = nullptr;
    HGLOBAL packed = DibFromHandle(dib.m_hObject, &bits);
    ASSERT_NE(packed, nullptr);
    auto* info = static_cast<BITMAPINFO*>(packed);
    EXPECT_EQ(info->bmiHeader.biBitCount, 8);
    // The resource had 16 entries, but DibFromHandle sizes the table by depth, so 256 entries
    // precede the pixels.
    EXPECT_EQ(bits, static_cast<BYTE*>(packed) + 40 + 4 * 256);
    EXPECT_EQ(static_cast<BYTE*>(bits)[0], 5);  // bottom-left pixel
    HBITMAP back = BitmapFromDib(packed);
    ASSERT_NE(back, nullptr);
    CDib round(static_cast<HANDLE>(back), DIB_NO_KEY);
    ExpectSpritePixels(round, false);
    // An attached bitmap still belongs to the caller: the CDib lets go of it first, and then the
    // test deletes it.
    round.Release();
    DeleteObject(back);
    GlobalFree(packed);
    EXPECT_EQ(DibFromHandle(nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateBmpImage(nullptr, nullptr), nullptr);
}

TEST_F(DibFileTest, RegionsOfThePixelsOffTheKey) {
    CDib all(24, 5, 3, DIB_NO_KEY);
    all.FillSolidRect(0, 0, 5, 3, kMagenta);
    // Every pixel is the key, which must give an empty region rather than a null handle.
    HRGN empty = all.CreateRegion(kMagenta);
    RECT box{};
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(empty);

    // This key occurs nowhere, so the region is the full 5 x 3 box. Its right and bottom are
    // exclusive, which makes (4, 2) the last pixel inside.
    HRGN whole = RegionFromBitmap(static_cast<HBITMAP>(all.m_hObject), RGB(1, 2, 3));
    EXPECT_NE(GetRgnBox(whole, &box), NULLREGION);
    EXPECT_TRUE(PtInRegion(whole, 4, 2));
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(box.bottom, 3);
    DeleteObject(whole);

    // One pixel off the key must give a region of just that pixel, with its neighbour outside.
    all.SetPixel(2, 1, RGB(0, 0, 0));
    HRGN one = all.CreateRegion(kMagenta);
    EXPECT_TRUE(PtInRegion(one, 2, 1));
    EXPECT_FALSE(PtInRegion(one, 1, 1));
    DeleteObject(one);
    EXPECT_EQ(RegionFromBitmap(nullptr, 0), nullptr);
}

TEST(ConcatBuffers, JoinsAndCounts) {
    int total = 0;
    // The lengths leave out the terminating zeros of the literals, so 2 + 3 bytes join without a
    // gap.
    BYTE* both = static_cast<BYTE*>(ConcatBuffers("ab", 2, "cde", 3, &total));
    EXPECT_EQ(total, 5);
    EXPECT_EQ(std::memcmp(both, "abcde", 5), 0);
    delete[] both;
}
