// The image engine's hot paths. The IMG picture is the size of the largest
// resource: 1500 x 2120 pixels, 256 colours.
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "image/ImageCache.h"
#include "image/ImgDecoder.h"
#include "image/testing/GifData.h"
#include "platform/files/NativePath.h"
#include "platform/resources/Resources.h"

namespace {

// Encoding happens on the first call only. Each caller fetches the bytes ahead of its timed loop,
// so that cost stays out of the results.
const imgtest::Bytes& LargePicture() {
    static const imgtest::Bytes data =
        imgtest::EncodeWithGiflib(imgtest::MakePicture(1500, 2120, 256, 292));
    return data;
}

void BM_DecodeImg(benchmark::State& state) {
    const imgtest::Bytes& data = LargePicture();
    for (auto _ : state) {
        // A new decoder each pass, so its construction and the release of its pixels are timed
        // with the decode.
        CImgDecoder d;
        bool ok = d.Decode(data.data(), data.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(d.m_pPixels);
    }
    // Counts decoded pixels, one byte each, instead of compressed input: 3,180,000 a pass. The
    // giflib run counts the same way, so the two rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * 1500 * 2120);
}
BENCHMARK(BM_DecodeImg)->Unit(benchmark::kMillisecond);

void BM_GiflibSlurp(benchmark::State& state) {
    // A copy, because the next line overwrites the signature: giflib opens only data that starts
    // with a GIF one, and the shared picture must keep its own for the other benchmarks.
    imgtest::Bytes data = LargePicture();
    std::memcpy(data.data(), "GIF89a", 6);
    for (auto _ : state) {
        imgtest::GiflibReader r{&data, 0};
        int err = 0;
        GifFileType* gif = imgtest::OpenWithGiflib(r, &err);
        int rc = DGifSlurp(gif);
        benchmark::DoNotOptimize(rc);
        DGifCloseFile(gif, &err);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1500 * 2120);
}
BENCHMARK(BM_GiflibSlurp)->Unit(benchmark::kMillisecond);

// A cache folder of its own, removed at the end.
struct CacheFolder {
    std::string native;
    CacheFolder() {
        // A writable array, since mkdtemp puts the name it chose over the X's in place.
        char pattern[] = "/tmp/kasumino-bench-XXXXXX";
        native = mkdtemp(pattern);
        std::filesystem::create_directories(native + "/Data");
        CString folder;
        files::FromNativePath(native, folder);
        SetImageCacheFolder(folder);
    }
    ~CacheFolder() {
        // The cache setting changes before the folder goes, so it never names a deleted directory.
        SetImageCacheFolder("");
        std::filesystem::remove_all(native);
    }
};

void BM_LoadImgResourceWarm(benchmark::State& state) {
    // Google Benchmark may call this function several times while it looks for an iteration count.
    // Each call gets a new, empty folder, which is why the untimed load below is repeated every
    // time.
    CacheFolder folder;
    static const ResDataEntry table[] = {{"IMG", 292, LargePicture().data(), LargePicture().size()}};
    RegisterResourceData(table, 1);
    CDib dib;
    LoadImgResource(dib, 292);  // builds the file: every later load reads it
    for (auto _ : state) {
        BOOL ok = LoadImgResource(dib, 292);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadImgResourceWarm)->Unit(benchmark::kMillisecond);

void BM_Blit980x600(benchmark::State& state) {
    CDib src(24, 980, 600, DIB_NO_KEY), dst(24, 980, 600, DIB_NO_KEY);
    src.FillSolidRect(0, 0, 980, 600, RGB(10, 200, 30));
    for (auto _ : state) dst.DrawFrom(&src, 0, 0, 0, 0, 0, 0, SRCCOPY);
}
BENCHMARK(BM_Blit980x600)->Unit(benchmark::kMicrosecond);

void BM_MaskedDraw150x212(benchmark::State& state) {
    CDib sprite(8, 150, 212, DIB_NO_KEY), dst(24, 980, 600, DIB_NO_KEY);
    sprite.FillSolidRect(0, 0, 150, 212, RGB(0, 0, 255));
    // A 60 x 60 square in the key colour: 3,600 of the sprite's 31,800 pixels are left out of the
    // draw. The anchor below uses the same square.
    sprite.FillSolidRect(20, 20, 60, 60, RGB(255, 0, 255));
    sprite.SetTransparentColor(RGB(255, 0, 255));
    for (auto _ : state) dst.DrawFrom(&sprite, 300, 200);
}
BENCHMARK(BM_MaskedDraw150x212)->Unit(benchmark::kMicrosecond);

// Anchor of the masked draw: a plain keyed copy of the same 8-bit sprite into the
// 24-bit view, through its colour table.
void BM_Anchor_KeyedCopy150x212(benchmark::State& state) {
    const int w = 150, h = 212, vw = 980, vh = 600;
    std::vector<BYTE> sprite(size_t(w) * h, 3), view(size_t(vw) * vh * 3, 0);
    for (int y = 20; y < 80; ++y)
        for (int x = 20; x < 80; ++x) sprite[size_t(y) * w + x] = 4;
    uint32_t table[256] = {};
    // Stored blue first, so the low byte 0xFF gives pure blue, the colour of the sprite above.
    table[3] = 0x0000FF;
    const BYTE key = 4;
    for (auto _ : state) {
        for (int y = 0; y < h; ++y) {
            const BYTE* s = &sprite[size_t(y) * w];
            // Rows lie bottom-up, so a larger y means a lower address. With y = 0 the row is 600 -
            // 1 - 200 = 399 and the first byte is (399 * 980 + 300) * 3 = 1,173,960. Rows of 2940
            // bytes are a multiple of 4 and need no padding.
            BYTE* d = &view[(size_t(vh - 1 - (200 + y)) * vw + 300) * 3];
            for (int x = 0; x < w; ++x, d += 3) {
                // The loop header advances d, so a skipped pixel still moves the target on.
                if (s[x] == key) continue;
                const uint32_t c = table[s[x]];
                d[0] = BYTE(c);
                d[1] = BYTE(c >> 8);
                d[2] = BYTE(c >> 16);
            }
        }
        benchmark::DoNotOptimize(view.data());
        // Makes the compiler treat the pixels as read, or it could drop the repeated stores.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Anchor_KeyedCopy150x212)->Unit(benchmark::kMicrosecond);

// Anchor of the 24-bit view copy: memcpy of the rows in memory order.
void BM_Anchor_MemcpyRows980x600(benchmark::State& state) {
    CDib src(24, 980, 600, DIB_NO_KEY), dst(24, 980, 600, DIB_NO_KEY);
    src.FillSolidRect(0, 0, 980, 600, RGB(10, 200, 30));
    const BYTE* s = static_cast<const BYTE*>(src.GetBits(nullptr));
    BYTE* d = static_cast<BYTE*>(dst.GetBits(nullptr));
    for (auto _ : state) {
        // 2940 is 980 * 3, already a multiple of 4, so DIB rows have no padding and y * 2940 is
        // exactly the start of a row.
        for (int y = 0; y < 600; ++y) std::memcpy(d + size_t(y) * 2940, s + size_t(y) * 2940, 2940);
        benchmark::DoNotOptimize(d);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Anchor_MemcpyRows980x600)->Unit(benchmark::kMicrosecond);

void BM_DrawSmoothText20Kana(benchmark::State& state) {
    CDib dst(24, 980, 600, DIB_NO_KEY);
    dst.FillSolidRect(0, 0, 980, 600, RGB(255, 255, 255));
    const char* line = "あきのたのかりほのいほのとまをあらみわか";
    for (auto _ : state)
        dst.DrawSmoothText(line, 0, 100, 980, 40, "ＭＳ 明朝", 24, FW_NORMAL, RGB(0, 0, 0), RGB(128, 128, 128));
}
BENCHMARK(BM_DrawSmoothText20Kana)->Unit(benchmark::kMicrosecond);

// Anchor of the smooth text: the same 20 glyphs rendered once by FreeType (under
// GetGlyphOutline), then blended with the same weights and shadow straight into
// the 24-bit rows.
void BM_Anchor_BlendGlyphs20Kana(benchmark::State& state) {
    CDib dst(24, 980, 600, DIB_NO_KEY);
    dst.FillSolidRect(0, 0, 980, 600, RGB(255, 255, 255));
    struct G {
        GLYPHMETRICS gm;
        std::vector<BYTE> bits;
    };
    std::vector<G> glyphs;
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = CreateFont(24, 12, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "ＭＳ 明朝");
        HGDIOBJ old = SelectObject(dc, font);
        // FIXED holds the fraction first and then the whole part, so {0, 1} is 1.0 and the glyphs
        // are neither scaled nor turned.
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        const BYTE* line = reinterpret_cast<const BYTE*>("あきのたのかりほのいほのとまをあらみわか");
        for (int i = 0; i < 20; ++i) {
            G g{};
            // The Shift-JIS code with its lead byte high: あ is 0x82, 0xA0, giving 0x82A0. The loop
            // relies on the literal being stored as two bytes per kana, 40 in all.
            UINT code = UINT(line[2 * i]) * 256 + line[2 * i + 1];
            // With no buffer the call returns the size needed; the second call fills the bits.
            DWORD size = GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &g.gm, 0, nullptr, &identity);
            g.bits.resize(size);
            GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &g.gm, size, g.bits.data(), &identity);
            glyphs.push_back(std::move(g));
        }
        // The font must be out of the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
    BYTE* bits = static_cast<BYTE*>(dst.GetBits(nullptr));
    const COLORREF colour = RGB(0, 0, 0), shadow = RGB(128, 128, 128);
    // Heavy levels start from the text colour instead of the pixel.
    auto blend = [&](BYTE* p, COLORREF fg, int a, int b, bool read) {
        const int c[3] = {GetBValue(fg), GetGValue(fg), GetRValue(fg)};
        const int t[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
        // When read is false the pixel beneath is ignored. A shadow at a = 104, b = 151 then gives
        // 0 + 128 * 151 / 255 = 75, where a white pixel read first would give 104 + 75 = 179.
        for (int k = 0; k < 3; ++k) p[k] = BYTE((read ? p[k] : t[k]) * a / 255 + c[k] * b / 255);
    };
    for (auto _ : state) {
        int pen = 10;
        for (const G& g : glyphs) {
            // Grey glyph rows are padded to 4 bytes: a box 13 wide has a pitch of 16.
            const int pitch = int((g.gm.gmBlackBoxX + 3) & ~3u), rows = int(g.gm.gmBlackBoxY);
            // The glyph origin is measured upwards from the baseline at y = 110, so an origin of
            // 20 puts the top row at 90.
            const int left = pen + g.gm.gmptGlyphOrigin.x, top = 110 - g.gm.gmptGlyphOrigin.y;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < pitch; ++c) {
                    const size_t i = size_t(r) * pitch + c;
                    // GGO_GRAY8_BITMAP has levels 0 to 64; the cap keeps b within a byte.
                    const int v = std::min<int>(g.bits[i], 64);
                    // Level 0 has to leave here, as it would make b -1 and a 256.
                    if (!v) continue;
                    // The weights add up to 255: level 1 gives 3 and 252, level 64 gives 255 and
                    // 0. Level 37 (b = 147) is the last that still reads the pixel; 38 (b = 151)
                    // starts from the text colour.
                    const int b = 4 * v - 1, a = 255 - b;
                    BYTE* p = bits + (size_t(599 - (top + r)) * 980 + (left + c)) * 3;
                    blend(p, colour, a, b, b <= 150);
                    // A shadow is drawn only when the next byte or the one a row below has ink.
                    // The bounds tests matter on the last row, where i + pitch runs past the
                    // buffer.
                    const bool next = (i + 1 < g.bits.size() && g.bits[i + 1]) ||
                                      (i + pitch < g.bits.size() && g.bits[i + pitch]);
                    // In bottom-up rows, minus one row plus one pixel is down and to the right.
                    // Glyphs are walked top to bottom, so the text pixel of that place, if it has
                    // one, comes later and lands over the shadow.
                    if (next) blend(p - 980 * 3 + 3, shadow, a, b, b <= 150);
                }
            pen += g.gm.gmCellIncX;
        }
        benchmark::DoNotOptimize(bits);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Anchor_BlendGlyphs20Kana)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
