// Objects behind the handles of the raster layer, shared by its sources.
#pragma once

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Palette, Region };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    int refs = 0;  // selections by device-context states (current and saved)
    bool deleted = false;
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    std::vector<RECT> rects;  // disjoint, sorted by top then left
};

struct FontFace;  // Text.cpp

struct Font : Object {
    Font() : Object(Kind::Font) {}
    ~Font() override;
    LOGFONTA log{};
    std::shared_ptr<FontFace> face;  // realised on first use, under the glyph lock
};

// Pixel memory, zero when made. Large blocks are pages mapped for them alone:
// they cost nothing until drawn on (a new bitmap is not filled twice, and a part
// never drawn on is never resident) and go back to the system when freed.
class PixelStore {
public:
    PixelStore() = default;
    ~PixelStore() { Clear(); }
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;

    // Replaces the memory with bytes zero bytes, mapped or from the heap;
    // FALSE when there is none.
    bool Assign(size_t bytes, bool mapped);
    // Whether a block of bytes is mapped in this build.
    static bool MapsBlockOf(size_t bytes);
    void Clear();
    BYTE* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool Mapped() const { return m_mapped; }

private:
    BYTE* m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
};

// A bitmap: pixel memory in DIB order with its format.
struct Surface : Object {
    Surface() : Object(Kind::Bitmap) {}
    int width = 0;
    int height = 0;
    int bpp = 0;
    int stride = 0;
    bool topDown = false;
    bool isDib = false;  // a DIB section (GetObject reports its pixel memory)
    BYTE* bits = nullptr;
    PixelStore storage;
    RGBQUAD table[256]{};
    int tableSize = 0;
    DWORD masks[3]{};  // red, green, blue for 16 and 32 bits
    int shift[3]{};
    int width3[3]{};   // bits per channel
    BITMAPINFOHEADER header{};  // as created (DIB sections)
    void* owner = nullptr;      // the device context it is selected into

    BYTE* Row(int y) const { return bits + static_cast<size_t>(stride) * (topDown ? y : height - 1 - y); }
    bool Indexed() const { return bpp <= 8; }
    uint32_t Get(int x, int y) const;
    void Put(int x, int y, uint32_t v);
    void ReadRow(int x, int y, int n, uint32_t* out) const;
    void WriteRow(int x, int y, int n, const uint32_t* in);
    COLORREF ToColor(uint32_t v) const;
    uint32_t FromColor(COLORREF c) const;  // nearest entry for indexed surfaces
    int Nearest(COLORREF c) const;
    bool SameFormat(const Surface& o) const;
};

// Sets up format fields; FALSE for an unsupported header. table may be NULL.
bool InitSurface(Surface& s, int width, int height, int bpp, bool topDown, DWORD compression, const DWORD* masks,
                 const RGBQUAD* table, int tableCount);
int StrideOf(int width, int bpp);
// Converts DIB rows (any supported format, RLE8 and RLE4 too) into s.
bool LoadDibBits(Surface& s, const BITMAPINFO* info, const void* bits, UINT start, UINT lines, UINT usage);

struct DcState {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Surface* bitmap = nullptr;
    Palette* palette = nullptr;
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    int mapMode = MM_TEXT;
    int rop2 = R2_COPYPEN;
    int stretch = BLACKONWHITE;
    int polyFill = ALTERNATE;
    UINT align = 0;
    POINT pos{0, 0};
    POINT brushOrg{0, 0};
    bool clipped = false;
    std::vector<RECT> clip;
};

struct Dc {
    DcState s;
    std::vector<DcState> saved;
    bool screen = false;
    bool boundsOn = false;
    RECT bounds{0, 0, 0, 0};
};

// Handle registry.
std::recursive_mutex& Lock();
Dc* GetDc(HDC dc);
Object* GetObj(HGDIOBJ h);
template <class T>
T* Get(HGDIOBJ h, Kind k) {
    Object* o = GetObj(h);
    return o && o->kind == k ? static_cast<T*>(o) : nullptr;
}
HGDIOBJ Register(Object* o);
void Retain(Object* o);
void ReleaseRef(Object* o);

// Drawing helpers (Raster.cpp).
Surface* Target(Dc* dc);
// Calls f(rect) for each part of r inside the surface and the clip region, and
// notes the drawn area for the bounds.
template <class F>
void ForEachClip(Dc* dc, RECT r, F f);
void NoteBounds(Dc* dc, const RECT& r);
bool PixelVisible(Dc* dc, int x, int y);
void FillSpan(Dc* dc, int y, int x0, int x1, uint32_t value, int rop2);
void FillRectValue(Dc* dc, const RECT& r, uint32_t value, int rop2);
uint32_t Rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d);
uint32_t Rop2(int code, uint32_t p, uint32_t d);

// Text (Text.cpp).
Font* DefaultFont();

template <class F>
void ForEachClip(Dc* dc, RECT r, F f) {
    Surface* s = Target(dc);
    if (!s) return;
    RECT b{r.left > 0 ? r.left : 0, r.top > 0 ? r.top : 0, r.right < s->width ? r.right : s->width,
           r.bottom < s->height ? r.bottom : s->height};
    if (b.right <= b.left || b.bottom <= b.top) return;
    if (!dc->s.clipped) {
        f(b);
        NoteBounds(dc, b);
        return;
    }
    for (const RECT& c : dc->s.clip) {
        RECT p{b.left > c.left ? b.left : c.left, b.top > c.top ? b.top : c.top,
               b.right < c.right ? b.right : c.right, b.bottom < c.bottom ? b.bottom : c.bottom};
        if (p.right <= p.left || p.bottom <= p.top) continue;
        f(p);
        NoteBounds(dc, p);
    }
}

}  // namespace gdi
