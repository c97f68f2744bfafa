/*
 * Checks CDib by reading pixels, handles and state back after each operation, so that a drawing
 * path is judged by what it leaves behind. Sources come mainly from two helpers: blue sprites with
 * magenta corners for the mask tests, and images whose colours encode their own coordinates, so
 * that a wrong offset or seam reads as a wrong number. The screen size is shared by the whole
 * process, so tests that change it do so through a scope object. The lock tests run real threads.
 */
#include "image/Dib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "image/DibDC.h"

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);

// A w x h image of depth bpp, blue with magenta corners.
void MakeSprite(CDib& dib, int bpp, int w, int h) {
    // A failed ASSERT returns from this helper only; the calling test goes on with whatever dib
    // then holds.
    ASSERT_TRUE(dib.CreateBlank(bpp, w, h, DIB_NO_KEY));
    dib.FillSolidRect(0, 0, w, h, kBlue);
    for (POINT p : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}}) dib.SetPixel(p, kMagenta);
}

bool IsCorner(int x, int y, int w, int h) { return (x == 0 || x == w - 1) && (y == 0 || y == h - 1); }

// An image whose pixel (x, y) is RGB(x % 256, y, x / 256).
void MakeCoordinates(CDib& dib, int w, int h) {
    ASSERT_TRUE(dib.CreateBlank(24, w, h, DIB_NO_KEY));
    for (int y = 0; y < h; ++y) {
        // The address is fetched for each row, so neither row order nor padding matters here.
        // Pixel (834, 1) gets blue 3, green 1 and red 66, as 834 = 3 * 256 + 66. Colours stay
        // unique while x is below 65536 and y below 256.
        BYTE* p = dib.GetPixelAddress(0, y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = BYTE(x / 256);
            p[1] = BYTE(y);
            p[2] = BYTE(x % 256);
        }
    }
}

COLORREF Coordinates(int x, int y) { return RGB(x % 256, y, x / 256); }

// Holds a screen size for one scope. The destructor sets a fixed 1920 x 1080, not the size found
// before, so a nested scope would not give the outer one its size back.
class ScreenSize {
public:
    ScreenSize(int w, int h) { gdi::SetScreenSize(w, h); }
    ~ScreenSize() { gdi::SetScreenSize(1920, 1080); }
};

}  // namespace

TEST(Dib, BlankImagesByDepth) {
    struct Case {
        int bpp;
        int colours;
        int paletteEntries;  // 0: none
    } cases[] = {{1, 2, 2}, {4, 16, 16}, {8, 256, 256}, {16, 65536, 256}, {24, 16777216, 256}, {32, 16777216, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        CDib dib;
        // A width of 980 does not fill whole 32-bit words at 1 or 4 bits, so the size below must
        // round up: at 1 bit, (980 + 31) / 32 = 31 words, 124 bytes a row, 74400 in all.
        ASSERT_TRUE(dib.CreateBlank(c.bpp, 980, 600, DIB_NO_KEY));
        EXPECT_EQ(dib.m_nColors, c.colours);
        EXPECT_EQ(dib.GetWidth(), 980);
        EXPECT_EQ(dib.GetHeight(), 600);
        EXPECT_EQ(dib.m_strState, "CREATE_BITMAP|ALLOC_INFO");
        EXPECT_EQ(dib.GetBitmapInfo()->bmiHeader.biBitCount, c.bpp);
        EXPECT_EQ(dib.GetImageSize(), DWORD(((c.bpp * 980 + 31) / 32) * 4 * 600));
        ASSERT_NE(dib.m_palette.m_hObject, nullptr);
        EXPECT_GE(dib.m_palette.GetEntryCount(), c.paletteEntries);
    }
    CDib one(1, 8, 8, DIB_NO_KEY);
    const RGBQUAD* t = one.GetBitmapInfo()->bmiColors;
    EXPECT_EQ(t[0].rgbRed + t[0].rgbGreen + t[0].rgbBlue, 0);
    EXPECT_EQ(t[1].rgbRed & t[1].rgbGreen & t[1].rgbBlue, 255);
    CDib eight(8, 8, 8, DIB_NO_KEY);
    EXPECT_EQ(eight.GetNearestColor(RGB(0x33, 0x66, 0x99)), RGB(0x33, 0x66, 0x99));
}

TEST(Dib, DefaultTableOf256) {
    // Each colour once, the fixed entries where they belong.
    std::vector<DWORD> seen;
    for (const RGBQUAD& q : DefaultColorTable256) {
        // Packed as 0xRRGGBB, the reverse of COLORREF. Each entry is pushed even when the
        // duplicate check fails, which keeps indices in seen equal to those in the table.
        DWORD c = (DWORD(q.rgbRed) << 16) | (DWORD(q.rgbGreen) << 8) | q.rgbBlue;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 0) << std::hex << c;
        seen.push_back(c);
    }
    EXPECT_EQ(seen[9], 0xA6CAF0u);
    EXPECT_EQ(seen[29], 0x330000u);
    EXPECT_EQ(seen[35], 0x663300u);
    EXPECT_EQ(seen[232], 0x66FFFFu);
    EXPECT_EQ(seen[233], 0xA50021u);
    EXPECT_EQ(seen[253], 0xFF00FFu);
    EXPECT_EQ(seen[255], 0xFFFFFFu);
}

TEST(Dib, UnsupportedDepthChangesNothing) {
    CDib dib(8, 4, 4, DIB_NO_KEY);
    HGDIOBJ before = dib.m_hObject;
    for (int bpp : {2, 3, 12}) {
        EXPECT_FALSE(dib.CreateBlank(bpp, 4, 4, DIB_NO_KEY));
        EXPECT_EQ(dib.m_hObject, before);
    }
    EXPECT_EQ(CreateDibInfo(12, 1, 1, nullptr), nullptr);
}

TEST(Dib, EmptyObject) {
    CDib dib;
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetHeight(), 0);
    // An arbitrary value that must survive: without an image GetBits returns null and leaves the
    // size unwritten, so callers have to test the pointer first.
    int size = 1234;
    EXPECT_EQ(dib.GetBits(&size), nullptr);
    EXPECT_EQ(size, 1234);
    EXPECT_EQ(dib.GetBitmapInfo(), nullptr);
    // Drawing an empty image draws nothing, in any of the three ways.
    CDib dst(24, 4, 4, DIB_NO_KEY);
    dst.FillSolidRect(0, 0, 4, 4, kWhite);
    dst.DrawFrom(&dib, 0, 0);
    dst.StretchFrom(&dib, 0, 0, 4, 4, 0, 0, 0, 0, SRCCOPY);
    dst.TileFrom(&dib, 0, 0, 4, 4, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.GetPixel(2, 2), kWhite);
    EXPECT_TRUE(dib.Release());
}

TEST(Dib, DetachAndBorrowedHandles) {
    HBITMAP h;
    {
        CDib dib(24, 3, 3, DIB_NO_KEY);
        // Detach takes ownership away from dib, so its destructor at the end of this scope must
        // leave the bitmap alive for the GetObject below.
        h = dib.Detach();
        EXPECT_FALSE(dib.IsValid());
        EXPECT_TRUE(dib.m_strState.IsEmpty());
    }
    BITMAP bm{};
    ASSERT_NE(GetObject(h, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 3);
    {
        CDib borrowed(static_cast<HANDLE>(h), DIB_NO_KEY);
        ASSERT_TRUE(borrowed.IsValid());
        EXPECT_EQ(borrowed.m_strState, "ATTACH_BITMAP|ALLOC_INFO");
        EXPECT_EQ(borrowed.GetWidth(), 3);
        // Re-creating into it releases the borrowed handle without deleting it.
        EXPECT_TRUE(borrowed.CreateBlank(8, 2, 2, DIB_NO_KEY));
    }
    EXPECT_NE(GetObject(h, sizeof bm, &bm), 0);
    DeleteObject(h);
}

TEST(Dib, TopDownRowsDrawUpright) {
    // An 8-bit 2 x 2 picture given top row first, as the image cache has it.
    std::vector<BYTE> block(40 + 4 * 4 + 8, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    // The height of -2 marks top-down rows. The header says 256 colours though the block has room
    // for 4, so the real count goes to CreateWithTable as an argument of its own.
    info->bmiHeader = BITMAPINFOHEADER{40, 2, -2, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int i = 0; i < 4; ++i)
        info->bmiColors[i] = RGBQUAD{GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
    const BYTE rows[8] = {0, 1, 0, 0, 2, 3, 0, 0};
    CDib temporary;
    ASSERT_TRUE(temporary.CreateWithTable(info, 4, rows, DIB_NO_KEY));
    // 16 bits still allow exact comparisons, because each channel is 0 or 255 and both values
    // survive the trip through 5 or 6 bits.
    CDib target(16, 2, 2, DIB_NO_KEY);
    target.DrawFrom(&temporary, 0, 0);
    EXPECT_EQ(target.GetPixel(0, 0), colours[0]);
    EXPECT_EQ(target.GetPixel(1, 0), colours[1]);
    EXPECT_EQ(target.GetPixel(0, 1), colours[2]);
    EXPECT_EQ(target.GetPixel(1, 1), colours[3]);
}

TEST(DibLock, RecursiveForItsOwner) {
    CDib dib;
    dib.Lock();
    dib.Lock();
    dib.Lock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        dib.Unlock();  // not the owner: no effect
        dib.Lock();
        entered = true;
        dib.Unlock();
    });
    // Three Lock calls need three Unlock calls. Had the other thread's Unlock counted, the lock
    // would be free after the two made here. A slow machine cannot make these checks fail, as
    // entered stays false until the last Unlock.
    for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(entered);
        dib.Unlock();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered);
    dib.Unlock();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(dib.m_dwOwnerThread.load(), 0u);
}

// Two threads copy between the same two images in opposite directions: the two
// locks are taken in one order, so both finish.
TEST(DibLock, CopiesBetweenTwoImagesInBothDirections) {
    CDib a, b;
    ASSERT_TRUE(a.CreateBlank(24, 32, 32, DIB_NO_KEY));
    ASSERT_TRUE(b.CreateBlank(24, 32, 32, DIB_NO_KEY));
    std::atomic<int> finished{0};
    auto copy = [&finished](CDib* to, CDib* from) {
        for (int i = 0; i < 500; ++i) {
            // Each call needs the locks of both images while the other thread makes the same call
            // with the roles swapped. Locking the destination first each time could leave each
            // thread waiting for the other.
            to->DrawFrom(from, 0, 0, 0, 0, 0, 0, SRCCOPY);
            to->StretchFrom(from, 0, 0, 16, 16, 0, 0, 32, 32, SRCCOPY);
        }
        ++finished;
    };
    std::thread one(copy, &a, &b), two(copy, &b, &a);
    // Deadlocked threads cannot be joined: after a generous budget the binary ends.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (finished < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (finished < 2) {
        std::fprintf(stderr, "copies in both directions deadlocked\n");
        // _Exit runs no destructors; leaving the test normally would destroy joinable threads,
        // which calls std::terminate.
        std::_Exit(1);
    }
    one.join();
    two.join();
}

TEST(DibMask, MaskedDrawAtEachDepth) {
    for (int bpp : {4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        CDib sprite;
        MakeSprite(sprite, bpp, 5, 3);
        sprite.SetTransparentColor(kMagenta);
        ASSERT_NE(sprite.GetMask(), nullptr);
        CDib dst(24, 7, 5, DIB_NO_KEY);
        dst.FillSolidRect(0, 0, 7, 5, kWhite);
        dst.DrawFrom(&sprite, 1, 1);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                bool inside = x >= 1 && x < 6 && y >= 1 && y < 4;
                COLORREF want = inside && !IsCorner(x - 1, y - 1, 5, 3) ? kBlue : kWhite;
                EXPECT_EQ(dst.GetPixel(x, y), want) << x << "," << y;
            }
        // The transparent pixels hold black, so that OR leaves the destination.
        EXPECT_EQ(sprite.GetPixel(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(sprite.GetPixel(2, 1), kBlue);

        // Without the mask the same draw covers its rectangle.
        sprite.SetTransparentColor(DIB_NO_KEY);
        EXPECT_EQ(sprite.GetMask(), nullptr);
        dst.DrawFrom(&sprite, 1, 1);
        EXPECT_EQ(dst.GetPixel(1, 1), RGB(0, 0, 0));
    }
}

TEST(DibMask, OneBitImagesStayOpaque) {
    CDib dib(1, 8, 2, kWhite);
    EXPECT_EQ(dib.GetMask(), nullptr);
}

TEST(DibMask, NearestPaletteColourIsTransparent) {
    CDib sprite;
    MakeSprite(sprite, 8, 4, 4);
    sprite.SetTransparentColor(RGB(250, 6, 245));  // nearest entry: magenta
    CDib dst(24, 4, 4, DIB_NO_KEY);
    dst.FillSolidRect(0, 0, 4, 4, kWhite);
    dst.DrawFrom(&sprite, 0, 0);
    // The key misses magenta by 5, 6 and 10 in its channels; an exact comparison would find
    // nothing transparent and paint this corner.
    EXPECT_EQ(dst.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dst.GetPixel(1, 1), kBlue);
}

TEST(DibMask, FourBitPaddingBitsStayInTheirRow) {
    // 9 pixels: the row is 16 nibbles; the nibbles after the last pixel are
    // tested too and must not touch the next mask row.
    CDib sprite;
    MakeSprite(sprite, 4, 9, 2);
    sprite.SetTransparentColor(kMagenta);
    CDib dst(24, 9, 2, DIB_NO_KEY);
    dst.FillSolidRect(0, 0, 9, 2, kWhite);
    dst.DrawFrom(&sprite, 0, 0);
    EXPECT_EQ(dst.GetPixel(8, 0), kWhite);
    EXPECT_EQ(dst.GetPixel(7, 0), kBlue);
    EXPECT_EQ(dst.GetPixel(0, 1), kWhite);
    EXPECT_EQ(dst.GetPixel(1, 1), kBlue);
}

TEST(DibDraw, ZeroExtentsDrawTheWholeImage) {
    CDib src;
    MakeCoordinates(src, 6, 4);
    CDib dst(24, 10, 10, DIB_NO_KEY);
    dst.DrawFrom(&src, 2, 3, 0, 0, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.GetPixel(2, 3), Coordinates(0, 0));
    EXPECT_EQ(dst.GetPixel(7, 6), Coordinates(5, 3));
    EXPECT_EQ(dst.GetPixel(8, 7), RGB(0, 0, 0));
}

TEST(DibDraw, TilesStartAtTheSourceOffsetModuloTheSize) {
    CDib src;
    MakeCoordinates(src, 100, 50);
    // (30, 10) and the same offsets given out of range: the first column of
    // tiles is 70 wide, then 100 and 80; rows 40, 50 and 30.
    const POINT offsets[] = {{30, 10}, {130, 60}, {-70, -40}, {230, 110}};
    for (POINT o : offsets) {
        SCOPED_TRACE(testing::Message() << o.x << "," << o.y);
        CDib dst(24, 250, 120, DIB_NO_KEY);
        dst.TileFrom(&src, 0, 0, 250, 120, o.x, o.y, SRCCOPY);
        for (int y = 0; y < 120; y += 7)
            for (int x = 0; x < 250; x += 3) {
                // The first tile shows source columns 30 to 99, and from x = 70 the source starts
                // again at 0. At x = 249 that gives (249 - 70) % 100 = 79.
                int sx = x < 70 ? 30 + x : (x - 70) % 100;
                int sy = y < 40 ? 10 + y : (y - 40) % 50;
                ASSERT_EQ(dst.GetPixel(x, y), Coordinates(sx, sy)) << x << "," << y;
            }
        EXPECT_EQ(dst.GetPixel(69, 39), Coordinates(99, 49));
        EXPECT_EQ(dst.GetPixel(70, 40), Coordinates(0, 0));
        EXPECT_EQ(dst.GetPixel(249, 119), Coordinates(79, 29));
    }
}

TEST(DibDraw, MaskedTiles) {
    CDib sprite;
    MakeSprite(sprite, 8, 3, 3);
    sprite.SetTransparentColor(kMagenta);
    CDib dst(24, 6, 3, DIB_NO_KEY);
    dst.FillSolidRect(0, 0, 6, 3, kWhite);
    dst.TileFrom(&sprite, 0, 0, 6, 3, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dst.GetPixel(3, 0), kWhite);
    EXPECT_EQ(dst.GetPixel(4, 0), kBlue);
    EXPECT_EQ(dst.GetPixel(5, 2), kWhite);
}

TEST(DibDraw, StretchInScreenSizedPieces) {
    ScreenSize screen(1024, 768);
    CDib src;
    MakeCoordinates(src, 2500, 3);
    // Three pieces of 834, 834 and 832 columns, one to one: an exact copy.
    CDib dst(24, 2500, 3, DIB_NO_KEY);
    dst.StretchFrom(&src, 0, 0, 2500, 3, 0, 0, 2500, 3, SRCCOPY);
    // The colour gives away the source column, so a column lost or doubled at a seam, 834 or 1668,
    // is caught at once.
    for (int x = 0; x < 2500; ++x) ASSERT_EQ(dst.GetPixel(x, 1), Coordinates(x, 1)) << x;
}

TEST(DibDraw, StretchWithMorePiecesThanPixels) {
    ScreenSize screen(1024, 768);
    CDib src;
    MakeCoordinates(src, 5000, 2);
    CDib dst(24, 20, 4, DIB_NO_KEY);
    // Each piece is 1000 source columns, or 0.4 of a destination column, so some pieces come out
    // empty. These must draw nothing, although a zero extent passed to a draw call means the whole
    // image.
    dst.FillSolidRect(0, 0, 20, 4, kWhite);
    // Five pieces into two destination columns: nothing beyond them changes.
    dst.StretchFrom(&src, 10, 1, 2, 2, 0, 0, 5000, 2, SRCCOPY);
    for (int x = 0; x < 20; ++x) {
        bool inside = x >= 10 && x < 12;
        // No source colour is near white, since blue is at most 4999 / 256 = 19 and green at most
        // 1; a pixel that stopped being white was drawn.
        EXPECT_EQ(dst.GetPixel(x, 1) != kWhite, inside) << x;
        EXPECT_EQ(dst.GetPixel(x, 0), kWhite) << x;
        EXPECT_EQ(dst.GetPixel(x, 3), kWhite) << x;
    }
}

TEST(DibDraw, DrawingWhileBeginDrawHoldsTheImage) {
    CDib src;
    MakeCoordinates(src, 4, 4);
    // The image stays held for drawing until EndDraw, and GDI lets a bitmap be selected into only
    // one context at a time. The copy below must work all the same and include the new pixel.
    src.BeginDraw();
    src.SetPixel(1, 1, kWhite);
    CDib dst(24, 4, 4, DIB_NO_KEY);
    dst.DrawFrom(&src, 0, 0);
    src.EndDraw();
    EXPECT_EQ(dst.GetPixel(1, 1), kWhite);
    EXPECT_EQ(dst.GetPixel(2, 1), Coordinates(2, 1));
}

TEST(Dib, ReleaseInsideABracket) {
    CDib dib(24, 4, 4, DIB_NO_KEY);
    dib.BeginDraw();
    dib.SetPixel(1, 1, kWhite);
    // Release ends the drawing context of the bracket but not the lock level BeginDraw took, so
    // EndDraw is still due afterwards.
    EXPECT_TRUE(dib.Release());
    EXPECT_EQ(dib.m_pDrawDC, nullptr);
    dib.EndDraw();  // gives back the bracket's lock level
    EXPECT_EQ(dib.m_dwOwnerThread.load(), 0u);
    EXPECT_TRUE(dib.CreateBlank(8, 2, 2, DIB_NO_KEY));
}

TEST(Dib, CreateFromPackedDibFindsThePixelsAfterTheTable) {
    // 8 bits with 2 colours used: the pixels follow the 2-entry table.
    std::vector<BYTE> block(40 + 8 + 4, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    // Two colours used means an 8-byte table and pixels at 40 + 8 = 48. If 256 entries were
    // assumed, they would be sought at 1064, far outside this 52-byte block.
    info->bmiHeader = BITMAPINFOHEADER{40, 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    info->bmiColors[0] = RGBQUAD{0, 0, 255, 0};
    info->bmiColors[1] = RGBQUAD{255, 0, 0, 0};
    block[48] = 1;
    block[49] = 0;
    CDib dib;
    ASSERT_TRUE(dib.CreateFromPackedDib(info, DIB_NO_KEY));
    EXPECT_EQ(dib.m_nColors, 2);
    EXPECT_EQ(dib.GetPixel(0, 0), kBlue);
    EXPECT_EQ(dib.GetPixel(1, 0), RGB(255, 0, 0));
}

TEST(DibDraw, SecondPathDrawsThroughTheBlit) {
    CDib src;
    MakeCoordinates(src, 4, 2);
    CDib dst(24, 8, 4, DIB_NO_KEY);
    CDibDC dc(&dst);
    // The stretch that follows covers the whole destination, so this draw is judged by its return
    // value alone.
    EXPECT_TRUE(src.DrawVfw(&dc, 1, 1, 0, 0, 0, 0, SRCCOPY));
    EXPECT_TRUE(src.StretchDrawVfw(&dc, 0, 0, 8, 4, 0, 0, 0, 0, SRCCOPY));
    EXPECT_FALSE(CDib().DrawVfw(&dc, 0, 0, 0, 0, 0, 0, SRCCOPY));
    // Check through the context: the image is selected into it.
    EXPECT_EQ(dc.GetPixel(0, 0), Coordinates(0, 0));
    EXPECT_EQ(dc.GetPixel(7, 3), Coordinates(3, 1));
}

TEST(Dib, EmptyImageDrawsIntoNothing) {
    CDib empty;
    // A fresh memory context holds a shared 1 x 1 stock bitmap. A fill made through a context with
    // no image selected would land there, and the white pixel would be read back below.
    empty.FillSolidRect(0, 0, 1, 1, RGB(255, 255, 255));
    EXPECT_EQ(empty.GetPixel(0, 0), CLR_INVALID);
    // The stock bitmap of fresh memory contexts is untouched.
    CDib dib(24, 1, 1, DIB_NO_KEY);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    DeleteDC(dc);
}
