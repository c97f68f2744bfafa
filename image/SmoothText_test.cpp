#include "image/SmoothText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "image/Dib.h"
#include "platform/gdi/GdiTestUtil.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const int kAscent = 10;

struct FakeGlyph {
    int width, height;      // black box
    int originX, originY;   // origin of the box
    int advance;
    std::vector<BYTE> rows; // pitch = width rounded up to 4
    DWORD reportedSize = 0; // 0: the real size
};

// Glyphs made up for the tests, in place of the font's.
class FakeGlyphs : public CGlyphSource {
public:
    std::map<UINT, FakeGlyph> glyphs;
    int metricsCalls = 0;

    BOOL GetTextMetrics(HDC, TEXTMETRIC* tm) override {
        ++metricsCalls;
        *tm = TEXTMETRIC{};
        tm->tmAscent = kAscent;
        tm->tmHeight = kAscent + 2;
        return TRUE;
    }
    DWORD GetGlyphOutline(HDC, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD size, void* buffer,
                          const MAT2*) override {
        EXPECT_EQ(format, UINT(GGO_GRAY8_BITMAP));
        auto it = glyphs.find(ch);
        if (it == glyphs.end()) return GDI_ERROR;
        const FakeGlyph& g = it->second;
        gm->gmBlackBoxX = UINT(g.width);
        gm->gmBlackBoxY = UINT(g.height);
        gm->gmptGlyphOrigin = POINT{g.originX, g.originY};
        gm->gmCellIncX = SHORT(g.advance);
        gm->gmCellIncY = 0;
        DWORD real = DWORD(g.rows.size());
        DWORD reported = g.reportedSize ? g.reportedSize : real;
        if (!buffer || size == 0) return reported;
        std::memcpy(buffer, g.rows.data(), std::min(size, std::min(real, reported)));
        return reported;
    }
};

class SmoothTextTest : public testing::Test {
protected:
    void SetUp() override { SetGlyphSource(&fake); }
    void TearDown() override { SetGlyphSource(nullptr); }

    FakeGlyphs fake;
};

}  // namespace

TEST_F(SmoothTextTest, BlendWeights) {
    // Levels 64, 38 (weight 151) and 37 (weight 147) in one row.
    fake.glyphs['a'] = {3, 1, 0, kAscent, 4, {64, 38, 37, 0}};
    CDib dib(24, 6, 3, -1);
    dib.FillSolidRect(0, 0, 6, 3, kWhite);
    dib.DrawSmoothText("a", 0, 0, 3, 1, "IPAGothic", 12, FW_NORMAL, kBlack, COLORREF(-1));
    EXPECT_EQ(dib.GetPixel(0, 0), kBlack);
    EXPECT_EQ(dib.GetPixel(1, 0), kBlack);
    EXPECT_EQ(dib.GetPixel(2, 0), RGB(108, 108, 108));
    EXPECT_EQ(dib.GetPixel(3, 0), kWhite);
    EXPECT_EQ(dib.GetPixel(0, 1), kWhite);

    // Heavy pixels are not read back: white text over black stays white at 38.
    dib.FillSolidRect(0, 0, 6, 3, kBlack);
    dib.DrawSmoothText("a", 0, 0, 3, 1, "IPAGothic", 12, FW_NORMAL, kWhite, COLORREF(-1));
    EXPECT_EQ(dib.GetPixel(1, 0), kWhite);
    EXPECT_EQ(dib.GetPixel(2, 0), RGB(147, 147, 147));
}

TEST_F(SmoothTextTest, ShadowOnlyWhereANeighbourIsInked) {
    // Row 0: a pixel with its right neighbour inked, then a lone one at the
    // row's end whose next byte is the first of row 1.
    fake.glyphs['s'] = {4, 2, 0, kAscent, 4, {64, 64, 0, 64, 64, 0, 0, 0}};
    CDib dib(24, 8, 5, -1);
    dib.FillSolidRect(0, 0, 8, 5, kWhite);
    const COLORREF red = RGB(255, 0, 0);
    dib.DrawSmoothTextCentered("s", 0, 0, 4, 2, "IPAGothic", 12, kBlack, red);
    EXPECT_EQ(dib.GetPixel(1, 1), red);    // from (0, 0): right neighbour
    EXPECT_EQ(dib.GetPixel(2, 1), kWhite); // (1, 0): nothing right or below
    EXPECT_EQ(dib.GetPixel(4, 1), red);    // (3, 0): the next byte is row 1's first
    EXPECT_EQ(dib.GetPixel(0, 1), kBlack); // glyph pixel of row 1, drawn after its shadow
    EXPECT_EQ(dib.GetPixel(1, 2), kWhite); // (0, 1): nothing right or below
    // Without a shadow only glyph pixels change.
    dib.FillSolidRect(0, 0, 8, 5, kWhite);
    dib.DrawSmoothTextCentered("s", 0, 0, 4, 2, "IPAGothic", 12, kBlack, COLORREF(-1));
    EXPECT_EQ(dib.GetPixel(1, 1), kWhite);
    EXPECT_EQ(dib.GetPixel(4, 1), kWhite);
}

TEST_F(SmoothTextTest, CentringByPainter) {
    // Box 2 wide from origin 1, advance 6: right-side bearing 3.
    fake.glyphs['d'] = {2, 1, 1, kAscent, 6, {64, 64, 0, 0}};
    struct Case {
        const char* name;
        int (*paint)(CDib&);
        int left;
    } cases[] = {
        {"on the inked width",
         [](CDib& d) {
             d.DrawSmoothText("d", 0, 0, 20, 1, "IPAGothic", 12, FW_NORMAL, 0, COLORREF(-1));
             return 0;
         },
         1 + (3 + 20 - 6) / 2},
        {"bottom: on the inked width",
         [](CDib& d) {
             d.DrawSmoothTextBottom("d", 0, 0, 20, 1, "IPAGothic", 12, 0, COLORREF(-1));
             return 0;
         },
         1 + (3 + 20 - 6) / 2},
        {"centred: on the advance",
         [](CDib& d) {
             d.DrawSmoothTextCentered("d", 0, 0, 20, 1, "IPAGothic", 12, 0, COLORREF(-1));
             return 0;
         },
         1 + (20 - 6) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib(24, 24, 2, -1);
        dib.FillSolidRect(0, 0, 24, 2, kWhite);
        c.paint(dib);
        for (int x = 0; x < 24; ++x) EXPECT_EQ(dib.GetPixel(x, 0) == kBlack, x == c.left || x == c.left + 1) << x;
    }
}

TEST_F(SmoothTextTest, BaselineOrBottomLine) {
    fake.glyphs['e'] = {1, 4, 0, 4, 2, {64, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0}};
    fake.glyphs['.'] = {1, 1, 0, 1, 2, {64, 0, 0, 0}};
    auto column = [](CDib& d, int x) {
        std::vector<int> rows;
        for (int y = 0; y < d.GetHeight(); ++y)
            if (d.GetPixel(x, y) == kBlack) rows.push_back(y);
        return rows;
    };
    CDib dib(24, 4, 16, -1);
    dib.FillSolidRect(0, 0, 4, 16, kWhite);
    // Box height 4 = maxH: startY 0; the baseline is at the ascent.
    dib.DrawSmoothText("e.", 0, 0, 4, 4, "IPAGothic", 12, FW_NORMAL, kBlack, COLORREF(-1));
    EXPECT_EQ(column(dib, 0), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(column(dib, 2), (std::vector<int>{9}));
    dib.FillSolidRect(0, 0, 4, 16, kWhite);
    dib.DrawSmoothTextBottom("e.", 0, 0, 4, 4, "IPAGothic", 12, kBlack, COLORREF(-1));
    EXPECT_EQ(column(dib, 0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(column(dib, 2), (std::vector<int>{3}));
}

TEST_F(SmoothTextTest, EveryGlyphHasABufferOfItsOwnSize) {
    // "あ" is small; a later glyph far larger is painted whole.
    fake.glyphs[0x82A0] = {1, 1, 0, kAscent, 2, {64, 0, 0, 0}};
    FakeGlyph big{40, 30, 0, kAscent, 40, std::vector<BYTE>(40 * 30, 64)};
    fake.glyphs['W'] = big;
    // A source that reports less than its box needs: nothing past it is read.
    fake.glyphs['x'] = {8, 8, 0, kAscent, 8, std::vector<BYTE>(8, 64), 8};
    CDib dib(24, 60, 40, -1);
    dib.FillSolidRect(0, 0, 60, 40, kWhite);
    dib.DrawSmoothTextCentered("あWx", 0, 0, 60, 40, "IPAGothic", 12, kBlack, COLORREF(-1));
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) inked += dib.GetPixel(x, y) == kBlack;
    EXPECT_EQ(inked, 1 + 40 * 30 + 8);
}

TEST_F(SmoothTextTest, EmptyTextDrawsNothing) {
    CDib dib(24, 4, 4, -1);
    dib.FillSolidRect(0, 0, 4, 4, kWhite);
    EXPECT_EQ(DrawSmoothText(nullptr, "", 0, 0, 4, 4, "IPAGothic", 12, FW_NORMAL, kBlack, COLORREF(-1)), 0);
    dib.DrawSmoothText("", 0, 0, 4, 4, "IPAGothic", 12, FW_NORMAL, kBlack, COLORREF(-1));
    EXPECT_EQ(fake.metricsCalls, 0);
    EXPECT_EQ(dib.GetPixel(1, 1), kWhite);
}

namespace {

// The font's own glyphs: the cached glyphs and direct pixels against the calls
// made every time, over depths, clip regions, shadows and boxes that run off the
// bitmap. Every byte must come out the same.
TEST(SmoothTextDirect, CachedGlyphsAndDirectPixelsAsTheGeneralPath) {
    const char* text = "\x82\xa0\x82\xab\x82\xcc Ag";  // あきの Ag
    struct Case {
        int bpp;
        bool topDown;
        std::vector<RECT> clip;  // none when empty
        COLORREF shadow;
        int x, y;
    } cases[] = {
        {24, false, {}, RGB(128, 128, 128), 3, 2},
        {24, true, {}, COLORREF(-1), -7, -5},
        {24, false, {{5, 3, 40, 20}}, RGB(10, 200, 30), 0, 0},
        {24, false, {{0, 0, 20, 12}, {25, 12, 70, 30}}, RGB(128, 128, 128), 1, 1},
        {24, false, {{0, 0, 0, 0}}, RGB(128, 128, 128), 1, 1},
        {32, false, {}, RGB(128, 128, 128), 2, 3},
        {16, true, {{2, 2, 50, 25}}, RGB(0, 0, 255), 2, 3},
        {8, false, {}, RGB(128, 128, 128), 60, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp, case " << (&c - cases));
        TestSurface s(c.bpp, 77, 31, BasicTable(), c.topDown);
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 77; ++x) SetPixel(s.dc, x, y, RGB(x * 3, y * 8, (x + y) * 2));
        const size_t size = size_t(s.Stride()) * 31;
        const std::vector<BYTE> before(s.bits, s.bits + size);
        std::vector<BYTE> general;
        // The general path, then twice the direct one: filling the cache, then from it.
        for (int pass = 0; pass < 3; ++pass) {
            gdi::SetDirectPaths(pass > 0);
            std::memcpy(s.bits, before.data(), size);
            HRGN region = nullptr;
            if (!c.clip.empty()) {
                region = CreateRectRgnIndirect(&c.clip[0]);
                for (size_t i = 1; i < c.clip.size(); ++i) {
                    HRGN more = CreateRectRgnIndirect(&c.clip[i]);
                    CombineRgn(region, region, more, RGN_OR);
                    DeleteObject(more);
                }
                SelectClipRgn(s.dc, region);
            }
            DrawSmoothText(s.dc, text, c.x, c.y, 60, 24, "IPAGothic", 20, FW_NORMAL, RGB(250, 240, 20), c.shadow);
            DrawSmoothTextCentered(s.dc, "\x82\xe6", c.x + 30, c.y, 20, 20, "IPAGothic", 16, kBlack, c.shadow);
            if (region) {
                SelectClipRgn(s.dc, nullptr);
                DeleteObject(region);
            }
            gdi::SetDirectPaths(true);
            if (pass == 0) {
                general.assign(s.bits, s.bits + size);
                if (c.clip.empty() || c.clip[0].right > 0) {
                    EXPECT_NE(before, general);  // something was drawn
                }
            } else {
                EXPECT_TRUE(std::equal(general.begin(), general.end(), s.bits)) << "pass " << pass;
            }
        }
    }
}

}  // namespace
