// Bitmap resources, BMP files, bitmap handles and packed DIBs.
#include "image/DibFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/DibDC.h"
#include "platform/resources/DibReader.h"
#include "platform/resources/GlobalMemory.h"
#include "platform/resources/ResourceBitmap.h"
#include "util/FileUtil.h"

namespace {

// 24 and 32 bits both count as 1 << 24 colours; below that it is two to the depth, so 8 bits give
// 256.
int ColoursOfDepth(int bits) { return bits >= 24 ? 1 << 24 : 1 << bits; }

bool IsBitmapHandle(HANDLE h) {
    // A global block is never a bitmap; only then ask the raster layer.
    if (!h || GlobalSize(h) != 0) return false;
    BITMAP bm{};
    return ::GetObject(h, sizeof bm, &bm) != 0;
}

}  // namespace

// --- CDib loaders ------------------------------------------------------------------

void CDib::TakeSection(HBITMAP section) {
    // Last step shared by LoadBitmap and LoadFile. Size, depth and pixel address are read back
    // from the section rather than from the source header, so they describe the bitmap that was
    // really made.
    CGdiObject::Attach(section);
    ::GetObject(section, sizeof m_bm, &m_bm);
    m_nWidth = m_bm.bmWidth;
    m_nHeight = m_bm.bmHeight;
    m_nColors = ColoursOfDepth(m_bm.bmBitsPixel);
    m_pBits = m_bm.bmBits;
}

BOOL CDib::LoadBitmap(HINSTANCE hInst, UINT id, COLORREF key) {
    // An integer resource name has room for 16 bits only, hence the mask.
    return LoadBitmap(hInst, MAKEINTRESOURCE(id & 0xFFFF), key);
}

BOOL CDib::LoadBitmap(HINSTANCE hInst, LPCTSTR name, COLORREF key) {
    // An empty m_strState means that nothing is held. The old image goes before the new one is
    // tried, so a failed load leaves the object empty.
    if (!m_strState.IsEmpty()) Release();
    HINSTANCE module = hInst ? hInst : AfxGetResourceHandle();
    // Without LR_CREATEDIBSECTION the result would be a device-dependent bitmap, with no bmBits
    // for TakeSection to pick up.
    HBITMAP h = static_cast<HBITMAP>(::LoadImage(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!h) return FALSE;
    TakeSection(h);

    // LoadImage returns no header or colour table, so the resource is opened a second time for
    // them. m_pInfo then points into resource memory, not at a heap block; that is why the state
    // below lacks the ALLOC_INFO tag which LoadFile and Attach set.
    HRSRC r = FindResource(module, name, RT_BITMAP);
    m_hResource = LoadResource(module, r);
    m_pInfo = static_cast<BITMAPINFO*>(LockResource(m_hResource));
    DibLayout layout;
    m_nTableEntries = ParsePackedDib(static_cast<const BYTE*>(LockResource(m_hResource)), SizeofResource(module, r),
                                     &layout)
                          ? layout.tableEntries
                          : 0;
    m_strState = "RESOURCE_BITMAP";
    CreatePalette();
    SetTransparentColor(key);
    return TRUE;
}

BOOL CDib::LoadFile(const CString& path, COLORREF key) {
    if (!m_strState.IsEmpty()) Release();
    if (!FileExists(path)) return FALSE;
    DWORD size = 0;
    BYTE* file = ReadWholeFile(path, &size);
    if (!file) return FALSE;
    DibLayout layout;
    if (!ParseBmpFile(file, size, &layout)) {
        delete[] file;
        return FALSE;
    }
    // The file buffer is freed below, so the header and table need a copy of their own: 40 bytes
    // plus 256 entries of 4 make 1064. With a short table the copy also picks up pixel bytes,
    // which m_nTableEntries marks as not belonging to the table.
    BYTE* block = new BYTE[1064]();
    std::memcpy(block, file + 14, std::min<size_t>(1064, size - 14));
    // Skipping the 14-byte file header leaves a packed DIB, and bitsOffset counts from its start.
    HBITMAP h = CreateDibSectionFromPackedDib(file + 14, size - 14, layout.bitsOffset);
    delete[] file;
    if (!h) {
        delete[] block;
        return FALSE;
    }
    m_pInfo = reinterpret_cast<BITMAPINFO*>(block);
    // The block has room for 256 entries, so a longer table is cut to that.
    m_nTableEntries = std::min(layout.tableEntries, (1064 - 40) / 4);
    TakeSection(h);
    m_strState = path + "|ALLOC_INFO|LOAD_FILE";
    CreatePalette();
    SetTransparentColor(key);
    return TRUE;
}

BOOL CDib::LoadFile(LPCTSTR path, COLORREF key) { return LoadFile(CString(path ? path : ""), key); }

BOOL CDib::Attach(HANDLE h, COLORREF key) {
    if (!m_strState.IsEmpty()) Release();
    if (!h) return FALSE;
    // A bitmap handle is used as it is, while a global block is first converted into a new bitmap
    // that goes through this same branch by recursion. The caller's block is only read.
    if (IsBitmapHandle(h)) {
        ::GetObject(h, sizeof m_bm, &m_bm);
        int size = 0;
        // A bitmap handle brings no BITMAPINFO along, so one is built to match its depth and size.
        m_pInfo = CreateDibInfo(m_bm.bmBitsPixel, m_bm.bmWidth, m_bm.bmHeight, &size);
        if (!m_pInfo) return FALSE;
        m_nTableEntries = m_bm.bmBitsPixel <= 8 ? 1 << m_bm.bmBitsPixel : 0;
        CGdiObject::Attach(h);
        m_nWidth = m_bm.bmWidth;
        m_nHeight = m_bm.bmHeight;
        m_nColors = ColoursOfDepth(m_bm.bmBitsPixel);
        m_pBits = m_bm.bmBits;
        m_strState = "ATTACH_BITMAP|ALLOC_INFO";
        CreatePalette();
        SetTransparentColor(key);
        return TRUE;
    }
    if (GlobalSize(h) != 0) {
        HBITMAP made = BitmapFromDib(h);
        if (!made) return FALSE;
        if (Attach(made, key)) {
            // The inner call marked the bitmap as attached, that is, lent by a caller. This one
            // was made here, so the state is rewritten to say so.
            m_strState = "CREATE_BITMAP|ALLOC_INFO";
            return TRUE;
        }
        ::DeleteObject(made);
        return FALSE;
    }
    return FALSE;
}

BOOL CDib::CreateFromPackedDib(const BITMAPINFO* dib, COLORREF key) {
    if (!dib) return FALSE;
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    // Pixels follow the header and the table. An uncompressed 8-bit DIB with biClrUsed 16 has them
    // at 40 + 64 = 104; with biClrUsed 0 the table is full and they start at 40 + 1024 = 1064.
    size_t offset;
    if (h.biCompression != BI_RGB)
        offset = h.biSize + 64;
    else if (h.biBitCount >= 16)
        offset = h.biSize;
    else
        offset = h.biSize + 4 * size_t(h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount);
    return Create(dib, reinterpret_cast<const BYTE*>(dib) + offset, key);
}

BYTE* CDib::CreateBmpImage(int* size) { return ::CreateBmpImage(m_hObject, size); }

BOOL CDib::SaveFile(LPCTSTR path) { return SaveBmpFile(path, m_hObject); }

HRGN CDib::CreateRegion(COLORREF key) {
    if (key == DIB_NO_KEY) key = m_crRegionKey;
    Lock();
    HRGN region = nullptr;
    try {
        // GDI lets a bitmap be selected into one context at a time, and RegionFromBitmap selects
        // it into its own, so it has to leave the drawing context first.
        HGDIOBJ held = TakeOutOfDrawDC();
        region = RegionFromBitmap(static_cast<HBITMAP>(m_hObject), key);
        PutBackIntoDrawDC(held);
    } catch (...) {
    }
    // Reached after an exception too, because the handler swallows it; otherwise the lock would
    // stay held.
    Unlock();
    return region;
}

// --- free functions ------------------------------------------------------------------

HGLOBAL DibFromHandle(HANDLE h, void** bits) {
    if (!h) return nullptr;
    if (IsBitmapHandle(h)) {
        BITMAP bm{};
        ::GetObject(h, sizeof bm, &bm);
        BITMAPINFOHEADER header{};
        header.biSize = 40;
        header.biWidth = bm.bmWidth;
        header.biHeight = bm.bmHeight;
        header.biPlanes = 1;
        header.biBitCount = WORD(bm.bmPlanes * bm.bmBitsPixel);
        header.biCompression = BI_RGB;
        // Table entries by depth: 8 bits give 256, so 1024 bytes lie between header and pixels.
        // Deeper bitmaps get no table.
        const size_t c = header.biBitCount <= 8 ? size_t(1) << header.biBitCount : 0;

        HDC screen = GetDC(nullptr);
        HPALETTE oldPal = SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        RealizePalette(screen);
        HGLOBAL block = GlobalAlloc(GMEM_FIXED, 40 + 4 * c);
        bool ok = block != nullptr;
        if (ok) {
            std::memcpy(block, &header, 40);
            // First of two passes: with no buffer, GetDIBits just completes the header, including
            // biSizeImage. The second pass fetches the pixels once the block has grown to hold
            // them.
            ok = GetDIBits(screen, static_cast<HBITMAP>(h), 0, UINT(bm.bmHeight), nullptr,
                           static_cast<BITMAPINFO*>(block), DIB_RGB_COLORS) != 0;
        }
        if (ok) {
            auto* info = static_cast<BITMAPINFO*>(block);
            DWORD image = info->bmiHeader.biSizeImage;
            // The driver may leave the size at 0. Rows are padded to 32 bits: 5 pixels of 24 bits
            // are 120 bits, rounded up to 128, or 16 bytes a row.
            if (image == 0)
                image = DWORD(((size_t(info->bmiHeader.biBitCount) * size_t(bm.bmWidth) + 31) & ~size_t(31)) / 8 *
                              size_t(bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight));
            // The block may move, so info is taken again from the new address. If growing fails,
            // the old block is still valid and is freed below.
            HGLOBAL grown = GlobalReAlloc(block, 40 + 4 * c + image, GMEM_MOVEABLE);
            if (!grown) {
                ok = false;
            } else {
                block = grown;
                info = static_cast<BITMAPINFO*>(block);
                void* pixels = static_cast<BYTE*>(block) + info->bmiHeader.biSize + 4 * c;
                if (bits) *bits = pixels;
                ok = GetDIBits(screen, static_cast<HBITMAP>(h), 0, UINT(bm.bmHeight), pixels, info, DIB_RGB_COLORS) !=
                     0;
            }
        }
        if (!ok && block) {
            GlobalFree(block);
            block = nullptr;
        }
        // Success and failure both pass here, so the shared screen context gets its palette back
        // before it is released.
        SelectPalette(screen, oldPal, FALSE);
        ReleaseDC(nullptr, screen);
        return block;
    }
    if (size_t n = GlobalSize(h)) {
        HGLOBAL copy = GlobalAlloc(GMEM_FIXED, n);
        if (copy) std::memcpy(copy, h, n);
        return copy;
    }
    return nullptr;
}

HBITMAP BitmapFromDib(HGLOBAL dib) {
    if (!dib) return nullptr;
    const size_t size = GlobalSize(dib);
    if (size == 0) {
        HGLOBAL copy = DibFromHandle(dib, nullptr);
        // A size of 0 meant that the argument was no global block, so it was tried as a bitmap
        // handle. Checking the copy's size keeps the recursion from going round again.
        if (!copy || GlobalSize(copy) == 0) return nullptr;
        HBITMAP bitmap = BitmapFromDib(copy);
        GlobalFree(copy);
        return bitmap;
    }
    const auto* info = static_cast<const BITMAPINFO*>(dib);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (size < 40) return nullptr;
    const size_t n = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? size_t(1) << h.biBitCount : 0);
    // An 8-bit DIB with 16 colours used gives 40 + 64 = 104. A 16-bit one with BI_BITFIELDS and no
    // table gives 40 + 12 = 52, for its three colour masks.
    size_t offset = h.biBitCount <= 8 ? 40 + 4 * n : 40 + 4 * (h.biClrUsed + (h.biCompression == BI_BITFIELDS ? 3 : 0));
    // The block is checked before its pixels are read.
    DibLayout layout;
    if (!ParsePackedDib(static_cast<const BYTE*>(dib), size, &layout, offset)) return nullptr;

    HDC screen = GetDC(nullptr);
    HPALETTE made = nullptr, old = nullptr;
    // Only a palette screen needs this: the DIB's colours have to be realized there before
    // CreateDIBitmap matches pixels to them.
    if (n <= 256 && n > 0 && (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE)) {
        std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * n);
        auto* pal = reinterpret_cast<LOGPALETTE*>(block.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = WORD(n);
        for (size_t i = 0; i < n; ++i) {
            // Entries past the table that the block really holds become black; reading on would
            // take pixel bytes for colours.
            RGBQUAD q = int(i) < layout.tableEntries ? info->bmiColors[i] : RGBQUAD{0, 0, 0, 0};
            pal->palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
        }
        made = CreatePalette(pal);
        if (made) {
            old = SelectPalette(screen, made, FALSE);
            RealizePalette(screen);
        }
    }
    HBITMAP bitmap =
        CreateDIBitmap(screen, &h, CBM_INIT, static_cast<const BYTE*>(dib) + offset, info, DIB_RGB_COLORS);
    if (made) {
        // A palette must not be deleted while a context has it selected, so the old one goes back
        // first.
        SelectPalette(screen, old, FALSE);
        DeleteObject(made);
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void* ConcatBuffers(const void* a, DWORD na, const void* b, DWORD nb, int* total) {
    if (total) *total = int(na + nb);
    BYTE* out = new (std::nothrow) BYTE[size_t(na) + nb];
    if (!out) return nullptr;
    // An empty part may come with a null pointer, which memcpy must not be given.
    if (na) std::memcpy(out, a, na);
    if (nb) std::memcpy(out + na, b, nb);
    return out;
}

namespace {

// The 14-byte file header of a packed DIB of size bytes.
BITMAPFILEHEADER FileHeaderFor(const BYTE* dib, size_t size) {
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    BITMAPFILEHEADER f{};
    f.bfType = 0x4D42;  // "BM"
    f.bfSize = DWORD(14 + size);
    // Where the pixels really are: the standard rule counts a full table for
    // the depth, which is wrong for a shorter table or for bit-field masks.
    DibLayout layout;
    // With 16 entries at 8 bits the pixels lie at 14 + 104 = 118 in the file, where the fallback
    // for a full table would say 14 + 1064 = 1078.
    if (ParsePackedDib(dib, size, &layout))
        f.bfOffBits = DWORD(14 + layout.bitsOffset);
    else
        f.bfOffBits = DWORD(14 + h->biSize + 4 * (h->biBitCount <= 8 ? 1u << h->biBitCount : 0));
    return f;
}

}  // namespace

// A global block gets its file header put in front directly. A bitmap handle becomes a temporary
// packed DIB first, and the second call then takes the global branch.
BYTE* CreateBmpImage(HANDLE h, int* size) {
    if (!h) return nullptr;
    if (size_t n = GlobalSize(h)) {
        // FileHeaderFor reads the 40-byte info header, so a smaller block is refused.
        if (n < 40) return nullptr;
        BITMAPFILEHEADER f = FileHeaderFor(static_cast<const BYTE*>(h), n);
        return static_cast<BYTE*>(ConcatBuffers(&f, 14, h, DWORD(n), size));
    }
    HGLOBAL dib = DibFromHandle(h, nullptr);
    if (!dib) return nullptr;
    BYTE* image = CreateBmpImage(dib, size);
    GlobalFree(dib);
    return image;
}

// Takes the same two routes as CreateBmpImage; the temporary DIB is freed whether or not the write
// succeeded.
BOOL SaveBmpFile(LPCTSTR path, HANDLE h) {
    if (!h || !path) return FALSE;
    if (size_t n = GlobalSize(h)) {
        if (n < 40) return FALSE;
        BITMAPFILEHEADER f = FileHeaderFor(static_cast<const BYTE*>(h), n);
        return WriteBmpFile(path, &f, 14, h, DWORD(n));
    }
    HGLOBAL dib = DibFromHandle(h, nullptr);
    if (!dib) return FALSE;
    BOOL ok = SaveBmpFile(path, dib);
    GlobalFree(dib);
    return ok;
}

BOOL WriteBmpFile(CString path, const void* header, DWORD headerSize, const void* dib, DWORD dibSize) {
    // One write of the whole file, so that a failure never leaves half of it.
    int total = 0;
    void* whole = ConcatBuffers(header, headerSize, dib, dibSize, &total);
    if (!whole) return FALSE;
    BOOL ok = WriteWholeFile(path, whole, DWORD(total));
    // ConcatBuffers allocates with new BYTE[], so the pointer needs that type again for delete[].
    delete[] static_cast<BYTE*>(whole);
    return ok;
}

void SafeDeleteObject(HGDIOBJ object) {
    if (object) ::DeleteObject(object);
}

HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key) {
    if (!bitmap) return nullptr;
    BITMAP bm{};
    if (!::GetObject(bitmap, sizeof bm, &bm)) return nullptr;
    // Starting from an empty region, a bitmap that is all key colour gives an empty region, not
    // null.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return region;
    int saved = SaveDC(dc);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const int height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    // Each row is cut into runs of pixels off the key, and each run is added as a rectangle one
    // row high. A row of key, A, B, key, C adds columns 1 to 2 and column 4; right and bottom
    // edges are exclusive.
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < bm.bmWidth) {
            while (x < bm.bmWidth && ::GetPixel(dc, x, y) == key) ++x;
            if (x >= bm.bmWidth) break;
            int x0 = x;
            while (x < bm.bmWidth && ::GetPixel(dc, x, y) != key) ++x;
            HRGN run = CreateRectRgn(x0, y, x, y + 1);
            CombineRgn(region, region, run, RGN_OR);
            // CombineRgn copies the run into region, so the temporary has to be deleted each time
            // or handles would pile up.
            DeleteObject(run);
        }
    }
    // The bitmap must leave this context, or the caller could not select it into another one
    // afterwards.
    if (old) ::SelectObject(dc, old);
    RestoreDC(dc, saved);
    DeleteDC(dc);
    return region;
}
