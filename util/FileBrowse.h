// The common file dialog for choosing a file, with the folder, name, extension
// and filter taken from a path that may hold placeholders.
#pragma once

#include "platform/base/windef.h"
#include "platform/files/FileDialog.h"
#include "platform/text/CString.h"
#include "platform/text/CStringArray.h"

// On TRUE the chosen paths are added to results. The path may be changed on
// FALSE too (expanded, cut to its name): callers pass a copy.
BOOL RunFileDialog(HWND owner, const char* title, CString* path, CStringArray* results, const char* defaultExtension,
                   const char* filter, DWORD flags, BOOL open);
// On TRUE path is the chosen path (with OFN_ALLOWMULTISELECT all of them, joined
// by ";;").
BOOL RunFileDialogString(HWND owner, const char* title, CString* path, const char* defaultExtension,
                         const char* filter, DWORD flags, BOOL open);
BOOL BrowseForFile(HWND owner, const char* title, CString* path, BOOL open);
