#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/Gdi.h"

namespace {

// A context with a fixed-pitch face: every half-width character the same width.
struct GothicContext {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    HGDIOBJ old = SelectObject(dc, font);
    ~GothicContext() {
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
    int Width(const char* text) {
        SIZE s{0, 0};
        GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &s);
        return s.cx;
    }
};

TEST(TabbedTextExtent, TabsReachTheirStops) {
    GothicContext c;
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
    const int a = c.Width("ab");
    ASSERT_GT(a, 0);
    struct Case {
        const char* text;
        int count;
        INT stops[3];
        int width;
    } cases[] = {
        {"ab", 0, {}, a},                                          // no tab: the plain extent
        {"ab\tcd", 0, {}, 8 * tm.tmAveCharWidth + c.Width("cd")},  // every eight characters
        {"ab\tcd", 1, {100}, 100 + c.Width("cd")},                 // every 100 pixels
        {"ab\t\tcd", 1, {100}, 200 + c.Width("cd")},
        {"ab\tcd\tef", 2, {50, 120}, 120 + c.Width("ef")},         // listed stops
        {"ab\t", 2, {-50, 120}, 50},                               // a negative stop counts as its size
        {"かな\tか", 1, {64}, 64 + c.Width("か")},                  // two-byte characters before a tab
    };
    for (const Case& k : cases) {
        DWORD e = GetTabbedTextExtentA(c.dc, k.text, static_cast<int>(strlen(k.text)), k.count, k.count ? k.stops : nullptr);
        EXPECT_EQ(LOWORD(e), k.width) << k.text;
        EXPECT_EQ(HIWORD(e), tm.tmHeight) << k.text;
    }
    EXPECT_EQ(GetTabbedTextExtentA(nullptr, "ab", 2, 0, nullptr), 0u);
}

}  // namespace
