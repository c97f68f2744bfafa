/*
 * Pins down how a CDib draws: context state kept between BeginDraw and EndDraw, text, rotation,
 * shading, fitting and screen grabs, and how CDibDC selects objects and lends its context. The
 * usual pattern is to paint a canvas in one flat colour, draw on it, and then check exact pixels
 * or count those of a colour, so stray drawing shows up. The two CDibDC tests compare raw GDI
 * handles instead.
 */
#include <gtest/gtest.h>

#include "image/Dib.h"
#include "image/DibDC.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

void Fill(CDib& dib, COLORREF c) { dib.FillSolidRect(0, 0, dib.GetWidth(), dib.GetHeight(), c); }

// Each comparison adds 0 or 1, so only exact matches count; a blended pixel at the edge of a glyph
// does not.
int CountPixels(CDib& dib, COLORREF c) {
    int n = 0;
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x) n += dib.GetPixel(x, y) == c;
    return n;
}

}  // namespace

TEST(DibDrawing, StateLastsOnlyInsideABracket) {
    CDib dib(24, 60, 30, -1);
    Fill(dib, kWhite);
    // No bracket is open yet, so this colour must not stick and the next read still gives black.
    dib.SetTextColor(kRed);
    EXPECT_EQ(dib.GetTextColor(), RGB(0, 0, 0));
    dib.BeginDraw();
    dib.SetTextColor(kRed);
    dib.SetBkMode(TRANSPARENT);
    EXPECT_EQ(dib.GetTextColor(), kRed);
    EXPECT_EQ(dib.GetBkMode(), TRANSPARENT);
    dib.EndDraw();
    EXPECT_EQ(dib.GetTextColor(), RGB(0, 0, 0));
    // Owner id 0 shows that EndDraw also gave up this thread's claim on the image.
    EXPECT_EQ(dib.m_dwOwnerThread.load(), 0u);
}

TEST(DibDrawing, AttributedTextKeepsTheContextColourForMinusOne) {
    CDib dib(24, 120, 40, -1);
    Fill(dib, kWhite);
    dib.BeginDraw();
    dib.SetTextColor(kRed);
    // Blue with OPAQUE would fill the cells behind the glyphs if the text call used the context's
    // background, which gives the zero count below its meaning.
    dib.SetBkColor(RGB(0, 0, 255));
    dib.SetBkMode(OPAQUE);
    dib.TextOut(2, 2, "ABC", 3, COLORREF(-1), 120, "");
    // Drawn in the context's red on a transparent background: no blue appears.
    EXPECT_GT(CountPixels(dib, kRed), 0);
    EXPECT_EQ(CountPixels(dib, RGB(0, 0, 255)), 0);
    // TextOut leaves its transparent mode behind; the OPAQUE set earlier does not come back within
    // the bracket.
    EXPECT_EQ(dib.GetBkMode(), TRANSPARENT);
    dib.EndDraw();
}

TEST(DibDrawing, TextMeasuresAndHeights) {
    CDib dib(24, 200, 60, -1);
    Fill(dib, kWhite);
    RECT r = {0, 0, 0, 0};
    dib.CalcTextRect(&r, "あいう", 120, "ＭＳ ゴシック");
    EXPECT_GT(r.right, 20);
    EXPECT_GT(r.bottom, 10);
    EXPECT_EQ(CountPixels(dib, kWhite), 200 * 60);  // measured, not drawn
    RECT box = {0, 0, 200, 60};
    EXPECT_GT(dib.DrawText(CString("かるた"), &box, DT_SINGLELINE), 0);
    EXPECT_LT(CountPixels(dib, kWhite), 200 * 60);
}

TEST(DibDrawing, RotateByZeroCopiesAndNinetyTurnsTheBounds) {
    CDib src(24, 8, 5, -1);
    // Every pixel gets its own colour, so a shifted or mirrored copy cannot pass.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) src.SetPixel(x, y, RGB(x * 20, y * 40, 7));
    CDib dst(24, 20, 20, -1);
    RECT b{};
    dst.RotateFrom(&src, 3, 2, 8, 5, 0, 0, 0, &b);
    EXPECT_EQ(b.left, 3);
    EXPECT_EQ(b.top, 2);
    EXPECT_EQ(b.right - b.left, 8);
    EXPECT_EQ(b.bottom - b.top, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.GetPixel(3 + x, 2 + y), src.GetPixel(x, y)) << x << "," << y;
    // A quarter turn makes 8 x 5 about 5 x 8; the slack of one pixel allows for rounding.
    dst.RotateFrom(&src, 0, 0, 8, 5, 0, 0, 90, &b);
    EXPECT_NEAR(b.right - b.left, 5, 1);
    EXPECT_NEAR(b.bottom - b.top, 8, 1);
}

TEST(DibDrawing, ShadeByTheRedChannel) {
    CDib dib(24, 4, 2, -1);
    Fill(dib, RGB(200, 100, 50));
    CDib white(24, 4, 2, -1);
    Fill(white, kWhite);
    dib.ShadeFrom(&white, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(dib.GetPixel(1, 1), RGB(200, 100, 50));
    CDib half(24, 2, 2, -1);
    Fill(half, RGB(128, 0, 0));
    // The shade is 2 wide: the room it has cuts the rectangle.
    dib.ShadeFrom(&half, 1, 0, 4, 2, 0, 0);
    // Integer arithmetic: 128/255 turns 200, 100, 50 into 100, 50, 25. Columns 1 and 2 are shaded,
    // 0 and 3 are not.
    EXPECT_EQ(dib.GetPixel(1, 0), RGB(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255));
    EXPECT_EQ(dib.GetPixel(2, 1), RGB(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255));
    EXPECT_EQ(dib.GetPixel(3, 0), RGB(200, 100, 50));
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(200, 100, 50));
}

TEST(DibDrawing, FitKeepsTheAspect) {
    CDib src(24, 200, 100, -1);
    Fill(src, kRed);
    CDib dst(24, 120, 120, -1);
    Fill(dst, kWhite);
    // 200 x 100 shrinks by half to 100 x 50 and is centred in the 100 x 100 box: 25 rows stay free
    // above and below, so red covers rows 35 to 84.
    dst.FitFrom(&src, 10, 10, 100, 100, SRCCOPY);
    EXPECT_EQ(dst.GetPixel(10, 34), kWhite);
    EXPECT_EQ(dst.GetPixel(10, 35), kRed);
    EXPECT_EQ(dst.GetPixel(109, 84), kRed);
    EXPECT_EQ(dst.GetPixel(109, 85), kWhite);
    // An empty image has nothing to fit.
    CDib empty;
    dst.FitFrom(&empty, 0, 0, 100, 100, SRCCOPY);
    EXPECT_EQ(dst.GetPixel(5, 5), kWhite);
}

TEST(DibDC, RemembersTheFirstObjectOfEachKind) {
    // Declared before the context, so that they outlive their selection.
    CPen red(PS_SOLID, 1, kRed), blue(PS_SOLID, 1, RGB(0, 0, 255));
    CBitmap other;
    CDib image(24, 4, 4, -1);
    CDibDC dc(&image);
    HGDIOBJ original = GetCurrentObject(dc.m_hDC, OBJ_PEN);
    CPen* first = dc.SelectObject(&red);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_hObject, original);
    // The return value is the pen the context started with, not the red one selected just before.
    CPen* second = dc.SelectObject(&blue);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_hObject, original);
    EXPECT_EQ(GetCurrentObject(dc.m_hDC, OBJ_PEN), blue.m_hObject);

    // Selecting another bitmap frees the image for other contexts.
    other.CreateBitmap(2, 2, 1, 1, nullptr);
    dc.SelectObject(&other);
    EXPECT_EQ(GetCurrentObject(dc.m_hDC, OBJ_BITMAP), other.m_hObject);
}

TEST(DibDC, BorrowedContextGoesBack) {
    CDib image(24, 4, 4, -1);
    CDibDC owner(&image);
    HDC held = owner.m_hDC;
    {
        // The inner scope ends the borrower's life, and its destructor hands the context back to
        // the owner.
        CDibDC borrower;
        borrower.Borrow(&owner);
        EXPECT_EQ(owner.m_hDC, nullptr);
        EXPECT_EQ(borrower.m_hDC, held);
    }
    EXPECT_EQ(owner.m_hDC, held);
}

TEST(DibDrawing, GrabScreenCopiesTheVisiblePart) {
    // The screen of the raster layer reads black; what lies left of it is not copied.
    CDib dib(24, 30, 4, -1);
    Fill(dib, kWhite);
    // The source starts at screen column -10, so columns 0 to 9 have nothing to copy; 10 to 19
    // turn black and 20 to 29 lie beyond the width.
    EXPECT_TRUE(dib.GrabScreen(0, 0, 20, 4, -10, 0));
    for (int x = 0; x < 30; ++x) EXPECT_EQ(dib.GetPixel(x, 1) == RGB(0, 0, 0), x >= 10 && x < 20) << x;
    EXPECT_FALSE(dib.GrabScreen(0, 0, 5, 4, -10, 0));  // nothing visible
}
