// The image object: creation, palette, release, accessors, the lock, the
// transparency mask and drawing onto a device context.
#include "image/Dib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/DibDC.h"

namespace {

// RGBQUAD stores blue first, so the low byte of 0xRRGGBB goes into the first field. Q(0x800000)
// gives {0, 0, 0x80, 0}, a dark red.
constexpr RGBQUAD Q(DWORD rrggbb) {
    return RGBQUAD{BYTE(rrggbb), BYTE(rrggbb >> 8), BYTE(rrggbb >> 16), 0};
}

// Thread ids for the lock: small, non-zero, one per thread.
DWORD CurrentThreadId() {
    // Counting from 1 leaves 0 free for m_dwOwnerThread to mean that no thread owns the lock.
    static std::atomic<DWORD> next{1};
    thread_local DWORD id = next++;
    return id;
}

// Rows of a DIB are padded to whole 32-bit units. At 24 bits and width 5 the row needs 120 bits,
// (120 + 31) / 32 = 4 units, so 16 bytes. The factors are widened before the multiplication so
// that it is not done in int.
size_t Stride(int bpp, int width) { return ((size_t(bpp) * size_t(width) + 31) / 32) * 4; }

// A screen context for the calls that want one.
struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() {
        if (dc) ReleaseDC(nullptr, dc);
    }
};

}  // namespace

const RGBQUAD DefaultColorTable16[16] = {
    Q(0x000000), Q(0x800000), Q(0x008000), Q(0x808000), Q(0x000080), Q(0x800080), Q(0x008080), Q(0xC0C0C0),
    Q(0x808080), Q(0xFF0000), Q(0x00FF00), Q(0xFFFF00), Q(0x0000FF), Q(0xFF00FF), Q(0x00FFFF), Q(0xFFFFFF),
};

namespace {

struct Table256 {
    RGBQUAD e[256];
};

// Fills the 256 entries in a fixed order: head, colour cube, light tints, tail. The counts must
// add up: 29 + (216 - 18 skipped) + 6 + 23 = 256. Since kTable256 is evaluated at compile time,
// one colour too many stops the build rather than writing past the array.
constexpr Table256 MakeTable256() {
    Table256 t{};
    const DWORD head[29] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                            0xC0DCC0, 0xA6CAF0, 0x040404, 0x080808, 0x0C0C0C, 0x111111, 0x161616, 0x1C1C1C,
                            0x222222, 0x292929, 0x555555, 0x4D4D4D, 0x424242, 0x393939, 0xFF7C80, 0xFF5050,
                            0xD60093, 0xCCECFF, 0xEFD6C6, 0xE7E7D6, 0xADA990};
    const DWORD tail[23] = {0xA50021, 0x5F5F5F, 0x777777, 0x868686, 0x969696, 0xCBCBCB, 0xB2B2B2, 0xD7D7D7,
                            0xDDDDDD, 0xE3E3E3, 0xEAEAEA, 0xF1F1F1, 0xF8F8F8, 0xFFFBF0, 0xA0A0A4, 0x808080,
                            0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // The light tints close the cube's run.
    const DWORD lights[6] = {0xFF6666, 0x66FF66, 0xFFFF66, 0x6666FF, 0xFF66FF, 0x66FFFF};
    int n = 0;
    for (DWORD c : head) t.e[n++] = Q(c);
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                DWORD c = (DWORD(r * 0x33) << 16) | (DWORD(g * 0x33) << 8) | DWORD(b * 0x33);
                // The eight corners of the cube (black, white and the pure colours) already stand
                // in head or tail, so they are left out here.
                bool skip = (r == 0 || r == 5) && (g == 0 || g == 5) && (b == 0 || b == 5);
                skip = skip || c == 0x0033FF || c == 0x00FF33 || c == 0x3300FF || c == 0x33FF00;
                // The tints are cube colours too (0x66 is 2 * 0x33). They are left out of the run
                // because they are appended after it, and would otherwise appear twice.
                for (DWORD l : lights) skip = skip || c == l;
                if (!skip) t.e[n++] = Q(c);
            }
    for (DWORD c : lights) t.e[n++] = Q(c);
    for (DWORD c : tail) t.e[n++] = Q(c);
    return t;
}

constexpr Table256 kTable256 = MakeTable256();

}  // namespace

const RGBQUAD (&DefaultColorTable256)[256] = kTable256.e;

// Returns a zeroed header with its colour table or masks, to be freed with FreeDibInfo, or null
// for a depth not listed. The size reported is 40 bytes of header plus 4 per table entry, such as
// 40 + 256 * 4 = 1064 for 8 bits. The block itself has 1064 bytes at every depth.
BITMAPINFO* CreateDibInfo(int bpp, int width, int height, int* size) {
    int reported;
    switch (bpp) {
    case 1: reported = 48; break;
    case 4: reported = 104; break;
    case 8: reported = 1064; break;
    case 16: reported = 104; break;
    case 24:
    case 32: reported = 40; break;
    default: return nullptr;
    }
    BYTE* block = new BYTE[1064]();
    auto* info = reinterpret_cast<BITMAPINFO*>(block);
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bpp);
    h.biCompression = BI_RGB;
    // A 32-bit DWORD cannot be shifted by 32, so that depth gets 0 instead.
    h.biClrUsed = bpp == 32 ? 0 : DWORD(1) << bpp;
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(block + 40);
    switch (bpp) {
    case 1:
        table[0] = Q(0x000000);
        table[1] = Q(0xFFFFFF);
        break;
    case 4: std::memcpy(table, DefaultColorTable16, sizeof DefaultColorTable16); break;
    case 8: std::memcpy(table, kTable256.e, sizeof kTable256.e); break;
    case 16: {
        // With BI_BITFIELDS three DWORD masks stand where the colour table would be. These give 5
        // bits of red, 6 of green and 5 of blue.
        h.biCompression = BI_BITFIELDS;
        DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(block + 40, masks, sizeof masks);
        break;
    }
    default: break;
    }
    if (size) *size = reported;
    return info;
}

// The block was allocated as a BYTE array and must be deleted as one. Null is allowed, which
// BuildMaskWith relies on.
void FreeDibInfo(BITMAPINFO* info) { delete[] reinterpret_cast<BYTE*>(info); }

// --- construction and the lock ----------------------------------------------

CDib::CDib() { Init(); }

// A constructor cannot return the result of the creation, so a caller has to ask IsValid
// afterwards.
CDib::CDib(int bpp, int width, int height, COLORREF key) {
    Init();
    CreateBlank(bpp, width, height, key);
}

CDib::CDib(HINSTANCE hInst, UINT id, COLORREF key) {
    Init();
    LoadBitmap(hInst, id, key);
}

CDib::CDib(HANDLE h, COLORREF key) {
    Init();
    Attach(h, key);
}

CDib::~CDib() {
    Release();
    // Destroyed by its owner inside a bracket or a lock: give the lock up first.
    if (m_dwOwnerThread.load() == CurrentThreadId()) {
        // One unlock is enough at any nesting depth, because Lock takes m_csLock only at the
        // outermost level.
        m_nLockCount = 0;
        m_dwOwnerThread = 0;
        m_csLock.unlock();
    }
}

// Only sets the starting values and frees nothing, so it belongs in constructors. On an object
// that holds a bitmap it would lose the handle; Release is the call for that.
void CDib::Init() {
    m_hObject = nullptr;
    m_nColors = m_nWidth = m_nHeight = 0;
    m_dwOwnerThread = 0;
    m_nLockCount = 0;
    m_pInfo = nullptr;
    m_pBits = nullptr;
    m_pDrawDC = nullptr;
    m_crRegionKey = DIB_NO_KEY;
    m_nTableEntries = 0;
}

// A recursive lock built from an owner id and a count. The owner can be compared before m_csLock
// is taken because a thread stores only its own id: if it reads its own id there, it does hold the
// lock. Two Lock calls need two Unlock calls before another thread gets in.
void CDib::Lock() {
    const DWORD me = CurrentThreadId();
    if (m_dwOwnerThread.load() == me) {
        ++m_nLockCount;
        return;
    }
    // Another owner: wait for its last unlock (a blocking wait rather than
    // polling, which would only add latency).
    m_csLock.lock();
    m_dwOwnerThread = me;
    m_nLockCount = 1;
}

void CDib::Unlock() {
    // A call from a thread that does not own the lock is ignored, so the count is changed by the
    // owner alone.
    if (m_dwOwnerThread.load() != CurrentThreadId()) return;
    if (--m_nLockCount == 0) {
        // The owner is cleared while m_csLock is still held. After the unlock the next thread may
        // already have stored its id, and this line would wipe it out.
        m_dwOwnerThread = 0;
        m_csLock.unlock();
    }
}

// --- creation -----------------------------------------------------------------

namespace {

// A count given in the header wins over the one that follows from the depth, and is capped at 1 <<
// 24 so that it fits an int. Without one, 8 bits give 256 and 16 bits give 65536.
int ColourCount(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed) return int(std::min<DWORD>(h.biClrUsed, 1u << 24));
    if (h.biBitCount >= 24) return 1 << 24;  // more than 256 either way
    return 1 << h.biBitCount;
}

}  // namespace

BOOL CDib::Create(const BITMAPINFO* info, const void* bits, COLORREF key) {
    return CreateWithTable(info, -1, bits, key);
}

// Builds the image from a header, with its table or masks directly behind it, and optional pixels.
// A negative tableEntries takes as many colours as the header implies; otherwise it is an upper
// limit for tables shorter than that. Info and bits are copied, so the caller keeps its own.
BOOL CDib::CreateWithTable(const BITMAPINFO* info, int tableEntries, const void* bits, COLORREF key) {
    // m_strState is set once a creation has succeeded, so a non-empty state means there is an old
    // image to free first.
    if (!m_strState.IsEmpty()) Release();
    if (!info) return FALSE;
    const BITMAPINFOHEADER& src = info->bmiHeader;
    if (src.biSize < 40 || src.biSize > 1024) return FALSE;
    m_nColors = ColourCount(src);

    // The header is kept as 40 bytes; masks or table follow it.
    BYTE* block = new BYTE[1068]();
    std::memcpy(block, info, 40);
    auto* copy = reinterpret_cast<BITMAPINFO*>(block);
    copy->bmiHeader.biSize = 40;
    // The source header may be longer than 40 bytes, so the table is looked for after biSize
    // bytes, not after the 40 that are kept.
    const BYTE* after = reinterpret_cast<const BYTE*>(info) + src.biSize;
    int entries = 0;
    if (src.biCompression != BI_RGB) {
        // 64 bytes are copied whatever the masks take up, so the source block must be readable
        // that far beyond its header.
        std::memcpy(block + 40, after, 64);
    } else if (src.biBitCount < 16) {
        entries = std::min(m_nColors, 256);
        if (tableEntries >= 0) entries = std::min(entries, tableEntries);
        std::memcpy(block + 40, after, size_t(entries) * 4);
    }
    // CreatePalette reads this count and m_pInfo, so both are set before it is called.
    m_nTableEntries = entries;
    m_pInfo = copy;

    void* sectionBits = nullptr;
    HBITMAP section;
    {
        ScreenDC screen;
        section = CreateDIBSection(screen.dc, m_pInfo, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
    }
    if (!section) {
        FreeDibInfo(m_pInfo);
        m_pInfo = nullptr;
        return FALSE;
    }
    // A top-down section keeps its row order; the stored header says bottom-up.
    if (m_pInfo->bmiHeader.biHeight < 0) m_pInfo->bmiHeader.biHeight = -m_pInfo->bmiHeader.biHeight;
    // The pixels are taken over in their memory order, without turning rows round. The caller must
    // supply height times stride bytes, padding included.
    if (bits && sectionBits)
        std::memcpy(sectionBits, bits,
                    size_t(m_pInfo->bmiHeader.biHeight) * Stride(m_pInfo->bmiHeader.biBitCount, m_pInfo->bmiHeader.biWidth));

    CGdiObject::Attach(section);
    ::GetObject(section, sizeof m_bm, &m_bm);
    m_nWidth = m_bm.bmWidth;
    m_nHeight = m_bm.bmHeight;
    m_pBits = sectionBits;
    // Release reads this text: ALLOC_INFO makes it free m_pInfo, and the absence of ATTACH_BITMAP
    // makes it delete the bitmap.
    m_strState = "CREATE_BITMAP|ALLOC_INFO";
    // The palette has to exist before the key is applied, since the 8-bit and 4-bit masks look the
    // key up in it.
    CreatePalette();
    SetTransparentColor(key);
    return TRUE;
}

// A depth of 0 means the depth of the screen. Create makes its own copy of the header, so the
// block is freed here whether it succeeds or not.
BOOL CDib::CreateBlank(int bpp, int width, int height, COLORREF key) {
    if (bpp == 0) {
        ScreenDC screen;
        bpp = GetDeviceCaps(screen.dc, BITSPIXEL);
    }
    BITMAPINFO* block = CreateDibInfo(bpp, width, height, nullptr);
    if (!block) return FALSE;
    BOOL ok = Create(block, nullptr, key);
    FreeDibInfo(block);
    return ok;
}

// Up to 256 colours get a logical palette made from the table. Images with more have no table to
// take it from and get the system's halftone palette.
void CDib::CreatePalette() {
    m_palette.DeleteObject();
    if (m_nColors >= 1 && m_nColors <= 256 && m_pInfo) {
        std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(m_nColors));
        auto* pal = reinterpret_cast<LOGPALETTE*>(block.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = WORD(m_nColors);
        // Only the entries the table really holds; any others are black.
        for (int i = 0; i < m_nColors; ++i) {
            // RGBQUAD holds blue, green, red and PALETTEENTRY red, green, blue, so the fields are
            // copied by name.
            RGBQUAD q = i < m_nTableEntries ? m_pInfo->bmiColors[i] : RGBQUAD{0, 0, 0, 0};
            pal->palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
        }
        m_palette.CreatePalette(pal);
    } else if (m_nColors > 256) {
        ScreenDC screen;
        m_palette.Attach(::CreateHalftonePalette(screen.dc));
    }
}

// Frees what the object owns and leaves it ready for another Create; calling it twice does no
// harm. The state text is emptied last because the steps before it still read it.
BOOL CDib::Release() {
    // The persistent context goes first, so that the bitmap is no longer
    // selected anywhere when it is deleted.
    delete m_pDrawDC;
    m_pDrawDC = nullptr;
    if (m_hObject) {
        // An attached bitmap belongs to someone else: it is let go, not deleted.
        if (m_strState.Find("ATTACH_BITMAP") >= 0)
            CGdiObject::Detach();
        else
            DeleteObject();
    }
    m_hObject = nullptr;
    m_hResource = nullptr;
    if (m_pInfo && m_strState.Find("ALLOC_INFO") >= 0) FreeDibInfo(m_pInfo);
    m_pInfo = nullptr;
    m_pBits = nullptr;
    m_nTableEntries = 0;
    m_palette.DeleteObject();
    if (m_mask.m_hObject) m_mask.DeleteObject();
    m_strState.Empty();
    return TRUE;
}

// Hands the bitmap to the caller, who must delete it. Taking the handle out first leaves m_hObject
// null, so Release frees the header, palette and mask but not the bitmap.
HBITMAP CDib::Detach() {
    // The persistent context may still hold the bitmap: end it first.
    delete m_pDrawDC;
    m_pDrawDC = nullptr;
    HBITMAP h = static_cast<HBITMAP>(CGdiObject::Detach());
    Release();
    return h;
}

// --- accessors ----------------------------------------------------------------

BOOL CDib::IsValid() { return m_hObject != nullptr; }
CBitmap* CDib::GetBitmap() { return this; }
// Release does not reset m_nWidth and m_nHeight, so the handle decides whether they still count.
int CDib::GetWidth() { return m_hObject ? m_nWidth : 0; }
int CDib::GetHeight() { return m_hObject ? m_nHeight : 0; }

// Worked out from depth and size, with padding, not read from biSizeImage. A 1-bit image of 100 x
// 50 has rows of 16 bytes and so 800 bytes.
DWORD CDib::GetImageSize() {
    if (!m_pInfo) return 0;
    const BITMAPINFOHEADER& h = m_pInfo->bmiHeader;
    return DWORD(Stride(h.biBitCount, h.biWidth) * size_t(h.biHeight < 0 ? -h.biHeight : h.biHeight));
}

void* CDib::GetBits(int* size) {
    if (!m_pInfo) return nullptr;
    if (size) *size = int(GetImageSize());
    return m_pBits;
}

BITMAPINFO* CDib::GetBitmapInfo() { return m_hObject ? m_pInfo : nullptr; }

// Rows are taken as stored bottom-up: y = 0 is the last row in memory. Below 8 bits the result is
// the byte that contains the pixel, for example byte 2 for x = 5 at 4 bits. The coordinates are
// not checked against the image.
BYTE* CDib::GetPixelAddress(int x, int y) {
    if (!m_pInfo || !m_pBits) return nullptr;
    const BITMAPINFOHEADER& h = m_pInfo->bmiHeader;
    return static_cast<BYTE*>(m_pBits) + size_t(x) * h.biBitCount / 8 +
           Stride(h.biBitCount, h.biWidth) * size_t(m_nHeight - y - 1);
}

void CDib::SelectPalette(CDC* dc) {
    if (!m_palette.m_hObject || !dc) return;
    ::SelectPalette(dc->m_hDC, static_cast<HPALETTE>(m_palette.m_hObject), FALSE);
    ::RealizePalette(dc->m_hDC);
}

// Without a palette, or if its entry cannot be read, the colour comes back unchanged.
COLORREF CDib::GetNearestColor(COLORREF c) {
    if (!m_palette.m_hObject) return c;
    UINT i = m_palette.GetNearestPaletteIndex(c);
    PALETTEENTRY e{};
    if (m_palette.GetPaletteEntries(i, 1, &e) != 1) return c;
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// --- transparency mask -----------------------------------------------------------

void CDib::FillMask(CDib* mask) {
    if (!mask || !mask->m_pBits) return;
    // A set bit means transparent. The mask starts all transparent, padding included, and the
    // builders clear a bit for each opaque pixel.
    std::memset(mask->m_pBits, 0xFF, mask->GetImageSize());
}

// Takes y from the top and turns it into the bottom-up row. The leftmost pixel is the highest bit:
// x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
void CDib::ClearMaskBit(CDib* mask, int x, int y) {
    if (!mask || !mask->m_pBits || !mask->m_pInfo) return;
    int w = mask->m_pInfo->bmiHeader.biWidth;
    int h = mask->m_nHeight;
    size_t stride = Stride(1, w);
    // x is checked against the stride, not the width, because BuildMask4 also passes positions in
    // the padding after the last pixel.
    if (x < 0 || y < 0 || y >= h || size_t(x / 8) >= stride) return;
    BYTE* row = static_cast<BYTE*>(mask->m_pBits) + stride * size_t(h - 1 - y);
    row[x / 8] &= BYTE(~(0x80 >> (x % 8)));
}

// Drops the old mask and builds one for the new key; DIB_NO_KEY just drops it. Building also
// blackens the matching pixels in the image itself, so a later call with another key does not
// bring their colour back.
void CDib::SetTransparentColor(COLORREF key) {
    if (!m_pBits || !m_pInfo) return;
    if (m_mask.m_hObject) m_mask.DeleteObject();
    if (key == DIB_NO_KEY) return;
    switch (m_pInfo->bmiHeader.biBitCount) {
    case 32: BuildMask32(key); break;
    case 24: BuildMask24(key); break;
    case 16: BuildMask16(key); break;
    case 8: BuildMask8(key); break;
    case 4: BuildMask4(key); break;
    default: break;  // 1-bit images stay opaque
    }
}

void CDib::SetMaskColor(COLORREF key) { SetTransparentColor(key); }

CBitmap* CDib::GetMask() { return m_mask.m_hObject ? &m_mask : nullptr; }

// Finds the key's value as it is stored in memory by writing it to a pixel and reading the first
// bytes back. This picks up whatever rounding the format applies. Either the top or the bottom row
// starts the memory, so both are tried, and each probed pixel is put back.
DWORD CDib::ProbeKey(COLORREF key, int bytes) {
    auto first = [&] {
        DWORD v = 0;
        std::memcpy(&v, m_pBits, size_t(bytes));
        return v;
    };
    const COLORREF inverted = ~key & 0xFFFFFF;
    for (int y : {0, m_nHeight - 1}) {
        COLORREF c = GetPixel(0, y);
        SetPixel(0, y, key);
        DWORD s = first();
        SetPixel(0, y, inverted);
        // If the probed pixel is not the first in memory, both writes leave those bytes alone and
        // they compare equal. The inverted key differs in every colour bit, so a real hit shows.
        bool changed = first() != s;
        SetPixel(0, y, c);
        if (changed) return s;
    }
    // Neither probe reached the first pixel of memory: convert directly.
    BYTE r = GetRValue(key), g = GetGValue(key), b = GetBValue(key);
    // Packs the key as 5-6-5: RGB(255, 0, 255) becomes 31 << 11 | 31 = 0xF81F.
    if (bytes == 2) return DWORD(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    // A COLORREF has red in its low byte but the pixels have blue there, so the key is reassembled
    // and not used as it is.
    return DWORD(b) | (DWORD(g) << 8) | (DWORD(r) << 16);
}

BYTE CDib::NearestIndex(COLORREF c) {
    return m_palette.m_hObject ? BYTE(m_palette.GetNearestPaletteIndex(c)) : 0;
}

// Shared frame of the mask builders: makes a 1-bit image of the same size, lets walk go over each
// row, then moves the bitmap into m_mask. Walk blackens key pixels and calls clear(x) for the
// others. If the mask image cannot be made, the pixels stay untouched and there is no mask.
template <class Walk>
void CDib::BuildMaskWith(Walk walk) {
    try {
        CDib mask;
        BITMAPINFO* info = CreateDibInfo(1, m_nWidth, m_nHeight, nullptr);
        // DIB_NO_KEY keeps the mask image from building a mask of its own, which would recurse.
        BOOL made = info && mask.Create(info, nullptr, DIB_NO_KEY);
        FreeDibInfo(info);
        if (!made) return;
        FillMask(&mask);
        mask.Lock();
        const size_t stride = Stride(m_pInfo->bmiHeader.biBitCount, m_pInfo->bmiHeader.biWidth);
        for (int r = 0; r < m_nHeight; ++r) {
            // Here r counts rows in memory order. ClearMaskBit flips y again, so passing m_nHeight
            // - 1 - r lands in row r of the mask's memory.
            BYTE* row = static_cast<BYTE*>(m_pBits) + stride * size_t(r);
            // walk returns, for pixel x of the row, whether it is opaque.
            walk(row, stride, [&](int x) { ClearMaskBit(&mask, x, m_nHeight - 1 - r); });
        }
        mask.Unlock();
        if (m_mask.m_hObject) m_mask.DeleteObject();
        m_mask.Attach(mask.Detach());
    } catch (...) {
        if (m_mask.m_hObject) m_mask.DeleteObject();
    }
}

// Key pixels become 0 because MaskedDraw ORs the image onto the target, where black changes
// nothing. The whole DWORD is compared, so a pixel with the key's colour but a different fourth
// byte stays opaque.
void CDib::BuildMask32(COLORREF key) {
    const DWORD k = ProbeKey(key, 4);
    BuildMaskWith([&](BYTE* row, size_t, auto clear) {
        for (int x = 0; x < m_nWidth; ++x) {
            DWORD v;
            std::memcpy(&v, row + 4 * x, 4);
            if (v == k)
                std::memset(row + 4 * x, 0, 4);
            else
                clear(x);
        }
    });
}

// ProbeKey reads three bytes into a zeroed DWORD, so the pixel is put together the same way, first
// byte lowest, for the comparison.
void CDib::BuildMask24(COLORREF key) {
    const DWORD k = ProbeKey(key, 3);
    BuildMaskWith([&](BYTE* row, size_t, auto clear) {
        for (int x = 0; x < m_nWidth; ++x) {
            BYTE* p = row + 3 * x;
            if ((DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16)) == k)
                p[0] = p[1] = p[2] = 0;
            else
                clear(x);
        }
    });
}

void CDib::BuildMask16(COLORREF key) {
    const WORD k = WORD(ProbeKey(key, 2));
    BuildMaskWith([&](BYTE* row, size_t, auto clear) {
        for (int x = 0; x < m_nWidth; ++x) {
            WORD v;
            std::memcpy(&v, row + 2 * x, 2);
            if (v == k)
                std::memset(row + 2 * x, 0, 2);
            else
                clear(x);
        }
    });
}

// Compares palette indices, not colours. A key that is missing from the palette selects its
// nearest entry, and a second entry of the same colour is not matched. Transparent pixels get the
// index nearest to black, which need not be 0.
void CDib::BuildMask8(COLORREF key) {
    const BYTE k = NearestIndex(key);
    const BYTE black = NearestIndex(0);
    BuildMaskWith([&](BYTE* row, size_t, auto clear) {
        for (int x = 0; x < m_nWidth; ++x) {
            if (row[x] == k)
                row[x] = black;
            else
                clear(x);
        }
    });
}

void CDib::BuildMask4(COLORREF key) {
    const BYTE k = NearestIndex(key) & 0x0F;
    const BYTE black = NearestIndex(0) & 0x0F;
    // Every byte of the row: the nibbles after the last pixel are tested too.
    BuildMaskWith([&](BYTE* row, size_t stride, auto clear) {
        for (size_t i = 0; i < stride; ++i) {
            // The high nibble is the left pixel, so byte i holds pixels 2i and 2i + 1. Both are
            // read before the byte is changed, so blackening one cannot affect the test of the
            // other.
            BYTE hi = row[i] >> 4, lo = row[i] & 0x0F;
            if (hi == k)
                row[i] = BYTE((black << 4) | (row[i] & 0x0F));
            else
                clear(int(2 * i));
            if (lo == k)
                row[i] = BYTE((row[i] & 0xF0) | black);
            else
                clear(int(2 * i + 1));
        }
    });
}

// --- drawing onto a device context ----------------------------------------------

void CDib::StretchBltTiled(CDC* dst, int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, int cxSrc, int cySrc,
                           DWORD rop) {
    // Copies a source larger than the screen in pieces no larger than the screen, each scaled to
    // its share of the target.
    const int W = GetSystemMetrics(SM_CXSCREEN);
    const int H = GetSystemMetrics(SM_CYSCREEN);
    dst->SetStretchBltMode(HALFTONE);
    // Windows asks for the brush origin to be set after choosing HALFTONE, or the brushes may be
    // misaligned.
    dst->SetBrushOrg(0, 0);
    if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0) return;
    // Negative sizes mean mirroring, which the piecewise arithmetic below does not handle, so they
    // go through in a single call.
    if ((cxSrc <= W && cySrc <= H) || W <= 0 || H <= 0 || cx < 0 || cy < 0 || cxSrc < 0 || cySrc < 0) {
        dst->StretchBlt(x, y, cx, cy, src, xSrc, ySrc, cxSrc, cySrc, rop);
        return;
    }
    // Rounded up. With a 1920 wide screen and a source of 4000 this gives 3 pieces; sw is 4000 / 3
    // + 1 = 1334, and the pieces are 1334, 1334 and 1332 wide. The added 1 makes sure that nx
    // pieces cover the whole width.
    const int nx = (cxSrc + W - 1) / W;
    const int ny = (cySrc + H - 1) / H;
    const int sw = cxSrc / nx + 1, sh = cySrc / ny + 1;
    const int dw = cx / nx + 1, dh = cy / ny + 1;
    // Pieces follow each other; the last of a row or column takes what is
    // left, and a piece with nothing left (more pieces than pixels) is skipped.
    for (int j = 0; j < ny; ++j) {
        int sy = j * sh, dy = j * dh;
        int sph = std::min(sh, cySrc - sy), dph = std::min(dh, cy - dy);
        if (sph <= 0 || dph <= 0) continue;
        for (int i = 0; i < nx; ++i) {
            int sx = i * sw, dx = i * dw;
            int spw = std::min(sw, cxSrc - sx), dpw = std::min(dw, cx - dx);
            if (spw <= 0 || dpw <= 0) continue;
            dst->StretchBlt(x + dx, y + dy, dpw, dph, src, xSrc + sx, ySrc + sy, spw, sph, rop);
        }
    }
}

namespace {

// The tiles of a cx x cy rectangle filled with copies of a w x h image, the
// first row and column starting at source offset (xSrc, ySrc).
template <class Tile>
void ForEachTile(int cx, int cy, int w, int h, int xSrc, int ySrc, Tile tile) {
    // An empty image would mean a division by zero below.
    if (w <= 0 || h <= 0) return;
    // Offsets of the image size or more, or negative ones, come back inside.
    xSrc = ((xSrc % w) + w) % w;
    // The remainder of a negative number is negative in C++, hence the second step: -3 with a
    // height of 10 gives -3 + 10 = 7.
    ySrc = ((ySrc % h) + h) % h;
    // Only the first row and column start inside the image. With w = 10, cx = 25 and xSrc = 7 the
    // tiles are 3, 10, 10 and 2 wide. Each tile is at least one pixel, so the loops end.
    for (int yo = 0, row = 0; yo < cy; ++row) {
        int sy = row == 0 ? ySrc : 0;
        int th = std::min(h - sy, cy - yo);
        for (int xo = 0, col = 0; xo < cx; ++col) {
            int sx = col == 0 ? xSrc : 0;
            int tw = std::min(w - sx, cx - xo);
            tile(xo, yo, tw, th, sx, sy);
            xo += tw;
        }
        yo += th;
    }
}

}  // namespace

// The mask with SRCAND, then the image (selected into mem) with SRCPAINT: in one
// pass where the formats have one.
void CDib::MaskedDraw(CDC* dst, CDC* mem, int x, int y, int cx, int cy, int xSrc, int ySrc) {
    // The image must already be selected into mem. If this call reports success the drawing is
    // done; otherwise the two passes below do it and leave the image selected again for the next
    // tile.
    if (gdi::MaskedBlt(dst->m_hDC, x, y, cx, cy, mem->m_hDC, static_cast<HBITMAP>(m_mask.m_hObject), xSrc, ySrc))
        return;
    ::SelectObject(mem->m_hDC, m_mask.m_hObject);
    // Set mask bits keep the target and cleared ones turn it black, so that the OR that follows
    // puts the opaque pixels onto black.
    dst->BitBlt(x, y, cx, cy, mem, xSrc, ySrc, SRCAND);
    ::SelectObject(mem->m_hDC, m_hObject);
    dst->BitBlt(x, y, cx, cy, mem, xSrc, ySrc, SRCPAINT);
}

// Common drawing routine behind all the draw calls. Stretching takes precedence over tiling if
// both flags are set. With a mask the given rop is not used, since the AND and OR passes need
// their own.
void CDib::DrawEx(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop,
                  UINT flags) {
    if (!dst || !m_hObject) return;
    CDC mem;
    try {
        int saved = dst->SaveDC();
        if (!mem.CreateCompatibleDC(dst)) {
            dst->RestoreDC(saved);
            return;
        }
        // Selections go in by handle: RestoreDC puts the context's own back.
        int memSaved = mem.SaveDC();
        if (m_palette.m_hObject) {
            // RestoreDC below takes it out again.
            ::SelectPalette(dst->m_hDC, static_cast<HPALETTE>(m_palette.m_hObject), FALSE);
            ::RealizePalette(dst->m_hDC);
        }
        // A size of 0 stands for the full image, for the target as well as the source.
        if (cx == 0) cx = m_nWidth;
        if (cy == 0) cy = m_nHeight;
        if (cxSrc == 0) cxSrc = m_nWidth;
        if (cySrc == 0) cySrc = m_nHeight;
        const bool masked = m_mask.m_hObject != nullptr;
        if (flags & DIB_DRAW_STRETCH) {
            dst->SetStretchBltMode(HALFTONE);
            if (masked) {
                ::SelectObject(mem.m_hDC, m_mask.m_hObject);
                StretchBltTiled(dst, x, y, cx, cy, &mem, xSrc, ySrc, cxSrc, cySrc, SRCAND);
                ::SelectObject(mem.m_hDC, m_hObject);
                StretchBltTiled(dst, x, y, cx, cy, &mem, xSrc, ySrc, cxSrc, cySrc, SRCPAINT);
            } else {
                ::SelectObject(mem.m_hDC, m_hObject);
                StretchBltTiled(dst, x, y, cx, cy, &mem, xSrc, ySrc, cxSrc, cySrc, rop);
            }
        } else if (flags & DIB_DRAW_TILE) {
            ::SelectObject(mem.m_hDC, m_hObject);
            ForEachTile(cx, cy, m_nWidth, m_nHeight, xSrc, ySrc, [&](int xo, int yo, int tw, int th, int sx, int sy) {
                if (masked)
                    MaskedDraw(dst, &mem, x + xo, y + yo, tw, th, sx, sy);
                else
                    dst->BitBlt(x + xo, y + yo, tw, th, &mem, sx, sy, rop);
            });
        } else if (masked) {
            ::SelectObject(mem.m_hDC, m_hObject);
            MaskedDraw(dst, &mem, x, y, cx, cy, xSrc, ySrc);
        } else {
            ::SelectObject(mem.m_hDC, m_hObject);
            dst->BitBlt(x, y, cx, cy, &mem, xSrc, ySrc, rop);
        }
        // Takes the image and mask out of mem before it is deleted. PutBackIntoDrawDC needs this,
        // because a bitmap can be selected into only one context at a time.
        mem.RestoreDC(memSaved);
        dst->RestoreDC(saved);
    } catch (...) {
    }
    mem.DeleteDC();
}

// Draws under the lock with the bitmap borrowed from the persistent context, where it would
// otherwise block its selection into DrawEx's own context. Exceptions are swallowed so that Unlock
// is reached.
void CDib::LockedDraw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop,
                      UINT flags) {
    Lock();
    try {
        HGDIOBJ held = TakeOutOfDrawDC();
        DrawEx(dst, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, rop, flags);
        PutBackIntoDrawDC(held);
    } catch (...) {
    }
    Unlock();
}

// Puts the context's old bitmap back in and returns the one that was selected. Null means nothing
// was taken out, and PutBackIntoDrawDC then does nothing.
HGDIOBJ CDib::TakeOutOfDrawDC() {
    if (!m_pDrawDC || !m_pDrawDC->m_hDC || !m_pDrawDC->m_pOldBitmap) return nullptr;
    return ::SelectObject(m_pDrawDC->m_hDC, m_pDrawDC->m_pOldBitmap->m_hObject);
}

void CDib::PutBackIntoDrawDC(HGDIOBJ held) {
    if (held && m_pDrawDC && m_pDrawDC->m_hDC) ::SelectObject(m_pDrawDC->m_hDC, held);
}

// The source size is passed as 0 because plain and tiled drawing do not scale and make no use of
// it.
void CDib::Draw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop) {
    LockedDraw(dst, x, y, cx, cy, xSrc, ySrc, 0, 0, rop, 0);
}

void CDib::StretchDraw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop) {
    LockedDraw(dst, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, rop, DIB_DRAW_STRETCH);
}

void CDib::TileDraw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop) {
    LockedDraw(dst, x, y, cx, cy, xSrc, ySrc, 0, 0, rop, DIB_DRAW_TILE);
}

// FALSE means only that there is no target or no bitmap. DrawEx returns nothing, so a drawing that
// fails there still gives TRUE.
BOOL CDib::DrawVfw(BOOL stretch, CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                   DWORD rop) {
    if (!dst || !m_hObject) return FALSE;
    if (cx == 0) cx = m_nWidth;
    if (cy == 0) cy = m_nHeight;
    if (!stretch) {
        // Equal source and target sizes make the stretching path draw at 1:1. The zeros passed by
        // the shorter overload are replaced here.
        cxSrc = cx;
        cySrc = cy;
    }
    DrawEx(dst, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, rop, DIB_DRAW_STRETCH);
    return TRUE;
}

BOOL CDib::DrawVfw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop) {
    return DrawVfw(FALSE, dst, x, y, cx, cy, xSrc, ySrc, 0, 0, rop);
}

BOOL CDib::StretchDrawVfw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                          DWORD rop) {
    return DrawVfw(TRUE, dst, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, rop);
}
