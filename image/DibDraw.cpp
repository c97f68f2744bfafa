// The image's drawing interface: every operation runs on a drawing context of
// the image inside its lock (the persistent one between BeginDraw and EndDraw).
#include <algorithm>
#include <cmath>
#include <functional>

#include "image/Dib.h"
#include "image/DibDC.h"

// Drawing calls on the image hand a small function to WithDC, which locks the image, supplies a
// device context with its bitmap selected, and returns a fixed fallback value when the image is
// empty or the function throws. Between BeginDraw and EndDraw the calls share one context, so
// colours, pens, fonts and the current position carry over; outside that pair a call gets a fresh
// context whose state is gone on return. Copying, rotating and shading from another CDib lock both
// images first, then let the source draw itself or read it pixel by pixel. EndDraw must follow
// BeginDraw on the same thread, because the lock belongs to its owner thread.
void CDib::BeginDraw() {
    Lock();
    // GDI lets a bitmap be selected into only one memory context at a time, so an older context
    // has to let go of the image before the new one can select it. Contexts therefore do not
    // stack: a second BeginDraw starts again with default state, although it adds a lock level
    // that needs its own EndDraw.
    delete m_pDrawDC;
    m_pDrawDC = new CDibDC(this);
    SelectPalette(m_pDrawDC);
}

void CDib::EndDraw() {
    // Deleting the context restores its saved state and frees the bitmap for selection elsewhere.
    // This comes before Unlock, so that the next thread to get the lock does not find the image
    // still selected.
    delete m_pDrawDC;
    m_pDrawDC = nullptr;
    Unlock();
}

// --- state ----------------------------------------------------------------------

COLORREF CDib::SetTextColor(COLORREF c) {
    // The return value is the previous colour. The fallback 0 is also black, so the result alone
    // does not tell an empty image from a black text colour.
    return WithDC([&](CDC* dc) { return dc->SetTextColor(c); }, COLORREF(0));
}
COLORREF CDib::GetTextColor() {
    return WithDC([&](CDC* dc) { return dc->GetTextColor(); }, COLORREF(0));
}
COLORREF CDib::SetBkColor(COLORREF c) {
    return WithDC([&](CDC* dc) { return dc->SetBkColor(c); }, COLORREF(0));
}
COLORREF CDib::GetBkColor() {
    return WithDC([&](CDC* dc) { return dc->GetBkColor(); }, COLORREF(0));
}
int CDib::SetBkMode(int mode) {
    // The fallback here is 2, not the 0 with which GDI reports failure, so a test for zero does
    // not detect an empty image.
    return WithDC([&](CDC* dc) { return dc->SetBkMode(mode); }, 2);
}
int CDib::GetBkMode() {
    return WithDC([&](CDC* dc) { return dc->GetBkMode(); }, 2);
}
int CDib::SetMapMode(int mode) {
    return WithDC([&](CDC* dc) { return dc->SetMapMode(mode); }, 2);
}
int CDib::GetMapMode() {
    return WithDC([&](CDC* dc) { return dc->GetMapMode(); }, 2);
}

// --- text -----------------------------------------------------------------------

namespace {

// Attributed text: an optional point font, an optional colour, always a
// transparent background; the font is put back and deleted afterwards.
template <class Out>
auto WithTextAttributes(CDC* dc, COLORREF colour, int pointSize, LPCTSTR face, Out out) -> decltype(out()) {
    // The font object must outlive its selection in dc, so it is declared here, around the whole
    // output step, and deleted only after the old font is back.
    CFont font;
    bool made = false;
    // CreatePointFont counts in tenths of a point, so 120 means 12 points. With a null or empty
    // face no font is made, pointSize is ignored and the font already selected in dc is used.
    if (face && *face) made = font.CreatePointFont(pointSize, face, nullptr) != FALSE;
    CFont* old = nullptr;
    if (made) old = dc->SelectObject(&font);
    // DIB_NO_KEY keeps the current text colour. Neither the colour nor the transparent background
    // mode is put back afterwards, so inside BeginDraw both stay in force for later calls.
    if (colour != DIB_NO_KEY) dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    auto result = out();
    if (made) {
        // The old font goes back before DeleteObject, since a GDI font must not be deleted while a
        // context still has it selected.
        if (old) dc->SelectObject(old);
        font.DeleteObject();
    }
    return result;
}

}  // namespace

BOOL CDib::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }

BOOL CDib::TextOut(int x, int y, LPCTSTR text, int length) {
    return WithDC([&](CDC* dc) { return dc->TextOut(x, y, text, length); }, BOOL(FALSE));
}

void CDib::TextOut(int x, int y, CString text, COLORREF colour, int pointSize, CString face) {
    TextOut(x, y, text, text.GetLength(), colour, pointSize, face);
}

void CDib::TextOut(int x, int y, LPCTSTR text, int length, COLORREF colour, int pointSize, LPCTSTR face) {
    // WithDC needs an operation that returns a value, so the BOOL of TextOut passes through it and
    // is dropped here.
    WithDC(
        [&](CDC* dc) {
            return WithTextAttributes(dc, colour, pointSize, face, [&] { return dc->TextOut(x, y, text, length); });
        },
        BOOL(FALSE));
}

int CDib::DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text, text.GetLength(), rect, format);
}

int CDib::DrawText(LPCTSTR text, int length, LPRECT rect, UINT format) {
    return WithDC([&](CDC* dc) { return dc->DrawText(text, length, rect, format); }, 0);
}

int CDib::DrawText(const CString& text, LPRECT rect, UINT format, COLORREF colour, int pointSize, CString face) {
    // A length of -1 makes DrawText stop at the terminating zero, whereas the overload without
    // attributes passes GetLength and so counts any zero characters inside the string.
    return DrawText(text, -1, rect, format, colour, pointSize, face);
}

int CDib::DrawText(LPCTSTR text, int length, LPRECT rect, UINT format, COLORREF colour, int pointSize,
                   LPCTSTR face) {
    return WithDC(
        [&](CDC* dc) {
            return WithTextAttributes(dc, colour, pointSize, face,
                                      [&] { return dc->DrawText(text, length, rect, format); });
        },
        0);
}

void CDib::CalcTextRect(LPRECT rect, CString text, int pointSize, CString face) {
    // DT_CALCRECT makes DrawText adjust rect to the text without drawing it. The colour argument 0
    // is still applied, so inside BeginDraw the text colour is black afterwards. An empty image
    // leaves rect unchanged, because WithDC returns before measuring.
    DrawText(text, -1, rect, DT_CALCRECT | DT_EXTERNALLEADING | DT_EXPANDTABS, 0, pointSize, face);
}

// --- pixels and fills -------------------------------------------------------------

COLORREF CDib::GetPixel(POINT p) { return GetPixel(p.x, p.y); }
COLORREF CDib::GetPixel(int x, int y) {
    // CLR_INVALID comes back both for an empty image and for a point outside the bitmap. Outside
    // BeginDraw every call creates and destroys a memory context, so loops over many pixels should
    // hold one open, as RotateFrom and ShadeFrom do for their source.
    return WithDC([&](CDC* dc) { return dc->GetPixel(x, y); }, CLR_INVALID);
}
COLORREF CDib::SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
COLORREF CDib::SetPixel(int x, int y, COLORREF c) {
    // SetPixel returns the colour really stored, which may differ from c at low colour depths;
    // SetPixelV reports only success.
    return WithDC([&](CDC* dc) { return dc->SetPixel(x, y, c); }, CLR_INVALID);
}
BOOL CDib::SetPixelV(POINT p, COLORREF c) { return SetPixelV(p.x, p.y, c); }
BOOL CDib::SetPixelV(int x, int y, COLORREF c) {
    return WithDC([&](CDC* dc) { return dc->SetPixelV(x, y, c); }, BOOL(FALSE));
}

void CDib::FillSolidRect(LPCRECT rect, COLORREF colour) {
    if (!rect) return;
    // The right and bottom edges are exclusive: left 10 and right 20 fill 10 columns.
    FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, colour);
}

void CDib::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    WithDC(
        [&](CDC* dc) {
            dc->FillSolidRect(x, y, cx, cy, colour);
            return 0;
        },
        0);
}

// --- drawing other images in -------------------------------------------------------

void CDib::LockWith(CDib* other) {
    // std::less gives a total order even for unrelated pointers, which the plain operator does not
    // promise. other must not be null here; the callers check that first.
    CDib* first = std::less<CDib*>()(other, this) ? other : this;
    CDib* second = first == this ? other : this;
    first->Lock();
    // An image drawn onto itself is locked once, and UnlockWith makes the same distinction so that
    // the lock counts stay balanced.
    if (second && second != first) second->Lock();
}

void CDib::UnlockWith(CDib* other) {
    if (other && other != this) other->Unlock();
    Unlock();
}

void CDib::DrawImage(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop,
                     UINT flags) {
    if (!src) return;
    // Both locks are taken before WithDC, which would otherwise lock this image first whatever the
    // addresses, and break the common order. Its own Lock then only adds a level on the same
    // thread.
    LockWith(src);
    WithDC(
        [&](CDC* dc) {
            // The source draws itself into this image's context. cxSrc and cySrc matter only for
            // stretching, so the plain and tiled callers pass 0 for them.
            if (flags & DIB_DRAW_STRETCH)
                src->StretchDraw(dc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, rop);
            else if (flags & DIB_DRAW_TILE)
                src->TileDraw(dc, x, y, cx, cy, xSrc, ySrc, rop);
            else
                src->Draw(dc, x, y, cx, cy, xSrc, ySrc, rop);
            return 0;
        },
        0);
    // Reached for an empty target and after an exception in the draw too, since WithDC returns
    // normally in both cases.
    UnlockWith(src);
}

void CDib::DrawFrom(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop) {
    DrawImage(src, x, y, cx, cy, xSrc, ySrc, 0, 0, rop, 0);
}

void CDib::StretchFrom(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop) {
    DrawImage(src, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, rop, DIB_DRAW_STRETCH);
}

void CDib::TileFrom(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop) {
    DrawImage(src, x, y, cx, cy, xSrc, ySrc, 0, 0, rop, DIB_DRAW_TILE);
}

void CDib::DrawBitmap(HBITMAP bitmap, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop) {
    // DIB_NO_KEY gives the temporary image no transparent colour, so every pixel of the bitmap
    // takes part in the draw.
    CDib borrowed(static_cast<HANDLE>(bitmap), DIB_NO_KEY);
    DrawFrom(&borrowed, x, y, cx, cy, xSrc, ySrc, rop);
}

void CDib::StretchBitmap(HBITMAP bitmap, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                         DWORD rop) {
    CDib borrowed(static_cast<HANDLE>(bitmap), DIB_NO_KEY);
    StretchFrom(&borrowed, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, rop);
}

void CDib::TileBitmap(HBITMAP bitmap, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop) {
    CDib borrowed(static_cast<HANDLE>(bitmap), DIB_NO_KEY);
    TileFrom(&borrowed, x, y, cx, cy, xSrc, ySrc, rop);
}

void CDib::BitBltFrom(CDC* src, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop) {
    // A zero width or height means that of this image, the target; ShadeFrom takes the size of its
    // source instead.
    if (cx == 0) cx = m_nWidth;
    if (cy == 0) cy = m_nHeight;
    WithDC([&](CDC* dc) { return dc->BitBlt(x, y, cx, cy, src, xSrc, ySrc, rop); }, BOOL(FALSE));
}

void CDib::FitFrom(CDib* src, int x, int y, int cx, int cy, DWORD rop) {
    if (!src) return;
    const int w = src->GetWidth(), h = src->GetHeight();
    // An empty image has no size to fit (and would divide by zero).
    if (w <= 0 || h <= 0) return;
    // The smaller ratio keeps the proportions and fits both sides, enlarging small images too. A
    // 200 by 100 image in a 100 by 100 box gives s = 0.5, hence 100 by 50, drawn 25 below the top
    // of the box.
    double s = std::min(double(cx) / w, double(cy) / h);
    int fw = int(w * s), fh = int(h * s);
    // Truncation can leave nothing to draw: 1000 by 1 in a 100 by 100 box gives a height of
    // int(0.1) = 0. A box with a zero or negative side also ends here.
    if (fw <= 0 || fh <= 0) return;
    StretchFrom(src, x + (cx - fw) / 2, y + (cy - fh) / 2, fw, fh, 0, 0, w, h, rop);
}

void CDib::RotateFrom(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, int degrees, RECT* bounds) {
    if (!src) return;
    LockWith(src);
    WithDC([&](CDC* dc) {
        // Converts degrees to radians; the second factor is 1/180. As y grows downwards, positive
        // angles turn clockwise on the image.
        const double angle = degrees * 3.141592653589 * 0.005555555555555556;
        const double hx = cx * 0.5, hy = cy * 0.5;
        const double c = std::cos(angle), s = std::sin(angle);
        double minX = 1e8, maxX = -1e8, minY = 1e8, maxY = -1e8;
        const double corners[4][2] = {{0, 0}, {double(cx - 1), 0}, {double(cx - 1), double(cy - 1)}, {0, double(cy - 1)}};
        // Turning the four corner pixels about the centre gives the box the result needs. For 100
        // by 100 at 45 degrees, x runs from -20.0 to 120.0 and y from -20.7 to 119.3; cut to
        // integers that is -20..120 and -20..119, or 141 by 140 pixels.
        for (const auto& p : corners) {
            double dx = p[0] - hx, dy = p[1] - hy;
            double rx = hx + dx * c - dy * s, ry = hy + dx * s + dy * c;
            minX = std::min(minX, rx);
            maxX = std::max(maxX, rx);
            minY = std::min(minY, ry);
            maxY = std::max(maxY, ry);
        }
        const int x0 = int(minX), x1 = int(maxX), y0 = int(minY), y1 = int(maxY);
        const int sw = src->GetWidth(), sh = src->GetHeight();
        // Only reading is limited to what the source has beyond xSrc and ySrc. The centre still
        // comes from the requested cx and cy, so a source that is too small leaves gaps but does
        // not shift the rotation.
        const int cxs = cx >= sw - xSrc ? sw - xSrc : cx;
        const int cys = cy >= sh - ySrc ? sh - ySrc : cy;
        const double nc = std::cos(-angle), ns = std::sin(-angle);
        auto mix = [](COLORREF a, COLORREF b, int f) {
            // b weighs f / 255, a the rest; each term divided on its own.
            auto ch = [&](int sh8) {
                int va = (a >> sh8) & 0xFF, vb = (b >> sh8) & 0xFF;
                // Because both divisions round down, blending equal values can lose 1: for 100 and
                // 100 with f = 128 the terms are 50 and 49, giving 99.
                return DWORD((vb * f / 255 + va * (255 - f) / 255) & 0xFF) << sh8;
            };
            return COLORREF(ch(0) | ch(8) | ch(16));
        };
        // Keeps one context open on the source for the up to three reads per target pixel.
        src->BeginDraw();
        for (int yy = y0; yy <= y1; ++yy) {
            for (int xx = x0; xx <= x1; ++xx) {
                // Each target pixel is turned back by the opposite angle to find its source
                // position. Going forwards from source pixels would leave holes where rounding
                // skips a target.
                double sx = hx + (xx - hx) * nc - (yy - hy) * ns;
                double sy = hy + (xx - hx) * ns + (yy - hy) * nc;
                int ix = int(sx), iy = int(sy);
                // Target pixels that fall outside the source rectangle are not written, so the old
                // picture stays visible in the corners of the box.
                if (ix < 0 || ix >= cxs || iy < 0 || iy >= cys) continue;
                COLORREF col = src->GetPixel(xSrc + ix, ySrc + iy);
                int fx = int((sx - ix) * 255), fy = int((sy - iy) * 255);
                // Blends in the right neighbour by the fractional x, then the one below by the
                // fractional y; the diagonal neighbour is not read. At the right and bottom edges
                // the missing neighbour is left out, so nothing beyond the rectangle bleeds in.
                if (ix + 1 < cxs) col = mix(col, src->GetPixel(xSrc + ix + 1, ySrc + iy), fx);
                if (iy + 1 < cys) col = mix(col, src->GetPixel(xSrc + ix, ySrc + iy + 1), fy);
                // Subtracting x0 and y0 puts the top left corner of the rotated box at (x, y),
                // even when those minimums are negative.
                dc->SetPixel(x + xx - x0, y + yy - y0, col);
            }
        }
        src->EndDraw();
        // The right and bottom are exclusive: in the 45 degree example the right edge is x + 141.
        // The box is not clipped to this image, and it is not written at all if this image is
        // empty.
        if (bounds) *bounds = RECT{x, y, x1 + x - x0 + 1, y1 + y - y0 + 1};
        return 0;
    }, 0);
    UnlockWith(src);
}

void CDib::ShadeFrom(CDib* shade, int x, int y, int cx, int cy, int xSrc, int ySrc) {
    if (!shade) return;
    LockWith(shade);
    WithDC([&](CDC* dc) {
        if (cx == 0) cx = shade->GetWidth();
        if (cy == 0) cy = shade->GetHeight();
        // Limits the area to what remains of the shade: 64 wide with xSrc = 60 and cx = 10 leaves
        // 4 columns. The inner max turns a start beyond the edge into an empty area.
        cx = std::min(cx, std::max(0, shade->GetWidth() - xSrc));
        cy = std::min(cy, std::max(0, shade->GetHeight() - ySrc));
        shade->BeginDraw();
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i) {
                // The red channel of the shade is the brightness factor, 255 for unchanged and 0
                // for black. An unreadable shade pixel is CLR_INVALID, whose red byte is 255, so
                // it changes nothing.
                int r = GetRValue(shade->GetPixel(xSrc + i, ySrc + j));
                if (r == 255) continue;
                COLORREF c = dc->GetPixel(x + i, y + j);
                // Points outside this image read as CLR_INVALID and must be skipped, or they would
                // be scaled as if they were white.
                if (c == CLR_INVALID) continue;
                // Each channel is scaled by r / 255 and rounded down: 200 with r = 128 becomes
                // 100.
                dc->SetPixelV(x + i, y + j, RGB(GetRValue(c) * r / 255, GetGValue(c) * r / 255, GetBValue(c) * r / 255));
            }
        shade->EndDraw();
        return 0;
    }, 0);
    UnlockWith(shade);
}

// --- icons, states, shapes, objects --------------------------------------------------

BOOL CDib::DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
BOOL CDib::DrawIcon(int x, int y, HICON icon) {
    return WithDC([&](CDC* dc) { return dc->DrawIcon(x, y, icon); }, BOOL(FALSE));
}
BOOL CDib::DrawIconEx(int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background, UINT flags) {
    return WithDC([&](CDC* dc) { return dc->DrawIconEx(x, y, icon, cx, cy, step, background, flags); }, BOOL(FALSE));
}

BOOL CDib::DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, CBrush* brush) {
    // The DrawState overloads add the DST_ type themselves, so flags should hold only DSS_ state
    // bits. The types are numbers, not separate bits: DST_TEXT (1) combined with DST_PREFIXTEXT
    // (2) would read as DST_ICON (3).
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, proc, data, flags | DST_COMPLEX, brush); },
                  BOOL(FALSE));
}
BOOL CDib::DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, HBRUSH brush) {
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, proc, data, flags | DST_COMPLEX, brush); },
                  BOOL(FALSE));
}
BOOL CDib::DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix, int length, CBrush* brush) {
    const UINT kind = prefix ? DST_PREFIXTEXT : DST_TEXT;
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, text, flags | kind, prefix, length, brush); },
                  BOOL(FALSE));
}
BOOL CDib::DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix, int length, HBRUSH brush) {
    const UINT kind = prefix ? DST_PREFIXTEXT : DST_TEXT;
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, text, flags | kind, prefix, length, brush); },
                  BOOL(FALSE));
}
BOOL CDib::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush* brush) {
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, icon, flags | DST_ICON, brush); }, BOOL(FALSE));
}
BOOL CDib::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush) {
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, icon, flags | DST_ICON, brush); }, BOOL(FALSE));
}
BOOL CDib::DrawState(CPoint pt, CDib* image, UINT flags, CBrush* brush) {
    if (!image) return FALSE;
    CSize size(image->GetWidth(), image->GetHeight());
    // The handle is used as it stands, without taking image out of a context of its own, so image
    // must not be between BeginDraw and EndDraw here; DrawStateTo handles that case for this
    // image.
    HBITMAP h = static_cast<HBITMAP>(image->m_hObject);
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, h, flags | DST_BITMAP, brush ? HBRUSH(*brush) : nullptr); },
                  BOOL(FALSE));
}
BOOL CDib::DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush) {
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, bitmap, flags | DST_BITMAP, brush); }, BOOL(FALSE));
}
BOOL CDib::DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush) {
    return WithDC([&](CDC* dc) { return dc->DrawState(pt, size, bitmap, flags | DST_BITMAP, brush); }, BOOL(FALSE));
}

BOOL CDib::DrawStateTo(CDC* dst, int x, int y, UINT flags, CBrush* brush) {
    if (!dst || !m_hObject) return FALSE;
    Lock();
    BOOL ok = FALSE;
    try {
        // DrawState has to select the bitmap into a context of its own, which fails while the
        // persistent one holds it. The image is therefore taken out for the call and put back
        // afterwards, so that drawing can go on.
        HGDIOBJ held = TakeOutOfDrawDC();
        ok = dst->DrawState(CPoint(x, y), CSize(m_nWidth, m_nHeight), static_cast<HBITMAP>(m_hObject),
                            flags | DST_BITMAP, brush ? HBRUSH(*brush) : nullptr);
        PutBackIntoDrawDC(held);
    } catch (...) {
        ok = FALSE;
    }
    Unlock();
    return ok;
}

BOOL CDib::GrabScreen(int x, int y, int cx, int cy, int xScreen, int yScreen) {
    if (cx == 0) cx = m_nWidth;
    if (cy == 0) cy = m_nHeight;
    // Clips the wanted area to the primary screen, whose origin is (0, 0).
    const int left = std::max(xScreen, 0), top = std::max(yScreen, 0);
    const int right = std::min(xScreen + cx, GetSystemMetrics(SM_CXSCREEN));
    const int bottom = std::min(yScreen + cy, GetSystemMetrics(SM_CYSCREEN));
    if (right <= left || bottom <= top || (left == 0 && top == 0 && right == 0 && bottom == 0)) return FALSE;
    HDC screen = ::GetDC(nullptr);
    if (!screen) return FALSE;
    CDC* screenDC = CDC::FromHandle(screen);
    // What is cut off on the left or top moves the target by the same amount, so the rest keeps
    // its place. With x = 0, xScreen = -10 and cx = 100, 90 columns from screen column 0 land at
    // column 10.
    const int dx = xScreen < 0 ? x - xScreen : x;
    const int dy = yScreen < 0 ? y - yScreen : y;
    // WithDC swallows exceptions from the copy, so the screen context is released afterwards in
    // that case as well.
    BOOL ok = WithDC(
        [&](CDC* dc) { return dc->BitBlt(dx, dy, right - left, bottom - top, screenDC, left, top, SRCCOPY); },
        BOOL(FALSE));
    ::ReleaseDC(nullptr, screen);
    return ok;
}

int CDib::GetPolyFillMode() {
    return WithDC([&](CDC* dc) { return dc->GetPolyFillMode(); }, 0);
}
int CDib::SetPolyFillMode(int mode) {
    return WithDC([&](CDC* dc) { return dc->SetPolyFillMode(mode); }, 0);
}
BOOL CDib::Polygon(LPPOINT points, int count) {
    return WithDC([&](CDC* dc) { return dc->Polygon(points, count); }, BOOL(FALSE));
}
BOOL CDib::Polyline(LPPOINT points, int count) {
    return WithDC([&](CDC* dc) { return dc->Polyline(points, count); }, BOOL(FALSE));
}
BOOL CDib::PolyPolygon(LPPOINT points, LPINT counts, int polygons) {
    return WithDC([&](CDC* dc) { return dc->PolyPolygon(points, counts, polygons); }, BOOL(FALSE));
}
// A null rectangle gives FALSE without touching the image, as in the other rectangle overloads of
// the shapes below.
BOOL CDib::Ellipse(LPCRECT r) { return r && Ellipse(r->left, r->top, r->right, r->bottom); }
BOOL CDib::Ellipse(int l, int t, int r, int b) {
    return WithDC([&](CDC* dc) { return dc->Ellipse(l, t, r, b); }, BOOL(FALSE));
}
BOOL CDib::Chord(LPCRECT r, POINT a, POINT b) {
    return r && Chord(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y);
}
BOOL CDib::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return WithDC([&](CDC* dc) { return dc->Chord(l, t, r, b, x1, y1, x2, y2); }, BOOL(FALSE));
}
BOOL CDib::Pie(LPCRECT r, POINT a, POINT b) {
    return r && Pie(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y);
}
BOOL CDib::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return WithDC([&](CDC* dc) { return dc->Pie(l, t, r, b, x1, y1, x2, y2); }, BOOL(FALSE));
}
BOOL CDib::Rectangle(LPCRECT r) { return r && Rectangle(r->left, r->top, r->right, r->bottom); }
BOOL CDib::Rectangle(int l, int t, int r, int b) {
    return WithDC([&](CDC* dc) { return dc->Rectangle(l, t, r, b); }, BOOL(FALSE));
}
BOOL CDib::RoundRect(LPCRECT r, POINT corner) {
    return r && RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y);
}
BOOL CDib::RoundRect(int l, int t, int r, int b, int w, int h) {
    return WithDC([&](CDC* dc) { return dc->RoundRect(l, t, r, b, w, h); }, BOOL(FALSE));
}

int CDib::SelectObject(CRgn* region) {
    // WithDC always passes a CDibDC, so the cast is valid. It is needed because CDC's own overload
    // is not virtual, and a call through CDC* would bypass the exception handling of CDibDC. The
    // region becomes the clipping area.
    return WithDC([&](CDC* dc) { return static_cast<CDibDC*>(dc)->SelectObject(region); }, 0);
}
CBitmap* CDib::SelectObject(CBitmap* bitmap) {
    // Inside BeginDraw this swaps the image's own bitmap out of the context, so later calls draw
    // into the given bitmap until the image is selected again or EndDraw runs.
    return WithDC([&](CDC* dc) { return static_cast<CDibDC*>(dc)->SelectObject(bitmap); },
                  static_cast<CBitmap*>(nullptr));
}
CFont* CDib::SelectObject(CFont* font) {
    // Useful only inside BeginDraw, where the font stays selected; a temporary context puts the
    // old one back at once. The return value is the font selected just before, and the caller must
    // keep the new one alive while it is in use. Brushes and pens work the same way.
    return WithDC([&](CDC* dc) { return static_cast<CDibDC*>(dc)->SelectObject(font); }, static_cast<CFont*>(nullptr));
}
CBrush* CDib::SelectObject(CBrush* brush) {
    return WithDC([&](CDC* dc) { return static_cast<CDibDC*>(dc)->SelectObject(brush); },
                  static_cast<CBrush*>(nullptr));
}
CPen* CDib::SelectObject(CPen* pen) {
    return WithDC([&](CDC* dc) { return static_cast<CDibDC*>(dc)->SelectObject(pen); }, static_cast<CPen*>(nullptr));
}

CPoint CDib::MoveTo(POINT p) { return MoveTo(p.x, p.y); }
CPoint CDib::MoveTo(int x, int y) {
    // The current position is part of the context, so a following LineTo starts from here only
    // inside BeginDraw. Otherwise it starts at (0, 0) in a fresh context.
    return WithDC([&](CDC* dc) { return dc->MoveTo(x, y); }, CPoint(0, 0));
}
BOOL CDib::LineTo(POINT p) { return LineTo(p.x, p.y); }
BOOL CDib::LineTo(int x, int y) {
    // GDI does not draw the end point itself, but it becomes the new current position, so
    // connected lines do not paint their joints twice.
    return WithDC([&](CDC* dc) { return dc->LineTo(x, y); }, BOOL(FALSE));
}
