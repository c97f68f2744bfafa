/*
 * Exercises the GDI layer through its public calls and reads the results back as pixels, return
 * values and object handles. Tests draw into small surfaces whose context keeps a bitmap selected,
 * and a test that needs that bitmap elsewhere first swaps the surface's old one back in. Later
 * tests cover region arithmetic, the wrapper classes over raw handles, icon drawing and the raw
 * pixel store. The window provider and screen size are set through free functions rather than on a
 * surface, so the test that changes them sets them again before it ends.
 */
#include <gtest/gtest.h>

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiTestUtil.h"

namespace {

TEST(DcState, SaveAndRestoreKeepColoursModesAndSelections) {
    TestSurface s(24, 2, 2);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ stockPen = GetCurrentObject(s.dc, OBJ_PEN);
    // This first save holds the stock pen, black text and opaque background. The second save,
    // below, holds the red pen and RGB(1, 2, 3).
    int level = SaveDC(s.dc);
    EXPECT_EQ(1, level);
    SelectObject(s.dc, red);
    SetTextColor(s.dc, RGB(1, 2, 3));
    SetBkMode(s.dc, TRANSPARENT);
    MoveToEx(s.dc, 5, 6, nullptr);
    EXPECT_EQ(2, SaveDC(s.dc));
    SetTextColor(s.dc, RGB(9, 9, 9));
    // A negative level counts back from the newest save, so -1 undoes just the last colour change
    // and leaves level 1 on the stack.
    EXPECT_TRUE(RestoreDC(s.dc, -1));
    EXPECT_EQ(RGB(1, 2, 3), GetTextColor(s.dc));
    EXPECT_EQ(red, GetCurrentObject(s.dc, OBJ_PEN));
    EXPECT_FALSE(DeleteObject(red));  // still selected
    // A positive level names a save directly. Going back to level 1 also deselects the red pen,
    // which is what lets DeleteObject succeed further down.
    EXPECT_TRUE(RestoreDC(s.dc, level));
    EXPECT_EQ(0u, GetTextColor(s.dc));
    EXPECT_EQ(OPAQUE, GetBkMode(s.dc));
    EXPECT_EQ(stockPen, GetCurrentObject(s.dc, OBJ_PEN));
    POINT p;
    GetCurrentPositionEx(s.dc, &p);
    EXPECT_EQ(0, p.x);
    EXPECT_FALSE(RestoreDC(s.dc, 1));  // nothing saved any more
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(DeleteObject(red));  // gone
}

TEST(DcState, ABitmapIsSelectedIntoOneContextAtATime) {
    TestSurface s(8, 2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(nullptr, SelectObject(other, s.bitmap));
    EXPECT_FALSE(DeleteObject(s.bitmap));
    // Selecting the displaced bitmap back frees s.bitmap, so the other context can now take it.
    HGDIOBJ back = SelectObject(s.dc, s.old);
    EXPECT_EQ(s.bitmap, back);
    HGDIOBJ prev = SelectObject(other, s.bitmap);
    EXPECT_NE(nullptr, prev);
    EXPECT_EQ(OBJ_BITMAP, GetObjectType(prev));  // the context's own 1 × 1 bitmap
    BITMAP bm{};
    GetObject(prev, sizeof(bm), &bm);
    EXPECT_EQ(1, bm.bmWidth);
    EXPECT_EQ(1, bm.bmBitsPixel);
    SelectObject(other, prev);
    DeleteDC(other);
    // Leaves the surface as it began, with its own bitmap selected and s.old holding the one
    // displaced.
    s.old = SelectObject(s.dc, s.bitmap);
}

TEST(DcState, BoundsCollectWhatWasDrawn) {
    TestSurface s(24, 20, 20);
    SetBoundsRect(s.dc, nullptr, DCB_ENABLE | DCB_RESET);
    SetPixel(s.dc, 3, 4, 0);
    RECT r{10, 12, 15, 30};  // reaches past the surface
    FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT b;
    // The bounds are the union of pixel (3, 4) and the fill after clipping to the surface: left 3,
    // top 4, right 15, and bottom 20 rather than 30. DCB_RESET empties them after the read, so the
    // next call reports nothing collected.
    EXPECT_EQ(static_cast<UINT>(DCB_SET), GetBoundsRect(s.dc, &b, DCB_RESET));
    EXPECT_EQ(3, b.left);
    EXPECT_EQ(4, b.top);
    EXPECT_EQ(15, b.right);
    EXPECT_EQ(20, b.bottom);
    EXPECT_EQ(static_cast<UINT>(DCB_RESET), GetBoundsRect(s.dc, &b, 0));
}

TEST(DcState, CompatibleBitmapsTakeTheFormatOfTheContextsBitmap) {
    HDC fresh = CreateCompatibleDC(nullptr);
    TestSurface eight(8, 2, 2, BasicTable());
    // A new memory context holds a 1 × 1 monochrome bitmap, hence 1 bit for the first case; a null
    // context falls back to the screen's 32.
    struct Case {
        HDC dc;
        int bpp;
    } cases[] = {{fresh, 1}, {eight.dc, 8}, {nullptr, 32}};
    for (const Case& c : cases) {
        HBITMAP b = CreateCompatibleBitmap(c.dc, 3, 3);
        BITMAP bm{};
        ASSERT_EQ(static_cast<int>(sizeof(bm)), GetObject(b, sizeof(bm), &bm));
        EXPECT_EQ(c.bpp, bm.bmBitsPixel);
        EXPECT_EQ(nullptr, bm.bmBits);
        DeleteObject(b);
    }
    DeleteDC(fresh);
}

TEST(DcState, WindowContextsComeFromTheWindowLayer) {
    HWND window = reinterpret_cast<HWND>(0x10);
    EXPECT_EQ(nullptr, GetDC(window));  // no provider yet
    TestSurface front(24, 4, 4);
    int released = 0;
    // Both lambdas capture locals by reference, so the provider has to be cleared before this test
    // returns. The release callback's result is what ReleaseDC hands back: 1 after the first
    // release.
    gdi::SetWindowDCProvider([&](HWND w, BOOL) { return w == window ? front.dc : nullptr; },
                             [&](HWND, HDC dc) { return dc == front.dc ? ++released : 0; });
    EXPECT_EQ(front.dc, GetDC(window));
    EXPECT_EQ(front.dc, GetWindowDC(window));
    EXPECT_EQ(1, ReleaseDC(window, front.dc));
    gdi::SetWindowDCProvider(nullptr, nullptr);
    // The screen's own context draws nothing and reads black.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(32, GetDeviceCaps(screen, BITSPIXEL));
    EXPECT_EQ(96, GetDeviceCaps(screen, LOGPIXELSY));
    EXPECT_EQ(CLR_INVALID, GetPixel(screen, 0, 0));
    // White makes the copied black visible: the 2 × 2 copy covers (1, 1) but not (2, 2).
    front.Fill(RGB(255, 255, 255));
    EXPECT_TRUE(BitBlt(front.dc, 0, 0, 2, 2, screen, 0, 0, SRCCOPY));
    EXPECT_EQ(0u, front.Get(1, 1));
    EXPECT_EQ(RGB(255, 255, 255), front.Get(2, 2));
    EXPECT_EQ(1, ReleaseDC(nullptr, screen));
    gdi::SetScreenSize(1024, 768);
    EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(768, GetSystemMetrics(SM_CYSCREEN));
    gdi::SetScreenSize(1920, 1080);
}

TEST(DcState, ClipRectanglesNarrowAndCutHoles) {
    TestSurface s(24, 6, 1);
    s.Fill(0);
    IntersectClipRect(s.dc, 1, 0, 5, 1);
    // The clip is now x 1 to 5 without 2, so the fill reaches pixels 1, 3 and 4. The clip box
    // still spans 1 to 5, as it ignores holes.
    ExcludeClipRect(s.dc, 2, 0, 3, 1);
    RECT all{0, 0, 6, 1};
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT box;
    EXPECT_EQ(COMPLEXREGION, GetClipBox(s.dc, &box));
    EXPECT_EQ(1, box.left);
    EXPECT_EQ(5, box.right);
    EXPECT_EQ(CLR_INVALID, GetPixel(s.dc, 2, 0));  // reads outside the clip fail too
    SelectClipRgn(s.dc, nullptr);
    const char* expect = ".W.WW.";
    for (int x = 0; x < 6; ++x) EXPECT_EQ(expect[x] == 'W' ? RGB(255, 255, 255) : 0u, s.Get(x, 0)) << x;
}

TEST(Regions, CombinationsGiveDisjointRectangles) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // Each square has area 100 and they share 25, which gives 175 for the union, 25 for the
    // overlap, 75 for a without b and 150 for the exclusive part.
    struct Case {
        int mode, type;
        int area;
        POINT in, out;
    } cases[] = {{RGN_OR, COMPLEXREGION, 175, {12, 12}, {12, 2}},
                 {RGN_AND, SIMPLEREGION, 25, {7, 7}, {2, 2}},
                 {RGN_DIFF, COMPLEXREGION, 75, {2, 2}, {7, 7}},
                 {RGN_XOR, COMPLEXREGION, 150, {12, 12}, {7, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(c.type, CombineRgn(r, a, b, c.mode));
        // With no buffer the call returns the byte count needed, header and rectangles together.
        DWORD size = GetRegionData(r, 0, nullptr);
        std::vector<char> buf(size);
        auto* data = reinterpret_cast<RGNDATA*>(buf.data());
        ASSERT_EQ(size, GetRegionData(r, size, data));
        const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
        int area = 0;
        for (DWORD i = 0; i < data->rdh.nCount; ++i) {
            area += (rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
            // The area sum equals the region's true area only if no two rectangles overlap, so
            // every pair is checked.
            for (DWORD j = 0; j < i; ++j) {
                RECT x;
                EXPECT_FALSE(IntersectRect(&x, &rects[i], &rects[j]));
            }
        }
        EXPECT_EQ(c.area, area);
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y));
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y));
    }
    // Rows of runs added one by one, as a bitmap's outline is built.
    SetRectRgn(r, 0, 0, 0, 0);
    HRGN run = CreateRectRgn(0, 0, 0, 0);
    // The runs cover columns 0, 1, 3 and 4 in three rows, leaving column 2 as a gap. The region r
    // is both source and destination, so CombineRgn must cope with that aliasing.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; x += 3) {
            SetRectRgn(run, x, y, x + 2, y + 1);
            CombineRgn(r, r, run, RGN_OR);
        }
    EXPECT_TRUE(PtInRegion(r, 4, 2));
    EXPECT_FALSE(PtInRegion(r, 2, 1));
    RECT box;
    EXPECT_EQ(COMPLEXREGION, GetRgnBox(r, &box));
    EXPECT_EQ(5, box.right);
    EXPECT_EQ(3, box.bottom);
    for (HRGN h : {a, b, r, run}) DeleteObject(h);
}

TEST(Wrappers, SelectReturnsTheObjectReplacedAndFromHandleIsStable) {
    TestSurface s(24, 4, 4);
    CDC dc;
    dc.Attach(s.dc);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* first = dc.SelectObject(&red);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(GetStockObject(BLACK_PEN), first->m_hObject);
    CPen* second = dc.SelectObject(&blue);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(red.m_hObject, second->m_hObject);
    EXPECT_EQ(second, CPen::FromHandle(static_cast<HPEN>(red.m_hObject)));
    // Takes the blue pen out of the context before the CPen objects are destroyed, since a
    // selected pen can't be deleted.
    dc.SelectObject(first);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "ＭＳ ゴシック"));
    LOGFONT lf;
    font.GetLogFont(&lf);
    // The size is in tenths of a point: 90 / 10 × 96 / 72 = 12. The minus sign asks for character
    // height rather than cell height.
    EXPECT_EQ(-12, lf.lfHeight);  // 9 points at 96 pixels per inch
    // The arguments are a position and a size, so pixels 1 and 2 are filled each way and (3, 3) is
    // not. The fill leaves its colour behind as the background colour.
    dc.FillSolidRect(1, 1, 2, 2, RGB(0, 255, 0));
    EXPECT_EQ(RGB(0, 255, 0), dc.GetBkColor());
    EXPECT_EQ(RGB(0, 255, 0), dc.GetPixel(2, 2));
    EXPECT_NE(RGB(0, 255, 0), dc.GetPixel(3, 3));
    // The first colour takes the top and left edges, the second the right and bottom. The corners
    // (3, 0) and (0, 3) go to the second, so (0, 2) is the last left pixel in white.
    dc.Draw3dRect(0, 0, 4, 4, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(0, 3 - 1));
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(3, 0));
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(0, 3));
    // The surface made this context, so the wrapper lets go of it instead of deleting it on
    // destruction.
    dc.Detach();
}

TEST(Icons, MaskWithAndImageWithXor) {
    TestSurface dst(24, 2, 1);
    dst.Fill(RGB(0, 255, 0));
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
    // The highest bit is the leftmost pixel, so 0x40 sets pixel 1 alone. Rows are padded to 16
    // bits, hence two bytes.
    BYTE maskBits[2] = {0x40, 0};  // pixel 1 keeps the background
    SetBitmapBits(mask, 2, maskBits);
    TestSurface colour(24, 2, 1);
    SetPixel(colour.dc, 0, 0, RGB(255, 0, 0));
    // A masked pixel has to be black in the colour image: the AND keeps the green and XOR with 0
    // leaves it alone. Pixel 0 is cleared by the AND, then becomes red.
    SetPixel(colour.dc, 1, 0, RGB(0, 0, 0));
    // Frees the colour bitmap from its context while the icon is made, as a bitmap can be selected
    // into one context at a time.
    SelectObject(colour.dc, colour.old);
    ICONINFO info{TRUE, 0, 0, mask, colour.bitmap};
    HICON icon = CreateIconIndirect(&info);
    colour.old = SelectObject(colour.dc, colour.bitmap);
    // The icon has its own copy of the mask, so deleting this one before drawing must not affect
    // it.
    DeleteObject(mask);
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(DrawIcon(dst.dc, 0, 0, icon));
    EXPECT_EQ(RGB(255, 0, 0), dst.Get(0, 0));
    EXPECT_EQ(RGB(0, 255, 0), dst.Get(1, 0));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
}

}  // namespace

// Pixel memory is zero when made, mapped or not, and whole to its last byte; a
// new block replaces the old one.
TEST(PixelStore, BlocksAreZeroAndWholeEitherWay) {
    for (bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped" : "heap");
        gdi::PixelStore store;
        // One store is reused for growing sizes, and 4096 * 3 + 7 ends partway through a 4096-byte
        // unit. As each block is filled with 0xA5 after its check, stale contents carried into the
        // next would show up as non-zero bytes.
        for (size_t bytes : {size_t(1), size_t(4096 * 3 + 7), size_t(980 * 600 * 3)}) {
            ASSERT_TRUE(store.Assign(bytes, mapped));
            ASSERT_EQ(store.size(), bytes);
            EXPECT_EQ(store.Mapped(), mapped);
            BYTE* p = store.data();
            size_t nonZero = 0;
            for (size_t i = 0; i < bytes; ++i) nonZero += p[i] != 0;
            EXPECT_EQ(nonZero, 0u);
            std::memset(p, 0xA5, bytes);  // every byte is there to write
            EXPECT_EQ(p[bytes - 1], 0xA5);
        }
        store.Clear();
        EXPECT_EQ(store.data(), nullptr);
        EXPECT_EQ(store.size(), 0u);
        // A zero-byte request counts as success yet leaves the data pointer null.
        EXPECT_TRUE(store.Assign(0, mapped));
        EXPECT_EQ(store.data(), nullptr);
    }
    EXPECT_FALSE(gdi::PixelStore::MapsBlockOf(16));
}
