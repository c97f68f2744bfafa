#include "image/ImageCache.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "image/DibDC.h"
#include "platform/files/File.h"
#include "platform/resources/Resources.h"
#include "platform/text/Cp932.h"
#include "util/FileUtil.h"
#include "util/ProgramFolders.h"

namespace {

std::mutex g_folderLock;
CString g_folder;

inline uint32_t Le32(const BYTE* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

CString CacheFolder() {
    CString folder;
    {
        std::lock_guard<std::mutex> hold(g_folderLock);
        folder = g_folder;
    }
    return folder.IsEmpty() ? GetCacheFolder() : folder;
}

size_t Stride(int bpp, int width) { return ((size_t(bpp) * size_t(width) + 31) / 32) * 4; }

// What the cache file of a picture must say, taken from the picture's own
// resource: its size, depth and colours, and with them the file's length.
struct CacheShape {
    int32_t width = 0;
    int32_t height = 0;  // as the header gives it: negative for top-down rows
    int bits = 0;
    uint32_t n = 0;
    size_t Length() const { return 4 + size_t(n) + Stride(bits, width) * size_t(height < 0 ? -height : height); }
};

bool ShapeOf(int id, CacheShape& shape) {
    if (id == kTintedSheetId) {
        // The tinted copy of the bitmap: 24 bits, bottom-up, N = 44.
        HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(id), RT_BITMAP);
        if (!r || SizeofResource(nullptr, r) < 40) return false;
        const BYTE* h = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
        const int32_t width = int32_t(Le32(h + 4)), height = int32_t(Le32(h + 8));
        if (width <= 0 || height == 0 || height == INT32_MIN) return false;
        shape = CacheShape{width, height < 0 ? -height : height, 24, 44};
        return true;
    }
    HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(id), "IMG");
    if (!r) return false;
    CImgDecoder layout;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
    if (!layout.ReadLayout(data, SizeofResource(nullptr, r))) return false;
    if (layout.m_nWidth == 0 || layout.m_nHeight == 0 || layout.m_nColors <= 0 || layout.m_nColors > 256) return false;
    shape = CacheShape{layout.m_nWidth, -int32_t(layout.m_nHeight), 8, uint32_t(40 + 4 * layout.m_nColors)};
    return true;
}

bool Fits(const BYTE* file, size_t size, const CacheShape& shape) {
    if (size != shape.Length() || !CheckImageCacheFile(file, size)) return false;
    const BYTE* h = file + 4;
    return Le32(file) == shape.n && int32_t(Le32(h + 4)) == shape.width && int32_t(Le32(h + 8)) == shape.height &&
           (h[14] | (h[15] << 8)) == shape.bits;
}

// A cache file's bytes, as read or as just made.
using FileBytes = std::vector<BYTE>;

// N, the header block and the rows.
FileBytes Assemble(const void* header, DWORD n, const void* rows, size_t rowBytes) {
    FileBytes file(4 + size_t(n) + rowBytes);
    for (int i = 0; i < 4; ++i) file[size_t(i)] = BYTE(n >> (8 * i));
    std::memcpy(file.data() + 4, header, n);
    if (rowBytes) std::memcpy(file.data() + 4 + n, rows, rowBytes);
    return file;
}

// One write of the whole file.
BOOL WriteCacheFile(int id, const FileBytes& file) {
    CString path = ImageCachePath(id);
    DeleteFilePath(path);
    return WriteWholeFile(path, file.data(), DWORD(file.size()));
}

// Said once a run: the pictures are still shown, from what was just decoded.
void NoteUnwritableCache(int id) {
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return;
    std::string path;
    if (!cp932::ToUtf8(ImageCachePath(id).GetString(), path)) path = "Data";
    std::fprintf(stderr, "kasumino: the image cache could not be written (%s); pictures are decoded at every start\n",
                 path.c_str());
}

// The decoded IMG picture id as its cache file's bytes.
bool MakeImageFile(CImgDecoder& decoder, int id, FileBytes& file) {
    HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(id), "IMG");
    if (!r) return false;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
    if (!decoder.Decode(data, SizeofResource(nullptr, r))) return false;
    if (!decoder.m_pPixels || decoder.m_nWidth == 0 || decoder.m_nHeight == 0) return false;
    BYTE* info = nullptr;
    DWORD n = 0;
    if (!decoder.MakeBitmapInfo(&info, &n)) return false;

    const size_t width = decoder.m_nWidth, height = decoder.m_nHeight;
    const size_t stride = Stride(8, int(width));
    if (stride == width) {
        file = Assemble(info, n, decoder.m_pPixels, stride * height);
    } else {
        std::vector<BYTE> rows(stride * height, 0);
        for (size_t y = 0; y < height; ++y) std::memcpy(&rows[y * stride], decoder.m_pPixels + y * width, width);
        file = Assemble(info, n, rows.data(), rows.size());
    }
    delete[] info;
    return true;
}

// The tinted 24-bit copy of BITMAP resource id as its cache file's bytes.
bool MakeTintedFile(int id, int dRed, int dGreen, int dBlue, FileBytes& file) {
    CDib source;
    if (!source.LoadBitmap(nullptr, UINT(id), DIB_NO_KEY)) return false;
    CDib target;
    if (!target.CreateBlank(24, source.GetWidth(), source.GetHeight(), DIB_NO_KEY)) {
        source.Release();
        return false;
    }
    target.DrawFrom(&source, 0, 0, 0, 0, 0, 0, SRCCOPY);
    int size = 0;
    BYTE* bits = static_cast<BYTE*>(target.GetBits(&size));
    if (!bits) return false;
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
    file = Assemble(header, 44, bits, size_t(size));
    target.Release();
    source.Release();
    return true;
}

// The file of id when it is there and fits the picture; its length is looked at
// before anything is read, so that a huge foreign file costs nothing.
bool ReadCacheFile(int id, const CacheShape& shape, FileBytes& file) {
    CString path = ImageCachePath(id);
    if (path.IsEmpty()) return false;
    NormalizePath(path);
    CFile in;
    if (!in.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    const size_t length = shape.Length();
    if (in.GetLength() != length || length > 0xFFFFFFFFu) return false;
    file.resize(length);
    if (in.Read(file.data(), UINT(length)) != length || in.Failed()) return false;
    return Fits(file.data(), file.size(), shape);
}

}  // namespace

void SetImageCacheFolder(const CString& folder) {
    std::lock_guard<std::mutex> hold(g_folderLock);
    g_folder = folder;
}

CString ImageCachePath(int id) {
    CString folder = CacheFolder();
    // No folder, no file: never a path from the top of the file system.
    if (folder.IsEmpty()) return CString();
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
    FileBytes file;
    return MakeImageFile(decoder, id, file) && WriteCacheFile(id, file);
}

BOOL PrebuildImageCache(int id) {
    CImgDecoder decoder;
    BOOL ok = BuildImageCache(decoder, id);
    decoder.Free();
    return ok;
}

BOOL BuildTintedBitmapCache(int id, int dRed, int dGreen, int dBlue) {
    FileBytes file;
    return MakeTintedFile(id, dRed, dGreen, dBlue, file) && WriteCacheFile(id, file);
}

BOOL LoadCachedImage(CImgDecoder& decoder, CDib& target, int id) {
    CacheShape shape;
    if (!ShapeOf(id, shape)) return FALSE;
    FileBytes file;
    if (!ReadCacheFile(id, shape, file)) {
        // Missing, or not the picture's: build it (the tinted sheet from its
        // bitmap, like the pictures from theirs). A file that cannot be written
        // costs only the cache: the picture is taken from what was just made.
        bool made = id == kTintedSheetId ? MakeTintedFile(id, kTintRed, kTintGreen, kTintBlue, file)
                                         : MakeImageFile(decoder, id, file);
        if (!made || !Fits(file.data(), file.size(), shape)) return FALSE;
        if (!WriteCacheFile(id, file)) NoteUnwritableCache(id);
    }
    const uint32_t n = Le32(file.data());
    const auto* info = reinterpret_cast<const BITMAPINFO*>(file.data() + 4);
    // The palette comes from the N bytes alone.
    const int entries = int((n - 40) / 4);
    CDib temporary;
    if (!temporary.CreateWithTable(info, entries, file.data() + 4 + n, DIB_NO_KEY)) return FALSE;
    BOOL ok = target.CreateBlank(16, temporary.GetWidth(), temporary.GetHeight(), DIB_NO_KEY);
    if (ok) target.DrawFrom(&temporary, 0, 0, 0, 0, 0, 0, SRCCOPY);
    temporary.Release();
    return ok;
}

BOOL LoadImgResource(CDib& target, int id) {
    CImgDecoder decoder;
    BOOL ok = LoadCachedImage(decoder, target, id);
    decoder.Free();
    return ok;
}

int RemoveStaleCacheTemps() {
    CString folder = CacheFolder();
    if (folder.IsEmpty()) return 0;
    return CFile::RemoveStaleTemps(JoinPath(folder, "Data"));
}

void BuildRegistImageCaches() {
    RemoveStaleCacheTemps();
    static const int ids[] = {292, 293, 295, 296, 297, 299, 301, 302, 303, 304, 305, 306, 307, 309};
    for (int id : ids) PrebuildImageCache(id);
    BuildTintedBitmapCache(kTintedSheetId, kTintRed, kTintGreen, kTintBlue);
}
