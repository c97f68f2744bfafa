// Where the program is and what it runs in: its own file, the environment, the
// user, the current folder and the desktop and temp folders. Every path comes in
// Windows form ("\home\me"); text with no CP932 form fails.
#pragma once

#include "platform/text/CString.h"

namespace files {

// The program file from /proc/self/exe; FALSE when it does not fit 260 bytes.
BOOL GetModuleFileName(CString* path);

// An environment variable; the name matches without regard to ASCII letter case
// (an exact match wins).
BOOL GetEnvironmentValue(const char* name, CString* value);
// Every %NAME% of a defined variable replaced by its value; others stay as they
// are. FALSE when a value has no CP932 form.
BOOL ExpandEnvironment(const char* text, CString* expanded);

// The login name of the user running the program (at most 256 bytes).
BOOL GetUserName(CString* name);
BOOL GetCurrentFolder(CString* path);
// The XDG desktop folder (user-dirs.dirs, else $HOME/Desktop).
BOOL GetDesktopFolder(CString* path);
// $TMPDIR, or /tmp.
BOOL GetTempFolder(CString* path);
// The XDG base folders for a user's data and cache: $XDG_DATA_HOME and
// $XDG_CACHE_HOME when they are absolute, else ~/.local/share and ~/.cache.
BOOL GetDataHomeFolder(CString* path);
BOOL GetCacheHomeFolder(CString* path);
// Makes the folder and any missing parents (new ones private to the user);
// TRUE when it exists as a folder afterwards.
BOOL MakeFolders(const char* path);
// Whether this process may create and replace files in the folder.
BOOL CanWriteInFolder(const char* path);

}  // namespace files
