/*
 * Turns %NAME% placeholders in a path into the folders they stand for. ExpandPathPlaceholders
 * normalizes the path, hands it to ReplacePathPlaceholder with one table entry after another, and
 * gives what still holds a % to the environment. The table pairs each name with a folder function
 * that returns FALSE when it has no folder. Such a placeholder stays in the path, so a later step
 * can still resolve it.
 */
#include "util/PathPlaceholder.h"

#include "platform/files/System.h"
#include "platform/text/Cp932.h"
#include "util/FileUtil.h"
#include "util/WindowsVersion.h"

// Names are searched for with their case, hence two spellings for each; the percent signs at both
// ends keep %TEMP% from matching inside %USERTEMP%.
const PathPlaceholderEntry PathPlaceholderTable[14] = {
    {"%SYSTEM%", GetSystemFolder},         {"%System%", GetSystemFolder},
    {"%SYSTEMROOT%", GetSystemFolder},     {"%SystemRoot%", GetSystemFolder},
    {"%TEMP%", GetTempFolder},             {"%Temp%", GetTempFolder},
    {"%USERTEMP%", GetTempFolder},         {"%UserTemp%", GetTempFolder},
    {"%DESKTOP%", GetDesktopFolder},       {"%Desktop%", GetDesktopFolder},
    {"%USERDESKTOP%", GetUserDesktopFolder}, {"%UserDesktop%", GetUserDesktopFolder},
    {"%ALLUSERDESKTOP%", GetAllUsersDesktopFolder}, {"%AllUserDesktop%", GetAllUsersDesktopFolder},
};

namespace {

// Whether the text ends in a backslash of its own (not the second byte of 表).
bool EndsInBackslash(const CString& s) {
    const char* p = s.GetString();
    const char* end = p + s.GetLength();
    const char* last = nullptr;
    // CP932 text can only be split into characters from its start, so the walk leaves last on the
    // start of the final character.
    while (p < end) {
        last = p;
        p += cp932::CharLen(p, end);
    }
    return last && last + 1 == end && *last == '\\';
}

}  // namespace

BOOL GetSpecialFolderPath(int csidl, CString* path) {
    if (!path) return FALSE;
    path->Empty();
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_COMMON_DESKTOPDIRECTORY: {
        CString folder;
        // The shell's answer fits MAX_PATH bytes or is not given.
        if (!files::GetDesktopFolder(&folder) || folder.GetLength() >= MAX_PATH) return FALSE;
        *path = folder;
        return path->IsEmpty() ? FALSE : TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL GetDesktopFolder(CString* path) { return GetSpecialFolderPath(CSIDL_DESKTOP, path); }
BOOL GetUserDesktopFolder(CString* path) { return GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY, path); }
BOOL GetAllUsersDesktopFolder(CString* path) { return GetSpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY, path); }

BOOL GetWindowsFolder(CString* path) {
    if (path) path->Empty();
    return FALSE;
}

BOOL GetSystemFolder(CString* path) {
    if (path) path->Empty();
    return FALSE;
}

BOOL GetTempFolder(CString* path) {
    if (!path) return FALSE;
    CString raw;
    if (files::GetTempFolder(&raw) && raw.GetLength() < MAX_PATH) {
        // The temp folder's name is the user's choice here; it need not say "Temp".
        *path = GetLongPathString(raw);
        if (!path->IsEmpty()) return TRUE;
    }
    // Reached when the folder is missing, too long or comes back empty in its long form.
    return GetTempFolderFallback(path);
}

BOOL GetTempFolderFallback(CString* path) {
    if (!path) return FALSE;
    int code = GetWindowsVersionCode();
    if (code >= 10 && code <= 21) {
        CString raw;
        if (files::GetTempFolder(&raw) && raw.GetLength() < MAX_PATH && raw.Find("Temp") >= 0) {
            *path = raw;
            return TRUE;
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        CString folder;
        // GetWindowsFolder fails here, so the loop ends in its first pass and the caller gets an
        // empty path and FALSE.
        if (!GetWindowsFolder(&folder)) break;
        if (!EndsInBackslash(folder)) folder += '\\';
        if (attempt == 1) folder = folder.Left(3);
        folder += "Temp";
        folder.Trim();
        if (IsDirectory(folder)) {
            *path = folder;
            return TRUE;
        }
    }
    path->Empty();
    return FALSE;
}

BOOL ReplacePathPlaceholder(CString& path, CString placeholder, PathResolver resolve) {
    NormalizePath(path);
    if (placeholder.IsEmpty() || !resolve) return TRUE;
    int from = 0;
    for (;;) {
        int at = path.Find(placeholder, from);
        if (at < 0) return TRUE;
        CString folder;
        // The resolver is asked again at each occurrence; when it fails, the path stays normalized
        // and keeps the replacements made so far.
        if (!resolve(&folder)) return FALSE;
        CString before = path.Left(at);
        CString rest = path.Mid(at + placeholder.GetLength());
        bool folderSlash = EndsInBackslash(folder);
        bool restSlash = !rest.IsEmpty() && rest[0] == '\\';
        if (folderSlash && restSlash) {
            rest = rest.Mid(1);
        } else if (!folderSlash && !restSlash) {
            folder += '\\';
        }
        CString joined = before + folder + rest;
        // A folder equal to the placeholder itself leaves the path as it was, which is reported as
        // no change.
        if (joined == path) return FALSE;
        path = joined;
        // Search on behind the folder: a folder that holds the placeholder's own
        // text is not replaced again.
        from = before.GetLength() + folder.GetLength();
    }
}

CString ExpandPathPlaceholders(CString path, CString* expanded) {
    NormalizePath(path);
    for (const PathPlaceholderEntry& entry : PathPlaceholderTable) {
        if (path.IsEmpty() || path.Find('%') < 0) break;
        // The result is ignored: an entry without a folder leaves its name for the environment
        // step below.
        ReplacePathPlaceholder(path, entry.name, entry.resolve);
    }
    if (path.Find('%') >= 0) {
        CString environment;
        // The expansion buffer holds MAX_PATH bytes with its NUL.
        if (files::ExpandEnvironment(path, &environment) && environment.GetLength() < MAX_PATH) path = environment;
    }
    if (expanded) *expanded = path;
    return path;
}
