// CRegistry: reads, writes and deletes registry keys and values below one key
// path that begins with a root name ("HKEY_CURRENT_USER\Software\..."). Every
// value operation has three forms: a root and a sub-key; a key already open; a
// path relative to the object's key ("" is the key itself). No handle stays open
// between calls. Every operation reports by its BOOL result and never throws; a
// failed read leaves an integer, DWORD, WORD or BOOL output unchanged.
#pragma once

#include "platform/base/windef.h"
#include "platform/registry/RegApi.h"
#include "platform/text/CString.h"
#include "util/Binary.h"

// The last c in text, stepping over two-byte characters; NULL when none.
const char* FindLastChar(const char* text, char c);

// Integer, BOOL and WORD reads all reach the open-key ReadInt by virtual calls, so one override
// sees them all. An override hides the other overloads of its name, and a derived class needs a
// using declaration to keep them callable.
class CRegistry {
public:
    explicit CRegistry(CString keyPath);
    CRegistry(const CRegistry&) = default;
    CRegistry& operator=(const CRegistry&) = default;
    virtual ~CRegistry() = default;

    // Replaces the whole state: a path without a known root name makes the object invalid, with a
    // null root, instead of keeping the old key.
    virtual void SetPath(CString keyPath);
    virtual CString GetPath();
    // Cuts blanks from both ends once, then backslashes, and keeps the letter case. Blanks
    // uncovered by the second cut stay.
    virtual CString& NormalizeKeyPath(CString& path);
    // Matches a root name at the start of text without regard to case, then drops one character,
    // whatever it is, as the separator. HKEY_CURRENT_CONFIG and short names such as HKCU fail.
    virtual BOOL ParseRootKey(CString text, HKEY* root, CString* subKey);
    // Joins the normalized relPath to the object's sub-key with one backslash, or with none when
    // either side is empty. Fails on an invalid object; on success both outputs are overwritten.
    virtual BOOL ResolvePath(CString relPath, HKEY* root, CString* subKey);
    // Refuses a null path or one that normalizes to nothing, since that would name parent itself.
    // When the path names a value and not a key, as in Software\Y\v, the value is deleted and its
    // key stays.
    virtual BOOL DeleteKeyTree(HKEY parent, const char* subKey);
    virtual BOOL CreateKey(HKEY root, CString subKey);
    virtual BOOL CreateKey(CString relPath);
    virtual BOOL DeleteKey(HKEY root, CString subKey);
    // Refuses an empty path on an object that stands for a root, and also the key Software
    // directly below HKEY_CURRENT_USER, in any letter case.
    virtual BOOL DeleteKey(CString relPath);

    virtual BOOL DeleteValue(HKEY root, CString subKey, CString name);
    virtual BOOL DeleteValue(HKEY key, CString name);
    // Opens its key as a write does, so a missing key is created even though the deletion then
    // fails. The root form creates nothing.
    virtual BOOL DeleteValue(CString relPath, CString name);

    virtual BOOL WriteString(HKEY root, CString subKey, CString name, CString text);
    virtual BOOL WriteString(HKEY key, CString name, CString text);
    virtual BOOL WriteString(CString relPath, CString name, CString text);
    // For a missing value the root and relative forms set text to empty, while the open-key form
    // leaves it alone. The stored type is not checked, and the text ends at the first NUL.
    virtual BOOL ReadString(HKEY root, CString subKey, CString name, CString* text);
    virtual BOOL ReadString(HKEY key, CString name, CString* text);
    virtual BOOL ReadString(CString relPath, CString name, CString* text);
    virtual BOOL DeleteString(HKEY root, CString subKey, CString name);
    // The stored type is not checked, so this also removes an integer.
    virtual BOOL DeleteString(HKEY key, CString name);
    virtual BOOL DeleteString(CString relPath, CString name);

    virtual BOOL ChangeProtectedString(HKEY root, CString subKey, CString name, CString oldText, CString newText);
    virtual BOOL ChangeProtectedString(HKEY key, CString name, CString oldText, CString newText);
    virtual BOOL ChangeProtectedString(CString relPath, CString name, CString oldText, CString newText);
    virtual BOOL CheckProtectedString(HKEY root, CString subKey, CString name, CString text);
    virtual BOOL CheckProtectedString(HKEY key, CString name, CString text);
    // Has a side effect: a missing value is first created as the scrambled empty text, so a first
    // check against "" succeeds. The comparison ignores letter case.
    virtual BOOL CheckProtectedString(CString relPath, CString name, CString text);
    virtual BOOL DeleteProtectedString(HKEY root, CString subKey, CString name, CString text);
    virtual BOOL DeleteProtectedString(HKEY key, CString name, CString text);
    virtual BOOL DeleteProtectedString(CString relPath, CString name, CString text);

    virtual BOOL WriteInt(HKEY root, CString subKey, CString name, int value);
    virtual BOOL WriteInt(HKEY key, CString name, int value);
    virtual BOOL WriteInt(CString relPath, CString name, int value);
    virtual BOOL ReadInt(HKEY root, CString subKey, CString name, int* value);
    // Fails on more than four stored bytes. A shorter value fills just the low bytes, so preset
    // the output when the stored width is not certain.
    virtual BOOL ReadInt(HKEY key, CString name, int* value);
    virtual BOOL ReadInt(CString relPath, CString name, int* value);
    virtual BOOL DeleteInt(HKEY root, CString subKey, CString name);
    virtual BOOL DeleteInt(HKEY key, CString name);
    virtual BOOL DeleteInt(CString relPath, CString name);

    virtual BOOL WriteDword(HKEY root, CString subKey, CString name, DWORD value);
    virtual BOOL WriteDword(HKEY key, CString name, DWORD value);
    virtual BOOL WriteDword(CString relPath, CString name, DWORD value);
    virtual BOOL ReadDword(HKEY root, CString subKey, CString name, DWORD* value);
    virtual BOOL ReadDword(HKEY key, CString name, DWORD* value);
    virtual BOOL ReadDword(CString relPath, CString name, DWORD* value);
    virtual BOOL DeleteDword(HKEY root, CString subKey, CString name);
    virtual BOOL DeleteDword(HKEY key, CString name);
    virtual BOOL DeleteDword(CString relPath, CString name);

    virtual BOOL WriteWord(HKEY root, CString subKey, CString name, WORD value);
    virtual BOOL WriteWord(HKEY key, CString name, WORD value);
    virtual BOOL WriteWord(CString relPath, CString name, WORD value);
    virtual BOOL ReadWord(HKEY root, CString subKey, CString name, WORD* value);
    virtual BOOL ReadWord(HKEY key, CString name, WORD* value);
    virtual BOOL ReadWord(CString relPath, CString name, WORD* value);
    virtual BOOL DeleteWord(HKEY root, CString subKey, CString name);
    virtual BOOL DeleteWord(HKEY key, CString name);
    virtual BOOL DeleteWord(CString relPath, CString name);

    virtual BOOL WriteBool(HKEY root, CString subKey, CString name, BOOL value);
    virtual BOOL WriteBool(HKEY key, CString name, BOOL value);
    virtual BOOL WriteBool(CString relPath, CString name, BOOL value);
    virtual BOOL ReadBool(HKEY root, CString subKey, CString name, BOOL* value);
    virtual BOOL ReadBool(HKEY key, CString name, BOOL* value);
    virtual BOOL ReadBool(CString relPath, CString name, BOOL* value);
    virtual BOOL DeleteBool(HKEY root, CString subKey, CString name);
    virtual BOOL DeleteBool(HKEY key, CString name);
    virtual BOOL DeleteBool(CString relPath, CString name);

    // Null bytes are refused before a key is created, while size 0 with a non-null pointer stores
    // an empty value.
    virtual BOOL WriteBinary(HKEY root, CString subKey, CString name, const void* bytes, DWORD size);
    virtual BOOL WriteBinary(HKEY key, CString name, const void* bytes, DWORD size);
    virtual BOOL WriteBinary(HKEY root, CString subKey, CString name, CBinary data);
    virtual BOOL WriteBinary(HKEY key, CString name, CBinary data);
    virtual BOOL WriteBinary(CString relPath, CString name, const void* bytes, DWORD size);
    virtual BOOL WriteBinary(CString relPath, CString name, CBinary data);
    // size holds the buffer's capacity on entry and the byte count on success. A null buffer
    // fails, so this is no way to ask for the size.
    virtual BOOL ReadBinary(HKEY root, CString subKey, CString name, void* buffer, DWORD* size);
    virtual BOOL ReadBinary(HKEY key, CString name, void* buffer, DWORD* size);
    // Sizes data to the stored value. A locked data is refused untouched; a missing key or value
    // empties it, so length 0 alone does not tell success from failure.
    virtual BOOL ReadBinary(HKEY root, CString subKey, CString name, CBinary& data);
    virtual BOOL ReadBinary(HKEY key, CString name, CBinary& data);
    virtual BOOL ReadBinary(CString relPath, CString name, void* buffer, DWORD* size);
    virtual BOOL ReadBinary(CString relPath, CString name, CBinary& data);
    virtual BOOL DeleteBinary(HKEY root, CString subKey, CString name);
    virtual BOOL DeleteBinary(HKEY key, CString name);
    virtual BOOL DeleteBinary(CString relPath, CString name);

    virtual BOOL GetValueType(HKEY root, CString subKey, CString name, DWORD* type);
    virtual BOOL GetValueType(HKEY key, CString name, DWORD* type);
    virtual BOOL GetValueType(CString relPath, CString name, DWORD* type);
    // With an empty name the root and relative forms ask for the key itself, but the open-key form
    // asks for the key's default value.
    virtual BOOL Exists(HKEY root, CString subKey, CString name);
    virtual BOOL Exists(HKEY key, CString name);
    virtual BOOL Exists(CString relPath, CString name);

    virtual BOOL Reserved1(DWORD a, CString text, DWORD b);
    virtual BOOL Reserved2(DWORD a, CString text, DWORD b);
    virtual BOOL Reserved3(DWORD a, CString text, DWORD b, DWORD c);

    // The scrambled form of protected strings: two check digits, then the text,
    // each byte substituted. Only printable ASCII can be scrambled.
    BOOL ScrambleText(CString text, CString* result);
    BOOL UnscrambleText(CString stored, CString* result);
    BOOL ReadProtectedString(HKEY key, CString name, CString* result);
    BOOL ReadProtectedString(CString relPath, CString name, CString* result);

protected:
    // The three ways to a key of the root and relative forms; each gives the key
    // to close, and for a relative write also the root handle to close after it.
    BOOL OpenForWrite(HKEY root, const CString& subKey, HKEY* key);
    BOOL OpenRelativeForWrite(const CString& relPath, HKEY* key, HKEY* rootHandle);
    BOOL OpenForRead(HKEY root, const CString& subKey, HKEY* key);
    BOOL OpenRelativeForRead(const CString& relPath, HKEY* key);
    BOOL OpenForValueDeletion(HKEY root, const CString& subKey, HKEY* key);
    static void Close(HKEY key, HKEY rootHandle = nullptr);
    template <class Work>
    BOOL InWriteKey(HKEY root, const CString& subKey, Work work);
    template <class Work>
    BOOL InRelativeWriteKey(const CString& relPath, Work work);
    template <class Work>
    BOOL InReadKey(HKEY root, const CString& subKey, Work work);
    template <class Work>
    BOOL InRelativeReadKey(const CString& relPath, Work work);
    template <class Work>
    BOOL InDeletionKey(HKEY root, const CString& subKey, Work work);

    BOOL m_bValid;
    // Null while the path is invalid; otherwise a predefined root, which needs no closing.
    HKEY m_hRoot;
    CString m_strPath;
    // The path below the root, empty for a bare root. ResolvePath puts it in front of relative
    // paths.
    CString m_strSubKey;
};
