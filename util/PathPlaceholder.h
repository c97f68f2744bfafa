// Well-known folders and the %NAME% placeholders that stand for them in paths
// that the user or a setting supplies.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_COMMON_DESKTOPDIRECTORY 0x0019

// Writes a folder into its argument; FALSE when there is none.
typedef BOOL (*PathResolver)(CString* path);

struct PathPlaceholderEntry {
    const char* name;
    PathResolver resolve;
};
extern const PathPlaceholderEntry PathPlaceholderTable[14];

// The desktop folders are the XDG desktop folder; the Windows and System folders
// do not exist here (FALSE).
BOOL GetSpecialFolderPath(int csidl, CString* path);
BOOL GetDesktopFolder(CString* path);
BOOL GetUserDesktopFolder(CString* path);
BOOL GetAllUsersDesktopFolder(CString* path);
BOOL GetWindowsFolder(CString* path);
BOOL GetSystemFolder(CString* path);
// $TMPDIR or /tmp in its long form.
BOOL GetTempFolder(CString* path);
BOOL GetTempFolderFallback(CString* path);

// Replaces every occurrence of one placeholder with the resolver's folder;
// FALSE when the resolver fails or nothing changes.
BOOL ReplacePathPlaceholder(CString& path, CString placeholder, PathResolver resolve);
// Every placeholder of the table, then the environment's %NAME% variables.
CString ExpandPathPlaceholders(CString path, CString* expanded);
