// A DIB section selected into its own memory context, for the tests.
#pragma once

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"

// Builds a DIB section, selects it into a memory context of its own and undoes both on
// destruction, so a test can draw through the context and check the pixels with Get or straight in
// bits. The constructor lays out the header and the masks or colour table in one block, then
// CreateDIBSection fills bits with a pointer into memory that the bitmap owns, so bits is valid
// only while the object lives.
struct TestSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    int width, height, bpp;

    // table: the colour entries of an indexed surface (missing ones stay black);
    // 16 bits are 5-6-5.
    TestSurface(int bpp_, int w, int h, const std::vector<COLORREF>& table = {}, bool topDown = false)
        : width(w), height(h), bpp(bpp_) {
        std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = w;
        info->bmiHeader.biHeight = topDown ? -h : h;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = static_cast<WORD>(bpp);
        info->bmiHeader.biCompression = bpp == 16 ? BI_BITFIELDS : BI_RGB;
        if (bpp == 16) {
            DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
            std::memcpy(info->bmiColors, masks, sizeof(masks));
        }
        if (bpp <= 8) {
            // A table of 9 colours at 8 bits gives 9 here, so CreateDIBSection reads just those 9
            // entries.
            info->bmiHeader.biClrUsed = static_cast<DWORD>(table.empty() ? (1u << bpp) : table.size());
            for (size_t i = 0; i < table.size(); ++i)
                info->bmiColors[i] = RGBQUAD{GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0};
            if (table.empty() && bpp == 1) info->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
        }
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~TestSurface() {
        // DeleteObject refuses a bitmap that a context still holds, so the bitmap goes last.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    // DIB rows end on 4-byte boundaries: 5 pixels at 24 bits are 120 bits, rounded up to 128, so
    // 16 bytes.
    int Stride() const { return ((width * bpp + 31) / 32) * 4; }
    COLORREF Get(int x, int y) const { return GetPixel(dc, x, y); }
    void Fill(COLORREF c) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixel(dc, x, y, c);
    }
};

// Colours that every indexed table of the tests holds exactly.
inline std::vector<COLORREF> BasicTable() {
    return {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255), RGB(255, 255, 0),
            RGB(0, 255, 255), RGB(128, 128, 128), RGB(255, 255, 255)};
}
