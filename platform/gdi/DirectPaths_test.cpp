// The direct blits against the general path they stand in for: both run on the
// same random pixels and must leave every byte of the destination the same,
// padding included.
#include <gtest/gtest.h>

#include <random>

#include "platform/gdi/GdiTestUtil.h"

namespace {

struct Format {
    int bpp;
    DWORD masks[3];  // 16 and 32 bits; all zero for the plain layout
    int tableSize;   // indexed: entries given (the rest read black)
    bool topDown;
};

// A DIB section of the format with random bytes and a random colour table.
struct RandomSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    size_t size = 0;

    RandomSurface(const Format& f, int w, int h, std::mt19937& rng) {
        std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = w;
        info->bmiHeader.biHeight = f.topDown ? -h : h;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = static_cast<WORD>(f.bpp);
        info->bmiHeader.biCompression = f.masks[0] ? BI_BITFIELDS : BI_RGB;
        if (f.masks[0]) std::memcpy(info->bmiColors, f.masks, sizeof(f.masks));
        if (f.bpp <= 8) {
            info->bmiHeader.biClrUsed = static_cast<DWORD>(f.tableSize);
            for (int i = 0; i < f.tableSize; ++i)
                info->bmiColors[i] = RGBQUAD{BYTE(rng()), BYTE(rng()), BYTE(rng()), 0};
            // Pure black and white where there is room, as a mask's table has them.
            if (f.tableSize >= 2 && rng() % 2) {
                info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
                info->bmiColors[f.tableSize - 1] = RGBQUAD{255, 255, 255, 0};
            }
        }
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        size = static_cast<size_t>(((w * f.bpp + 31) / 32) * 4) * h;
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        Randomise(rng);
    }
    void Randomise(std::mt19937& rng) {
        // Runs of 0x00 and 0xFF as well, as in masks.
        for (size_t i = 0; i < size; ++i) {
            unsigned k = rng() % 8;
            bits[i] = k == 0 ? 0x00 : k == 1 ? 0xFF : BYTE(rng());
        }
    }
    ~RandomSurface() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

struct DirectPaths {
    explicit DirectPaths(bool on) { gdi::SetDirectPaths(on); }
    ~DirectPaths() { gdi::SetDirectPaths(true); }
};

const Format kFormats[] = {
    {1, {}, 2, false},
    {4, {}, 16, false},
    {4, {}, 5, true},
    {8, {}, 256, false},
    {8, {}, 9, true},
    {16, {0xF800, 0x07E0, 0x001F}, 0, false},
    {16, {}, 0, true},  // 5-5-5
    {16, {0x0F00, 0x00F0, 0x000F}, 0, false},
    {24, {}, 0, false},
    {24, {}, 0, true},
    {32, {}, 0, false},
    {32, {0xFF, 0xFF00, 0xFF0000}, 0, true},
};

// Runs draw with dc clipped to clip (no clip for an empty one), then takes the clip off.
template <class Draw>
void Clipped(HDC dc, const RECT& clip, Draw draw) {
    HRGN region = nullptr;
    if (clip.right > clip.left) {
        region = CreateRectRgnIndirect(&clip);
        SelectClipRgn(dc, region);
    }
    draw();
    if (region) {
        SelectClipRgn(dc, nullptr);
        DeleteObject(region);
    }
}

TEST(DirectBlits, EveryByteAsTheGeneralPathGivesIt) {
    struct Geometry {
        int sw, sh, dw, dh;
        int x, y, cx, cy, xs, ys;
        RECT clip;  // empty: none
    } geometries[] = {
        {17, 5, 19, 6, 0, 0, 17, 5, 0, 0, {}},
        {33, 4, 30, 5, 3, 1, 25, 3, 5, 0, {}},
        {9, 9, 9, 9, -2, -1, 9, 9, 1, 0, {}},
        {21, 7, 23, 8, 1, 0, 21, 7, 0, 0, {2, 1, 11, 5}},
        {40, 3, 40, 3, 7, 0, 31, 3, 2, 0, {0, 0, 40, 2}},
        {980, 2, 980, 2, 0, 0, 980, 2, 0, 0, {}},
    };
    const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT};
    std::mt19937 rng(24);
    for (const Format& sf : kFormats) {
        for (const Format& df : kFormats) {
            for (const Geometry& g : geometries) {
                RandomSurface src(sf, g.sw, g.sh, rng);
                RandomSurface dst(df, g.dw, g.dh, rng);
                std::vector<BYTE> before(dst.bits, dst.bits + dst.size), general;
                for (DWORD rop : rops) {
                    SCOPED_TRACE(testing::Message() << sf.bpp << (sf.topDown ? "td" : "") << " -> " << df.bpp
                                                    << (df.topDown ? "td" : "") << " rop " << std::hex << rop
                                                    << std::dec << " geometry " << (&g - geometries));
                    for (bool direct : {false, true}) {
                        DirectPaths paths(direct);
                        std::memcpy(dst.bits, before.data(), dst.size);
                        Clipped(dst.dc, g.clip, [&] { BitBlt(dst.dc, g.x, g.y, g.cx, g.cy, src.dc, g.xs, g.ys, rop); });
                        if (!direct)
                            general.assign(dst.bits, dst.bits + dst.size);
                        else
                            ASSERT_TRUE(std::equal(general.begin(), general.end(), dst.bits));
                    }
                }
            }
        }
    }
}

// The one-pass masked draw against the mask's SRCAND and the image's SRCPAINT on
// the general path; masks with pure black and white tables and with others.
TEST(DirectBlits, MaskedDrawAsTheMaskAndPaintBlits) {
    struct Geometry {
        int sw, sh, dw, dh;
        int x, y, cx, cy, xs, ys;
        RECT clip;
    } geometries[] = {
        {17, 5, 19, 6, 0, 0, 17, 5, 0, 0, {}},
        {33, 4, 30, 5, 3, 1, 25, 3, 5, 0, {}},
        {9, 9, 9, 9, -2, -1, 9, 9, 1, 2, {}},
        {21, 7, 23, 8, 1, 0, 30, 7, 0, 0, {2, 1, 11, 5}},
    };
    std::mt19937 rng(212);
    int passes = 0;
    for (const Format& sf : kFormats) {
        for (const Format& df : kFormats) {
            for (const Geometry& g : geometries) {
                SCOPED_TRACE(testing::Message() << sf.bpp << (sf.topDown ? "td" : "") << " -> " << df.bpp
                                                << (df.topDown ? "td" : "") << " geometry " << (&g - geometries));
                RandomSurface image(sf, g.sw, g.sh, rng);
                RandomSurface mask(Format{1, {}, 2, rng() % 2 == 0}, g.sw, g.sh, rng);
                RandomSurface dst(df, g.dw, g.dh, rng);
                SelectObject(mask.dc, mask.old);  // the mask goes in by handle
                std::vector<BYTE> before(dst.bits, dst.bits + dst.size), general;
                for (bool direct : {false, true}) {
                    DirectPaths paths(direct);
                    std::memcpy(dst.bits, before.data(), dst.size);
                    Clipped(dst.dc, g.clip, [&] {
                        if (direct && gdi::MaskedBlt(dst.dc, g.x, g.y, g.cx, g.cy, image.dc, mask.bitmap, g.xs, g.ys)) {
                            ++passes;
                        } else {
                            SelectObject(mask.dc, mask.bitmap);
                            BitBlt(dst.dc, g.x, g.y, g.cx, g.cy, mask.dc, g.xs, g.ys, SRCAND);
                            SelectObject(mask.dc, mask.old);
                            BitBlt(dst.dc, g.x, g.y, g.cx, g.cy, image.dc, g.xs, g.ys, SRCPAINT);
                        }
                    });
                    if (!direct)
                        general.assign(dst.bits, dst.bits + dst.size);
                    else
                        ASSERT_TRUE(std::equal(general.begin(), general.end(), dst.bits));
                }
                SelectObject(mask.dc, mask.bitmap);
            }
        }
    }
    EXPECT_GT(passes, 100);  // the one-pass draws did run
}

}  // namespace
