/*
 * Builds, hands out and searches a version block held in memory. The block is composed once, on
 * first use, from the version macros of the build and is then shared by the size and copy calls,
 * which first check that the path is the running executable. Callers ask for the size, copy the
 * block into a buffer of at least that size, then look up values in their copy. A lookup walks the
 * records in order and returns a pointer into that buffer, so the buffer must outlive the result.
 */
#include "platform/files/VersionBlock.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/files/NativePath.h"

namespace files {
namespace {

// Layout: "KVB1", DWORD total size, then records of WORD name length, DWORD value
// length, the name (no NUL) and the value. Little-endian, no padding.
const char kMagic[4] = {'K', 'V', 'B', '1'};
const size_t kHeader = 8;

// Lowest byte first: 0x0411 written in 2 bytes becomes 11 04. GetLE reads the same order back.
void PutLE(std::vector<BYTE>& out, DWORD v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
DWORD GetLE(const BYTE* p, int bytes) {
    DWORD v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
    return v;
}

bool SameNameNoCase(const std::string& a, const char* b, size_t bLength) {
    if (a.size() != bLength) return false;
    for (size_t i = 0; i < bLength; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The static is initialised by the lambda on the first call, and C++ makes concurrent first calls
// wait for it, so the returned reference stays valid and unchanged afterwards.
const std::vector<BYTE>& ProgramBlock() {
    static const std::vector<BYTE> block = [] {
        char version[64];
        std::snprintf(version, sizeof version, "%d, %d, %d, %d", KASUMINO_VERSION_MAJOR, KASUMINO_VERSION_MINOR,
                      KASUMINO_VERSION_PATCH, KASUMINO_VERSION_TWEAK);
        std::string text(version);
        text.push_back('\0');
        // Japanese, code page 932: the pair the program's strings are written in.
        return BuildVersionBlock({{"\\VarFileInfo\\Translation", TranslationBytes(0x0411, 0x03A4)},
                                  {"\\StringFileInfo\\041103A4\\FileVersion", text},
                                  {"\\StringFileInfo\\041103A4\\ProductVersion", text}});
    }();
    return block;
}

// Compares device and inode rather than path text, so a relative path or a link to the executable
// also matches. A path that can't be converted or examined counts as another file.
bool IsProgramFile(const char* path) {
    std::string native;
    struct stat self, other;
    if (!ToNativePath(path, native) || ::stat(native.c_str(), &other) != 0) return false;
    if (::stat("/proc/self/exe", &self) != 0) return false;
    return self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

}  // namespace

std::vector<BYTE> BuildVersionBlock(const std::vector<VersionValue>& values) {
    std::vector<BYTE> out(kMagic, kMagic + 4);
    // Holds the place of the total size, which is known only after the records are appended and is
    // then written over bytes 4 to 7.
    PutLE(out, 0, 4);
    for (const VersionValue& v : values) {
        PutLE(out, static_cast<DWORD>(v.name.size()), 2);
        PutLE(out, static_cast<DWORD>(v.bytes.size()), 4);
        out.insert(out.end(), v.name.begin(), v.name.end());
        out.insert(out.end(), v.bytes.begin(), v.bytes.end());
    }
    DWORD total = static_cast<DWORD>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<BYTE>(total >> (8 * i));
    return out;
}

std::string TranslationBytes(WORD language, WORD codePage) {
    std::string s;
    s.push_back(static_cast<char>(language & 0xFF));
    s.push_back(static_cast<char>(language >> 8));
    s.push_back(static_cast<char>(codePage & 0xFF));
    s.push_back(static_cast<char>(codePage >> 8));
    return s;
}

DWORD GetVersionBlockSize(const char* path) {
    return IsProgramFile(path) ? static_cast<DWORD>(ProgramBlock().size()) : 0;
}

BOOL GetVersionBlock(const char* path, DWORD size, void* block) {
    if (!block || !IsProgramFile(path)) return FALSE;
    const std::vector<BYTE>& own = ProgramBlock();
    if (size < own.size()) return FALSE;
    std::memcpy(block, own.data(), own.size());
    return TRUE;
}

BOOL QueryVersionValue(const void* block, const char* name, const void** value, UINT* length) {
    if (!block || !name || !value) return FALSE;
    const BYTE* base = static_cast<const BYTE*>(block);
    if (std::memcmp(base, kMagic, 4) != 0) return FALSE;
    const size_t total = GetLE(base + 4, 4);
    const size_t nameLength = std::strlen(name);
    size_t at = kHeader;
    while (at + 6 <= total) {
        size_t n = GetLE(base + at, 2);
        size_t v = GetLE(base + at + 2, 4);
        // Subtracting from what remains, instead of adding the lengths up, keeps the test free of
        // overflow. The name is checked first so that the second subtraction can't go below zero.
        if (n > total - at - 6 || v > total - at - 6 - n) return FALSE;
        const char* recordName = reinterpret_cast<const char*>(base + at + 6);
        if (SameNameNoCase(std::string(recordName, n), name, nameLength)) {
            *value = base + at + 6 + n;
            if (length) *length = static_cast<UINT>(v);
            return TRUE;
        }
        // A 24-character name with a 4-byte value takes 6 + 24 + 4 = 34 bytes, so after a first
        // record at 8 the next starts at 42.
        at += 6 + n + v;
    }
    return FALSE;
}

}  // namespace files
