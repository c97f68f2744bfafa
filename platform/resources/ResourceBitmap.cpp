#include "platform/resources/ResourceBitmap.h"

#include <cstring>
#include <array>

#include "platform/resources/DibReader.h"

HBITMAP CreateDibSectionFromPackedDib(const BYTE* dib, size_t size, size_t bitsOffset) {
    DibLayout l;
    if (!ParsePackedDib(dib, size, &l, bitsOffset)) return nullptr;

    // A 40-byte header, the masks or the table as far as it is present, the
    // rest of the table black.
    const size_t masks = l.compression == BI_BITFIELDS ? 12 : 0;
    // Room for the largest: 40 + 12 + 4 x 256.
    std::array<BYTE, 40 + 12 + 4 * 256> info{};
    std::memcpy(info.data(), dib, 40);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = 40;
    if (masks) std::memcpy(info.data() + 40, dib + 40, masks);
    std::memcpy(info.data() + 40 + masks, dib + l.tableOffset + (l.headerSize == 40 ? masks : 0),
                4 * size_t(l.tableEntries));
    if (l.compression == BI_RLE8) {
        h->biCompression = BI_RGB;
        h->biSizeImage = 0;
    }
    // Always a bottom-up section: whoever walks its memory finds the rows in
    // the order the header of a bottom-up DIB promises.
    h->biHeight = l.height;

    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP section =
        CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (screen) ReleaseDC(nullptr, screen);
    if (!section || !bits) {
        if (section) DeleteObject(section);
        return nullptr;
    }
    const size_t rowsBytes = l.stride * size_t(l.height);
    if (l.compression == BI_RLE8) {
        std::memset(bits, 0, rowsBytes);
        // A stream that ends early keeps what it drew, as GDI does.
        DecodeRle8(dib + l.bitsOffset, l.bitsSize, l.width, l.height, static_cast<BYTE*>(bits), l.stride);
    } else if (l.topDown) {
        for (int y = 0; y < l.height; ++y)
            std::memcpy(static_cast<BYTE*>(bits) + l.stride * size_t(l.height - 1 - y),
                        dib + l.bitsOffset + l.stride * size_t(y), l.stride);
    } else {
        std::memcpy(bits, dib + l.bitsOffset, rowsBytes);
    }
    return section;
}

HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int, int, UINT flags) {
    if (type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE)) return nullptr;
    HRSRC r = FindResource(module, name, RT_BITMAP);
    if (!r) return nullptr;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
    return CreateDibSectionFromPackedDib(data, SizeofResource(module, r));
}

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
    return static_cast<HBITMAP>(LoadImage(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}
