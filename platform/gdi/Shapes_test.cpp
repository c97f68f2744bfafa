/*
 * Draws lines and shapes through GDI calls into small surfaces and checks the exact pixels that
 * come out. A Canvas starts white with a one pixel blue pen and a red brush selected, so blue
 * marks outlines, red marks fills and white marks what was left alone. Tests that want only one of
 * these select a stock null pen or brush over it. Small results are compared whole through
 * Picture, larger or mixed ones pixel by pixel through Get.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/GdiTestUtil.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// The picture as text: '.' white, 'R' red, 'B' blue, '#' anything else.
std::string Picture(const TestSurface& s) {
    std::string out;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            COLORREF c = s.Get(x, y);
            out += c == kWhite ? '.' : c == kRed ? 'R' : c == kBlue ? 'B' : '#';
        }
        // The line break makes each row width + 1 characters long, which index arithmetic into the
        // text has to count.
        out += '\n';
    }
    return out;
}

struct Canvas : TestSurface {
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
    Canvas(int w, int h) : TestSurface(24, w, h) {
        Fill(kWhite);
        pen = CreatePen(PS_SOLID, 1, kBlue);
        brush = CreateSolidBrush(kRed);
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~Canvas() {
        // GDI objects must not be deleted while selected, so the old ones go back first. The dc
        // still exists here because the base class is destroyed after this body.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

TEST(Lines, LineToLeavesOutItsEndPointAndMovesThePosition) {
    Canvas c(6, 4);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 5, 0);
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 0, 3);
    MoveToEx(c.dc, 2, 1, nullptr);
    // The diagonal paints (2,1) and (3,2) and stops before (4,3), yet (4,3) becomes the current
    // position checked below.
    LineTo(c.dc, 4, 3);
    EXPECT_EQ("BBBBB.\n"
              "B.B...\n"
              "B..B..\n"
              "......\n",
              Picture(c));
    POINT p;
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(4, p.x);
    EXPECT_EQ(3, p.y);
    // A closed polyline draws every corner once.
    Canvas d(4, 4);
    POINT sq[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}};
    // Each segment leaves out its end, which the next one paints as its start. The last ends on
    // (0,0), painted already by the first.
    Polyline(d.dc, sq, 5);
    EXPECT_EQ("BBBB\nB..B\nB..B\nBBBB\n", Picture(d));
}

TEST(Shapes, RectangleLeavesOutItsRightAndBottomEdge) {
    Canvas c(7, 6);
    Rectangle(c.dc, 1, 1, 6, 5);
    EXPECT_EQ(".......\n"
              ".BBBBB.\n"
              ".BRRRB.\n"
              ".BRRRB.\n"
              ".BBBBB.\n"
              ".......\n",
              Picture(c));
    // Without a pen the fill is one pixel smaller to the right and below.
    Canvas d(5, 4);
    SelectObject(d.dc, GetStockObject(NULL_PEN));
    // The box spans 4 by 3 pixels, and the fill covers 3 by 2 of them.
    Rectangle(d.dc, 0, 0, 4, 3);
    EXPECT_EQ("RRR..\nRRR..\n.....\n.....\n", Picture(d));
    // A hollow brush leaves the inside alone.
    Canvas e(4, 4);
    SelectObject(e.dc, GetStockObject(NULL_BRUSH));
    Rectangle(e.dc, 0, 0, 4, 4);
    EXPECT_EQ("BBBB\nB..B\nB..B\nBBBB\n", Picture(e));
}

TEST(Shapes, EllipseTouchesItsBoxWithoutTheRightAndBottomEdge) {
    Canvas c(12, 12);
    Ellipse(c.dc, 1, 1, 11, 11);
    std::string p = Picture(c);
    // A row is 12 pixels and a line break, hence 13.
    auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * 13 + x]; };
    // Symmetric, inside its box, touching each side.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The box covers pixels 1 to 10 both ways, so x mirrors to 11 - x. Swapping x and y
            // works too because the box is square and lies on the diagonal.
            EXPECT_EQ(at(x, y), at(11 - x, y)) << x << "," << y;
            EXPECT_EQ(at(x, y), at(y, x)) << x << "," << y;
        }
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ('.', at(0, i));
        EXPECT_EQ('.', at(11, i));
    }
    EXPECT_EQ('B', at(1, 5));
    EXPECT_EQ('B', at(10, 5));
    EXPECT_EQ('B', at(5, 1));
    EXPECT_EQ('R', at(5, 5));
    EXPECT_EQ('.', at(1, 1));
    // The outline is closed: every row has exactly two pen runs or one.
    for (int y = 1; y < 11; ++y) {
        std::string row = p.substr(static_cast<size_t>(y) * 13, 12);
        // White next to red would mean that the outline has a gap in this row.
        EXPECT_EQ(std::string::npos, row.find(".R")) << row;
        EXPECT_EQ(std::string::npos, row.find("R.")) << row;
    }
}

TEST(Shapes, PolygonFillsByPixelCentresAndFillModes) {
    Canvas c(6, 6);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    POINT sq[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    // Pixel 1 has its centre at 1.5, inside the square, and pixel 5 has it at 5.5, outside. That
    // leaves columns 1 to 4 and rows 1 to 3.
    Polygon(c.dc, sq, 4);
    EXPECT_EQ("......\n"
              ".RRRR.\n"
              ".RRRR.\n"
              ".RRRR.\n"
              "......\n"
              "......\n",
              Picture(c));
    // Two nested squares wound the same way: a hole in alternate mode, none in winding mode.
    POINT two[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {2, 2}, {4, 2}, {4, 4}, {2, 4}};
    INT counts[] = {4, 4};
    Canvas alt(6, 6), wind(6, 6);
    for (Canvas* k : {&alt, &wind}) SelectObject(k->dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(wind.dc, WINDING);
    PolyPolygon(alt.dc, two, counts, 2);
    PolyPolygon(wind.dc, two, counts, 2);
    // A ray from (3,3) crosses two edges, an even number, so alternate mode leaves it out. Both
    // edges run the same way, so the winding number is 2 and winding mode fills it.
    EXPECT_EQ(kWhite, alt.Get(3, 3));
    EXPECT_EQ(kRed, alt.Get(1, 1));
    EXPECT_EQ(kRed, wind.Get(3, 3));
}

TEST(Shapes, DrawingModesOfThePen) {
    Canvas c(4, 1);
    SetROP2(c.dc, R2_XORPEN);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 2, 0);  // white xor blue = yellow
    EXPECT_EQ(RGB(255, 255, 0), c.Get(0, 0));
    MoveToEx(c.dc, 0, 0, nullptr);
    // Ends at x = 1, so only pixel 0 is inverted a second time.
    LineTo(c.dc, 1, 0);  // twice: back to white
    EXPECT_EQ(kWhite, c.Get(0, 0));
    SetROP2(c.dc, R2_COPYPEN);
    // Dashes: the gaps take the background colour in opaque mode only.
    Canvas d(30, 2);
    HPEN dash = CreatePen(PS_DASH, 1, kBlue);
    HGDIOBJ old = SelectObject(d.dc, dash);
    SetBkColor(d.dc, kRed);
    MoveToEx(d.dc, 0, 0, nullptr);
    LineTo(d.dc, 30, 0);
    SetBkMode(d.dc, TRANSPARENT);
    MoveToEx(d.dc, 0, 1, nullptr);
    LineTo(d.dc, 30, 1);
    SelectObject(d.dc, old);
    DeleteObject(dash);
    // The first dash ends at pixel 17, the gap starts at 18 and pixel 24 is in a dash again. Row 1
    // has the same gap at 18 but was drawn transparent, so it stays white.
    EXPECT_EQ(kBlue, d.Get(17, 0));
    EXPECT_EQ(kRed, d.Get(18, 0));
    EXPECT_EQ(kBlue, d.Get(24, 0));
    EXPECT_EQ(kWhite, d.Get(18, 1));
}

}  // namespace
