/*
 * Turns a text into character codes, gets the font metrics and a gray glyph for each code, works
 * out one start point and blends the glyphs into the device context from left to right. The
 * drawing functions and the CDib methods all end in Paint and differ only in layout and weight.
 * Paint has two routes meant to give identical bytes: table weights on directly reached pixels, or
 * GetPixel and SetPixelV with the weights worked out per pixel. A change to the arithmetic or the
 * paint order of one route therefore has to be made in the other too. Glyphs are cached across
 * calls under a lock, for the direct route with the GDI source only.
 */
#include "image/SmoothText.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "image/Dib.h"
#include "image/DibDC.h"
#include "platform/text/Cp932.h"

namespace {

// The :: matters: without it each method would find itself instead of the GDI function.
class CGdiGlyphSource : public CGlyphSource {
public:
    BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) override { return ::GetTextMetrics(dc, metrics); }
    DWORD GetGlyphOutline(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                          const MAT2* matrix) override {
        return ::GetGlyphOutline(dc, character, format, metrics, size, buffer, matrix);
    }
};

CGdiGlyphSource g_gdiGlyphs;
// Holds a plain pointer and owns nothing; Paint reads it once per call, so one text never mixes
// two sources.
std::atomic<CGlyphSource*> g_glyphs{&g_gdiGlyphs};

// Baseline sets glyphs by the font's ascent, the other two align the bottoms of their boxes.
// Centered also differs across: it centres the summed advances and ignores the last glyph's right
// bearing.
enum class Layout { Baseline, Bottom, Centered };

struct Glyph {
    GLYPHMETRICS gm{};
    std::vector<BYTE> bits;  // sized for this glyph
};
using GlyphPtr = std::shared_ptr<const Glyph>;

// One channel: bg weighs a / 255 and fg b / 255, each term divided on its own.
inline int Blend(int bg, int fg, int a, int b) { return bg * a / 255 + fg * b / 255; }

inline COLORREF BlendColour(COLORREF bg, COLORREF fg, int a, int b) {
    return RGB(Blend(GetRValue(bg), GetRValue(fg), a, b), Blend(GetGValue(bg), GetGValue(fg), a, b),
               Blend(GetBValue(bg), GetBValue(fg), a, b));
}

// The pixels through GetPixel and SetPixelV: the reference of the direct access.
struct DcPixels {
    // Outside the clip region GetPixel gives CLR_INVALID, but SetPixelV changes nothing there
    // either, so the sum made from it is lost.
    HDC dc;
    COLORREF Get(int x, int y) const { return ::GetPixel(dc, x, y); }
    void Set(int x, int y, COLORREF c) { ::SetPixelV(dc, x, y, c); }
};

// The weights worked out per pixel: the reference of the tables below.
struct FormulaBlend {
    COLORREF colour, shadow;
    // Level v gives the text weight 4 * v - 1, from 3 at level 1 to 255 at level 64, where the
    // background's weight is 0. Level 0 would give -1, so callers skip it.
    COLORREF Text(COLORREF bg, int v) const { return BlendColour(bg, colour, 255 - (4 * v - 1), 4 * v - 1); }
    COLORREF Shadow(COLORREF bg, int v) const { return BlendColour(bg, shadow, 255 - (4 * v - 1), 4 * v - 1); }
};

// The same sums from tables: the background's term for every level and byte, and
// the text's and the shadow's terms for every level.
class TableBlend {
public:
    TableBlend(COLORREF colour, COLORREF shadow) {
        // Independent of the colours, so it is built once and shared by every TableBlend; m_bg can
        // point into it because it lasts as long as the program.
        static const std::vector<BYTE> bgTerms = [] {
            // Row 0 is left at zero and not used. Example: level 37 has text weight 147, so a
            // background byte of 255 becomes 255 * 108 / 255 = 108.
            std::vector<BYTE> t(65 * 256);
            for (int v = 1; v <= 64; ++v)
                for (int c = 0; c < 256; ++c) t[size_t(v) * 256 + c] = BYTE(c * (255 - (4 * v - 1)) / 255);
            return t;
        }();
        m_bg = bgTerms.data();
        for (int v = 1; v <= 64; ++v) {
            const int b = 4 * v - 1;
            for (int k = 0; k < 3; ++k) {
                m_fg[0][v][k] = Channel(colour, k) * b / 255;
                m_fg[1][v][k] = Channel(shadow, k) * b / 255;
            }
        }
    }
    COLORREF Text(COLORREF bg, int v) const { return Mix(bg, 0, v); }
    COLORREF Shadow(COLORREF bg, int v) const { return Mix(bg, 1, v); }
    // One stored pixel (blue, green, red) blended with the text (which 0) or the
    // shadow (1); heavy levels start from the text colour instead of the pixel.
    void Blend(BYTE* p, int which, int v, COLORREF colour) const {
        const int* f = m_fg[which][v];
        const BYTE* t = m_bg + size_t(v) * 256;
        // Has to be the same limit as in PaintGlyph: level 37 (147) still reads the pixel, level
        // 38 (151) does not.
        if (4 * v - 1 > 150) {
            // The two terms are truncated separately, so this can fall one short of the plain
            // colour: a byte of 100 at level 38 gives 40 + 59 = 99. Storing the colour itself
            // would break the match with BlendColour. Index 2 is blue, since COLORREF keeps red in
            // its low byte.
            p[0] = BYTE(t[GetBValue(colour)] + f[2]);
            p[1] = BYTE(t[GetGValue(colour)] + f[1]);
            p[2] = BYTE(t[GetRValue(colour)] + f[0]);
        } else {
            p[0] = BYTE(t[p[0]] + f[2]);
            p[1] = BYTE(t[p[1]] + f[1]);
            p[2] = BYTE(t[p[2]] + f[0]);
        }
    }

private:
    static int Channel(COLORREF c, int k) { return int((c >> (8 * k)) & 0xFF); }
    COLORREF Mix(COLORREF bg, int which, int v) const {
        const BYTE* t = m_bg + size_t(v) * 256;
        const int* f = m_fg[which][v];
        // Each channel sum stays within 255 + 255: RGB keeps its low byte, as BlendColour's does.
        return RGB(t[GetRValue(bg)] + f[0], t[GetGValue(bg)] + f[1], t[GetBValue(bg)] + f[2]);
    }
    const BYTE* m_bg;
    int m_fg[2][65][3]{};
};

template <class Pixels, class Blender>
void PaintGlyph(Pixels& px, const Blender& blend, const Glyph& g, int left, int top, COLORREF colour,
                COLORREF shadow) {
    const int rows = int(g.gm.gmBlackBoxY);
    // GGO_GRAY8_BITMAP rows are padded to four bytes: a box 5 wide has a pitch of 8. The loop
    // below runs over the padding too.
    const int pitch = int((g.gm.gmBlackBoxX + 3) & ~3u);
    const size_t total = g.bits.size();
    // Bytes past the end of the glyph's bitmap count as 0.
    auto at = [&](size_t i) { return i < total ? g.bits[i] : BYTE(0); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < pitch; ++c) {
            const size_t i = size_t(r) * size_t(pitch) + size_t(c);
            // The cap keeps the level within the 65 rows of the tables.
            const int v = std::min<int>(at(i), 64);
            if (v == 0) continue;
            const int b = 4 * v - 1;
            const int x = left + c, y = top + r;
            // Heavy pixels are computed from the text colour alone.
            COLORREF bg = b <= 150 ? px.Get(x, y) : colour;
            px.Set(x, y, blend.Text(bg, v));
            // A shadow needs ink in the next byte or in the byte one row below. In the last column
            // the next byte is the first of the following row, so ink there counts as well.
            if (shadow != CLR_INVALID && (at(i + 1) != 0 || at(i + size_t(pitch)) != 0)) {
                COLORREF bgs = b <= 150 ? px.Get(x + 1, y + 1) : colour;
                // Lands on the next row before that row is painted, so a light glyph pixel there
                // later blends over the shadow, and a heavy one covers it.
                px.Set(x + 1, y + 1, blend.Shadow(bgs, v));
            }
        }
    }
}

// A glyph whose box and shadow lie wholly among the directly reached pixels, its
// bitmap complete: straight on the rows, in the same order as PaintGlyph.
bool PaintGlyphRows(const gdi::PixelAccess& px, const TableBlend& blend, const Glyph& g, int left, int top,
                    COLORREF colour, COLORREF shadow) {
    const int rows = int(g.gm.gmBlackBoxY);
    const int pitch = int((g.gm.gmBlackBoxX + 3) & ~3u);
    // Refuses before anything is written, so the caller can paint the same glyph with PaintGlyph
    // without blending twice. The extra column and row leave room for the shadow and are asked for
    // even when there is none.
    if (rows <= 0 || g.bits.size() < size_t(rows) * size_t(pitch) || !px.Covers(left, top, left + pitch + 1, top + rows + 1))
        return false;
    const bool shade = shadow != CLR_INVALID;
    const BYTE* bits = g.bits.data();
    const size_t total = g.bits.size();
    for (int r = 0; r < rows; ++r) {
        BYTE* row = px.Row(top + r) + 3 * size_t(left);
        // Already one pixel to the right, so the same 3 * c reaches the shadow's place at (x + 1,
        // y + 1).
        BYTE* below = px.Row(top + r + 1) + 3 * size_t(left + 1);
        const BYTE* in = bits + size_t(r) * size_t(pitch);
        const bool lastRow = r + 1 == rows;
        for (int c = 0; c < pitch; ++c) {
            const int v = std::min<int>(in[c], 64);
            if (v == 0) continue;
            blend.Blend(row + 3 * c, 0, v, colour);
            if (shade) {
                const size_t i = size_t(r) * size_t(pitch) + size_t(c);
                // The same test as in PaintGlyph, with bounds checked only where they can be
                // crossed: above the last row, the byte below is within the rows * pitch bytes
                // checked at the top.
                const bool inked = (i + 1 < total && bits[i + 1] != 0) ||
                                   (lastRow ? i + size_t(pitch) < total && bits[i + size_t(pitch)] != 0
                                            : in[c + pitch] != 0);
                if (inked) blend.Blend(below + 3 * c, 1, v, colour);
            }
        }
    }
    return true;
}

const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

GlyphPtr LoadGlyph(CGlyphSource* source, HDC dc, UINT code) {
    auto g = std::make_shared<Glyph>();
    // The first call, without a buffer, only asks for the size. GDI_ERROR is the largest DWORD, so
    // it must be ruled out before size > 0 is tried.
    DWORD size = source->GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &g->gm, 0, nullptr, &kIdentity);
    if (size == GDI_ERROR) {
        // A character without a glyph gets zero metrics: it paints nothing and takes no room in
        // the line.
        g->gm = GLYPHMETRICS{};
    } else if (size > 0) {
        g->bits.assign(size, 0);
        if (source->GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &g->gm, size, g->bits.data(), &kIdentity) ==
            GDI_ERROR)
            g->bits.clear();
    } else {
        // The advance is kept, so a blank still moves the pen, while its box no longer counts in
        // the line's height.
        g->gm.gmBlackBoxY = 0;  // nothing to paint
    }
    return g;
}

// Glyphs of the font's own source, kept per face, height and weight: the same
// font gives the same glyphs every time. Sources put in by tests are asked each
// time.
struct FontKey {
    std::string face;
    // Keeps a null face apart from an empty one, as both are stored as "".
    bool hasFace;
    int height, weight;
    bool operator<(const FontKey& o) const {
        return std::tie(face, hasFace, height, weight) < std::tie(o.face, o.hasFace, o.height, o.weight);
    }
};
struct CachedFont {
    bool hasMetrics = false;
    TEXTMETRIC tm{};
    std::unordered_map<UINT, GlyphPtr> glyphs;
};
const size_t kMaxCachedGlyphs = 8192;  // all of them dropped past this
// Guards g_cache and g_cachedGlyphs, which counts the glyphs of all fonts together.
std::mutex g_cacheLock;
std::map<FontKey, CachedFont> g_cache;
size_t g_cachedGlyphs = 0;

std::vector<UINT> Codes(LPCSTR text) {
    std::vector<UINT> codes;
    const char* end = text + std::char_traits<char>::length(text);
    for (const char* p = text; p < end;) {
        const size_t n = cp932::CharLen(p, end);
        // A double-byte character becomes lead * 256 + trail: 0x82 0xA0 gives 0x82A0. The BYTE
        // casts stop a signed char from 0x80 up from turning into a huge UINT.
        codes.push_back(n == 2 ? UINT(BYTE(p[0])) * 256 + BYTE(p[1]) : BYTE(p[0]));
        p += n;
    }
    return codes;
}

int Paint(Layout layout, HDC dc, LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height, int weight,
          COLORREF colour, COLORREF shadow) {
    // Returns before the device context is touched, so an empty text is fine even with a null one.
    if (!text || !*text) return 0;
    CGlyphSource* source = g_glyphs.load();
    const bool direct = gdi::DirectPaths();
    const bool cached = direct && source == &g_gdiGlyphs;
    const std::vector<UINT> codes = Codes(text);
    const FontKey key{face ? face : "", face != nullptr, height, weight};
    TEXTMETRIC tm{};
    std::vector<GlyphPtr> glyphs(codes.size());
    bool complete = false;
    if (cached) {
        std::lock_guard<std::mutex> hold(g_cacheLock);
        auto it = g_cache.find(key);
        if (it != g_cache.end() && it->second.hasMetrics) {
            tm = it->second.tm;
            complete = true;
            for (size_t i = 0; i < codes.size(); ++i) {
                auto g = it->second.glyphs.find(codes[i]);
                // One missing glyph is enough to need the font again, but those already found stay
                // in the vector and are not loaded twice.
                if (g == it->second.glyphs.end())
                    complete = false;
                else
                    glyphs[i] = g->second;
            }
        }
    }
    if (!complete) {
        HFONT font = ::CreateFont(height, height / 2, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, face);
        // GetTextMetrics and GetGlyphOutline work on the selected font, so it stays selected until
        // the last glyph is loaded. It is deselected before DeleteObject, which must not get a
        // font still in use by a device context.
        HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
        tm = TEXTMETRIC{};
        source->GetTextMetrics(dc, &tm);
        for (size_t i = 0; i < codes.size(); ++i)
            if (!glyphs[i]) glyphs[i] = LoadGlyph(source, dc, codes[i]);
        if (oldFont) ::SelectObject(dc, oldFont);
        if (font) ::DeleteObject(font);
        // Without a font of its own the text was measured with whatever the device context held,
        // and that must not be stored under this key.
        if (cached && font) {
            std::lock_guard<std::mutex> hold(g_cacheLock);
            // Counts every code of the text, repeated ones too: with 8190 kept, a text of 3 clears
            // the cache. The glyphs about to be painted survive, since the local vector shares
            // them.
            if (g_cachedGlyphs + codes.size() > kMaxCachedGlyphs) {
                g_cache.clear();
                g_cachedGlyphs = 0;
            }
            CachedFont& f = g_cache[key];
            f.hasMetrics = true;
            f.tm = tm;
            // The lock was free during loading, so another thread may have stored the same glyph
            // meanwhile; emplace keeps the first, and only real insertions are counted.
            for (size_t i = 0; i < codes.size(); ++i)
                if (f.glyphs.emplace(codes[i], glyphs[i]).second) ++g_cachedGlyphs;
        }
    }

    int sumAdv = 0, maxH = 0, rsb = 0;
    for (const GlyphPtr& g : glyphs) {
        sumAdv += g->gm.gmCellIncX;
        maxH = std::max(maxH, int(g->gm.gmBlackBoxY));
    }
    if (!glyphs.empty()) {
        const GLYPHMETRICS& last = glyphs.back()->gm;
        // The empty space right of the last glyph's ink: advance 6, origin 1 and box width 2 leave
        // 3.
        rsb = last.gmCellIncX - last.gmptGlyphOrigin.x - int(last.gmBlackBoxX);
    }
    // With that glyph alone in a box 20 wide at x = 0, Centered starts at (20 - 6) / 2 = 7, the
    // others at (3 + 20 - 6) / 2 = 8. A line wider than the box starts left of x.
    const int startX = layout == Layout::Centered ? x + (cx - sumAdv) / 2 : x + (rsb + cx - sumAdv) / 2;
    const int startY = y + (cy - maxH) / 2;
    auto eachGlyph = [&](auto paint) {
        int penX = startX;
        for (const GlyphPtr& g : glyphs) {
            const int left = penX + g->gm.gmptGlyphOrigin.x;
            // For boxes 4 and 1 high with startY 0, the bottom rule gives tops 0 and 3, so both
            // end on the same row.
            const int top = layout == Layout::Baseline ? startY + tm.tmAscent - g->gm.gmptGlyphOrigin.y
                                                       : startY + maxH - int(g->gm.gmBlackBoxY);
            paint(*g, left, top);
            penX += g->gm.gmCellIncX;
        }
    };
    if (direct) {
        gdi::PixelAccess pixels(dc);
        const TableBlend blend(colour, shadow);
        eachGlyph([&](const Glyph& g, int left, int top) {
            // Decided glyph by glyph: one running off the bitmap takes the slower painter while
            // its neighbours keep the fast one.
            if (!PaintGlyphRows(pixels, blend, g, left, top, colour, shadow))
                PaintGlyph(pixels, blend, g, left, top, colour, shadow);
        });
    } else {
        DcPixels pixels{dc};
        const FormulaBlend blend{colour, shadow};
        eachGlyph([&](const Glyph& g, int left, int top) { PaintGlyph(pixels, blend, g, left, top, colour, shadow); });
    }
    return 1;
}

}  // namespace

// The source is not copied or deleted, so the caller keeps it alive until another is set.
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
    // The :: picks the free function; the bare name would find this method. Its result is dropped,
    // so callers of the method cannot tell that an empty text drew nothing.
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
