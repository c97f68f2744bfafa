// Icons (a mask and an image) and DrawState.
#include <algorithm>
#include <unordered_set>

#include "platform/gdi/GdiInternal.h"

using namespace gdi;

namespace {

// Keeps icons as a mask with an optional colour bitmap and draws them, and draws bitmaps, icons,
// text or callback output through DrawStateA. CreateIconIndirect copies the caller's bitmaps, so
// an icon owns its two and DestroyIcon deletes them, while GetIconInfo hands out new copies that
// the caller has to delete. An HICON is the address of an Icon and counts only while it is in the
// set from Icons(), which is used under Lock(). DrawIconEx does the pixel work: it scales and
// clips, then either blends by alpha or combines mask and image.
struct Icon {
    BOOL isIcon = TRUE;
    DWORD hotX = 0, hotY = 0;
    HBITMAP mask = nullptr;   // own copies
    HBITMAP colour = nullptr;  // NULL for a monochrome icon (mask twice as high)
};

std::unordered_set<const void*>& Icons() {
    static std::unordered_set<const void*> set;
    return set;
}

// The set is searched before the cast result is used, so a handle that is not in it gives NULL
// without being dereferenced.
Icon* GetIcon(HICON h) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    return Icons().count(h) ? reinterpret_cast<Icon*>(h) : nullptr;
}

// The copy is top-down whatever the source is, since Row finds picture row y in either order. 16
// and 32 bits go as BI_BITFIELDS so that the source's channel masks carry over.
HBITMAP Copy(HBITMAP from) {
    auto* s = Get<Surface>(from, Kind::Bitmap);
    if (!s) return nullptr;
    auto* c = new Surface;
    if (!InitSurface(*c, s->width, s->height, s->bpp, true, s->bpp == 16 || s->bpp == 32 ? BI_BITFIELDS : BI_RGB,
                     s->masks, s->table, s->tableSize)) {
        delete c;
        return nullptr;
    }
    // Copying whole rows relies on both surfaces having the same stride, which equal width and
    // depth give.
    for (int y = 0; y < s->height; ++y) std::memcpy(c->Row(y), s->Row(y), static_cast<size_t>(s->stride));
    return static_cast<HBITMAP>(Register(c));
}

// One pixel with a non-zero top byte is enough. An image whose top bytes are all zero is drawn by
// its mask, as blending would make it wholly transparent.
bool HasAlpha(const Surface& s) {
    if (s.bpp != 32) return false;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.Get(x, y) >> 24) return true;
    return false;
}

// Source pixel of a cx × cy draw of a w × h picture.
int Scale(int i, int n, int size) { return n == size ? i : static_cast<int>((static_cast<int64_t>(2 * i + 1) * size) / (2 * n)); }

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info || !info->hbmMask) return nullptr;
    auto* icon = new Icon;
    icon->isIcon = info->fIcon;
    icon->hotX = info->xHotspot;
    icon->hotY = info->yHotspot;
    icon->mask = Copy(info->hbmMask);
    icon->colour = info->hbmColor ? Copy(info->hbmColor) : nullptr;
    if (!icon->mask || (info->hbmColor && !icon->colour)) {
        // DeleteObject just returns FALSE for NULL, so the copy that failed needs no test.
        DeleteObject(icon->mask);
        DeleteObject(icon->colour);
        delete icon;
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> g(Lock());
    Icons().insert(icon);
    return reinterpret_cast<HICON>(icon);
}

BOOL GetIconInfo(HICON h, PICONINFO info) {
    Icon* icon = GetIcon(h);
    if (!icon || !info) return FALSE;
    info->fIcon = icon->isIcon;
    info->xHotspot = icon->hotX;
    info->yHotspot = icon->hotY;
    info->hbmMask = Copy(icon->mask);
    info->hbmColor = icon->colour ? Copy(icon->colour) : nullptr;
    return TRUE;
}

BOOL DestroyIcon(HICON h) {
    Icon* icon = GetIcon(h);
    if (!icon) return FALSE;
    {
        // The icon leaves the set before its memory goes, so GetIcon cannot return a freed one.
        std::lock_guard<std::recursive_mutex> g(Lock());
        Icons().erase(icon);
    }
    DeleteObject(icon->mask);
    DeleteObject(icon->colour);
    delete icon;
    return TRUE;
}

BOOL DrawIconEx(HDC h, int x, int y, HICON hi, int cx, int cy, UINT, HBRUSH background, UINT flags) {
    Dc* dc = GetDc(h);
    Icon* icon = GetIcon(hi);
    if (!dc || !icon) return FALSE;
    Surface* dst = Target(dc);
    // A screen context has no surface: nothing is drawn, yet the call succeeds.
    if (!dst) return TRUE;
    auto* mask = Get<Surface>(icon->mask, Kind::Bitmap);
    auto* colour = icon->colour ? Get<Surface>(icon->colour, Kind::Bitmap) : nullptr;
    // Without a colour bitmap the mask holds two pictures, one above the other: a 32 × 64 mask is
    // a 32 × 32 icon with its mask in rows 0 to 31 and its image from row 32.
    int w = mask->width, ht = colour ? mask->height : mask->height / 2;
    if (cx <= 0) cx = w;
    if (cy <= 0) cy = ht;
    // Flags that name neither mask nor image draw both.
    if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
    if (background) {
        RECT r{x, y, x + cx, y + cy};
        FillRect(h, &r, background);
    }
    // Blending needs both parts asked for; DI_MASK or DI_IMAGE alone takes the mask and XOR path
    // even when the image has alpha.
    bool alpha = colour && HasAlpha(*colour) && (flags & DI_NORMAL) == DI_NORMAL;
    uint32_t white = dst->FromColor(0xFFFFFF), black = dst->FromColor(0);
    ForEachClip(dc, RECT{x, y, x + cx, y + cy}, [&](const RECT& r) {
        for (int yy = r.top; yy < r.bottom; ++yy) {
            // Offsets count from the icon's corner, not from the clipped part, so clipping does
            // not shift the picture. Scale reads under the middle of the target pixel: 32 rows
            // drawn as 16 read row 1 for 0 and (31 × 32) / 32 = 31 for 15.
            int sy = Scale(yy - y, cy, ht);
            for (int xx = r.left; xx < r.right; ++xx) {
                int sx = Scale(xx - x, cx, w);
                uint32_t d = dst->Get(xx, yy);
                if (alpha) {
                    uint32_t v = colour->Get(sx, sy);
                    int a = static_cast<int>(v >> 24);
                    COLORREF s = colour->ToColor(v), b = dst->ToColor(d);
                    // Adding 127 rounds to the nearest value: f = 255 over g = 0 with a = 128
                    // gives 32767 / 255 = 128. An alpha of 0 returns g and 255 returns f exactly.
                    auto mix = [&](int f, int g) { return (f * a + g * (255 - a) + 127) / 255; };
                    dst->Put(xx, yy, dst->FromColor(RGB(mix(GetRValue(s), GetRValue(b)), mix(GetGValue(s), GetGValue(b)),
                                                        mix(GetBValue(s), GetBValue(b)))));
                    continue;
                }
                // The AND must come before the XOR. On a true-colour target a set mask bit keeps
                // the pixel and a clear one blackens it; then a black image pixel changes nothing,
                // and a coloured one shows as it is on the blackened places.
                if (flags & DI_MASK) d &= mask->Get(sx, sy) ? white : black;
                if (flags & DI_IMAGE) {
                    COLORREF c = colour ? colour->ToColor(colour->Get(sx, sy))
                                        : (mask->Get(sx, sy + ht) ? 0xFFFFFF : 0);
                    d ^= dst->FromColor(c);
                }
                dst->Put(xx, yy, d);
            }
        }
    });
    return TRUE;
}

// A size of 0 × 0 makes DrawIconEx use the icon's own size.
BOOL DrawIcon(HDC h, int x, int y, HICON icon) { return DrawIconEx(h, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DrawStateA(HDC h, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx, int cy,
                UINT flags) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    UINT type = flags & 0x000F;
    UINT state = flags & 0xFFF0;
    switch (type) {
        case DST_BITMAP: {
            auto* s = Get<Surface>(reinterpret_cast<HGDIOBJ>(data), Kind::Bitmap);
            if (!s) return FALSE;
            if (cx <= 0) cx = s->width;
            if (cy <= 0) cy = s->height;
            HDC mem = CreateCompatibleDC(h);
            // A bitmap selected elsewhere is drawn through a copy.
            HBITMAP copy = nullptr;
            HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(data));
            if (!old) {
                copy = Copy(reinterpret_cast<HBITMAP>(data));
                old = SelectObject(mem, copy);
            }
            BOOL ok = BitBlt(h, x, y, cx, cy, mem, 0, 0, SRCCOPY);
            // The copy can only be deleted once no context holds it, so the old bitmap goes back
            // first.
            SelectObject(mem, old);
            DeleteDC(mem);
            if (copy) DeleteObject(copy);
            return ok;
        }
        case DST_ICON:
            return DrawIconEx(h, x, y, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL);
        case DST_TEXT:
        case DST_PREFIXTEXT: {
            const char* text = reinterpret_cast<const char*>(data);
            // A length of 0 means the text ends at its NUL; -1 tells DrawTextA so.
            int length = wData ? static_cast<int>(wData) : -1;
            UINT fmt = DT_LEFT | DT_TOP | DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0);
            RECT r{x, y, x + (cx > 0 ? cx : 0x3FFF), y + (cy > 0 ? cy : 0x3FFF)};
            int mode = SetBkMode(h, TRANSPARENT);
            COLORREF old = GetTextColor(h);
            BOOL ok = TRUE;
            if (state & DSS_DISABLED) {
                // Disabled text is drawn twice, white one pixel down and right and then grey in
                // place; the grey must come second to lie on top.
                RECT r1 = r;
                r1.left += 1;
                r1.top += 1;
                r1.right += 1;
                r1.bottom += 1;
                SetTextColor(h, 0xFFFFFF);
                DrawTextA(h, text, length, &r1, fmt);
                SetTextColor(h, 0x808080);
            } else if (state & DSS_MONO) {
                auto* b = Get<Brush>(brush, Kind::Brush);
                if (b) SetTextColor(h, b->colour);
            }
            ok = DrawTextA(h, text, length, &r, fmt) != 0;
            // Colour and mode were borrowed from the caller's context and go back on every path
            // through this case.
            SetTextColor(h, old);
            SetBkMode(h, mode);
            return ok;
        }
        case DST_COMPLEX: {
            if (!proc || cx <= 0 || cy <= 0) return FALSE;
            // The callback draws at (0, 0) of a copy of the area, which then goes back.
            HDC mem = CreateCompatibleDC(h);
            // A NULL context gives a 32-bit bitmap, whatever format h draws in.
            HBITMAP bmp = CreateCompatibleBitmap(nullptr, cx, cy);
            HGDIOBJ old = SelectObject(mem, bmp);
            BitBlt(mem, 0, 0, cx, cy, h, x, y, SRCCOPY);
            // The font need not be swapped back, as DeleteDC drops the references of the whole
            // state.
            SelectObject(mem, GetCurrentObject(h, OBJ_FONT));
            SetTextColor(mem, GetTextColor(h));
            SetBkColor(mem, GetBkColor(h));
            SetBkMode(mem, GetBkMode(h));
            BOOL ok = proc(mem, data, wData, cx, cy);
            // The area goes back even when the callback returns FALSE; its result is only passed
            // on.
            BitBlt(h, x, y, cx, cy, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
            DeleteObject(bmp);
            return ok;
        }
        default:
            return FALSE;
    }
}
