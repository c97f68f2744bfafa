/*
 * Reads, writes and deletes registry values of several types through one object that holds a root
 * and a subkey. Most operations come in three forms: a root with a subkey, an already open key, or
 * a path relative to the object's own. The first and last usually open a key, run the open-key
 * form on it and close it again. Relative forms go through ResolvePath, which fails until SetPath
 * has accepted a path. Protected strings are scrambled behind a two-digit check number and then
 * stored as ordinary strings, and numbers share one four-byte form.
 */
#include "util/Registry.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/crt/Crt.h"
#include "platform/text/Cp932.h"

namespace {

// Write opens ask for full access, reads for KEY_READ. The middle mask serves value deletion, the
// root handle of relative writes and tree deletion, which needs its read part to list subkeys.
const REGSAM kReadAccess = KEY_READ;
const REGSAM kChangeAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;  // 0x2001F
const REGSAM kCreateAccess = KEY_ALL_ACCESS;

// Integers, DWORDs, WORDs and BOOLs are all kept as one four-byte REG_DWORD.
BOOL SetFourBytes(HKEY key, const char* name, const void* value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, static_cast<const BYTE*>(value), 4) == ERROR_SUCCESS;
}
// The stored type is not asked for, so a value of another type is accepted when it fits in four
// bytes; a longer one gives FALSE.
BOOL QueryFourBytes(HKEY key, const char* name, void* value) {
    DWORD size = 4;
    return RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
}

// The open-key and the relative forms of the protected reads, through the object's
// own (virtual) forms at where. A missing value is created as a scrambled empty text.
template <class Where>
BOOL ReadProtectedAt(CRegistry& reg, Where where, const CString& name, CString* result) {
    if (!result) return FALSE;
    result->Empty();
    // A missing value is told apart from an unreadable one: the first is created and, if that
    // works, reads as empty with TRUE; the second gives FALSE and is left as stored.
    if (!reg.Exists(where, name)) {
        CString empty;
        reg.ScrambleText("", &empty);
        return reg.WriteString(where, name, empty);
    }
    CString stored;
    if (!reg.ReadString(where, name, &stored)) return FALSE;
    return reg.UnscrambleText(stored, result);
}

// Compares without regard to case. A missing value passes through the creation above, so where
// that succeeds it matches an empty text.
template <class Where>
BOOL CheckProtectedAt(CRegistry& reg, Where where, const CString& name, const CString& text) {
    CString stored;
    if (!reg.ReadProtectedString(where, name, &stored)) return FALSE;
    return stored.CompareNoCase(text) == 0;
}

bool IsBlank(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// A path of nothing but separators and blanks names the key it starts from: a
// tree deletion on it would take that whole key, a root included.
bool NamesItsOwnStart(const char* subKey) {
    if (!subKey) return true;
    // Going byte by byte is enough: the lead byte of a two-byte character is neither separator nor
    // blank, so the walk ends there before a second byte of 0x5C could pass for a backslash.
    for (const char* p = subKey; *p; ++p)
        if (*p != '\\' && !IsBlank(static_cast<unsigned char>(*p))) return false;
    return true;
}

// length must be the length of name: ParseRootKey cuts the path with it, both for the comparison
// and for the start of the subkey.
struct RootName {
    const char* name;
    int length;
    HKEY root;
};

// Byte sums of the check number, each byte taken as a signed 8-bit number.
unsigned CheckNumber(const char* text, int length) {
    // A negative byte wraps in the unsigned sum. AB gives 65 + 66 = 131, so 31; a single byte 0x95
    // counts as -107, wraps to 4294967189 and gives 89.
    DWORD sum = 0;
    for (int i = 0; i < length; ++i) sum += static_cast<DWORD>(static_cast<signed char>(text[i]));
    return sum % 100;
}

// The substitution of protected strings, one entry for each code 32 to 126.
const unsigned char kScramble[95] = {
    0x36, 0x5C, 0x68, 0x77, 0x72, 0x26, 0x5F, 0x5A, 0x7A, 0x4C, 0x71, 0x62, 0x42, 0x6D, 0x79, 0x73,
    0x48, 0x49, 0x2F, 0x43, 0x4F, 0x6A, 0x64, 0x67, 0x4B, 0x3A, 0x65, 0x56, 0x3D, 0x2E, 0x30, 0x34,
    0x55, 0x59, 0x61, 0x58, 0x39, 0x41, 0x4A, 0x70, 0x37, 0x74, 0x2B, 0x2C, 0x27, 0x4E, 0x40, 0x6B,
    0x60, 0x7E, 0x5E, 0x31, 0x51, 0x6C, 0x3B, 0x4D, 0x2D, 0x76, 0x7D, 0x21, 0x38, 0x33, 0x50, 0x29,
    0x78, 0x46, 0x35, 0x28, 0x54, 0x44, 0x75, 0x66, 0x32, 0x57, 0x6F, 0x45, 0x22, 0x5B, 0x3F, 0x7B,
    0x6E, 0x69, 0x47, 0x23, 0x3E, 0x53, 0x5D, 0x2A, 0x24, 0x63, 0x7C, 0x52, 0x20, 0x25, 0x3C,
};

}  // namespace

// Returns a pointer into text, or null when text is null or has no such character. Two-byte
// characters are stepped over whole, so a second byte equal to c does not count.
const char* FindLastChar(const char* text, char c) {
    if (!text) return nullptr;
    const char* last = nullptr;
    const char* p = text;
    while (*p) {
        if (cp932::IsLeadByte(static_cast<unsigned char>(*p))) {
            // A lead byte right before the terminator has no partner; stepping over two bytes
            // would run past the end of the text.
            if (!p[1]) break;
            p += 2;
            continue;
        }
        if (*p == c) last = p;
        ++p;
    }
    return last;
}

// A path that SetPath refuses still leaves a usable object: the forms that take a root or an open
// key work, the relative ones return FALSE.
CRegistry::CRegistry(CString keyPath) : m_bValid(FALSE), m_hRoot(nullptr) { SetPath(keyPath); }

// ---- path handling ---------------------------------------------------------

void CRegistry::SetPath(CString keyPath) {
    m_strPath = NormalizeKeyPath(keyPath);
    // m_hRoot is the output here and ParseRootKey clears it first, so its fallback to the current
    // root cannot apply: a path set on the object must name its root. Software\App alone is
    // refused, even after an earlier valid path.
    if (ParseRootKey(m_strPath, &m_hRoot, &m_strSubKey)) {
        m_bValid = TRUE;
    } else {
        m_bValid = FALSE;
        m_strPath.Empty();
        m_strSubKey.Empty();
        m_hRoot = nullptr;
    }
}

CString CRegistry::GetPath() { return m_strPath; }

CString& CRegistry::NormalizeKeyPath(CString& path) {
    std::string& s = path.str();
    size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(static_cast<unsigned char>(s[begin]))) ++begin;
    while (end > begin && IsBlank(static_cast<unsigned char>(s[end - 1]))) --end;
    while (begin < end && s[begin] == '\\') ++begin;
    s = s.substr(begin, end - begin);
    // A trailing backslash goes only when it is a character of its own, not the
    // second byte of a two-byte character.
    for (;;) {
        // Each pass walks from the start, because only that way does a final byte 0x5C show
        // whether it is a character or half of one. A pass removes one backslash or ends the loop.
        const char* p = s.c_str();
        const char* stop = p + s.size();
        const char* lastChar = nullptr;
        while (p < stop) {
            lastChar = p;
            p += cp932::CharLen(p, stop);
        }
        if (!lastChar || *lastChar != '\\' || lastChar + 1 != stop) break;
        s.pop_back();
    }
    return path;
}

// Splits text into a root and the subkey below it. hkey_current_user\Software\App matches a name
// of 17 characters, so the subkey starts at index 18: Software\App. A root name alone gives an
// empty subkey.
BOOL CRegistry::ParseRootKey(CString text, HKEY* root, CString* subKey) {
    if (!root || !subKey) return FALSE;
    *root = nullptr;
    subKey->Empty();
    NormalizeKeyPath(text);
    if (text.IsEmpty()) return FALSE;
    const RootName names[] = {
        {"HKEY_CLASSES_ROOT", 17, HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", 17, HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", 18, HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", 10, HKEY_USERS},
    };
    for (const RootName& r : names) {
        if (text.GetLength() < r.length || text.Left(r.length).CompareNoCase(r.name) != 0) continue;
        *root = r.root;
        // The character after the name is the separator, whatever it is.
        if (text.GetLength() > r.length + 1) *subKey = text.Mid(r.length + 1);
        return TRUE;
    }
    // Without a root name the whole text lies below the object's own root, if it has one.
    if (!m_hRoot) return FALSE;
    *root = m_hRoot;
    *subKey = text;
    return TRUE;
}

BOOL CRegistry::ResolvePath(CString relPath, HKEY* root, CString* subKey) {
    if (!m_bValid || !root || !subKey) return FALSE;
    NormalizeKeyPath(relPath);
    if (relPath.IsEmpty()) {
        *root = m_hRoot;
        *subKey = m_strSubKey;
        return TRUE;
    }
    if (!ParseRootKey(relPath, root, subKey) || !*root) return FALSE;
    // The object's subkey goes in front, also when relPath names a root itself. With the object at
    // HKEY_CURRENT_USER\Software, App resolves to Software\App.
    if (!m_strSubKey.IsEmpty()) {
        // Format writes into *subKey, so the part to append is copied out first.
        CString below = *subKey;
        subKey->Format("%s\\%s", m_strSubKey.GetString(), below.GetString());
    }
    return TRUE;
}

// ---- the three ways to a key -----------------------------------------------

BOOL CRegistry::OpenForWrite(HKEY root, const CString& subKey, HKEY* key) {
    // Opens the key or creates it with any missing keys above it, so a write needs no CreateKey
    // beforehand. Which of the two happened is not reported.
    DWORD disposition = 0;
    return RegCreateKeyExA(root, subKey, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE, kCreateAccess, nullptr,
                           key, &disposition) == ERROR_SUCCESS;
}

// Hands out two handles on success, and the caller must close both through Close. On failure
// neither is left open.
BOOL CRegistry::OpenRelativeForWrite(const CString& relPath, HKEY* key, HKEY* rootHandle) {
    HKEY root = nullptr;
    CString subKey;
    if (!ResolvePath(relPath, &root, &subKey)) return FALSE;
    if (RegOpenKeyExA(root, "", 0, kChangeAccess, rootHandle) != ERROR_SUCCESS) return FALSE;
    if (!OpenForWrite(*rootHandle, subKey, key)) {
        RegCloseKey(*rootHandle);
        return FALSE;
    }
    return TRUE;
}

BOOL CRegistry::OpenForRead(HKEY root, const CString& subKey, HKEY* key) {
    return RegOpenKeyExA(root, subKey, 0, kReadAccess, key) == ERROR_SUCCESS;
}

BOOL CRegistry::OpenRelativeForRead(const CString& relPath, HKEY* key) {
    HKEY root = nullptr;
    CString subKey;
    return ResolvePath(relPath, &root, &subKey) && OpenForRead(root, subKey, key);
}

// Opens only what exists, so deleting a value from a missing key does not make that key first.
BOOL CRegistry::OpenForValueDeletion(HKEY root, const CString& subKey, HKEY* key) {
    return RegOpenKeyExA(root, subKey, 0, kChangeAccess, key) == ERROR_SUCCESS;
}

void CRegistry::Close(HKEY key, HKEY rootHandle) {
    RegCloseKey(key);
    if (rootHandle) RegCloseKey(rootHandle);
}

// Each runs work on the key it opened and closes what it opened.
template <class Work>
BOOL CRegistry::InWriteKey(HKEY root, const CString& subKey, Work work) {
    // work runs only on an open key, and its result becomes the result of the whole call. It must
    // not close the key, which happens here.
    HKEY key = nullptr;
    if (!OpenForWrite(root, subKey, &key)) return FALSE;
    BOOL result = work(key);
    Close(key);
    return result;
}

template <class Work>
BOOL CRegistry::InRelativeWriteKey(const CString& relPath, Work work) {
    HKEY key = nullptr, rootHandle = nullptr;
    if (!OpenRelativeForWrite(relPath, &key, &rootHandle)) return FALSE;
    BOOL result = work(key);
    Close(key, rootHandle);
    return result;
}

// The read forms never create a key; a missing one gives FALSE without running work.
template <class Work>
BOOL CRegistry::InReadKey(HKEY root, const CString& subKey, Work work) {
    HKEY key = nullptr;
    if (!OpenForRead(root, subKey, &key)) return FALSE;
    BOOL result = work(key);
    Close(key);
    return result;
}

template <class Work>
BOOL CRegistry::InRelativeReadKey(const CString& relPath, Work work) {
    HKEY key = nullptr;
    if (!OpenRelativeForRead(relPath, &key)) return FALSE;
    BOOL result = work(key);
    Close(key);
    return result;
}

template <class Work>
BOOL CRegistry::InDeletionKey(HKEY root, const CString& subKey, Work work) {
    HKEY key = nullptr;
    if (!OpenForValueDeletion(root, subKey, &key)) return FALSE;
    BOOL result = work(key);
    Close(key);
    return result;
}

// ---- keys ------------------------------------------------------------------

BOOL CRegistry::DeleteKeyTree(HKEY parent, const char* subKey) {
    if (NamesItsOwnStart(subKey)) return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, subKey, 0, kChangeAccess, &key) == ERROR_SUCCESS) {
        // RegDeleteKeyA takes only keys without subkeys, so the tree goes from the leaves up.
        // Index 0 is asked for in each round, since a deletion moves the next subkey to the front.
        for (;;) {
            char name[256];
            bool found = RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS;
            if (found && !DeleteKeyTree(key, name)) {
                RegCloseKey(key);
                return FALSE;
            }
            // An open handle would keep a deleted key alive, so it is closed before RegDeleteKeyA
            // and reopened for the next round.
            RegCloseKey(key);
            // Paid once per round: a key with two leaf subkeys takes three rounds of its own and
            // one for each leaf, so at least 50 ms.
            Sleep(10);
            if (!found) return RegDeleteKeyA(parent, subKey) == ERROR_SUCCESS;
            if (RegOpenKeyExA(parent, subKey, 0, kChangeAccess, &key) != ERROR_SUCCESS) break;
        }
    }
    // Not (or no longer) a key: a key path and a value name.
    const char* slash = FindLastChar(subKey, '\\');
    if (!slash) return RegDeleteValueA(parent, subKey) == ERROR_SUCCESS;
    if (slash - subKey > 255) return FALSE;
    // Software\App\Width splits into the key Software\App and the value Width.
    CString keyPart(subKey, static_cast<int>(slash - subKey));
    if (RegOpenKeyExA(parent, keyPart, 0, kChangeAccess, &key) != ERROR_SUCCESS) return FALSE;
    LONG result = RegDeleteValueA(key, slash + 1);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// Opening for writing already creates the key, so only the handle is left to close. An existing
// key counts as success.
BOOL CRegistry::CreateKey(HKEY root, CString subKey) {
    HKEY key = nullptr;
    if (!OpenForWrite(root, subKey, &key)) return FALSE;
    Close(key);
    return TRUE;
}

BOOL CRegistry::CreateKey(CString relPath) {
    HKEY key = nullptr, rootHandle = nullptr;
    if (!OpenRelativeForWrite(relPath, &key, &rootHandle)) return FALSE;
    Close(key, rootHandle);
    return TRUE;
}

BOOL CRegistry::DeleteKey(HKEY root, CString subKey) {
    if (NamesItsOwnStart(subKey)) return FALSE;
    return DeleteKeyTree(root, subKey);
}

BOOL CRegistry::DeleteKey(CString relPath) {
    HKEY root = nullptr;
    CString subKey;
    if (!ResolvePath(relPath, &root, &subKey)) return FALSE;
    if (NamesItsOwnStart(subKey)) return FALSE;
    // Compared with the whole subkey, ignoring case: Software is refused, Software\App is not.
    static const char* const kKept[] = {"AppEvent", "Control Panel", "EUDC",     "Software", "Hardware",
                                        "CLSID",    "Network",       "System",   "Security", ".Default"};
    for (const char* kept : kKept)
        if (subKey.CompareNoCase(kept) == 0) return FALSE;
    HKEY rootHandle = nullptr;
    if (RegOpenKeyExA(root, "", 0, kChangeAccess, &rootHandle) != ERROR_SUCCESS) return FALSE;
    BOOL result = DeleteKeyTree(rootHandle, subKey);
    RegCloseKey(rootHandle);
    return result;
}

// ---- value deletion --------------------------------------------------------

BOOL CRegistry::DeleteValue(HKEY root, CString subKey, CString name) {
    return InDeletionKey(root, subKey, [&](HKEY key) { return DeleteValue(key, name); });
}

BOOL CRegistry::DeleteValue(HKEY key, CString name) { return RegDeleteValueA(key, name) == ERROR_SUCCESS; }

// Takes the write route, so a missing key is created before the deletion fails on it.
BOOL CRegistry::DeleteValue(CString relPath, CString name) {
    return InRelativeWriteKey(relPath, [&](HKEY key) { return RegDeleteValueA(key, name) == ERROR_SUCCESS; });
}

// ---- strings ---------------------------------------------------------------

BOOL CRegistry::WriteString(HKEY root, CString subKey, CString name, CString text) {
    return InWriteKey(root, subKey, [&](HKEY key) { return WriteString(key, name, text); });
}

BOOL CRegistry::WriteString(HKEY key, CString name, CString text) {
    // REG_SZ data includes its terminator, hence the extra byte: abc is stored as four bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                          static_cast<DWORD>(text.GetLength() + 1)) == ERROR_SUCCESS;
}

BOOL CRegistry::WriteString(CString relPath, CString name, CString text) {
    return InRelativeWriteKey(relPath, [&](HKEY key) { return WriteString(key, name, text); });
}

BOOL CRegistry::ReadString(HKEY root, CString subKey, CString name, CString* text) {
    if (!text) return FALSE;
    text->Empty();
    return InReadKey(root, subKey, [&](HKEY key) { return ReadString(key, name, text); });
}

// Asks for the size first, then reads into a buffer made for it. A missing value leaves *text
// alone; the root and relative forms empty it before they open the key.
BOOL CRegistry::ReadString(HKEY key, CString name, CString* text) {
    if (!text) return FALSE;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return FALSE;
    // The extra zeroed byte ends the text when the stored data has no terminator of its own.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 1]());
    if (!buffer) return FALSE;
    // The second query overwrites its size argument; size stays the limit for strnlen. A value
    // that grew in between gives FALSE.
    DWORD got = size;
    LONG result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.get()), &got);
    *text = CString(buffer.get(), static_cast<int>(strnlen(buffer.get(), size)));
    return result == ERROR_SUCCESS;
}

BOOL CRegistry::ReadString(CString relPath, CString name, CString* text) {
    HKEY root = nullptr;
    CString subKey;
    if (!text || !ResolvePath(relPath, &root, &subKey)) return FALSE;
    text->Empty();
    HKEY key = nullptr;
    if (!OpenForRead(root, subKey, &key)) return FALSE;
    // The qualified call stays in this class even if a derived one overrides ReadString; the root
    // form goes through the override.
    BOOL result = CRegistry::ReadString(key, name, text);
    Close(key);
    return result;
}

// Values are deleted by name alone, so this and the other typed deletions do not check what type
// is stored.
BOOL CRegistry::DeleteString(HKEY root, CString subKey, CString name) { return DeleteValue(root, subKey, name); }
BOOL CRegistry::DeleteString(HKEY key, CString name) { return DeleteValue(key, name); }
BOOL CRegistry::DeleteString(CString relPath, CString name) { return DeleteValue(relPath, name); }

// ---- protected strings -----------------------------------------------------

BOOL CRegistry::ScrambleText(CString text, CString* result) {
    if (!result) return FALSE;
    result->Empty();
    CString plain;
    // The check number always fills two digits, being below 100. AB becomes 31AB before the
    // substitution.
    plain.Format("%02u%s", CheckNumber(text.GetString(), text.GetLength()), text.GetString());
    CString out;
    for (int i = 0; i < plain.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(plain[i]);
        // Outside 32 to 126 the table has no entry, so Japanese text, tabs and line breaks are
        // refused. *result is then still empty.
        if (c < 32 || c > 126) return FALSE;
        out += static_cast<char>(kScramble[c - 32]);
    }
    *result = out;
    return TRUE;
}

BOOL CRegistry::UnscrambleText(CString stored, CString* result) {
    if (!result) return FALSE;
    result->Empty();
    if (stored.GetLength() < 2) return FALSE;
    CString plain;
    for (int i = 0; i < stored.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(stored[i]);
        // Inverts the table by searching it for c; the position found, plus 32, is the plain code.
        int code = 32;
        while (code <= 126 && kScramble[code - 32] != c) ++code;
        if (code > 126) return FALSE;
        plain += static_cast<char>(code);
    }
    unsigned check = static_cast<unsigned>((plain[0] - '0') * 10 + (plain[1] - '0'));
    // 31AB passes because AB sums to 131. The sum ignores order, so 31BA would pass as well.
    if (check != CheckNumber(plain.GetString() + 2, plain.GetLength() - 2)) return FALSE;
    *result = plain.Mid(2);
    return TRUE;
}

// A read may write: a missing value is created, and for that key must have been opened with the
// right to set values.
BOOL CRegistry::ReadProtectedString(HKEY key, CString name, CString* result) {
    return ReadProtectedAt(*this, key, name, result);
}

BOOL CRegistry::ReadProtectedString(CString relPath, CString name, CString* result) {
    return ReadProtectedAt(*this, relPath, name, result);
}

// The write open creates a missing key, and the read then creates a missing value, so a first text
// can be set with an empty oldText.
BOOL CRegistry::ChangeProtectedString(HKEY root, CString subKey, CString name, CString oldText, CString newText) {
    return InWriteKey(root, subKey, [&](HKEY key) { return ChangeProtectedString(key, name, oldText, newText); });
}

BOOL CRegistry::ChangeProtectedString(HKEY key, CString name, CString oldText, CString newText) {
    CString stored;
    if (!ReadProtectedString(key, name, &stored)) return FALSE;
    if (stored.CompareNoCase(oldText) != 0) return FALSE;
    // An empty text is scrambled too: stored in the clear it could never be read
    // back, and the value could then never be checked or changed again.
    CString scrambled;
    if (!ScrambleText(newText, &scrambled)) return FALSE;
    return WriteString(key, name, scrambled);
}

BOOL CRegistry::ChangeProtectedString(CString relPath, CString name, CString oldText, CString newText) {
    CString stored;
    // A value that cannot be read counts as empty, so an empty oldText is enough to replace a
    // damaged one. The open-key form refuses such a value.
    if (!ReadProtectedString(relPath, name, &stored)) stored.Empty();
    if (stored.CompareNoCase(oldText) != 0) return FALSE;
    CString scrambled;
    if (!ScrambleText(newText, &scrambled)) return FALSE;
    return WriteString(relPath, name, scrambled);
}

BOOL CRegistry::CheckProtectedString(HKEY root, CString subKey, CString name, CString text) {
    return InReadKey(root, subKey, [&](HKEY key) { return CheckProtectedString(key, name, text); });
}

BOOL CRegistry::CheckProtectedString(HKEY key, CString name, CString text) {
    return CheckProtectedAt(*this, key, name, text);
}

BOOL CRegistry::CheckProtectedString(CString relPath, CString name, CString text) {
    return CheckProtectedAt(*this, relPath, name, text);
}

BOOL CRegistry::DeleteProtectedString(HKEY root, CString subKey, CString name, CString text) {
    return InDeletionKey(root, subKey, [&](HKEY key) { return DeleteProtectedString(key, name, text); });
}

// The deletion needs the matching text, ignoring case; on a mismatch or an unreadable value
// nothing is deleted.
BOOL CRegistry::DeleteProtectedString(HKEY key, CString name, CString text) {
    return CheckProtectedString(key, name, text) ? DeleteValue(key, name) : FALSE;
}

BOOL CRegistry::DeleteProtectedString(CString relPath, CString name, CString text) {
    return CheckProtectedString(relPath, name, text) ? DeleteValue(relPath, name) : FALSE;
}

// ---- integers and DWORDs ---------------------------------------------------

BOOL CRegistry::WriteInt(HKEY root, CString subKey, CString name, int value) {
    return InWriteKey(root, subKey, [&](HKEY key) { return WriteInt(key, name, value); });
}

BOOL CRegistry::WriteInt(HKEY key, CString name, int value) { return SetFourBytes(key, name, &value); }

BOOL CRegistry::WriteInt(CString relPath, CString name, int value) {
    return InRelativeWriteKey(relPath, [&](HKEY key) { return WriteInt(key, name, value); });
}

BOOL CRegistry::ReadInt(HKEY root, CString subKey, CString name, int* value) {
    return InReadKey(root, subKey, [&](HKEY key) { return ReadInt(key, name, value); });
}

BOOL CRegistry::ReadInt(HKEY key, CString name, int* value) { return value && QueryFourBytes(key, name, value); }

BOOL CRegistry::ReadInt(CString relPath, CString name, int* value) {
    return InRelativeReadKey(relPath, [&](HKEY key) { return ReadInt(key, name, value); });
}

BOOL CRegistry::DeleteInt(HKEY root, CString subKey, CString name) {
    return InDeletionKey(root, subKey, [&](HKEY key) { return DeleteInt(key, name); });
}

BOOL CRegistry::DeleteInt(HKEY key, CString name) { return DeleteValue(key, name); }

BOOL CRegistry::DeleteInt(CString relPath, CString name) { return DeleteValue(relPath, name); }

BOOL CRegistry::WriteDword(HKEY root, CString subKey, CString name, DWORD value) {
    return InWriteKey(root, subKey, [&](HKEY key) { return WriteDword(key, name, value); });
}

// Same storage as WriteInt, so the two can read each other's values: -1 written as an int reads
// back as 4294967295.
BOOL CRegistry::WriteDword(HKEY key, CString name, DWORD value) { return SetFourBytes(key, name, &value); }

BOOL CRegistry::WriteDword(CString relPath, CString name, DWORD value) {
    return InRelativeWriteKey(relPath, [&](HKEY key) { return WriteDword(key, name, value); });
}

BOOL CRegistry::ReadDword(HKEY root, CString subKey, CString name, DWORD* value) {
    return InReadKey(root, subKey, [&](HKEY key) { return ReadDword(key, name, value); });
}

BOOL CRegistry::ReadDword(HKEY key, CString name, DWORD* value) { return value && QueryFourBytes(key, name, value); }

BOOL CRegistry::ReadDword(CString relPath, CString name, DWORD* value) {
    return InRelativeReadKey(relPath, [&](HKEY key) { return ReadDword(key, name, value); });
}

BOOL CRegistry::DeleteDword(HKEY root, CString subKey, CString name) {
    return InDeletionKey(root, subKey, [&](HKEY key) { return DeleteDword(key, name); });
}

BOOL CRegistry::DeleteDword(HKEY key, CString name) { return DeleteValue(key, name); }

BOOL CRegistry::DeleteDword(CString relPath, CString name) { return DeleteValue(relPath, name); }

// ---- words and BOOLs -------------------------------------------------------

BOOL CRegistry::WriteWord(HKEY root, CString subKey, CString name, WORD value) {
    // Widened without a sign: 65535 is stored as 65535, not as -1.
    return WriteInt(root, subKey, name, static_cast<int>(static_cast<DWORD>(value)));
}
BOOL CRegistry::WriteWord(HKEY key, CString name, WORD value) {
    return WriteInt(key, name, static_cast<int>(static_cast<DWORD>(value)));
}
BOOL CRegistry::WriteWord(CString relPath, CString name, WORD value) {
    return WriteInt(relPath, name, static_cast<int>(static_cast<DWORD>(value)));
}

// Reads all four bytes into scratch and keeps the low half: a stored 0x12345 gives 0x2345. On
// failure *value is unchanged.
BOOL CRegistry::ReadWord(HKEY root, CString subKey, CString name, WORD* value) {
    int scratch = 0;
    if (!value || !ReadInt(root, subKey, name, &scratch)) return FALSE;
    *value = LOWORD(scratch);
    return TRUE;
}
BOOL CRegistry::ReadWord(HKEY key, CString name, WORD* value) {
    int scratch = 0;
    if (!value || !ReadInt(key, name, &scratch)) return FALSE;
    *value = LOWORD(scratch);
    return TRUE;
}
BOOL CRegistry::ReadWord(CString relPath, CString name, WORD* value) {
    int scratch = 0;
    if (!value || !ReadInt(relPath, name, &scratch)) return FALSE;
    *value = LOWORD(scratch);
    return TRUE;
}

BOOL CRegistry::DeleteWord(HKEY root, CString subKey, CString name) { return DeleteString(root, subKey, name); }
BOOL CRegistry::DeleteWord(HKEY key, CString name) { return DeleteString(key, name); }
BOOL CRegistry::DeleteWord(CString relPath, CString name) { return DeleteString(relPath, name); }

// The number is stored as given, so a BOOL of 2 reads back as 2, not as TRUE.
BOOL CRegistry::WriteBool(HKEY root, CString subKey, CString name, BOOL value) {
    return WriteInt(root, subKey, name, value);
}
BOOL CRegistry::WriteBool(HKEY key, CString name, BOOL value) { return WriteInt(key, name, value); }
BOOL CRegistry::WriteBool(CString relPath, CString name, BOOL value) { return WriteInt(relPath, name, value); }
BOOL CRegistry::ReadBool(HKEY root, CString subKey, CString name, BOOL* value) {
    return ReadInt(root, subKey, name, value);
}
BOOL CRegistry::ReadBool(HKEY key, CString name, BOOL* value) { return ReadInt(key, name, value); }
BOOL CRegistry::ReadBool(CString relPath, CString name, BOOL* value) { return ReadInt(relPath, name, value); }
BOOL CRegistry::DeleteBool(HKEY root, CString subKey, CString name) { return DeleteInt(root, subKey, name); }
BOOL CRegistry::DeleteBool(HKEY key, CString name) { return DeleteInt(key, name); }
BOOL CRegistry::DeleteBool(CString relPath, CString name) { return DeleteInt(relPath, name); }

// ---- binary blocks ---------------------------------------------------------

// A NULL block is refused before any key is opened or created.
BOOL CRegistry::WriteBinary(HKEY root, CString subKey, CString name, const void* bytes, DWORD size) {
    if (!bytes) return FALSE;
    return InWriteKey(root, subKey, [&](HKEY key) { return WriteBinary(key, name, bytes, size); });
}

BOOL CRegistry::WriteBinary(HKEY key, CString name, const void* bytes, DWORD size) {
    if (!bytes) return FALSE;
    return RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(bytes), size) == ERROR_SUCCESS;
}

BOOL CRegistry::WriteBinary(HKEY root, CString subKey, CString name, CBinary data) {
    return InWriteKey(root, subKey, [&](HKEY key) { return WriteBinary(key, name, CBinary(data)); });
}

BOOL CRegistry::WriteBinary(HKEY key, CString name, CBinary data) {
    return RegSetValueExA(key, name, 0, REG_BINARY, data.GetDataPtr(), static_cast<DWORD>(data.GetLength())) ==
           ERROR_SUCCESS;
}

BOOL CRegistry::WriteBinary(CString relPath, CString name, const void* bytes, DWORD size) {
    if (!bytes) return FALSE;
    return InRelativeWriteKey(relPath, [&](HKEY key) { return WriteBinary(key, name, bytes, size); });
}

BOOL CRegistry::WriteBinary(CString relPath, CString name, CBinary data) {
    return InRelativeWriteKey(relPath, [&](HKEY key) { return WriteBinary(key, name, CBinary(data)); });
}

BOOL CRegistry::ReadBinary(HKEY root, CString subKey, CString name, void* buffer, DWORD* size) {
    return InReadKey(root, subKey, [&](HKEY key) { return ReadBinary(key, name, buffer, size); });
}

// *size is the buffer's capacity going in and the number of bytes coming out. A value that does
// not fit gives FALSE with the needed size there. A null buffer is refused, so this form cannot be
// used to ask for the size alone.
BOOL CRegistry::ReadBinary(HKEY key, CString name, void* buffer, DWORD* size) {
    if (!buffer) return FALSE;
    return RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), size) == ERROR_SUCCESS;
}

BOOL CRegistry::ReadBinary(HKEY root, CString subKey, CString name, CBinary& data) {
    data.RemoveAll();
    return InReadKey(root, subKey, [&](HKEY key) { return ReadBinary(key, name, data); });
}

BOOL CRegistry::ReadBinary(HKEY key, CString name, CBinary& data) {
    data.RemoveAll();
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return FALSE;
    // A buffer that cannot take the value's size is not read into at all.
    if (!data.SetLength(static_cast<int>(size)) || data.GetLength() != static_cast<int>(size)) return FALSE;
    // The value can change between the two queries: if it grew, the read fails and data is
    // emptied; if it shrank, data is cut to the bytes that came.
    DWORD got = size;
    if (RegQueryValueExA(key, name, nullptr, nullptr, data.GetDataPtr(), &got) != ERROR_SUCCESS) {
        data.RemoveAll();
        return FALSE;
    }
    if (got < size) data.SetLength(static_cast<int>(got));
    return TRUE;
}

BOOL CRegistry::ReadBinary(CString relPath, CString name, void* buffer, DWORD* size) {
    return InRelativeReadKey(relPath, [&](HKEY key) { return ReadBinary(key, name, buffer, size); });
}

BOOL CRegistry::ReadBinary(CString relPath, CString name, CBinary& data) {
    HKEY root = nullptr;
    CString subKey;
    // An unresolved path returns before data is emptied, unlike the failures further on.
    if (!ResolvePath(relPath, &root, &subKey)) return FALSE;
    data.RemoveAll();
    return InReadKey(root, subKey, [&](HKEY key) { return ReadBinary(key, name, data); });
}

BOOL CRegistry::DeleteBinary(HKEY root, CString subKey, CString name) { return DeleteValue(root, subKey, name); }
BOOL CRegistry::DeleteBinary(HKEY key, CString name) { return DeleteValue(key, name); }
BOOL CRegistry::DeleteBinary(CString relPath, CString name) { return DeleteValue(relPath, name); }

// ---- type and existence ----------------------------------------------------

BOOL CRegistry::GetValueType(HKEY root, CString subKey, CString name, DWORD* type) {
    return InReadKey(root, subKey, [&](HKEY key) { return GetValueType(key, name, type); });
}

// With no buffer and no size given, the query only answers whether the value exists and what type
// it has.
BOOL CRegistry::GetValueType(HKEY key, CString name, DWORD* type) {
    return RegQueryValueExA(key, name, nullptr, type, nullptr, nullptr) == ERROR_SUCCESS;
}

BOOL CRegistry::GetValueType(CString relPath, CString name, DWORD* type) {
    return InRelativeReadKey(relPath, [&](HKEY key) { return GetValueType(key, name, type); });
}

BOOL CRegistry::Exists(HKEY root, CString subKey, CString name) {
    // An empty name asks for the key itself, and opening it was the answer.
    return InReadKey(root, subKey, [&](HKEY key) { return name.IsEmpty() ? TRUE : Exists(key, name); });
}

// Passes an empty name on to the query, which takes it as the key's default value; the other two
// forms ask for the key instead.
BOOL CRegistry::Exists(HKEY key, CString name) {
    DWORD type = 0;
    return GetValueType(key, name, &type);
}

BOOL CRegistry::Exists(CString relPath, CString name) {
    HKEY root = nullptr;
    CString subKey;
    if (!ResolvePath(relPath, &root, &subKey)) return FALSE;
    if (!name.IsEmpty()) return Exists(root, subKey, name);
    HKEY key = nullptr;
    if (!OpenForRead(root, subKey, &key)) return FALSE;
    Close(key);
    return TRUE;
}

// ---- reserved --------------------------------------------------------------

BOOL CRegistry::Reserved1(DWORD, CString, DWORD) { return TRUE; }
// Like Reserved1, these ignore their arguments and touch no key, so a caller gets TRUE even from
// an object without a valid path.
BOOL CRegistry::Reserved2(DWORD, CString, DWORD) { return TRUE; }
BOOL CRegistry::Reserved3(DWORD, CString, DWORD, DWORD) { return TRUE; }
