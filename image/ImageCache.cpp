#include "image/ImageCache.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "image/DibDC.h"
#include "platform/resources/Resources.h"
#include "util/FileUtil.h"

namespace {

std::mutex g_folderLock;
CString g_folder;

inline uint32_t Le32(const BYTE* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

size_t Stride(int bpp, int width) { return ((size_t(bpp) * size_t(width) + 31) / 32) * 4; }

// One write of N, the header block and the rows.
BOOL WriteCacheFile(int id, const void* header, DWORD n, const void* rows, size_t rowBytes) {
    std::vector<BYTE> file(4 + size_t(n) + rowBytes);
    for (int i = 0; i < 4; ++i) file[size_t(i)] = BYTE(n >> (8 * i));
    std::memcpy(file.data() + 4, header, n);
    if (rowBytes) std::memcpy(file.data() + 4 + n, rows, rowBytes);
    CString path = ImageCachePath(id);
    DeleteFilePath(path);
    return WriteWholeFile(path, file.data(), DWORD(file.size()));
}

// The file of id as read, or NULL when it is missing, empty or does not check out.
BYTE* ReadCacheFile(int id, DWORD* size) {
    BYTE* file = ReadWholeFile(ImageCachePath(id), size);
    if (file && CheckImageCacheFile(file, *size)) return file;
    delete[] file;
    return nullptr;
}

}  // namespace

void SetImageCacheFolder(const CString& folder) {
    std::lock_guard<std::mutex> hold(g_folderLock);
    g_folder = folder;
}

CString ImageCachePath(int id) {
    CString folder;
    {
        std::lock_guard<std::mutex> hold(g_folderLock);
        folder = g_folder;
    }
    if (folder.IsEmpty()) folder = GetModuleDirectoryString("");
    CString name;
    name.Format("Data\\%08X.dat", unsigned(id));
    return JoinPath(folder, name);
}

BOOL DeleteFilePath(CString path) { return DeleteFileEx(path); }

bool CheckImageCacheFile(const BYTE* file, size_t size) {
    if (!file || size < 4 + 40) return false;
    const uint32_t n = Le32(file);
    if (n < 40 || n > 1064 || 4 + size_t(n) > size) return false;
    const BYTE* h = file + 4;
    const uint32_t biSize = Le32(h);
    const int32_t width = int32_t(Le32(h + 4));
    const int32_t height = int32_t(Le32(h + 8));
    const int planes = h[12] | (h[13] << 8);
    const int bits = h[14] | (h[15] << 8);
    const uint32_t compression = Le32(h + 16);
    if (biSize != 40 || planes != 1 || compression != BI_RGB) return false;
    if (width <= 0 || width > 32768 || height == 0 || height < -32768 || height > 32768) return false;
    if (bits == 8) {
        if ((n - 40) % 4 != 0 || n == 40) return false;  // at least one colour
    } else if (bits != 24) {
        return false;
    }
    const size_t rows = Stride(bits, width) * size_t(height < 0 ? -height : height);
    return size - 4 - n >= rows;
}

BOOL BuildImageCache(CImgDecoder& decoder, int id) {
    HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(id), "IMG");
    if (!r) return FALSE;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
    if (!decoder.Decode(data, SizeofResource(nullptr, r))) return FALSE;
    if (!decoder.m_pPixels || decoder.m_nWidth == 0 || decoder.m_nHeight == 0) return FALSE;
    BYTE* info = nullptr;
    DWORD n = 0;
    if (!decoder.MakeBitmapInfo(&info, &n)) return FALSE;

    const size_t width = decoder.m_nWidth, height = decoder.m_nHeight;
    const size_t stride = Stride(8, int(width));
    BOOL ok;
    if (stride == width) {
        ok = WriteCacheFile(id, info, n, decoder.m_pPixels, stride * height);
    } else {
        std::vector<BYTE> rows(stride * height, 0);
        for (size_t y = 0; y < height; ++y) std::memcpy(&rows[y * stride], decoder.m_pPixels + y * width, width);
        ok = WriteCacheFile(id, info, n, rows.data(), rows.size());
    }
    delete[] info;
    return ok;
}

BOOL PrebuildImageCache(int id) {
    CImgDecoder decoder;
    BOOL ok = BuildImageCache(decoder, id);
    decoder.Free();
    return ok;
}

BOOL BuildTintedBitmapCache(int id, int dRed, int dGreen, int dBlue) {
    CDib source;
    if (!source.LoadBitmap(nullptr, UINT(id), DIB_NO_KEY)) return FALSE;
    CDib target;
    if (!target.CreateBlank(24, source.GetWidth(), source.GetHeight(), DIB_NO_KEY)) {
        source.Release();
        return FALSE;
    }
    target.DrawFrom(&source, 0, 0, 0, 0, 0, 0, SRCCOPY);
    int size = 0;
    BYTE* bits = static_cast<BYTE*>(target.GetBits(&size));
    if (!bits) return FALSE;
    const size_t stride = Stride(24, target.GetWidth());
    auto clamp = [](int v) { return BYTE(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < target.GetHeight(); ++y) {
        BYTE* p = bits + stride * size_t(y);
        for (int x = 0; x < target.GetWidth(); ++x, p += 3) {
            p[0] = clamp(p[0] + dBlue);
            p[1] = clamp(p[1] + dGreen);
            p[2] = clamp(p[2] + dRed);
        }
    }
    // The header and the 4 bytes after it (zero) as N = 44.
    BYTE header[44] = {};
    std::memcpy(header, target.GetBitmapInfo(), 40);
    BOOL ok = WriteCacheFile(id, header, 44, bits, size_t(size));
    target.Release();
    source.Release();
    return ok;
}

BOOL LoadCachedImage(CImgDecoder& decoder, CDib& target, int id) {
    DWORD size = 0;
    BYTE* file = ReadCacheFile(id, &size);
    if (!file) {
        // Missing, empty or not to be trusted: build it (the tinted sheet from
        // its bitmap, like the pictures from theirs) and read it again.
        BOOL built = id == kTintedSheetId ? BuildTintedBitmapCache(id, kTintRed, kTintGreen, kTintBlue)
                                          : BuildImageCache(decoder, id);
        if (!built) return FALSE;
        file = ReadCacheFile(id, &size);
        if (!file) return FALSE;
    }
    const uint32_t n = Le32(file);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(file + 4);
    // The palette comes from the N bytes alone.
    const int entries = int((n - 40) / 4);
    CDib temporary;
    if (!temporary.CreateWithTable(info, entries, file + 4 + n, DIB_NO_KEY)) {
        delete[] file;
        return FALSE;
    }
    BOOL ok = target.CreateBlank(16, temporary.GetWidth(), temporary.GetHeight(), DIB_NO_KEY);
    if (ok) target.DrawFrom(&temporary, 0, 0, 0, 0, 0, 0, SRCCOPY);
    temporary.Release();
    delete[] file;
    return ok;
}

BOOL LoadImgResource(CDib& target, int id) {
    CImgDecoder decoder;
    BOOL ok = LoadCachedImage(decoder, target, id);
    decoder.Free();
    return ok;
}

void BuildRegistImageCaches() {
    static const int ids[] = {292, 293, 295, 296, 297, 299, 301, 302, 303, 304, 305, 306, 307, 309};
    for (int id : ids) PrebuildImageCache(id);
    BuildTintedBitmapCache(kTintedSheetId, kTintRed, kTintGreen, kTintBlue);
}
