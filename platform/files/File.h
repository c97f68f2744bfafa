// The file services the game code calls, on Windows-form paths: a CFile-like
// handle, file status, attributes, folder searches, removal and renaming.
// Nothing here throws; every failure is the result.
#pragma once

#include <string>
#include <vector>

#include "platform/base/windef.h"
#include "platform/files/Time.h"
#include "platform/text/CString.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

struct CFileStatus {
    CTime m_ctime;  // creation (birth time where the file system keeps one)
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    char m_szFullName[MAX_PATH] = {};
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Sharing flags are accepted and not enforced. A folder cannot be opened.
    // New files get the default permissions under the umask.
    BOOL Open(const char* path, UINT flags);
    // A new, empty file in the folder of path, under a name of its own; tempPath
    // receives that name. For writing a file whole and renaming it into place.
    BOOL OpenTempBeside(const char* path, CString* tempPath);

    // Bytes read (fewer at the end of the file); a read error sets Failed().
    UINT Read(void* buffer, UINT count);
    BOOL Write(const void* data, UINT count);
    // The new position from the start, -1 on failure.
    LONGLONG Seek(LONGLONG offset, UINT from);
    LONGLONG SeekToEnd() { return Seek(0, end); }
    // 0 when the length cannot be had (and Failed() is set).
    ULONGLONG GetLength();
    // Data on the disk before a rename makes it visible.
    BOOL Flush();
    BOOL Close();

    // The status of the open file (its full name left empty).
    BOOL GetStatus(CFileStatus& status) const;

    bool IsOpen() const { return m_fd >= 0; }
    bool Failed() const { return m_failed; }

    // The status of a file or folder; FALSE when it does not exist or its full
    // name does not fit the 260-byte record.
    static BOOL GetStatus(const char* path, CFileStatus& status);
    // Removes the temporaries of OpenTempBeside left in a folder by writers that
    // no longer run (a kill during a write); those of live processes stay.
    // Returns how many were removed.
    static int RemoveStaleTemps(const char* folder);
    // Removes a file; never a folder.
    static BOOL Remove(const char* path);
    static BOOL Rename(const char* from, const char* to);

private:
    int m_fd = -1;
    bool m_failed = false;
};

namespace files {

// FILE_ATTRIBUTE_* bits, INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetAttributes(const char* path);

// A search for the entries of one folder whose names match the last component of
// a path ("*" and "?" as wildcards, letter case as written). Entries whose names
// have no CP932 form are left out.
class FileFinder {
public:
    BOOL FindFirst(const char* path);
    BOOL FindNext();
    const CString& GetName() const { return m_name; }
    DWORD GetAttributes() const { return m_attributes; }

private:
    struct Entry {
        CString name;
        DWORD attributes;
    };
    std::vector<Entry> m_entries;
    size_t m_next = 0;
    CString m_name;
    DWORD m_attributes = 0;
};

// Wildcard match of CP932 names: "*" any run, "?" one character (two bytes for a
// two-byte character).
bool MatchName(const char* pattern, const char* name);

}  // namespace files
