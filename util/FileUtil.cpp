/*
 * Cleans Windows-form paths in code page 932, splits and joins them, looks up their stored
 * spelling, and reads and writes files as a whole. NormalizePath is the shared first step, run on
 * a by-value copy so the caller's string stays as it was; FileExists and GetFileStatusEx take the
 * path as given. CharAt steps through text by character where a second byte could look like a
 * backslash or a quote. ReadTextFile builds on ReadWholeFile, and WriteTextFile on ConvertToCrLf
 * and WriteWholeFile, which gives LF in memory and CR LF on disk.
 */
#include "util/FileUtil.h"

#include <cstring>
#include <new>

#include "platform/files/File.h"
#include "platform/files/System.h"
#include "platform/text/Cp932.h"

namespace {

bool IsLead(char c) { return cp932::IsLeadByte(static_cast<unsigned char>(c)); }

// Bytes of the character at index i of s (a lead byte at the very end stands alone).
int CharAt(const CString& s, int i) {
    const char* p = s.GetString() + i;
    return static_cast<int>(cp932::CharLen(p, s.GetString() + s.GetLength()));
}

// True when the text ends in a backslash that is a character of its own (not the
// second byte of 表 or ソ).
bool EndsInBackslash(const CString& s) {
    // The walk starts at the front because a byte alone does not tell whether it is a second byte.
    // For empty text last stays -1.
    int last = -1;
    for (int i = 0; i < s.GetLength(); i += CharAt(s, i)) last = i;
    return last >= 0 && CharAt(s, last) == 1 && s[last] == '\\';
}

}  // namespace

// FALSE comes only from a network path that is not found, and path is then trimmed but otherwise
// unchanged.
BOOL NormalizePath(CString& path) {
    path.Trim();
    const char* p = path.GetString();
    const int length = path.GetLength();
    CString result;
    int at = 0;
    int prev = -1;  // the previous byte; -1 for none
    // This prefix is tested first, since it also begins with two backslashes and would be taken
    // for a network path.
    if (length >= 4 && std::memcmp(p, "\\\\?\\", 4) == 0) {
        at = 4;
    } else if (length >= 2 && p[0] == '\\' && p[1] == '\\') {
        // A network path is taken only when it is there.
        if (files::GetAttributes(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
        result = "\\\\";
        at = 2;
        prev = '\\';
    }
    while (at < length) {
        int n = CharAt(path, at);
        char c = p[at];
        if (n == 2) {
            result.Append(p + at, 2);
        } else if (c == '"') {
            // dropped
        } else if (c == '\\' && prev == '\\') {
            // a run of backslashes becomes one
        } else {
            result += c;
        }
        // prev holds the first byte of the character, so after 表 it is the lead byte and a
        // following separator is kept. A dropped quote also counts: a\"\b keeps both backslashes.
        prev = static_cast<unsigned char>(c);
        at += n;
    }
    // Blanks that stood just inside the quotes are at the edges now.
    result.Trim();
    path = result;
    return TRUE;
}

CString JoinPath(CString folder, CString name) {
    CString joined;
    // The separator is added in any case and NormalizePath folds the run: "C:\Game\" and "\Data"
    // meet with three backslashes and end with one.
    joined.Format("%s\\%s", folder.GetString(), name.GetString());
    if (!NormalizePath(joined)) return CString();
    return joined;
}

BOOL GetFileNamePart(CString path, CString* name) {
    if (!name) return FALSE;
    name->Empty();
    // The result is ignored: for a network path that is not found, the trimmed text is still
    // split.
    NormalizePath(path);
    if (path.IsEmpty()) return FALSE;
    int slash = path.ReverseFind('\\');
    *name = slash < 0 ? path : path.Mid(slash + 1);
    return name->IsEmpty() ? FALSE : TRUE;
}

BOOL GetFileExtPart(CString path, CString* ext) {
    if (!ext) return FALSE;
    ext->Empty();
    CString name;
    if (!GetFileNamePart(path, &name)) return FALSE;
    int dot = name.ReverseFind('.');
    if (dot < 0) return FALSE;
    *ext = name.Mid(dot);
    return TRUE;
}

BOOL GetDirectoryPart(CString path, CString* folder) {
    if (!folder) return FALSE;
    folder->Empty();
    NormalizePath(path);
    int slash = path.ReverseFind('\\');
    if (slash < 0) return FALSE;
    *folder = path.Left(slash);
    return folder->IsEmpty() ? FALSE : TRUE;
}

CString GetFileExtString(CString path) {
    CString ext;
    GetFileExtPart(path, &ext);
    return ext;
}

// Resolves the path from its last component up to the root, taking each name as the finder reports
// it. For "C:\Game\a.dat", tail grows from "a.dat" to "Game\a.dat" while working shrinks to "C:",
// and the two are joined at the end.
BOOL GetLongPath(CString path, CString* out) {
    if (!out) return FALSE;
    out->Empty();
    if (!NormalizePath(path)) return FALSE;
    if (EndsInBackslash(path)) path = path.Left(path.GetLength() - 1);
    // The working buffer holds MAX_PATH bytes with its NUL: longer paths fail.
    if (path.IsEmpty() || path.GetLength() >= MAX_PATH) return FALSE;

    files::FileFinder finder;
    auto search = [&finder](const CString& p) {
        // Dot entries are skipped, so a path ending in ".." fails when nothing else answers.
        for (BOOL ok = finder.FindFirst(p); ok; ok = finder.FindNext()) {
            if (finder.GetName() != "." && finder.GetName() != "..") return true;
        }
        return false;
    };
    if (!search(path)) return FALSE;

    CString working = path;
    CString tail;
    while (!working.IsEmpty()) {
        int slash = working.ReverseFind('\\');
        if (slash < 0) break;
        // The finder still stands on the entry of the last successful search, which is the
        // component about to be cut from working. Its name must be read before the next search
        // moves the finder.
        tail = tail.IsEmpty() ? finder.GetName() : finder.GetName() + "\\" + tail;
        working = working.Left(slash);
        // The POSIX root has no name of its own, like a drive letter.
        if (working.IsEmpty()) break;
        if (!search(working)) {
            // A drive or network root may find nothing because it is no entry of a folder, so the
            // walk ends there and keeps it as typed. Any other miss is a failure.
            bool drive = working.GetLength() >= 2 && working[1] == ':' && !IsLead(working[0]);
            bool server = working.GetLength() >= 2 && working[0] == '\\' && working[1] == '\\';
            if (drive || server) break;
            return FALSE;
        }
    }
    if (tail.IsEmpty()) {
        // A bare name without any backslash: the name as it is stored.
        *out = finder.GetName();
    } else {
        out->Format("%s\\%s", working.GetString(), tail.GetString());
    }
    return TRUE;
}

CString GetLongPathString(CString path) {
    CString out;
    GetLongPath(path, &out);
    return out;
}

BOOL GetModuleFilePath(const char* module, CString* out) {
    if (!out) return FALSE;
    out->Empty();
    // Only the program itself: there are no loaded modules to name on this platform.
    if (module && *module) return FALSE;
    CString path;
    if (!files::GetModuleFileName(&path)) return FALSE;
    if (!NormalizePath(path)) return FALSE;
    return GetLongPath(path, out);
}

BOOL GetModuleDirectory(const char* module, CString* out) {
    if (!out) return FALSE;
    CString path;
    if (!GetModuleFilePath(module, &path)) {
        out->Empty();
        return FALSE;
    }
    return GetDirectoryPart(path, out);
}

CString GetModuleFilePathString(CString module) {
    CString out;
    GetModuleFilePath(module, &out);
    return out;
}

CString GetModuleDirectoryString(CString module) {
    CString out;
    GetModuleDirectory(module, &out);
    return out;
}

BOOL FileExists(CString path) {
    CFileStatus status;
    return CFile::GetStatus(path, status);
}

BOOL GetFileStatusEx(const char* path, CFileStatus* status) {
    if (!path || !status) return FALSE;
    if (CFile::GetStatus(path, *status)) return TRUE;
    // The record is filled by hand when GetStatus refuses, as with a name too long for
    // m_szFullName. Attributes keep their low byte, the size its low 32 bits, and a folder gets
    // size 0.
    DWORD attributes = files::GetAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
    status->m_attribute = static_cast<BYTE>(attributes & 0xFF);
    status->m_size = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : (GetFileSize64(path) & 0xFFFFFFFFu);
    GetFileTimes(path, &status->m_ctime, &status->m_mtime, &status->m_atime);
    // The name cut to the record, never inside a two-byte character.
    CString name(path);
    int keep = 0;
    while (keep < name.GetLength()) {
        int n = CharAt(name, keep);
        // One byte is left for the NUL: with MAX_PATH at 260, a two-byte character at index 258 no
        // longer fits.
        if (keep + n > MAX_PATH - 1) break;
        keep += n;
    }
    std::memcpy(status->m_szFullName, name.GetString(), static_cast<size_t>(keep));
    status->m_szFullName[keep] = '\0';
    return TRUE;
}

BOOL IsDirectory(CString path) {
    NormalizePath(path);
    CFileStatus status;
    if (!GetFileStatusEx(path, &status)) return FALSE;
    return (status.m_attribute & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

ULONGLONG GetFileSize64(CString path) {
    NormalizePath(path);
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareExclusive)) return 0;
    ULONGLONG size = file.GetLength();
    // 0 stands for an empty file and for a failure alike.
    return file.Failed() ? 0 : size;
}

BOOL GetFileTimes(CString path, CTime* created, CTime* modified, CTime* accessed) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) {
        // The status record may not take the name; ask the open file instead.
        NormalizePath(path);
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareExclusive) || !file.GetStatus(status)) return FALSE;
    }
    if (created) *created = status.m_ctime;
    if (modified) *modified = status.m_mtime;
    if (accessed) *accessed = status.m_atime;
    return TRUE;
}

BOOL DeleteFileEx(CString path) {
    NormalizePath(path);
    return CFile::Remove(path);
}

BYTE* ReadWholeFile(CString path, DWORD* size) {
    NormalizePath(path);
    if (size) *size = 0;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return nullptr;
    DWORD length = static_cast<DWORD>(file.GetLength() & 0xFFFFFFFFu);
    // The bound keeps length + 100 within 32 bits.
    if (file.Failed() || length > 0xFFFFFFFFu - 100) return nullptr;
    BYTE* block = new (std::nothrow) BYTE[static_cast<size_t>(length) + 100];
    if (!block) return nullptr;
    UINT got = file.Read(block, length);
    if (file.Failed() || !file.Close()) {
        delete[] block;
        return nullptr;
    }
    // This is the count actually read. The 100 spare bytes behind it are not cleared.
    if (size) *size = got;
    return block;
}

DWORD ReadFilePart(CString path, void* buffer, DWORD offset, DWORD count) {
    if (!buffer) return 0;
    NormalizePath(path);
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return 0;
    // With a ten-byte file, offset 9 needs 10 and passes, while offset 10 needs 11 and gives 0.
    ULONGLONG length = file.GetLength() & 0xFFFFFFFFu;
    // The file must reach past the offset (counted wide: offset + 1 never wraps).
    if (file.Failed() || length < static_cast<ULONGLONG>(offset) + 1) return 0;
    if (offset != 0 && file.Seek(offset, CFile::begin) < 0) return 0;
    UINT got = file.Read(buffer, count);
    if (file.Failed() || !file.Close()) return 0;
    return got;
}

CString ReadTextFile(CString path) {
    DWORD size = 0;
    BYTE* block = ReadWholeFile(path, &size);
    if (!block) return CString();
    const char* in = reinterpret_cast<const char*>(block);
    char* out = reinterpret_cast<char*>(block);
    DWORD kept = 0;
    // The text is compacted in place: kept never passes at, so no unread byte is overwritten.
    for (DWORD at = 0; at < size;) {
        DWORD n = static_cast<DWORD>(cp932::CharLen(in + at, in + size));
        if (n == 1 && in[at] == '\r') {
            ++at;
            continue;
        }
        std::memmove(out + kept, in + at, n);
        kept += n;
        at += n;
    }
    // This index is inside the block even when nothing was dropped, thanks to the spare bytes from
    // ReadWholeFile. The CString then ends at the first NUL, which may be one from the file.
    out[kept] = '\0';
    CString text(out);
    delete[] block;
    return text;
}

BOOL WriteWholeFile(CString path, const void* data, DWORD size) {
    if (!data && size) return FALSE;
    NormalizePath(path);
    // Written beside the old file and renamed over it: a failure or a crash
    // leaves the old file as it was.
    CFile file;
    CString temp;
    if (!file.OpenTempBeside(path, &temp)) return FALSE;
    BOOL ok = (size == 0 || file.Write(data, size)) && file.Flush();
    // Close stands first so that it runs after a failed write too, and its own failure counts.
    ok = file.Close() && ok;
    if (ok && CFile::Rename(temp, path)) return TRUE;
    CFile::Remove(temp);
    return FALSE;
}

BOOL AppendToFile(CString path, const void* data, DWORD size) {
    if (!data && size) return FALSE;
    NormalizePath(path);
    CFile file;
    if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive))
        return FALSE;
    if (file.SeekToEnd() < 0) return FALSE;
    BOOL ok = size == 0 || file.Write(data, size);
    return file.Close() && ok;
}

BOOL WriteTextFile(CString path, const char* text) {
    if (!text) return FALSE;
    CString converted;
    int length = ConvertToCrLf(text, converted);
    return WriteWholeFile(path, converted.GetString(), static_cast<DWORD>(length));
}

int ConvertToCrLf(const char* text, CString& out) {
    // out is emptied before text is read, so text must not point into it.
    out.Empty();
    if (!text) return 0;
    size_t length = std::strlen(text);
    out.str().reserve(2 * length + 2);
    // CR and LF are never the second byte of a two-byte character.
    for (const char* p = text; *p; ++p) {
        // Dropping each CR and adding one before each LF gives the same result for both line ends:
        // "a\nb" and "a\r\nb" both become "a\r\nb". A CR alone vanishes.
        if (*p == '\r') continue;
        if (*p == '\n') out += '\r';
        out += *p;
    }
    return out.GetLength();
}
