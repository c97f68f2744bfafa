/*
 * Reads strings from a file's version block and turns the "FileVersion" text into four numbers.
 * GetFileVersionNumbers runs the whole path: load the block, query the string, release the block,
 * then parse. A caller that loads a block itself owns it, may query it repeatedly, and must end
 * with ReleaseVersionInfo.
 */
#include "util/VersionInfo.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/files/VersionBlock.h"
#include "util/FileUtil.h"

void* LoadVersionInfo(CString path) {
    NormalizePath(path);
    DWORD size = files::GetVersionBlockSize(path);
    if (size == 0) return nullptr;
    BYTE* block = new (std::nothrow) BYTE[size];
    if (!block) return nullptr;
    if (!files::GetVersionBlock(path, size, block)) {
        delete[] block;
        return nullptr;
    }
    return block;
}

void ReleaseVersionInfo(void* block) { delete[] static_cast<BYTE*>(block); }

namespace {

BOOL QueryString(const void* block, const CString& key, CString* value) {
    const void* data = nullptr;
    UINT length = 0;
    if (!files::QueryVersionValue(block, key, &data, &length) || length == 0) return FALSE;
    // strnlen stops at the first NUL or at length, so a value stored without a terminator is not
    // read past its end.
    const char* text = static_cast<const char*>(data);
    *value = CString(text, static_cast<int>(strnlen(text, length)));
    return TRUE;
}

}  // namespace

BOOL QueryVersionString(void* block, CString name, CString* value) {
    if (!block || !value) return FALSE;
    const void* data = nullptr;
    UINT length = 0;
    if (!files::QueryVersionValue(block, "\\VarFileInfo\\Translation", &data, &length) || length < 4) return FALSE;
    const BYTE* entry = static_cast<const BYTE*>(data);
    // Both values are stored low byte first and are joined bytewise, which needs no alignment:
    // bytes 11 04 give language 0x0411.
    unsigned language = entry[0] | (entry[1] << 8);
    unsigned codePage = entry[2] | (entry[3] << 8);
    CString key;
    key.Format("\\StringFileInfo\\%04X%04X\\%s", language, codePage, name.GetString());
    if (QueryString(block, key, value)) return TRUE;
    key.Format("\\StringFileInfo\\%04X04E4\\%s", language, name.GetString());
    return QueryString(block, key, value);
}

void ParseVersionNumbers(CString text, int numbers[4]) {
    text.Trim();
    const char* p = text.GetString();
    for (int i = 0; i < 4; ++i) {
        numbers[i] = 0;
        size_t digits = std::strspn(p, "0123456789");
        if (digits > 0) {
            // A run too long for an int saturates instead of overflowing.
            long long v = std::strtoll(CString(p, static_cast<int>(digits)), nullptr, 10);
            // strtoll clamps to its own maximum, so even a run too long for a long long ends up as
            // INT_MAX here.
            numbers[i] = v > INT_MAX ? INT_MAX : static_cast<int>(v);
        }
        p += digits;
        // Skips to the next digit. At the end of the text p rests on the terminator, so the
        // remaining rounds store 0: "3.2" gives 3, 2, 0, 0.
        p += std::strcspn(p, "0123456789");
    }
}

BOOL GetFileVersionNumbers(CString path, int* first, int* second, int* third, int* fourth) {
    NormalizePath(path);
    void* block = LoadVersionInfo(path);
    if (!block) return FALSE;
    CString text;
    BOOL found = QueryVersionString(block, "FileVersion", &text);
    ReleaseVersionInfo(block);
    if (!found) return FALSE;
    int n[4];
    ParseVersionNumbers(text, n);
    if (first) *first = n[0];
    if (second) *second = n[1];
    if (third) *third = n[2];
    if (fourth) *fourth = n[3];
    return TRUE;
}
