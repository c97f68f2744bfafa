// Pens, brushes, lines and filled shapes. Shapes are sampled at pixel centres, so
// a shape bounded by (left, top, right, bottom) leaves out its right and bottom
// edge; LineTo leaves out its end point.
#include <algorithm>
#include <cmath>

#include "platform/gdi/GdiInternal.h"

using namespace gdi;

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto* p = new Pen;
    // Keeps the low four bits, the line style; the end cap and join flags above them are dropped.
    p->style = style & 0x0F;
    if (p->style > PS_INSIDEFRAME) p->style = PS_SOLID;
    // Width 0 asks for the thinnest pen, which is one pixel.
    p->width = width < 1 ? 1 : width;
    p->colour = colour & 0xFFFFFF;
    return static_cast<HPEN>(Register(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    // The width is taken from lopnWidth.x; the y part is not used.
    return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* b = new Brush;
    b->colour = colour & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(b));
}

// Hatched and pattern brushes are drawn solid in their colour.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    auto* b = new Brush;
    b->style = lb->lbStyle == BS_NULL ? BS_NULL : BS_SOLID;
    b->colour = lb->lbColor & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(b));
}

namespace {

// Gathers what a drawing call needs from the context and turns its colours once into pixel values
// of the target surface. pen and brush stay false for a missing or null object and when there is
// no surface, and the drawing methods check them, so callers can draw without testing first.
struct Painter {
    Dc* dc;
    Surface* s;
    bool pen = false;
    bool brush = false;
    uint32_t penValue = 0;
    uint32_t bkValue = 0;
    uint32_t brushValue = 0;
    int width = 1;
    int style = PS_SOLID;

    explicit Painter(Dc* d) : dc(d), s(Target(d)) {
        if (!s) return;
        const Pen* p = dc->s.pen;
        if (p && p->style != PS_NULL) {
            pen = true;
            penValue = s->FromColor(p->colour);
            width = p->width;
            style = p->style;
        }
        bkValue = s->FromColor(dc->s.bk);
        const Brush* b = dc->s.brush;
        if (b && b->style != BS_NULL) {
            brush = true;
            brushValue = s->FromColor(b->colour);
        }
    }

    void Dot(int x, int y, uint32_t v) {
        if (width <= 1) {
            FillSpan(dc, y, x, x + 1, v, dc->s.rop2);
        } else {
            // Centres a square on the point: width 3 at x = 10 covers 9 to 11, width 4 covers 8 to
            // 11.
            int x0 = x - width / 2, y0 = y - width / 2;
            FillRectValue(dc, RECT{x0, y0, x0 + width, y0 + width}, v, dc->s.rop2);
        }
    }

    // Dashes of the cosmetic styles, on and off lengths in pixels.
    const int* Pattern(int& n) const {
        // Lengths alternate between on and off, starting with on, so even positions are drawn.
        static const int dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
        // Pens wider than one pixel draw unbroken lines whatever their style.
        if (width > 1) {
            n = 0;
            return nullptr;
        }
        switch (style) {
            case PS_DASH: n = 2; return dash;
            case PS_DOT: n = 2; return dot;
            case PS_DASHDOT: n = 4; return dashDot;
            case PS_DASHDOTDOT: n = 6; return dashDotDot;
            default: n = 0; return nullptr;
        }
    }

    // Steps along the longer axis and lets err decide when the shorter one moves. From (0, 0) to
    // (4, 2), err starts at 2 and the dots are (0, 0), (1, 0), (2, 1) and (3, 1). The loop runs
    // max(dx, dy) times, so the end point is left out and a line of no length draws nothing.
    void Line(int x0, int y0, int x1, int y1) {
        if (!s || !pen) return;
        int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int steps = std::max(dx, dy);
        int n;
        const int* pat = Pattern(n);
        int seg = 0, left = pat ? pat[0] : 0;
        int err = (dx > dy ? dx : -dy) / 2;
        int x = x0, y = y0;
        for (int i = 0; i < steps; ++i) {
            // Gaps are painted in the background colour when the background mode is OPAQUE, and
            // otherwise left as they are.
            if (!pat || (seg % 2) == 0)
                Dot(x, y, penValue);
            else if (dc->s.bkMode == OPAQUE)
                Dot(x, y, bkValue);
            // Counts down the pixels of the current segment and moves to the next, wrapping round
            // after the last.
            if (pat && --left == 0) {
                seg = (seg + 1) % n;
                left = pat[seg];
            }
            // Both tests must use the value from before this step, as the first one changes err.
            int e = err;
            if (e > -dx) {
                err -= dy;
                x += sx;
            }
            if (e < dy) {
                err += dx;
                y += sy;
            }
        }
    }

    // Rows top..bottom−1; span(y, a, b) gives the inclusive columns of row y, or
    // FALSE for an empty row. inner() likewise for the area inside a pen of width w.
    template <class Span, class Inner>
    void Shape(int top, int bottom, Span span, Inner inner) {
        if (!s) return;
        for (int y = top; y < bottom; ++y) {
            int a, b;
            if (!span(y, a, b)) continue;
            // An interval with ib < ia means the row has no interior.
            int ia = 0, ib = -1;
            if (!pen) {
                ia = a;
                ib = b;
            } else if (width <= 1) {
                int pa, pb, na, nb;
                // For a thin pen the interior is the part with covered pixels on its left, right,
                // above and below, which leaves an outline without gaps. A row 2..9 between rows
                // 4..7 and 1..10 has interior 4..7, so the pen draws 2..3 and 8..9. The first and
                // last rows have no interior.
                if (y > top && y + 1 < bottom && span(y - 1, pa, pb) && span(y + 1, na, nb)) {
                    ia = std::max({a + 1, pa, na});
                    ib = std::min({b - 1, pb, nb});
                }
            } else if (!inner(y, ia, ib)) {
                ia = 0;
                ib = -1;
            }
            // No interior: the pen takes the whole row, as with the top of a shape or a pen
            // thicker than the shape.
            if (ib < ia) {
                if (pen) FillSpan(dc, y, a, b + 1, penValue, dc->s.rop2);
                continue;
            }
            if (pen) {
                // The pen spans and the brush span do not overlap, so no pixel gets a mixing mode
                // such as XOR applied twice.
                FillSpan(dc, y, a, ia, penValue, dc->s.rop2);
                FillSpan(dc, y, ib + 1, b + 1, penValue, dc->s.rop2);
            }
            if (brush) FillSpan(dc, y, ia, ib + 1, brushValue, dc->s.rop2);
        }
    }

    // Finds where the edges cross the centre line of each pixel row and fills between the
    // crossings. The polygons are handled in one pass, so in alternate mode one lying inside
    // another cuts a hole.
    void Fill(const std::vector<std::vector<POINT>>& polys) {
        if (!s || !brush) return;
        LONG minY = 0x7FFFFFFF, maxY = -0x7FFFFFFF;
        for (auto& p : polys)
            for (auto& q : p) {
                minY = std::min(minY, q.y);
                maxY = std::max(maxY, q.y);
            }
        struct Cross {
            double x;
            int dir;
        };
        std::vector<Cross> xs;
        for (LONG y = minY; y < maxY; ++y) {
            double yc = y + 0.5;
            xs.clear();
            for (auto& p : polys) {
                size_t n = p.size();
                for (size_t i = 0; i < n; ++i) {
                    // The modulo closes the polygon from its last point to the first.
                    POINT a = p[i], b = p[(i + 1) % n];
                    if (a.y == b.y) continue;
                    int dir = a.y < b.y ? 1 : -1;
                    if (a.y > b.y) std::swap(a, b);
                    // Vertices have whole y values and yc ends in .5, so a row never passes
                    // through a vertex and a corner is not counted twice.
                    if (yc < a.y || yc >= b.y) continue;
                    xs.push_back(Cross{a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y), dir});
                }
            }
            std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].dir;
                // WINDING fills while the upward and downward edges passed so far do not cancel
                // out; otherwise every second gap is filled.
                bool in = dc->s.polyFill == WINDING ? wind != 0 : (i % 2) == 0;
                if (!in) continue;
                // Picks the first column whose centre is at or right of the crossing: 2.5 gives
                // column 2, 2.6 gives column 3. Both ends use the same rule, so shapes sharing an
                // edge share no pixels.
                int x0 = static_cast<int>(std::ceil(xs[i].x - 0.5)), x1 = static_cast<int>(std::ceil(xs[i + 1].x - 0.5));
                FillSpan(dc, y, x0, x1, brushValue, dc->s.rop2);
            }
        }
    }

    // Line leaves out its end point and the next line starts there, so a joint is drawn once. If
    // not closed, the very last point stays undrawn.
    void Outline(const std::vector<POINT>& p, bool closed) {
        for (size_t i = 0; i + 1 < p.size(); ++i) Line(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
        if (closed && p.size() > 1) Line(p.back().x, p.back().y, p[0].x, p[0].y);
    }
};

void Order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// Inclusive columns of row y of the ellipse in the box (l, t, r, b) shrunk by d.
bool EllipseSpan(double l, double t, double r, double b, int y, int& a, int& e) {
    double rx = (r - l) / 2, ry = (b - t) / 2;
    // A box shrunk by a thick pen can have no size left; the row then has no interior.
    if (rx <= 0 || ry <= 0) return false;
    double cx = (l + r) / 2, cy = (t + b) / 2;
    // Height of the row centre as a fraction of the radius. In the box (0, 0, 4, 4), row 0 gives
    // (0.5 - 2) / 2 = -0.75, a half width of about 1.32 and the columns 1..2; row 1 reaches 0..3.
    double dy = (y + 0.5 - cy) / ry;
    if (dy <= -1 || dy >= 1) return false;
    double hw = rx * std::sqrt(1 - dy * dy);
    a = static_cast<int>(std::ceil(cx - hw - 0.5));
    e = static_cast<int>(std::floor(cx + hw - 0.5));
    return e >= a;
}

std::vector<POINT> ArcPoints(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    // Just the direction of the two points from the centre counts, not their distance. y is
    // negated because it grows downwards on the surface, so angles run counterclockwise.
    double a0 = std::atan2(-(ys - cy), xs - cx), a1 = std::atan2(-(ye - cy), xe - cx);
    // Keeps the sweep counterclockwise: from the top to the right is three quarters of a turn, not
    // one quarter back. Equal directions give the full ellipse.
    if (a1 <= a0) a1 += 2 * M_PI;
    // About one step per pixel of arc length along the larger radius, and at least 8 for tiny
    // arcs.
    int steps = std::max(8, static_cast<int>((a1 - a0) * std::max(rx, ry)));
    std::vector<POINT> pts;
    for (int i = 0; i <= steps; ++i) {
        double a = a0 + (a1 - a0) * i / steps;
        pts.push_back(POINT{static_cast<LONG>(std::lround(cx + (rx - 0.5) * std::cos(a))),
                            static_cast<LONG>(std::lround(cy - (ry - 0.5) * std::sin(a)))});
    }
    return pts;
}

}  // namespace

BOOL LineTo(HDC h, int x, int y) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    Painter p(dc);
    p.Line(dc->s.pos.x, dc->s.pos.y, x, y);
    // The position moves on even if there is no pen or surface, so the next LineTo starts from
    // here.
    dc->s.pos = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC h, const POINT* points, int count) {
    Dc* dc = GetDc(h);
    if (!dc || !points || count < 2) return FALSE;
    Painter p(dc);
    // Neither uses nor changes the current position, unlike LineTo.
    p.Outline(std::vector<POINT>(points, points + count), false);
    return TRUE;
}

BOOL PolyPolygon(HDC h, const POINT* points, const INT* counts, int polygons) {
    Dc* dc = GetDc(h);
    if (!dc || !points || !counts || polygons <= 0) return FALSE;
    std::vector<std::vector<POINT>> polys;
    const POINT* q = points;
    for (int i = 0; i < polygons; ++i) {
        // Counts are checked while the lists are built, before drawing starts, so a bad count
        // leaves the surface untouched. points must hold as many entries as the counts add up to.
        if (counts[i] < 2) return FALSE;
        polys.emplace_back(q, q + counts[i]);
        q += counts[i];
    }
    Painter p(dc);
    // The fill comes first, so that the outlines lie on top of it.
    p.Fill(polys);
    for (auto& poly : polys) p.Outline(poly, true);
    return TRUE;
}

BOOL Polygon(HDC h, const POINT* points, int count) {
    INT n = count;
    // A count below 2 is refused by PolyPolygon.
    return PolyPolygon(h, points, &n, 1);
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    Order(l, r);
    Order(t, b);
    Painter p(dc);
    if (!p.s) return TRUE;
    if (!p.pen) {
        // Without a pen GDI fills one pixel less to the right and below.
        if (p.brush) FillRectValue(dc, RECT{l, t, r - 1, b - 1}, p.brushValue, dc->s.rop2);
        return TRUE;
    }
    int w = p.width;
    // The outer span is l..r - 1 in every row. The second function serves wide pens: for
    // Rectangle(0, 0, 10, 10) with width 2, rows 2 to 7 have the interior 2..7 and the other rows
    // belong to the pen.
    p.Shape(t, b, [&](int, int& a, int& e) { a = l; e = r - 1; return e >= a; },
            [&](int y, int& a, int& e) {
                if (y < t + w || y >= b - w) return false;
                a = l + w;
                e = r - 1 - w;
                return e >= a;
            });
    return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    Order(l, r);
    Order(t, b);
    Painter p(dc);
    int w = p.width;
    // For a wide pen the interior is a second ellipse in the box shrunk by the pen width on each
    // side, so the whole outline lies within the given box.
    p.Shape(t, b, [&](int y, int& a, int& e) { return EllipseSpan(l, t, r, b, y, a, e); },
            [&](int y, int& a, int& e) { return EllipseSpan(l + w, t + w, r - w, b - w, y, a, e); });
    return TRUE;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int cw, int ch) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    Order(l, r);
    Order(t, b);
    Painter p(dc);
    auto span = [&](double L, double T, double R, double B, int y, int& a, int& e) {
        // Corner sizes are full widths and heights, so half of each is the radius, held to half
        // the box. Larger corners turn the shape into an ellipse.
        double rx = std::min(std::abs(cw) / 2.0, (R - L) / 2), ry = std::min(std::abs(ch) / 2.0, (B - T) / 2);
        double yc = y + 0.5;
        if (yc < T || yc > B) return false;
        double inset = 0;
        if (rx > 0 && ry > 0) {
            // Runs from 0 where the straight sides begin towards 1 at the top or bottom edge. With
            // corners of 8 × 8 in a box of 20 × 20, row 0 gives 3.5 / 4 = 0.875, an inset of about
            // 2.06 and the columns 2..17.
            double dy = yc < T + ry ? (T + ry - yc) / ry : yc > B - ry ? (yc - (B - ry)) / ry : 0;
            if (dy >= 1) return false;
            inset = rx - rx * std::sqrt(1 - dy * dy);
        }
        a = static_cast<int>(std::ceil(L + inset - 0.5));
        e = static_cast<int>(std::floor(R - inset - 0.5));
        return e >= a;
    };
    int w = p.width;
    p.Shape(t, b, [&](int y, int& a, int& e) { return span(l, t, r, b, y, a, e); },
            [&](int y, int& a, int& e) { return span(l + w, t + w, r - w, b - w, y, a, e); });
    return TRUE;
}

BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    Order(l, r);
    Order(t, b);
    std::vector<POINT> pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
    // Polygon joins the last arc point to the first, and that line is the chord. It also checks
    // the context handle.
    return Polygon(h, pts.data(), static_cast<int>(pts.size()));
}

BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    Order(l, r);
    Order(t, b);
    std::vector<POINT> pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
    // With the centre as last point, the closing lines become the two radii.
    pts.push_back(POINT{(l + r) / 2, (t + b) / 2});
    return Polygon(h, pts.data(), static_cast<int>(pts.size()));
}
