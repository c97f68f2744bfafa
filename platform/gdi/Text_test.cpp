#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <thread>

#include "platform/gdi/GdiTestUtil.h"

namespace {

std::string RealName(const std::string& path) {
    char* r = realpath(path.c_str(), nullptr);
    std::string s = r ? r : path;
    free(r);
    return s.substr(s.rfind('/') + 1);
}

TEST(Faces, TheStandardJapaneseFacesResolveToTheIpaFonts) {
    struct Case {
        const char* face;
        const char* file;
    } cases[] = {{"ＭＳ 明朝", "ipam.ttf"},
                 {"MS 明朝", "ipam.ttf"},
                 {"ＭＳ ゴシック", "ipag.ttf"},
                 {"ＭＳ Ｐゴシック", "ipagp.ttf"}};
    for (const Case& c : cases) {
        std::string file;
        int index = -1;
        ASSERT_TRUE(gdi::ResolveFace(c.face, file, index)) << c.file;
        EXPECT_EQ(c.file, RealName(file));
        EXPECT_EQ(0, index);
    }
}

struct TextCanvas : TestSurface {
    HFONT font;
    HGDIOBJ oldFont;
    TextCanvas(int w, int h, HFONT f, int bpp = 24) : TestSurface(bpp, w, h, BasicTable()), font(f) {
        Fill(RGB(255, 255, 255));
        oldFont = SelectObject(dc, font);
    }
    ~TextCanvas() {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    // Bounding box of the pixels that are not white; empty when none.
    RECT Ink() const {
        RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Get(x, y) != RGB(255, 255, 255)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r.right < r.left ? RECT{0, 0, 0, 0} : r;
    }
};

HFONT Mincho(int height, int width = 0, int weight = FW_NORMAL) {
    return CreateFont(height, width, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "ＭＳ 明朝");
}

TEST(FontMetrics, CharacterHeightCellHeightAndAverageWidth) {
    {
        TextCanvas c(4, 4, Mincho(-16));
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_EQ(16, tm.tmHeight - tm.tmInternalLeading);  // the em is the asked height
        EXPECT_EQ(8, tm.tmAveCharWidth);
        SIZE kana, ascii;
        GetTextExtentPoint32(c.dc, "あい", 4, &kana);
        GetTextExtentPoint32(c.dc, "ab", 2, &ascii);
        EXPECT_EQ(32, kana.cx);
        EXPECT_EQ(16, ascii.cx);
        EXPECT_EQ(tm.tmHeight, kana.cy);
    }
    {
        TextCanvas c(4, 4, Mincho(20));  // a positive height is the cell
        TEXTMETRIC tm;
        GetTextMetrics(c.dc, &tm);
        EXPECT_EQ(20, tm.tmHeight);
        EXPECT_GT(tm.tmInternalLeading, 0);
    }
    {
        // The average width narrows every glyph in proportion: half as wide here.
        TextCanvas c(4, 4, Mincho(-20, 5));
        TEXTMETRIC tm;
        GetTextMetrics(c.dc, &tm);
        EXPECT_EQ(5, tm.tmAveCharWidth);
        SIZE kana;
        GetTextExtentPoint32(c.dc, "あ", 2, &kana);
        EXPECT_EQ(10, kana.cx);
    }
}

TEST(GlyphOutline, GrayBitmapsHaveSixtyFiveLevelsAndPaddedRows) {
    TextCanvas c(4, 4, Mincho(-24));
    MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    UINT a = 0x82A0;  // あ
    DWORD size = GetGlyphOutline(c.dc, a, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
    ASSERT_NE(GDI_ERROR, size);
    DWORD pitch = (gm.gmBlackBoxX + 3) & ~3u;
    EXPECT_EQ(pitch * gm.gmBlackBoxY, size);
    EXPECT_EQ(24, gm.gmCellIncX);
    EXPECT_GT(gm.gmptGlyphOrigin.y, 0);
    EXPECT_LE(static_cast<int>(gm.gmBlackBoxY), 24);
    std::vector<BYTE> buf(size, 0xEE);
    EXPECT_EQ(GDI_ERROR, GetGlyphOutline(c.dc, a, GGO_GRAY8_BITMAP, &gm, size - 1, buf.data(), &identity));
    ASSERT_EQ(size, GetGlyphOutline(c.dc, a, GGO_GRAY8_BITMAP, &gm, size, buf.data(), &identity));
    int full = 0, partial = 0;
    for (DWORD r = 0; r < gm.gmBlackBoxY; ++r)
        for (DWORD x = 0; x < pitch; ++x) {
            BYTE v = buf[r * pitch + x];
            ASSERT_LE(v, 64);
            if (x >= gm.gmBlackBoxX) {
                EXPECT_EQ(0, v);  // padding stays empty
            }
            full += v == 64;
            partial += v > 0 && v < 64;
        }
    EXPECT_GT(full, 0);
    EXPECT_GT(partial, 0);
    // A space has no bitmap but still advances; single bytes are their own code.
    EXPECT_EQ(0u, GetGlyphOutline(c.dc, ' ', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity));
    EXPECT_EQ(1u, gm.gmBlackBoxX);
    EXPECT_EQ(12, gm.gmCellIncX);
    EXPECT_EQ(GDI_ERROR, GetGlyphOutline(c.dc, a, 99, &gm, 0, nullptr, &identity));
}

TEST(TextOutput, DrawsInTheTextColourWithTheChosenBackground) {
    TextCanvas c(40, 20, Mincho(-16));
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 2, 2, "あ", 2);
    RECT ink = c.Ink();
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.right, 2 + 16);
    EXPECT_LE(ink.bottom, 2 + 18);
    // Smoothed strokes blend red into the white: red stays full, the others drop.
    bool red = false;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            COLORREF v = c.Get(x, y);
            red |= GetRValue(v) == 255 && GetGValue(v) < 64 && GetGValue(v) == GetBValue(v);
        }
    EXPECT_TRUE(red);
    // Opaque: the whole cell takes the background colour.
    TextCanvas o(40, 20, Mincho(-16));
    SetBkColor(o.dc, RGB(0, 0, 255));
    TextOut(o.dc, 2, 2, "a", 1);
    TEXTMETRIC tm;
    GetTextMetrics(o.dc, &tm);
    RECT cell = o.Ink();
    EXPECT_EQ(2, cell.left);
    EXPECT_EQ(2 + 8, cell.right);
    EXPECT_EQ(2 + tm.tmHeight, cell.bottom);
    // Into an indexed surface the glyph is plain: only table colours appear.
    TextCanvas p(40, 20, Mincho(-16), 8);
    SetBkMode(p.dc, TRANSPARENT);
    SetTextColor(p.dc, RGB(255, 0, 0));
    TextOut(p.dc, 2, 2, "あ", 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            COLORREF v = p.Get(x, y);
            EXPECT_TRUE(v == RGB(255, 0, 0) || v == RGB(255, 255, 255)) << x << "," << y;
        }
}

TEST(TextLayout, MeasuresWrapsAndAligns) {
    TextCanvas c(200, 100, Mincho(-16));
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    struct Case {
        const char* text;
        int width;  // of the rectangle
        UINT format;
        int cx, lines;
    } cases[] = {
        {"あいう", 200, DT_SINGLELINE, 48, 1},
        {"あいう", 200, DT_SINGLELINE | DT_CENTER, 48, 1},  // measured from the left edge
        {"あいうえお", 50, DT_WORDBREAK, 48, 2},       // breaks between Japanese characters
        {"ab cd ef", 45, DT_WORDBREAK, 40, 2},         // breaks at the spaces, which vanish
        {"abcdefgh", 20, DT_WORDBREAK, 64, 1},         // a word too long stays whole
        {"a\tb", 200, DT_EXPANDTABS | DT_SINGLELINE, 64 + 8, 1},
        {"ab\r\ncd\nef", 200, 0, 16, 3},
        {"&File", 200, DT_SINGLELINE, 32, 1},          // the prefix mark takes no room
        {"&File", 200, DT_SINGLELINE | DT_NOPREFIX, 40, 1},
        {"", 200, DT_WORDBREAK, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        RECT r{10, 10, 10 + k.width, 90};
        int h = DrawText(c.dc, k.text, -1, &r, k.format | DT_CALCRECT);
        EXPECT_EQ(k.lines * tm.tmHeight, h);
        EXPECT_EQ(10, r.left);
        EXPECT_EQ(10 + k.cx, r.right);
        EXPECT_EQ(10 + h, r.bottom);
        EXPECT_EQ(0, c.Ink().right);  // measuring draws nothing
    }
    // Centred on one line: the ink sits in the middle of the rectangle, and the
    // result runs from the rectangle's top to the text's bottom.
    SetBkMode(c.dc, TRANSPARENT);
    RECT box{0, 0, 200, 100};
    int bottom = DrawText(c.dc, "あいう", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ((100 - tm.tmHeight) / 2 + tm.tmHeight, bottom);
    RECT ink = c.Ink();
    EXPECT_NEAR(100, (ink.left + ink.right) / 2, 3);
    EXPECT_NEAR(50, (ink.top + ink.bottom) / 2, 4);
    // Clipped to the rectangle unless asked otherwise.
    TextCanvas d(100, 30, Mincho(-16));
    SetBkMode(d.dc, TRANSPARENT);
    RECT narrow{0, 0, 20, 30};
    DrawText(d.dc, "あいうえ", -1, &narrow, DT_SINGLELINE);
    EXPECT_LE(d.Ink().right, 20);
    DrawText(d.dc, "あいうえ", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(d.Ink().right, 40);
}

// Game, reader and UI threads draw text at once, each into its own surface.
TEST(TextLayout, ThreadsShareTheGlyphSource) {
    HFONT shared = Mincho(-14);
    auto work = [shared] {
        TestSurface s(24, 120, 40);
        HGDIOBJ old = SelectObject(s.dc, shared);
        for (int i = 0; i < 30; ++i) {
            RECT r{0, 0, 120, 40};
            DrawText(s.dc, "ちはやふる神代も聞かず", -1, &r, DT_WORDBREAK);
            GLYPHMETRICS gm;
            MAT2 m{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
            GetGlyphOutline(s.dc, 0x82A0 + (i % 40), GGO_GRAY8_BITMAP, &gm, 0, nullptr, &m);
        }
        SelectObject(s.dc, old);
    };
    // Meanwhile fonts come and go, as the point fonts of attributed text do.
    auto churn = [] {
        TestSurface s(24, 60, 20);
        for (int i = 0; i < 60; ++i) {
            HFONT f = Mincho(-10 - i % 7);
            HGDIOBJ old = SelectObject(s.dc, f);
            TextOut(s.dc, 0, 0, "あ", 2);
            SelectObject(s.dc, old);
            EXPECT_TRUE(DeleteObject(f));
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(work);
    threads.emplace_back(churn);
    for (auto& t : threads) t.join();
    EXPECT_TRUE(DeleteObject(shared));
}

}  // namespace
