// Blits, fills and pixels.
#include <algorithm>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

uint32_t Rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
        case 0xCC: return s;
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0x66: return s ^ d;
        case 0x44: return s & ~d;
        case 0x33: return ~s;
        case 0x11: return ~(s | d);
        case 0xC0: return p & s;
        case 0xBB: return ~s | d;
        case 0xF0: return p;
        case 0x5A: return p ^ d;
        case 0x55: return ~d;
        case 0xAA: return d;
        case 0x00: return 0;
        case 0xFF: return ~0u;
        default: break;
    }
    // Bit i of the code is the result for pattern, source and destination bits
    // (i >> 2, i >> 1, i) & 1.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

uint32_t Rop2(int code, uint32_t p, uint32_t d) {
    if (code == R2_COPYPEN) return p;
    int t = code - 1;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        if ((t >> i) & 1) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r;
}

void FillRectValue(Dc* dc, const RECT& rect, uint32_t value, int rop2) {
    Surface* s = Target(dc);
    if (!s) return;
    ForEachClip(dc, rect, [&](const RECT& r) {
        int n = r.right - r.left;
        std::vector<uint32_t> row(static_cast<size_t>(n));
        for (int y = r.top; y < r.bottom; ++y) {
            if (rop2 == R2_COPYPEN) {
                std::fill(row.begin(), row.end(), value);
            } else {
                s->ReadRow(r.left, y, n, row.data());
                for (auto& v : row) v = Rop2(rop2, value, v);
            }
            s->WriteRow(r.left, y, n, row.data());
        }
    });
}

void FillSpan(Dc* dc, int y, int x0, int x1, uint32_t value, int rop2) {
    if (x1 <= x0) return;
    FillRectValue(dc, RECT{x0, y, x1, y + 1}, value, rop2);
}

}  // namespace gdi

using namespace gdi;

namespace {

bool Standard888(const Surface& s) {
    return s.bpp == 24 || (s.bpp == 32 && s.masks[0] == 0xFF0000 && s.masks[1] == 0xFF00 && s.masks[2] == 0xFF);
}

// Every 5-6-5 or 5-5-5 value as 8-8-8, made once.
const uint32_t* WideTable(const Surface& src) {
    auto make = [](const Surface& s) {
        std::vector<uint32_t> t(65536);
        for (uint32_t v = 0; v < 65536; ++v) t[v] = s.ToColor(v);
        for (auto& c : t) c = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);  // COLORREF to stored order
        return t;
    };
    if (src.masks[0] == 0xF800 && src.masks[1] == 0x07E0 && src.masks[2] == 0x001F) {
        static const std::vector<uint32_t> t = make(src);
        return t.data();
    }
    if (src.masks[0] == 0x7C00 && src.masks[1] == 0x03E0 && src.masks[2] == 0x001F) {
        static const std::vector<uint32_t> t = make(src);
        return t.data();
    }
    return nullptr;
}

// Stored value of one surface to the stored value of another, through the colour.
class Converter {
public:
    Converter(const Surface* src, const Surface* dst) : m_src(src), m_dst(dst) {
        if (!src) {
            m_mode = Black;
            m_black = dst->FromColor(0);
        } else if (src->SameFormat(*dst)) {
            m_mode = Same;
        } else if (src->Indexed()) {
            m_mode = Table;
            for (int i = 0; i < 256; ++i) m_lut[i] = dst->FromColor(src->ToColor(static_cast<uint32_t>(i)));
        } else if (Standard888(*src) && Standard888(*dst)) {
            m_mode = Rgb;
        } else if (Standard888(*dst) && src->bpp == 16 && src->width3[0] <= 6 && src->width3[1] <= 6 && src->width3[2] <= 6) {
            // Each channel widened through a table.
            m_mode = Fields;
            for (int c = 0; c < 3; ++c) {
                int w = src->width3[c];
                for (int v = 0; v < (1 << w); ++v) {
                    COLORREF probe = src->ToColor(static_cast<uint32_t>(v) << src->shift[c]);
                    BYTE byte = static_cast<BYTE>(c == 0 ? GetRValue(probe) : c == 1 ? GetGValue(probe) : GetBValue(probe));
                    m_lut[c * 64 + v] = static_cast<uint32_t>(byte) << (16 - 8 * c);
                }
            }
            m_wide = WideTable(*src);
        } else if (dst->Indexed()) {
            m_mode = Cached;
            std::fill(std::begin(m_keys), std::end(m_keys), 0xFFFFFFFFu);
        } else {
            m_mode = Direct;
        }
    }
    bool Identity() const { return m_mode == Same; }
    void Row(uint32_t* v, int n) {
        switch (m_mode) {
            case Same:
                return;
            case Black:
                std::fill(v, v + n, m_black);
                return;
            case Table:
                for (int i = 0; i < n; ++i) v[i] = m_lut[v[i] & 0xFF];
                return;
            case Rgb:
                for (int i = 0; i < n; ++i) v[i] &= 0xFFFFFF;
                return;
            case Fields: {
                if (m_wide) {
                    for (int i = 0; i < n; ++i) v[i] = m_wide[v[i] & 0xFFFF];
                    return;
                }
                const int s0 = m_src->shift[0], s1 = m_src->shift[1], s2 = m_src->shift[2];
                const uint32_t m0 = (1u << m_src->width3[0]) - 1, m1 = (1u << m_src->width3[1]) - 1,
                               m2 = (1u << m_src->width3[2]) - 1;
                for (int i = 0; i < n; ++i) {
                    uint32_t x = v[i];
                    v[i] = m_lut[(x >> s0) & m0] | m_lut[64 + ((x >> s1) & m1)] | m_lut[128 + ((x >> s2) & m2)];
                }
                return;
            }
            case Cached:
                for (int i = 0; i < n; ++i) {
                    COLORREF c = m_src->ToColor(v[i]);
                    uint32_t k = (c * 2654435761u) >> 20;
                    if (m_keys[k] != c) {
                        m_keys[k] = c;
                        m_values[k] = m_dst->FromColor(c);
                    }
                    v[i] = m_values[k];
                }
                return;
            case Direct:
                for (int i = 0; i < n; ++i) v[i] = m_dst->FromColor(m_src->ToColor(v[i]));
                return;
        }
    }

private:
    enum Mode { Same, Black, Table, Rgb, Fields, Cached, Direct };
    const Surface* m_src;
    const Surface* m_dst;
    Mode m_mode = Direct;
    uint32_t m_black = 0;
    const uint32_t* m_wide = nullptr;  // whole 16-bit values to 8-8-8, for the usual layouts
    uint32_t m_lut[256];
    uint32_t m_keys[4096];
    uint32_t m_values[4096];
};

bool NeedsSource(BYTE code) { return ((code >> 2) ^ code) & 0x33; }
bool NeedsPattern(BYTE code) { return ((code >> 4) ^ code) & 0x0F; }

// The pattern value of the selected brush; FALSE for a hollow brush.
bool PatternValue(Dc* dc, const Surface* s, uint32_t& p) {
    const Brush* b = dc->s.brush;
    if (!b || b->style == BS_NULL) return false;
    p = s->FromColor(b->colour);
    return true;
}

BOOL PatRect(Dc* dc, RECT rect, BYTE code) {
    Surface* s = Target(dc);
    if (!s) return TRUE;
    uint32_t p = 0;
    if (NeedsPattern(code) && !PatternValue(dc, s, p)) return TRUE;
    ForEachClip(dc, rect, [&](const RECT& r) {
        int n = r.right - r.left;
        std::vector<uint32_t> row(static_cast<size_t>(n));
        for (int y = r.top; y < r.bottom; ++y) {
            if (code == 0xF0) {
                std::fill(row.begin(), row.end(), p);
            } else {
                s->ReadRow(r.left, y, n, row.data());
                for (auto& v : row) v = Rop3(code, p, 0, v);
            }
            s->WriteRow(r.left, y, n, row.data());
        }
    });
    return TRUE;
}

// Coordinates far beyond any surface are cut down so that sums cannot overflow.
int Tame(int v) { return std::max(-(1 << 28), std::min(1 << 28, v)); }

RECT Normal(int x, int y, int cx, int cy) {
    x = Tame(x);
    y = Tame(y);
    cx = Tame(cx);
    cy = Tame(cy);
    if (cx < 0) {
        x += cx;
        cx = -cx;
    }
    if (cy < 0) {
        y += cy;
        cy = -cy;
    }
    return RECT{x, y, x + cx, y + cy};
}

}  // namespace

BOOL PatBlt(HDC h, int x, int y, int cx, int cy, DWORD rop) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    BYTE code = static_cast<BYTE>(rop >> 16);
    if (NeedsSource(code)) return FALSE;
    return PatRect(dc, Normal(x, y, cx, cy), code);
}

BOOL BitBlt(HDC hd, int x, int y, int cx, int cy, HDC hs, int xSrc, int ySrc, DWORD rop) {
    Dc* d = GetDc(hd);
    if (!d) return FALSE;
    BYTE code = static_cast<BYTE>(rop >> 16);
    if (!NeedsSource(code)) return PatRect(d, Normal(x, y, cx, cy), code);
    Dc* sd = GetDc(hs);
    if (!sd) return FALSE;
    Surface* dst = Target(d);
    if (!dst) return TRUE;
    if (cx <= 0 || cy <= 0) return TRUE;
    x = Tame(x);
    y = Tame(y);
    cx = Tame(cx);
    cy = Tame(cy);
    xSrc = Tame(xSrc);
    ySrc = Tame(ySrc);
    Surface* src = Target(sd);
    // Only what lies inside the source is copied.
    if (src) {
        if (xSrc < 0) {
            x -= xSrc;
            cx += xSrc;
            xSrc = 0;
        }
        if (ySrc < 0) {
            y -= ySrc;
            cy += ySrc;
            ySrc = 0;
        }
        cx = std::min(cx, src->width - xSrc);
        cy = std::min(cy, src->height - ySrc);
        if (cx <= 0 || cy <= 0) return TRUE;
    }
    uint32_t p = 0;
    if (NeedsPattern(code) && !PatternValue(d, dst, p)) return TRUE;
    auto conv = std::make_unique<Converter>(src, dst);
    int dx = xSrc - x, dy = ySrc - y;
    bool fastBytes = src && conv->Identity() && dst->bpp >= 8 && (code == 0xCC || code == 0x88 || code == 0xEE || code == 0x66);
    ForEachClip(d, RECT{x, y, x + cx, y + cy}, [&](const RECT& r) {
        int n = r.right - r.left;
        std::vector<uint32_t> sv(static_cast<size_t>(n)), dv(static_cast<size_t>(n));
        std::vector<BYTE> tmp;
        // A copy within one surface walks its rows away from the overlap.
        bool bottomFirst = src == dst && dy < 0;
        for (int k = 0; k < r.bottom - r.top; ++k) {
            int yy = bottomFirst ? r.bottom - 1 - k : r.top + k;
            if (fastBytes) {
                int bpp = dst->bpp / 8;
                const BYTE* sp = src->Row(yy + dy) + static_cast<size_t>(r.left + dx) * bpp;
                BYTE* dp = dst->Row(yy) + static_cast<size_t>(r.left) * bpp;
                size_t bytes = static_cast<size_t>(n) * bpp;
                if (code == 0xCC) {
                    std::memmove(dp, sp, bytes);
                } else {
                    if (src == dst) {
                        tmp.assign(sp, sp + bytes);
                        sp = tmp.data();
                    }
                    if (code == 0x88)
                        for (size_t i = 0; i < bytes; ++i) dp[i] &= sp[i];
                    else if (code == 0xEE)
                        for (size_t i = 0; i < bytes; ++i) dp[i] |= sp[i];
                    else
                        for (size_t i = 0; i < bytes; ++i) dp[i] ^= sp[i];
                }
                continue;
            }
            if (src)
                src->ReadRow(r.left + dx, yy + dy, n, sv.data());
            conv->Row(sv.data(), n);
            if (code != 0xCC) {
                dst->ReadRow(r.left, yy, n, dv.data());
                for (int i = 0; i < n; ++i) sv[i] = Rop3(code, p, sv[i], dv[i]);
            }
            dst->WriteRow(r.left, yy, n, sv.data());
        }
    });
    return TRUE;
}

namespace {

// Source cells under each destination cell: weights in units of 1/dstExtent of a
// source pixel, summing to srcExtent.
struct Tap {
    int index;
    int64_t weight;
};
std::vector<std::vector<Tap>> Taps(int dstN, int srcN, int srcOrigin, int srcLimit, bool flip, bool average) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(dstN));
    for (int i = 0; i < dstN; ++i) {
        int ii = flip ? dstN - 1 - i : i;
        auto clampIndex = [&](int64_t j) {
            int64_t v = srcOrigin + j;
            return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(srcLimit - 1, v)));
        };
        if (!average) {
            int64_t j = ((2 * static_cast<int64_t>(ii) + 1) * srcN) / (2 * static_cast<int64_t>(dstN));
            taps[i].push_back(Tap{clampIndex(j), 1});
            continue;
        }
        int64_t a = static_cast<int64_t>(ii) * srcN, b = a + srcN;  // in units of 1/dstN
        for (int64_t j = a / dstN; j * dstN < b; ++j) {
            int64_t lo = std::max(a, j * dstN), hi = std::min(b, (j + 1) * dstN);
            if (hi > lo) taps[i].push_back(Tap{clampIndex(j), hi - lo});
        }
    }
    return taps;
}

}  // namespace

BOOL StretchBlt(HDC hd, int x, int y, int cx, int cy, HDC hs, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop) {
    if (cx == cxSrc && cy == cySrc && cx > 0 && cy > 0) return BitBlt(hd, x, y, cx, cy, hs, xSrc, ySrc, rop);
    Dc* d = GetDc(hd);
    if (!d) return FALSE;
    BYTE code = static_cast<BYTE>(rop >> 16);
    if (!NeedsSource(code)) return PatRect(d, Normal(x, y, cx, cy), code);
    Dc* sd = GetDc(hs);
    if (!sd) return FALSE;
    Surface* dst = Target(d);
    Surface* src = Target(sd);
    if (!dst) return TRUE;
    if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0) return TRUE;
    // Extents of opposite signs mirror the picture.
    bool flipX = false, flipY = false;
    auto normal = [](int& pos, int& extent, bool& flip) {
        if (extent >= 0) return;
        pos += extent;
        extent = -extent;
        flip = !flip;
    };
    x = Tame(x);
    y = Tame(y);
    xSrc = Tame(xSrc);
    ySrc = Tame(ySrc);
    cx = Tame(cx);
    cy = Tame(cy);
    cxSrc = Tame(cxSrc);
    cySrc = Tame(cySrc);
    normal(x, cx, flipX);
    normal(y, cy, flipY);
    normal(xSrc, cxSrc, flipX);
    normal(ySrc, cySrc, flipY);
    uint32_t p = 0;
    if (NeedsPattern(code) && !PatternValue(d, dst, p)) return TRUE;
    // A destination cell never needs more than the whole source.
    if (static_cast<int64_t>(cx) > (1 << 16) || static_cast<int64_t>(cy) > (1 << 16) || cxSrc > (1 << 16) ||
        cySrc > (1 << 16))
        return FALSE;
    bool average = d->s.stretch == HALFTONE;
    int sw = src ? src->width : 1, sh = src ? src->height : 1;
    auto tx = Taps(cx, cxSrc, xSrc, sw, flipX, average);
    auto ty = Taps(cy, cySrc, ySrc, sh, flipY, average);
    int64_t total = average ? static_cast<int64_t>(cxSrc) * cySrc : 1;
    ForEachClip(d, RECT{x, y, x + cx, y + cy}, [&](const RECT& r) {
        int n = r.right - r.left;
        int first = r.left - x;
        // Source columns this piece reads.
        int lo = sw, hi = -1;
        for (int i = first; i < first + n; ++i)
            for (const Tap& t : tx[i]) {
                lo = std::min(lo, t.index);
                hi = std::max(hi, t.index);
            }
        int span = hi - lo + 1;
        std::vector<uint32_t> raw(static_cast<size_t>(span));
        std::vector<COLORREF> colours(static_cast<size_t>(span));
        std::vector<int64_t> acc(static_cast<size_t>(n) * 3);
        std::vector<uint32_t> out(static_cast<size_t>(n)), dv(static_cast<size_t>(n));
        for (int yy = r.top; yy < r.bottom; ++yy) {
            std::fill(acc.begin(), acc.end(), 0);
            for (const Tap& ry : ty[yy - y]) {
                if (src) {
                    src->ReadRow(lo, ry.index, span, raw.data());
                    for (int k = 0; k < span; ++k) colours[k] = src->ToColor(raw[k]);
                } else {
                    std::fill(colours.begin(), colours.end(), 0);
                }
                for (int i = 0; i < n; ++i) {
                    for (const Tap& rx : tx[first + i]) {
                        COLORREF c = colours[rx.index - lo];
                        int64_t w = rx.weight * ry.weight;
                        acc[3 * i] += GetRValue(c) * w;
                        acc[3 * i + 1] += GetGValue(c) * w;
                        acc[3 * i + 2] += GetBValue(c) * w;
                    }
                }
            }
            for (int i = 0; i < n; ++i) {
                COLORREF c = RGB((acc[3 * i] + total / 2) / total, (acc[3 * i + 1] + total / 2) / total,
                                 (acc[3 * i + 2] + total / 2) / total);
                out[i] = dst->FromColor(c);
            }
            if (code != 0xCC) {
                dst->ReadRow(r.left, yy, n, dv.data());
                for (int i = 0; i < n; ++i) out[i] = Rop3(code, p, out[i], dv[i]);
            }
            dst->WriteRow(r.left, yy, n, out.data());
        }
    });
    return TRUE;
}

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
    Dc* dc = GetDc(h);
    auto* b = Get<Brush>(brush, Kind::Brush);
    Surface* s = Target(dc);
    if (!dc || !rect || !b) return 0;
    if (s && b->style != BS_NULL) FillRectValue(dc, *rect, s->FromColor(b->colour), R2_COPYPEN);
    return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
    Dc* dc = GetDc(h);
    auto* b = Get<Brush>(brush, Kind::Brush);
    Surface* s = Target(dc);
    if (!dc || !rect || !b) return 0;
    if (!s || b->style == BS_NULL || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    uint32_t v = s->FromColor(b->colour);
    const RECT& r = *rect;
    FillRectValue(dc, RECT{r.left, r.top, r.right, r.top + 1}, v, R2_COPYPEN);
    FillRectValue(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, v, R2_COPYPEN);
    FillRectValue(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, v, R2_COPYPEN);
    FillRectValue(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, v, R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC h, const RECT* rect) {
    Dc* dc = GetDc(h);
    if (!dc || !rect) return FALSE;
    return PatRect(dc, *rect, 0x55);
}

// Every other pixel of the frame inverted, so a second call takes it away.
BOOL DrawFocusRect(HDC h, const RECT* rect) {
    Dc* dc = GetDc(h);
    Surface* s = Target(dc);
    if (!dc || !rect) return FALSE;
    if (!s) return TRUE;
    const RECT& r = *rect;
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0 && PixelVisible(dc, x, y)) {
            s->Put(x, y, ~s->Get(x, y));
            NoteBounds(dc, RECT{x, y, x + 1, y + 1});
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
}

COLORREF GetPixel(HDC h, int x, int y) {
    Dc* dc = GetDc(h);
    if (!dc || !PixelVisible(dc, x, y)) return CLR_INVALID;
    Surface* s = Target(dc);
    return s->ToColor(s->Get(x, y));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF colour) {
    Dc* dc = GetDc(h);
    if (!dc || !PixelVisible(dc, x, y)) return CLR_INVALID;
    Surface* s = Target(dc);
    uint32_t v = s->FromColor(colour);
    s->Put(x, y, v);
    NoteBounds(dc, RECT{x, y, x + 1, y + 1});
    return s->ToColor(v);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF colour) { return SetPixel(h, x, y, colour) != CLR_INVALID; }

COLORREF GetNearestColor(HDC h, COLORREF colour) {
    Dc* dc = GetDc(h);
    if (!dc) return CLR_INVALID;
    Surface* s = Target(dc);
    return s ? s->ToColor(s->FromColor(colour & 0xFFFFFF)) : (colour & 0xFFFFFF);
}
