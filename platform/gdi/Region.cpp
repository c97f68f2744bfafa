// Regions as sorted, disjoint rectangles, and the clip region of a context.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/gdi/GdiInternal.h"

using namespace gdi;

namespace {

// Half-open x intervals: first belongs to the span, second does not.
typedef std::vector<std::pair<LONG, LONG>> Spans;

// The x intervals of rects that cover the band [y0, y1), merged.
Spans BandSpans(const std::vector<RECT>& rects, LONG y0, LONG y1) {
    Spans s;
    // Combine cuts its bands at the top and bottom of the rectangles it passes in, so a rectangle
    // covers a band entirely or not at all.
    for (const RECT& r : rects)
        if (r.top <= y0 && r.bottom >= y1) s.emplace_back(r.left, r.right);
    std::sort(s.begin(), s.end());
    Spans m;
    for (auto& p : s) {
        // Looking at the last span alone is enough because the spans are sorted by their left end.
        // The <= also joins spans that just touch: (0, 4) and (4, 8) become (0, 8).
        if (!m.empty() && p.first <= m.back().second)
            m.back().second = std::max(m.back().second, p.second);
        else
            m.push_back(p);
    }
    return m;
}

// Combine asks this for the left edge of a cell. As cells are cut at the ends of the spans, the
// answer holds for the whole cell.
bool Inside(const Spans& s, LONG x) {
    for (auto& p : s)
        if (x >= p.first && x < p.second) return true;
    return false;
}

// Cuts the plane into bands at the horizontal edges of both lists, and the bands into cells at the
// vertical ones, then keeps the cells that mode selects. {0, 0, 4, 4} minus {2, 2, 6, 6} has bands
// at 0, 2, 4 and 6: the first keeps columns 0 to 4, the second 0 to 2, the third nothing. The
// result is {0, 0, 4, 2} and {0, 2, 2, 4}, ordered by band and then from left to right.
std::vector<RECT> Combine(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
    std::vector<LONG> ys;
    for (const RECT& r : a) ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<RECT> out;
    Spans prev;
    size_t prevStart = 0;
    LONG prevBottom = INT32_MIN;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        LONG y0 = ys[i], y1 = ys[i + 1];
        Spans sa = BandSpans(a, y0, y1), sb = BandSpans(b, y0, y1);
        std::vector<LONG> xs;
        for (auto& p : sa) xs.insert(xs.end(), {p.first, p.second});
        for (auto& p : sb) xs.insert(xs.end(), {p.first, p.second});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        Spans band;
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            bool ia = Inside(sa, xs[j]), ib = Inside(sb, xs[j]);
            // The last branch is RGN_DIFF, reached by whatever mode is not named before it;
            // CombineRgn filters the mode first.
            bool in = mode == RGN_AND ? (ia && ib) : mode == RGN_OR ? (ia || ib) : mode == RGN_XOR ? (ia != ib) : (ia && !ib);
            if (!in) continue;
            // Kept cells that touch grow into one rectangle.
            if (!band.empty() && band.back().second == xs[j])
                band.back().second = xs[j + 1];
            else
                band.emplace_back(xs[j], xs[j + 1]);
        }
        // A band equal to the one right above it extends those rectangles.
        if (!band.empty() && band == prev && prevBottom == y0) {
            for (size_t k = prevStart; k < out.size(); ++k) out[k].bottom = y1;
        } else {
            // Remembers where this band's rectangles begin in out, so that the next band can
            // lengthen them in place if it has the same spans.
            prevStart = out.size();
            for (auto& p : band) out.push_back(RECT{p.first, y0, p.second, y1});
        }
        prev = band;
        // An empty band breaks the chain; equal bands on either side of a gap must not be joined
        // across it.
        prevBottom = band.empty() ? INT32_MIN : y1;
    }
    return out;
}

// r lies after every rectangle of a in band order: below them all, or in the last
// band to the right of it.
bool AppendsBelow(const std::vector<RECT>& a, const RECT& r) {
    for (const RECT& q : a) {
        if (q.bottom <= r.top) continue;
        // Same band and wholly to the left of r. A rectangle that ends below r.top in another way
        // would break the band order, so the caller then has to recombine.
        if (q.top == r.top && q.bottom == r.bottom && q.right <= r.left) continue;
        return false;
    }
    return true;
}

RECT Bounds(const std::vector<RECT>& rects) {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects[0];
    for (const RECT& r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Goes by the number of rectangles held, not by the shape of the area.
int TypeOf(const std::vector<RECT>& r) { return r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

Region* Rgn(HRGN h) { return Get<Region>(h, Kind::Region); }

// Corners may come in either order. No width or no height gives an empty list, so a region does
// not hold empty rectangles from here.
std::vector<RECT> RectList(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r == l || b == t) return {};
    return {RECT{l, t, r, b}};
}

}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) {
    auto* g = new Region;
    g->rects = RectList(l, t, r, b);
    return static_cast<HRGN>(Register(g));
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
    Region* g = Rgn(h);
    if (!g) return FALSE;
    g->rects = RectList(l, t, r, b);
    return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    Region* d = Rgn(dst);
    Region* ra = Rgn(a);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    // A copy does not look at b, so b may be null here; the other modes need a valid one.
    if (mode == RGN_COPY) {
        d->rects = ra->rects;
        return TypeOf(d->rects);
    }
    Region* rb = Rgn(b);
    if (!rb) return RGN_ERROR;
    if (mode == RGN_OR && rb->rects.size() == 1 && AppendsBelow(ra->rects, rb->rects[0])) {
        // Regions built row by row (runs of pixels) grow without a full recombination.
        std::vector<RECT> r = ra->rects;
        r.push_back(rb->rects[0]);
        // The list is finished before d is touched, since dst may be the same region as a or b.
        // Combine below returns a new list for the same effect.
        d->rects.swap(r);
        return TypeOf(d->rects);
    }
    d->rects = Combine(ra->rects, rb->rects, mode);
    return TypeOf(d->rects);
}

BOOL PtInRegion(HRGN h, int x, int y) {
    Region* g = Rgn(h);
    if (!g) return FALSE;
    POINT p{x, y};
    for (const RECT& r : g->rects)
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return TRUE;
    return FALSE;
}

int GetRgnBox(HRGN h, LPRECT box) {
    Region* g = Rgn(h);
    if (!g || !box) return RGN_ERROR;
    *box = Bounds(g->rects);
    return TypeOf(g->rects);
}

int OffsetRgn(HRGN h, int dx, int dy) {
    Region* g = Rgn(h);
    if (!g) return RGN_ERROR;
    // Moving the rectangles together keeps their order and keeps them disjoint, so nothing has to
    // be recombined.
    for (RECT& r : g->rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return TypeOf(g->rects);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Region* ra = Rgn(a);
    Region* rb = Rgn(b);
    if (!ra || !rb) return FALSE;
    // The same area can be held as different lists: the append path in CombineRgn leaves {0, 0, 2,
    // 2} and {2, 0, 4, 2} separate where Combine would join them. An empty XOR compares the areas
    // themselves.
    return Combine(ra->rects, rb->rects, RGN_XOR).empty();
}

DWORD GetRegionData(HRGN h, DWORD size, RGNDATA* data) {
    Region* g = Rgn(h);
    if (!g) return 0;
    DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + sizeof(RECT) * g->rects.size());
    // Meant to be called twice: first without a buffer to learn the size, then with one. Two
    // rectangles need 32 + 2 × 16 = 64 bytes, and a smaller buffer gets 0 and is left untouched.
    if (!data) return need;
    if (size < need) return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(g->rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(sizeof(RECT) * g->rects.size());
    GetRgnBox(h, &data->rdh.rcBound);
    if (!g->rects.empty()) std::memcpy(data->Buffer, g->rects.data(), sizeof(RECT) * g->rects.size());
    return need;
}

// ---------------------------------------------------------------------------
// Clipping

int SelectClipRgn(HDC h, HRGN region) {
    Dc* dc = GetDc(h);
    if (!dc) return RGN_ERROR;
    // A null handle takes the clip off altogether. An empty region is different: it leaves clipped
    // set with no rectangles, and nothing can be drawn.
    if (!region) {
        dc->s.clipped = false;
        dc->s.clip.clear();
        return SIMPLEREGION;
    }
    Region* g = Rgn(region);
    if (!g) return RGN_ERROR;
    dc->s.clipped = true;
    dc->s.clip = g->rects;
    return TypeOf(dc->s.clip);
}

// The clip as a list even when none is set: then it is the whole surface, or a very large box if
// the context has no surface.
static std::vector<RECT> CurrentClip(Dc* dc) {
    if (dc->s.clipped) return dc->s.clip;
    Surface* s = Target(dc);
    LONG w = s ? s->width : 0x3FFFFFFF, hgt = s ? s->height : 0x3FFFFFFF;
    return {RECT{0, 0, w, hgt}};
}

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
    Dc* dc = GetDc(h);
    if (!dc) return RGN_ERROR;
    // CurrentClip reads the clipped flag, so the flag is set afterwards. Set first, it would make
    // an unclipped context look as if its clip were the empty list.
    dc->s.clip = Combine(CurrentClip(dc), RectList(l, t, r, b), RGN_AND);
    dc->s.clipped = true;
    return TypeOf(dc->s.clip);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
    Dc* dc = GetDc(h);
    if (!dc) return RGN_ERROR;
    dc->s.clip = Combine(CurrentClip(dc), RectList(l, t, r, b), RGN_DIFF);
    dc->s.clipped = true;
    return TypeOf(dc->s.clip);
}

int GetClipBox(HDC h, LPRECT box) {
    Dc* dc = GetDc(h);
    if (!dc || !box) return RGN_ERROR;
    std::vector<RECT> c = CurrentClip(dc);
    Surface* s = Target(dc);
    // A selected clip region may reach past the bitmap, so the answer is cut to the surface.
    if (s) c = Combine(c, {RECT{0, 0, s->width, s->height}}, RGN_AND);
    *box = Bounds(c);
    return TypeOf(c);
}

namespace gdi {
bool PixelVisible(Dc* dc, int x, int y) {
    Surface* s = Target(dc);
    // The surface edges are tested before the clip, because the clip rectangles may extend beyond
    // them.
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return false;
    if (!dc->s.clipped) return true;
    for (const RECT& r : dc->s.clip)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}
}  // namespace gdi
