#include "image/SmoothText.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "image/Dib.h"
#include "image/DibDC.h"
#include "platform/text/Cp932.h"

namespace {

class CGdiGlyphSource : public CGlyphSource {
public:
    BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) override { return ::GetTextMetrics(dc, metrics); }
    DWORD GetGlyphOutline(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                          const MAT2* matrix) override {
        return ::GetGlyphOutline(dc, character, format, metrics, size, buffer, matrix);
    }
};

CGdiGlyphSource g_gdiGlyphs;
std::atomic<CGlyphSource*> g_glyphs{&g_gdiGlyphs};

enum class Layout { Baseline, Bottom, Centered };

struct Glyph {
    GLYPHMETRICS gm{};
    std::vector<BYTE> bits;  // sized for this glyph
};

// One channel: bg weighs a / 255 and fg b / 255, each term divided on its own.
inline int Blend(int bg, int fg, int a, int b) { return bg * a / 255 + fg * b / 255; }

inline COLORREF BlendColour(COLORREF bg, COLORREF fg, int a, int b) {
    return RGB(Blend(GetRValue(bg), GetRValue(fg), a, b), Blend(GetGValue(bg), GetGValue(fg), a, b),
               Blend(GetBValue(bg), GetBValue(fg), a, b));
}

void PaintGlyph(HDC dc, const Glyph& g, int left, int top, COLORREF colour, COLORREF shadow) {
    const int rows = int(g.gm.gmBlackBoxY);
    const int pitch = int((g.gm.gmBlackBoxX + 3) & ~3u);
    const size_t total = g.bits.size();
    // Bytes past the end of the glyph's bitmap count as 0.
    auto at = [&](size_t i) { return i < total ? g.bits[i] : BYTE(0); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < pitch; ++c) {
            const size_t i = size_t(r) * size_t(pitch) + size_t(c);
            const int v = std::min<int>(at(i), 64);
            if (v == 0) continue;
            const int b = 4 * v - 1;
            const int a = 255 - b;
            const int px = left + c, py = top + r;
            // Heavy pixels are computed from the text colour alone.
            COLORREF bg = b <= 150 ? ::GetPixel(dc, px, py) : colour;
            ::SetPixelV(dc, px, py, BlendColour(bg, colour, a, b));
            if (shadow != CLR_INVALID && (at(i + 1) != 0 || at(i + size_t(pitch)) != 0)) {
                COLORREF bgs = b <= 150 ? ::GetPixel(dc, px + 1, py + 1) : colour;
                ::SetPixelV(dc, px + 1, py + 1, BlendColour(bgs, shadow, a, b));
            }
        }
    }
}

int Paint(Layout layout, HDC dc, LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height, int weight,
          COLORREF colour, COLORREF shadow) {
    if (!text || !*text) return 0;
    CGlyphSource* source = g_glyphs.load();
    HFONT font = ::CreateFont(height, height / 2, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, face);
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    source->GetTextMetrics(dc, &tm);

    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    std::vector<Glyph> glyphs;
    const char* end = text + std::char_traits<char>::length(text);
    for (const char* p = text; p < end;) {
        const size_t n = cp932::CharLen(p, end);
        const UINT code = n == 2 ? UINT(BYTE(p[0])) * 256 + BYTE(p[1]) : BYTE(p[0]);
        p += n;
        Glyph g;
        DWORD size = source->GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &g.gm, 0, nullptr, &identity);
        if (size == GDI_ERROR) {
            g.gm = GLYPHMETRICS{};
        } else if (size > 0) {
            g.bits.assign(size, 0);
            if (source->GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &g.gm, size, g.bits.data(), &identity) ==
                GDI_ERROR)
                g.bits.clear();
        } else {
            g.gm.gmBlackBoxY = 0;  // nothing to paint
        }
        glyphs.push_back(std::move(g));
    }

    int sumAdv = 0, maxH = 0, rsb = 0;
    for (const Glyph& g : glyphs) {
        sumAdv += g.gm.gmCellIncX;
        maxH = std::max(maxH, int(g.gm.gmBlackBoxY));
    }
    if (!glyphs.empty()) {
        const GLYPHMETRICS& last = glyphs.back().gm;
        rsb = last.gmCellIncX - last.gmptGlyphOrigin.x - int(last.gmBlackBoxX);
    }
    const int startX = layout == Layout::Centered ? x + (cx - sumAdv) / 2 : x + (rsb + cx - sumAdv) / 2;
    const int startY = y + (cy - maxH) / 2;
    int penX = startX;
    for (const Glyph& g : glyphs) {
        const int left = penX + g.gm.gmptGlyphOrigin.x;
        const int top = layout == Layout::Baseline ? startY + tm.tmAscent - g.gm.gmptGlyphOrigin.y
                                                   : startY + maxH - int(g.gm.gmBlackBoxY);
        PaintGlyph(dc, g, left, top, colour, shadow);
        penX += g.gm.gmCellIncX;
    }

    if (oldFont) ::SelectObject(dc, oldFont);
    if (font) ::DeleteObject(font);
    return 1;
}

}  // namespace

void SetGlyphSource(CGlyphSource* source) { g_glyphs = source ? source : &g_gdiGlyphs; }

int DrawSmoothText(HDC dc, LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height, int weight,
                   COLORREF colour, COLORREF shadow) {
    return Paint(Layout::Baseline, dc, text, x, y, cx, cy, face, height, weight, colour, shadow);
}

int DrawSmoothTextBottom(HDC dc, LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height,
                         COLORREF colour, COLORREF shadow) {
    return Paint(Layout::Bottom, dc, text, x, y, cx, cy, face, height, FW_SEMIBOLD, colour, shadow);
}

int DrawSmoothTextCentered(HDC dc, LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height,
                           COLORREF colour, COLORREF shadow) {
    return Paint(Layout::Centered, dc, text, x, y, cx, cy, face, height, FW_SEMIBOLD, colour, shadow);
}

void CDib::DrawSmoothText(LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height, int weight,
                          COLORREF colour, COLORREF shadow) {
    WithDC([&](CDC* dc) { return ::DrawSmoothText(dc->m_hDC, text, x, y, cx, cy, face, height, weight, colour, shadow); },
           0);
}

void CDib::DrawSmoothTextBottom(LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height, COLORREF colour,
                                COLORREF shadow) {
    WithDC([&](CDC* dc) { return ::DrawSmoothTextBottom(dc->m_hDC, text, x, y, cx, cy, face, height, colour, shadow); },
           0);
}

void CDib::DrawSmoothTextCentered(LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height,
                                  COLORREF colour, COLORREF shadow) {
    WithDC(
        [&](CDC* dc) { return ::DrawSmoothTextCentered(dc->m_hDC, text, x, y, cx, cy, face, height, colour, shadow); },
        0);
}
