// Handles, device contexts and their state, bitmaps, palettes and regions.
#include <algorithm>
#include <unordered_set>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

namespace {

// Keeps the registries that turn handles into objects and device contexts, and builds on them the
// calls that create, select, save, query and delete both. A handle is an address that counts only
// while it is in Objects() or Dcs(). Each context holds a reference to the objects in its current
// and saved states, and DeleteObject refuses an object with references left, so callers deselect
// first and delete afterwards. A bitmap also records its owner, by which SelectObject turns down a
// second context. Lock() guards the registries and the counts.
std::unordered_set<const void*>& Objects() {
    static std::unordered_set<const void*> set;
    return set;
}
std::unordered_set<const void*>& Dcs() {
    static std::unordered_set<const void*> set;
    return set;
}

// The size that GetDeviceCaps and GetSystemMetrics report until SetScreenSize changes it.
int g_screenWidth = 1920;
int g_screenHeight = 1080;
// Empty until SetWindowDCProvider is called; until then GetDC gives NULL for a window and
// ReleaseDC gives 0.
std::function<HDC(HWND, BOOL)> g_getWindowDc;
std::function<int(HWND, HDC)> g_releaseWindowDc;

}  // namespace

// Called when a handle goes away, so the wrapper classes can drop their temporaries.
void (*g_onHandleGone)(const void* handle) = nullptr;

// Recursive because DeleteDC, SelectObject and others hold it while they call GetDc, Retain or
// ReleaseRef, which take it again; a plain mutex would deadlock there.
std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}

// The lock covers the lookup only, so the pointer is good just as long as nobody deletes the
// context.
Dc* GetDc(HDC dc) {
    if (!dc) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Lock());
    return Dcs().count(dc) ? reinterpret_cast<Dc*>(dc) : nullptr;
}

// Relies on the Object base lying at the start of each derived type: Register stores the Object
// address, while GetCurrentObject and Swap hand out derived pointers as handles, and both must be
// the same address.
Object* GetObj(HGDIOBJ h) {
    if (!h) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Lock());
    return Objects().count(h) ? static_cast<Object*>(h) : nullptr;
}

// From here on the object lives until DeleteObject is called for it; stock objects stay for good.
HGDIOBJ Register(Object* o) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Objects().insert(o);
    return o;
}

void Retain(Object* o) {
    if (!o) return;
    std::lock_guard<std::recursive_mutex> g(Lock());
    ++o->refs;
}

// Reaching zero frees nothing. It only lets a later DeleteObject succeed.
void ReleaseRef(Object* o) {
    if (!o) return;
    std::lock_guard<std::recursive_mutex> g(Lock());
    --o->refs;
}

// ---------------------------------------------------------------------------
// Stock objects and default tables

const RGBQUAD* Vga16() {
    // RGBQUAD runs blue, green, red, so {0, 0, 0x80, 0} is dark red.
    static const RGBQUAD t[16] = {
        {0, 0, 0, 0},       {0, 0, 0x80, 0},    {0, 0x80, 0, 0},    {0, 0x80, 0x80, 0},
        {0x80, 0, 0, 0},    {0x80, 0, 0x80, 0}, {0x80, 0x80, 0, 0}, {0xC0, 0xC0, 0xC0, 0},
        {0x80, 0x80, 0x80, 0}, {0, 0, 0xFF, 0}, {0, 0xFF, 0, 0},    {0, 0xFF, 0xFF, 0},
        {0xFF, 0, 0, 0},    {0xFF, 0, 0xFF, 0}, {0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
    return t;
}

// The 16 standard colours, the 6 × 6 × 6 cube and a grey ramp.
const RGBQUAD* Halftone256() {
    static RGBQUAD t[256];
    static std::once_flag once;
    std::call_once(once, [] {
        int n = 0;
        for (int i = 0; i < 16; ++i) t[n++] = Vga16()[i];
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    t[n++] = RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0};
        // 16 + 216 = 232 entries are filled by now, which leaves 24 greys from 8 to 8 + 23 × 10 =
        // 238. Black and white are already in the cube.
        for (int i = 0; n < 256; ++i) {
            BYTE v = static_cast<BYTE>(8 + i * 10);
            t[n++] = RGBQUAD{v, v, v, 0};
        }
    });
    return t;
}

static const RGBQUAD kMono[2] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};

// Indexed by stock number. Slots that MakeStock does not fill stay NULL, and slot 9 holds the
// default bitmap that GetStockObject hides.
static Object* g_stock[20];

// A palette of the first n colours of a table.
static Palette* NewPalette(const RGBQUAD* table, int n) {
    auto* p = new Palette;
    for (int i = 0; i < n; ++i)
        p->entries.push_back(PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0});
    // Not registered yet: MakeStock and CreateHalftonePalette do that themselves.
    return p;
}

static void MakeStock() {
    static std::once_flag once;
    // A second thread waits here until the whole table is filled. Nothing inside may call Stock or
    // DefaultFont, as these come back to MakeStock and would wait on the same flag.
    std::call_once(once, [] {
        // A brush or a pen: a colour and a style.
        auto colour = [](auto* o, int i, COLORREF c, auto style) {
            o->colour = c;
            o->style = style;
            g_stock[i] = o;
        };
        auto brush = [&](int i, COLORREF c, UINT style) { colour(new Brush, i, c, style); };
        brush(WHITE_BRUSH, 0xFFFFFF, BS_SOLID);
        brush(LTGRAY_BRUSH, 0xC0C0C0, BS_SOLID);
        brush(GRAY_BRUSH, 0x808080, BS_SOLID);
        brush(DKGRAY_BRUSH, 0x404040, BS_SOLID);
        brush(BLACK_BRUSH, 0, BS_SOLID);
        brush(NULL_BRUSH, 0, BS_NULL);
        brush(DC_BRUSH, 0xFFFFFF, BS_SOLID);
        auto pen = [&](int i, COLORREF c, int style) { colour(new Pen, i, c, style); };
        pen(WHITE_PEN, 0xFFFFFF, PS_SOLID);
        pen(BLACK_PEN, 0, PS_SOLID);
        pen(NULL_PEN, 0, PS_NULL);
        pen(DC_PEN, 0, PS_SOLID);
        auto font = [](int i, int height, const char* face) {
            auto* f = new Font;
            f->log.lfHeight = height;
            f->log.lfWeight = FW_NORMAL;
            f->log.lfCharSet = SHIFTJIS_CHARSET;
            // The structure starts zeroed, so copying at most LF_FACESIZE - 1 characters leaves a
            // NUL at the end.
            std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
            g_stock[i] = f;
        };
        font(OEM_FIXED_FONT, -16, "");
        font(ANSI_FIXED_FONT, -16, "");
        font(ANSI_VAR_FONT, -16, "");
        font(SYSTEM_FONT, -16, "");
        font(DEVICE_DEFAULT_FONT, -16, "");
        font(SYSTEM_FIXED_FONT, -16, "");
        font(DEFAULT_GUI_FONT, -12, "");
        g_stock[DEFAULT_PALETTE] = NewPalette(Vga16(), 16);
        // The bitmap a fresh memory context holds: 1 × 1 monochrome.
        auto* mono = new Surface;
        InitSurface(*mono, 1, 1, 1, true, BI_RGB, nullptr, kMono, 2);
        g_stock[9] = mono;
        for (Object* o : g_stock) {
            if (!o) continue;
            // Marked before it is registered, so that DeleteObject can never find a stock object
            // without the mark.
            o->stock = true;
            Register(o);
        }
    });
}

// An index outside 0 to 19 gives NULL, as does an empty slot.
static Object* Stock(int i) {
    MakeStock();
    return (i >= 0 && i < 20) ? g_stock[i] : nullptr;
}

Font* DefaultFont() { return static_cast<Font*>(Stock(SYSTEM_FONT)); }
static Surface* StockBitmap() { return static_cast<Surface*>(Stock(9)); }

// The surface to draw on. Screen contexts have none, so callers must take NULL as nothing to draw.
Surface* Target(Dc* dc) {
    if (!dc || dc->screen) return nullptr;
    return dc->s.bitmap;
}

// Retain and ReleaseRef skip NULL, which is what a screen context has for a bitmap. This list and
// the one in ReleaseState must name the same fields: one missing there makes objects undeletable,
// one missing here lets them be deleted while selected.
static void RetainState(const DcState& s) {
    Retain(s.pen);
    Retain(s.brush);
    Retain(s.font);
    Retain(s.bitmap);
    Retain(s.palette);
}
static void ReleaseState(const DcState& s) {
    ReleaseRef(s.pen);
    ReleaseRef(s.brush);
    ReleaseRef(s.font);
    ReleaseRef(s.bitmap);
    ReleaseRef(s.palette);
}

// The context stops holding its bitmap for itself (a bitmap is in one context at a time).
static void LetGoOfBitmap(Dc* dc) {
    // The owner test leaves a bitmap alone that another context has claimed.
    if (dc->s.bitmap && dc->s.bitmap->owner == dc) dc->s.bitmap->owner = nullptr;
}

static HDC NewDc(bool screen) {
    MakeStock();
    auto* dc = new Dc;
    dc->screen = screen;
    dc->s.pen = static_cast<Pen*>(Stock(BLACK_PEN));
    dc->s.brush = static_cast<Brush*>(Stock(WHITE_BRUSH));
    dc->s.font = DefaultFont();
    dc->s.bitmap = screen ? nullptr : StockBitmap();
    dc->s.palette = static_cast<Palette*>(Stock(DEFAULT_PALETTE));
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Counted before the context enters Dcs(); DeleteDC gives the same references back.
    RetainState(dc->s);
    Dcs().insert(dc);
    return reinterpret_cast<HDC>(dc);
}

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------------------
// Device contexts

HDC CreateCompatibleDC(HDC) { return NewDc(false); }

BOOL DeleteDC(HDC h) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    // Without this the bitmap would keep a dead owner and no other context could select it.
    LetGoOfBitmap(dc);
    ReleaseState(dc->s);
    // Saved states that were never restored hold references of their own, which would otherwise
    // keep their objects from ever being deleted.
    for (const DcState& s : dc->saved) ReleaseState(s);
    Dcs().erase(dc);
    // Called with the lock held and before the memory is freed.
    if (g_onHandleGone) g_onHandleGone(h);
    delete dc;
    return TRUE;
}

int SaveDC(HDC h) {
    Dc* dc = GetDc(h);
    if (!dc) return 0;
    std::lock_guard<std::recursive_mutex> g(Lock());
    // The whole state is copied, clip list included, and the copy counts its own references, so an
    // object deselected later cannot be deleted while a saved level still names it. The result is
    // the new depth: 1 for the first save.
    dc->saved.push_back(dc->s);
    RetainState(dc->s);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Lock());
    int n = static_cast<int>(dc->saved.size());
    // Positive levels are the results of SaveDC, negative ones count back from the newest. With 3
    // states saved, 3 and -1 both give index 2, while 0 gives -1 and fails.
    int index = level < 0 ? n + level : level - 1;
    if (index < 0 || index >= n) return FALSE;
    LetGoOfBitmap(dc);
    ReleaseState(dc->s);
    dc->s = dc->saved[index];
    // The restored level is not released: its references pass to the current state. Only the newer
    // levels, which are thrown away, give theirs up.
    for (int i = index + 1; i < n; ++i) ReleaseState(dc->saved[i]);
    dc->saved.resize(index);
    // Selecting another bitmap after the save cleared this one's owner, so the context claims it
    // again.
    if (dc->s.bitmap && !dc->s.bitmap->stock) dc->s.bitmap->owner = dc;
    return TRUE;
}

int GetDeviceCaps(HDC h, int index) {
    if (!GetDc(h)) return 0;
    // Describes a 32-bit raster device at 96 dots per inch, whatever the format of the selected
    // bitmap; only the size in pixels can change.
    switch (index) {
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZRES:
            return g_screenWidth;
        case VERTRES:
            return g_screenHeight;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case SIZEPALETTE:
            return 0;
        default:
            return 0;
    }
}

// A window's context from the window layer (whole: with its frame); the screen's without a window.
static HDC WindowDc(HWND window, BOOL whole) {
    // Each call makes a new screen context, so it has to go back through ReleaseDC.
    if (!window) return NewDc(true);
    std::function<HDC(HWND, BOOL)> get;
    {
        // The function is copied under the lock and called after it, so the window layer does not
        // run with this lock taken here.
        std::lock_guard<std::recursive_mutex> g(Lock());
        get = g_getWindowDc;
    }
    return get ? get(window, whole) : nullptr;
}

HDC GetDC(HWND window) { return WindowDc(window, FALSE); }

HDC GetWindowDC(HWND window) { return WindowDc(window, TRUE); }

int ReleaseDC(HWND window, HDC h) {
    if (!window) {
        Dc* dc = GetDc(h);
        // Without a window only a screen context is deleted; a memory context is left alone and
        // gives 0.
        return dc && dc->screen ? DeleteDC(h) : 0;
    }
    std::function<int(HWND, HDC)> release;
    {
        std::lock_guard<std::recursive_mutex> g(Lock());
        release = g_releaseWindowDc;
    }
    return release ? release(window, h) : 0;
}

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) return g_screenWidth;
    if (index == SM_CYSCREEN) return g_screenHeight;
    // Icon and cursor sizes: SM_CXICON, SM_CYICON, SM_CXCURSOR, SM_CYCURSOR; the small icon.
    if (index >= 11 && index <= 14) return 32;
    if (index == 49 || index == 50) return 16;
    return 0;
}

namespace gdi {
// Each side is set on its own, and zero or a negative value keeps the present one.
void SetScreenSize(int width, int height) {
    if (width > 0) g_screenWidth = width;
    if (height > 0) g_screenHeight = height;
}
// Empty functions are accepted and turn window contexts off again.
void SetWindowDCProvider(std::function<HDC(HWND, BOOL)> get, std::function<int(HWND, HDC)> release) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    g_getWindowDc = std::move(get);
    g_releaseWindowDc = std::move(release);
}
}  // namespace gdi

HGDIOBJ GetStockObject(int index) {
    if (index == 9) return nullptr;  // the default bitmap is not a stock object to callers
    return Stock(index);
}

template <class T>
static HGDIOBJ Swap(Dc*, T*& slot, T* next) {
    // The caller holds the lock, so slot and counts change together. The new object is retained
    // before the old one is released, so selecting the same object again never takes its count
    // through zero.
    T* old = slot;
    Retain(next);
    slot = next;
    ReleaseRef(old);
    return old;
}

// Returns the object that was replaced, which the caller selects again before deleting its own.
// For a region the result is the code from SelectClipRgn and not a handle. Palettes are turned
// down here and go through SelectPalette.
HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
    Dc* dc = GetDc(h);
    Object* o = GetObj(object);
    if (!dc || !o) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Lock());
    switch (o->kind) {
        case Kind::Pen:
            return Swap(dc, dc->s.pen, static_cast<Pen*>(o));
        case Kind::Brush:
            return Swap(dc, dc->s.brush, static_cast<Brush*>(o));
        case Kind::Font:
            return Swap(dc, dc->s.font, static_cast<Font*>(o));
        case Kind::Bitmap: {
            if (dc->screen) return nullptr;
            auto* b = static_cast<Surface*>(o);
            if (!b->stock && b->owner && b->owner != dc) return nullptr;  // one context at a time
            // The old bitmap is let go before the new one is claimed. In the other order,
            // selecting the bitmap already held would leave it without an owner.
            LetGoOfBitmap(dc);
            // The stock bitmap is shared by all fresh memory contexts, so it never gets an owner.
            if (!b->stock) b->owner = dc;
            return Swap(dc, dc->s.bitmap, b);
        }
        case Kind::Region: {
            int r = SelectClipRgn(h, static_cast<HRGN>(object));
            return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
        }
        default:
            return nullptr;
    }
}

// The caller gets no reference of its own. For a screen context the bitmap is NULL.
HGDIOBJ GetCurrentObject(HDC h, UINT type) {
    Dc* dc = GetDc(h);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN:
            return dc->s.pen;
        case OBJ_BRUSH:
            return dc->s.brush;
        case OBJ_FONT:
            return dc->s.font;
        case OBJ_BITMAP:
            return dc->s.bitmap;
        case OBJ_PAL:
            return dc->s.palette;
        default:
            return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    Object* o;
    {
        std::lock_guard<std::recursive_mutex> g(Lock());
        o = GetObj(object);
        if (!o) return FALSE;
        // Deleting a stock object reports success and does nothing, so callers need not tell them
        // from their own.
        if (o->stock) return TRUE;
        if (o->refs > 0) return FALSE;  // still selected into a context
        // From here GetObj no longer knows the handle, though the memory goes only after the lock
        // is released.
        Objects().erase(o);
        if (g_onHandleGone) g_onHandleGone(object);
    }
    // Outside the handle lock: a font takes the glyph lock as it goes, and text
    // drawing takes the two the other way round.
    delete o;
    return TRUE;
}

// Contexts are looked up first, as they live in their own set and have no kind to read.
DWORD GetObjectType(HGDIOBJ object) {
    if (Dc* dc = GetDc(static_cast<HDC>(object))) return dc->screen ? OBJ_DC : OBJ_MEMDC;
    Object* o = GetObj(object);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::Pen:
            return OBJ_PEN;
        case Kind::Brush:
            return OBJ_BRUSH;
        case Kind::Font:
            return OBJ_FONT;
        case Kind::Bitmap:
            return OBJ_BITMAP;
        case Kind::Palette:
            return OBJ_PAL;
        case Kind::Region:
            return OBJ_REGION;
    }
    return 0;
}

template <class T>
static int CopyOut(const T& v, int size, LPVOID out) {
    // Without a buffer the result is the size needed. A buffer that is too small gets nothing and
    // 0, never part of a structure.
    if (!out) return sizeof(T);
    if (size < static_cast<int>(sizeof(T))) return 0;
    std::memcpy(out, &v, sizeof(T));
    return sizeof(T);
}

// Rows in this layout end on 2-byte boundaries, not 4 as in a DIB: one 8-bit pixel takes (8 + 15)
// / 16 × 2 = 2 bytes.
static int DdbStride(const Surface& s) { return ((s.width * s.bpp + 15) / 16) * 2; }

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    Object* o = GetObj(object);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::Pen: {
            auto* p = static_cast<Pen*>(o);
            LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->colour};
            return CopyOut(lp, size, out);
        }
        case Kind::Brush: {
            auto* b = static_cast<Brush*>(o);
            LOGBRUSH lb{b->style, b->colour, 0};
            return CopyOut(lb, size, out);
        }
        case Kind::Font:
            return CopyOut(static_cast<Font*>(o)->log, size, out);
        case Kind::Palette: {
            // A palette reports only its number of entries, as one WORD.
            WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
            return CopyOut(n, size, out);
        }
        case Kind::Bitmap: {
            auto* s = static_cast<Surface*>(o);
            // Other bitmaps show no pointer and give the row size that GetBitmapBits and
            // SetBitmapBits use, which can differ from the stride in memory.
            BITMAP bm{0, s->width, s->height, s->isDib ? s->stride : DdbStride(*s), 1, static_cast<WORD>(s->bpp),
                      s->isDib ? s->bits : nullptr};
            // The buffer size picks the structure: with room for a DIBSECTION the caller gets one,
            // with less just the BITMAP. A NULL buffer gives the size of a BITMAP even for a DIB
            // section.
            if (s->isDib && out && size >= static_cast<int>(sizeof(DIBSECTION))) {
                DIBSECTION ds{};
                ds.dsBm = bm;
                ds.dsBmih = s->header;
                if (s->bpp == 16 || s->bpp == 32) std::memcpy(ds.dsBitfields, s->masks, sizeof(ds.dsBitfields));
                return CopyOut(ds, size, out);
            }
            return CopyOut(bm, size, out);
        }
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------
// State

#define DC_OR(ret)           \
    Dc* dc = GetDc(h);       \
    if (!dc) return ret;

// A setter of one field of the state: the old value, or failure for a bad value.
template <class T>
static T SetState(HDC h, T DcState::*field, T value, bool valid, T failure) {
    Dc* dc = GetDc(h);
    if (!dc || !valid) return failure;
    // After the swap value holds the old setting. Colours and alignment report failure by codes of
    // their own, since 0 is a valid setting for them; the modes can use 0 because their valid
    // values start at 1.
    std::swap(dc->s.*field, value);
    return value;
}
template <class T>
static T GetState(HDC h, T DcState::*field, T failure) {
    Dc* dc = GetDc(h);
    return dc ? dc->s.*field : failure;
}

COLORREF SetTextColor(HDC h, COLORREF c) { return SetState(h, &DcState::text, c, true, CLR_INVALID); }
COLORREF GetTextColor(HDC h) { return GetState(h, &DcState::text, CLR_INVALID); }
COLORREF SetBkColor(HDC h, COLORREF c) { return SetState(h, &DcState::bk, c, true, CLR_INVALID); }
COLORREF GetBkColor(HDC h) { return GetState(h, &DcState::bk, CLR_INVALID); }
int SetBkMode(HDC h, int mode) {
    return SetState(h, &DcState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE, 0);
}
int GetBkMode(HDC h) { return GetState(h, &DcState::bkMode, 0); }
// Only the text mapping (one logical unit is one pixel) is drawn; other modes are kept.
int SetMapMode(HDC h, int mode) { return SetState(h, &DcState::mapMode, mode, mode >= 1 && mode <= 8, 0); }
int GetMapMode(HDC h) { return GetState(h, &DcState::mapMode, 0); }
int SetROP2(HDC h, int mode) { return SetState(h, &DcState::rop2, mode, mode >= R2_BLACK && mode <= R2_WHITE, 0); }
int GetROP2(HDC h) { return GetState(h, &DcState::rop2, 0); }
int SetStretchBltMode(HDC h, int mode) {
    return SetState(h, &DcState::stretch, mode, mode >= BLACKONWHITE && mode <= HALFTONE, 0);
}
int GetStretchBltMode(HDC h) { return GetState(h, &DcState::stretch, 0); }
int SetPolyFillMode(HDC h, int mode) {
    return SetState(h, &DcState::polyFill, mode, mode == ALTERNATE || mode == WINDING, 0);
}
int GetPolyFillMode(HDC h) { return GetState(h, &DcState::polyFill, 0); }
UINT SetTextAlign(HDC h, UINT align) { return SetState(h, &DcState::align, align, true, GDI_ERROR); }
UINT GetTextAlign(HDC h) { return GetState(h, &DcState::align, GDI_ERROR); }
BOOL SetBrushOrgEx(HDC h, int x, int y, LPPOINT previous) {
    // DC_OR declares dc and returns its argument for an unknown handle, so the lines after it use
    // dc unchecked.
    DC_OR(FALSE);
    if (previous) *previous = dc->s.brushOrg;
    dc->s.brushOrg = POINT{x, y};
    return TRUE;
}
BOOL GetBrushOrgEx(HDC h, LPPOINT origin) {
    DC_OR(FALSE);
    if (origin) *origin = dc->s.brushOrg;
    return TRUE;
}
BOOL MoveToEx(HDC h, int x, int y, LPPOINT previous) {
    DC_OR(FALSE);
    if (previous) *previous = dc->s.pos;
    // The position is part of the state, so SaveDC and RestoreDC carry it along.
    dc->s.pos = POINT{x, y};
    return TRUE;
}
BOOL GetCurrentPositionEx(HDC h, LPPOINT position) {
    DC_OR(FALSE);
    if (position) *position = dc->s.pos;
    return TRUE;
}

namespace gdi {
static void AddBounds(Dc* dc, const RECT& r);
}
UINT SetBoundsRect(HDC h, const RECT* rect, UINT flags) {
    DC_OR(0);
    // Worked out before the flags change anything: whether collecting was on, and whether an area
    // was held.
    UINT old = (dc->boundsOn ? DCB_ENABLE : DCB_DISABLE) |
               ((dc->bounds.right > dc->bounds.left && dc->bounds.bottom > dc->bounds.top) ? DCB_SET : DCB_RESET);
    // The reset comes before the accumulation, so both flags together replace the old bounds with
    // rect.
    if (flags & DCB_RESET) dc->bounds = RECT{0, 0, 0, 0};
    if ((flags & DCB_ACCUMULATE) && rect) AddBounds(dc, *rect);
    if (flags & DCB_ENABLE) dc->boundsOn = true;
    if (flags & DCB_DISABLE) dc->boundsOn = false;
    return old;
}

UINT GetBoundsRect(HDC h, LPRECT rect, UINT flags) {
    DC_OR(0);
    bool empty = dc->bounds.right <= dc->bounds.left || dc->bounds.bottom <= dc->bounds.top;
    // Handed out before DCB_RESET clears them; the result, too, tells what was there before the
    // reset.
    if (rect) *rect = empty ? RECT{0, 0, 0, 0} : dc->bounds;
    if (flags & DCB_RESET) dc->bounds = RECT{0, 0, 0, 0};
    return empty ? DCB_RESET : DCB_SET;
}

namespace gdi {
static void AddBounds(Dc* dc, const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    RECT& b = dc->bounds;
    // Empty bounds are replaced, not joined: joining {0, 0, 0, 0} with {10, 10, 20, 20} would give
    // {0, 0, 20, 20} and reach back to the origin.
    if (b.right <= b.left || b.bottom <= b.top) {
        b = r;
        return;
    }
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
}
// ForEachClip calls this with parts already cut to surface and clip. The switch counts only here:
// SetBoundsRect adds its rectangle even while collecting is off.
void NoteBounds(Dc* dc, const RECT& r) {
    if (dc->boundsOn) AddBounds(dc, r);
}
}  // namespace gdi

// ---------------------------------------------------------------------------
// Bitmaps

static HBITMAP NewSurface(Surface* s) { return static_cast<HBITMAP>(Register(s)); }

HBITMAP CreateDIBSection(HDC h, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first, so each failure below leaves the caller with NULL.
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const BITMAPINFOHEADER& hd = info->bmiHeader;
    // Headers longer than the basic 40 bytes are accepted. A negative height is valid and means
    // that the top row comes first.
    if (hd.biSize < 40 || hd.biWidth <= 0 || hd.biHeight == 0) return nullptr;
    if (hd.biCompression != BI_RGB && hd.biCompression != BI_BITFIELDS) return nullptr;
    if (hd.biCompression == BI_BITFIELDS && hd.biBitCount != 16 && hd.biBitCount != 32) return nullptr;
    // The table or the masks follow the header, whose own size says where it ends.
    const BYTE* after = reinterpret_cast<const BYTE*>(info) + hd.biSize;
    std::vector<RGBQUAD> table;
    if (hd.biBitCount <= 8) {
        int max = 1 << hd.biBitCount;
        // A count of 0, or one above what the depth can index, means a full table: at 4 bits a
        // biClrUsed of 300 gives 16. The caller's block must hold that many entries.
        int n = (hd.biClrUsed == 0 || hd.biClrUsed > static_cast<DWORD>(max)) ? max : static_cast<int>(hd.biClrUsed);
        table.resize(static_cast<size_t>(n));
        if (usage == DIB_PAL_COLORS) {
            Dc* dc = GetDc(h);
            const Palette* pal = dc ? dc->s.palette : nullptr;
            // The entries are 16-bit indexes into the context's palette here. Without a context,
            // or for an index past the palette's end, the colour stays black from the resize.
            const WORD* idx = reinterpret_cast<const WORD*>(after);
            for (int i = 0; i < n; ++i) {
                if (pal && idx[i] < pal->entries.size()) {
                    const PALETTEENTRY& e = pal->entries[idx[i]];
                    table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
                }
            }
        } else {
            std::memcpy(table.data(), after, sizeof(RGBQUAD) * static_cast<size_t>(n));
        }
    }
    DWORD masks[3] = {0, 0, 0};
    if (hd.biCompression == BI_BITFIELDS) std::memcpy(masks, after, sizeof(masks));
    auto* s = new Surface;
    bool topDown = hd.biHeight < 0;
    int height = topDown ? -hd.biHeight : hd.biHeight;
    if (!InitSurface(*s, hd.biWidth, height, hd.biBitCount, topDown, hd.biCompression, masks, table.data(),
                     static_cast<int>(table.size()))) {
        delete s;
        return nullptr;
    }
    s->isDib = true;
    // Kept for GetObjectA. Only the basic 40 bytes are copied, so biSize is set to match, and the
    // image size is worked out from the real stride instead of taken from the caller.
    s->header = hd;
    s->header.biSize = 40;
    s->header.biSizeImage = static_cast<DWORD>(s->stride) * static_cast<DWORD>(height);
    if (bits) *bits = s->bits;
    return NewSurface(s);
}

// A surface in the format of model (or the screen's 32 bits).
static Surface* SurfaceLike(const Surface* model, int width, int height) {
    auto* s = new Surface;
    bool ok;
    // BI_BITFIELDS passes the model's masks on, so a 16-bit model gives the same split of
    // channels.
    if (model)
        ok = InitSurface(*s, width, height, model->bpp, true, model->bpp == 16 || model->bpp == 32 ? BI_BITFIELDS : BI_RGB,
                         model->masks, model->table, model->tableSize);
    else
        ok = InitSurface(*s, width, height, 32, true, BI_RGB, nullptr, nullptr, 0);
    if (!ok) {
        delete s;
        return nullptr;
    }
    return s;
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
    // A zero size gives a 1 × 1 monochrome bitmap, while a negative one fails.
    if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    if (width < 0 || height < 0) return nullptr;
    Dc* dc = GetDc(h);
    // A fresh memory context holds the 1-bit stock bitmap, so a bitmap made to match it is
    // monochrome too. Callers who want 32 bits pass a screen context or NULL.
    const Surface* model = dc ? Target(dc) : nullptr;
    Surface* s = SurfaceLike(model, width, height);
    return s ? NewSurface(s) : nullptr;
}

static const RGBQUAD* DefaultTable(int bpp) {
    return bpp == 1 ? kMono : bpp == 4 ? Vga16() : Halftone256();
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Only the product counts: 1 plane of 24 bits and 3 planes of 8 both give 24.
    int bpp = static_cast<int>(planes * bitsPerPixel);
    if (width <= 0 || height <= 0) return nullptr;
    auto* s = new Surface;
    DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    if (!InitSurface(*s, width, height, bpp, true, bpp == 16 ? BI_BITFIELDS : BI_RGB, masks565,
                     bpp <= 8 ? DefaultTable(bpp) : nullptr, bpp <= 8 ? (1 << bpp) : 0)) {
        delete s;
        return nullptr;
    }
    HBITMAP hb = NewSurface(s);
    // The caller's rows run from the top down in the 2-byte layout, and DdbStride × height bytes
    // must be readable.
    if (bits) SetBitmapBits(hb, static_cast<DWORD>(DdbStride(*s) * height), bits);
    return hb;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return nullptr;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

LONG GetBitmapBits(HBITMAP hb, LONG size, LPVOID bits) {
    auto* s = Get<Surface>(hb, Kind::Bitmap);
    if (!s || !bits || size <= 0) return 0;
    int rowBytes = DdbStride(*s);
    // The caller's rows and the surface's can differ in padding, so the shorter length is copied
    // and the memset above it leaves the rest of the caller's row zero.
    int copy = std::min(rowBytes, s->stride);
    LONG done = 0;
    // Only whole rows are copied: with 6-byte rows and room for 20 bytes, at most three rows go
    // out and the result is 18.
    for (int y = 0; y < s->height && done + rowBytes <= size; ++y) {
        BYTE* out = static_cast<BYTE*>(bits) + done;
        std::memset(out, 0, static_cast<size_t>(rowBytes));
        std::memcpy(out, s->Row(y), static_cast<size_t>(copy));
        done += rowBytes;
    }
    return done;
}

LONG SetBitmapBits(HBITMAP hb, DWORD size, const void* bits) {
    auto* s = Get<Surface>(hb, Kind::Bitmap);
    if (!s || !bits) return 0;
    int rowBytes = DdbStride(*s);
    int copy = std::min(rowBytes, s->stride);
    DWORD done = 0;
    // A short buffer fills only the top rows, and those below keep their pixels.
    for (int y = 0; y < s->height && done + static_cast<DWORD>(rowBytes) <= size; ++y) {
        std::memcpy(s->Row(y), static_cast<const BYTE*>(bits) + done, static_cast<size_t>(copy));
        done += static_cast<DWORD>(rowBytes);
    }
    return static_cast<LONG>(done);
}

HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    if (!header || header->biWidth <= 0 || header->biHeight == 0) return nullptr;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // The header gives just the size. The format comes from h, and info describes the incoming
    // bits, which are converted.
    HBITMAP hb = CreateCompatibleBitmap(h, header->biWidth, height);
    if (!hb) return nullptr;
    if ((init & CBM_INIT) && bits && info) {
        auto* s = Get<Surface>(hb, Kind::Bitmap);
        if (!LoadDibBits(*s, info, bits, 0, static_cast<UINT>(height), usage)) {
            // Nothing has selected the bitmap yet, so DeleteObject does free it.
            DeleteObject(hb);
            return nullptr;
        }
    }
    return hb;
}

int SetDIBits(HDC, HBITMAP hb, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    auto* s = Get<Surface>(hb, Kind::Bitmap);
    if (!s || !info) return 0;
    int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    if (!LoadDibBits(*s, info, bits, start, lines, usage)) return 0;
    // Counts only rows that the source picture has: with a height of 100, start 90 and 20 lines
    // give 10, and a start at or past the end gives 0.
    return static_cast<int>(std::min<UINT>(lines, height > static_cast<int>(start) ? height - start : 0));
}

int GetDIBits(HDC, HBITMAP hb, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
    auto* s = Get<Surface>(hb, Kind::Bitmap);
    if (!s || !info || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& hd = info->bmiHeader;
    if (hd.biSize < 40) return 0;
    BYTE* after = reinterpret_cast<BYTE*>(info) + hd.biSize;
    // A bit count of 0 is a question: the header is filled with the bitmap's own format and no
    // pixels are copied.
    if (hd.biBitCount == 0) {
        hd.biWidth = s->width;
        hd.biHeight = s->height;
        hd.biPlanes = 1;
        hd.biBitCount = static_cast<WORD>(s->bpp);
        // These two red masks are those of the layouts that BI_RGB implies. Any other is reported
        // as BI_BITFIELDS, and the caller then needs room for three masks after the header.
        bool fields = (s->bpp == 16 && s->masks[0] != 0x7C00) || (s->bpp == 32 && s->masks[0] != 0xFF0000);
        hd.biCompression = fields ? BI_BITFIELDS : BI_RGB;
        hd.biSizeImage = static_cast<DWORD>(s->stride) * static_cast<DWORD>(s->height);
        hd.biClrUsed = 0;
        if (fields) std::memcpy(after, s->masks, sizeof(s->masks));
        return s->height;
    }
    int bpp = hd.biBitCount;
    bool topDown = hd.biHeight < 0;
    Surface out;
    const RGBQUAD* table = nullptr;
    int tableCount = 0;
    if (bpp <= 8) {
        // At the same depth the caller gets the bitmap's own table; at another depth colours are
        // matched to a default table.
        table = (s->bpp == bpp) ? s->table : DefaultTable(bpp);
        tableCount = 1 << bpp;
    }
    DWORD masks[3] = {0, 0, 0};
    if (hd.biCompression == BI_BITFIELDS) std::memcpy(masks, after, sizeof(masks));
    // One row of the requested format, copied out row by row.
    if (!InitSurface(out, s->width, 1, bpp, true, hd.biCompression, masks, table, tableCount)) return 0;
    // The size is overwritten with the bitmap's own. Only the sign of the height, which sets the
    // row order, is taken from the caller.
    hd.biWidth = s->width;
    hd.biHeight = topDown ? -s->height : s->height;
    hd.biSizeImage = static_cast<DWORD>(out.stride) * static_cast<DWORD>(s->height);
    // Written even when bits is NULL, so the block must have room for all 1 << bpp entries: 256 at
    // 8 bits.
    if (bpp <= 8) std::memcpy(after, out.table, sizeof(RGBQUAD) * static_cast<size_t>(tableCount));
    if (!bits) return s->height;
    UINT end = std::min<UINT>(start + lines, static_cast<UINT>(s->height));
    std::vector<uint32_t> row(static_cast<size_t>(s->width));
    std::vector<uint32_t> lut;
    if (s->Indexed()) {
        lut.resize(256);
        // Converting each index once saves a colour match for every pixel.
        for (int i = 0; i < 256; ++i) lut[i] = out.FromColor(s->ToColor(static_cast<uint32_t>(i)));
    }
    int copied = 0;
    for (UINT k = start; k < end; ++k) {
        int yPic = topDown ? static_cast<int>(k) : s->height - 1 - static_cast<int>(k);
        s->ReadRow(0, yPic, s->width, row.data());
        for (auto& v : row) v = s->Indexed() ? lut[v & 0xFF] : (s->SameFormat(out) ? v : out.FromColor(s->ToColor(v)));
        // The one-row surface is used again for each line; clearing it keeps the padding bytes
        // zero in the caller's buffer.
        std::memset(out.storage.data(), 0, out.storage.size());
        out.WriteRow(0, 0, s->width, row.data());
        // The offset counts from start, so the first line asked for lands at the beginning of
        // bits.
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(out.stride) * (k - start), out.bits,
                    static_cast<size_t>(out.stride));
        ++copied;
    }
    return copied;
}

// The indexed section selected into h whose table holds start, with count cut to
// what the table has from there; NULL when there is none or no colours were given.
static Surface* ColourTableRange(HDC h, UINT start, UINT& count, const RGBQUAD* colours) {
    Surface* s = Target(GetDc(h));
    if (!s || !s->isDib || !s->Indexed() || !colours) return nullptr;
    UINT n = static_cast<UINT>(s->tableSize);
    if (start >= n) return nullptr;
    // This changes the caller's variable, which both functions below then copy by and return. A
    // table of 16 with start 10 and count 20 leaves 6; start < n keeps the subtraction from
    // wrapping.
    count = std::min(count, n - start);
    return s;
}

UINT GetDIBColorTable(HDC h, UINT start, UINT count, RGBQUAD* colours) {
    Surface* s = ColourTableRange(h, start, count, colours);
    if (!s) return 0;
    std::memcpy(colours, s->table + start, sizeof(RGBQUAD) * count);
    return count;
}

UINT SetDIBColorTable(HDC h, UINT start, UINT count, const RGBQUAD* colours) {
    Surface* s = ColourTableRange(h, start, count, colours);
    if (!s) return 0;
    std::memcpy(s->table + start, colours, sizeof(RGBQUAD) * count);
    // The reserved byte stays zero whatever the caller passed.
    for (UINT i = start; i < start + count; ++i) s->table[i].rgbReserved = 0;
    return count;
}

BOOL GdiFlush() { return TRUE; }

// ---------------------------------------------------------------------------
// Palettes

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (!lp || lp->palNumEntries == 0 || lp->palVersion != 0x300) return nullptr;
    auto* p = new Palette;
    // The entries are copied, so the caller may free lp afterwards.
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return static_cast<HPALETTE>(Register(p));
}

HPALETTE CreateHalftonePalette(HDC) { return static_cast<HPALETTE>(Register(NewPalette(Halftone256(), 256))); }

HPALETTE SelectPalette(HDC h, HPALETTE palette, BOOL) {
    Dc* dc = GetDc(h);
    auto* p = Get<Palette>(palette, Kind::Palette);
    if (!dc || !p) return nullptr;
    // Swap expects the lock to be held while it changes the slot and the counts.
    std::lock_guard<std::recursive_mutex> g(Lock());
    return static_cast<HPALETTE>(Swap(dc, dc->s.palette, p));
}

// The surfaces hold true colours or their own tables: nothing to realise.
UINT RealizePalette(HDC h) { return GetDc(h) ? 0 : GDI_ERROR; }

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF c) {
    auto* p = Get<Palette>(palette, Kind::Palette);
    if (!p) return CLR_INVALID;
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    UINT best = 0;
    int bestD = 0x7FFFFFFF;
    for (size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        int d = (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) + (e.peBlue - b) * (e.peBlue - b);
        // The strict comparison keeps the lowest index among equally near colours. The largest
        // distance, 3 × 255 × 255 = 195075, lies below the starting value, so the first entry is
        // always taken.
        if (d < bestD) {
            bestD = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto* p = Get<Palette>(palette, Kind::Palette);
    if (!p) return 0;
    UINT n = static_cast<UINT>(p->entries.size());
    // Without a buffer the result is the number of entries, whatever start and count say.
    if (!entries) return n;
    if (start >= n) return 0;
    count = std::min(count, n - start);
    std::copy(p->entries.begin() + start, p->entries.begin() + start + count, entries);
    return count;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    auto* p = Get<Palette>(palette, Kind::Palette);
    // The stock palette is shared by all new contexts, so its entries cannot be changed.
    if (!p || !entries || p->stock) return 0;
    UINT n = static_cast<UINT>(p->entries.size());
    if (start >= n) return 0;
    count = std::min(count, n - start);
    std::copy(entries, entries + count, p->entries.begin() + start);
    return count;
}
