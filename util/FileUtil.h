// Path names and whole files. Paths are code page 932 text in Windows form
// (backslash separators); every function that takes a path cleans its own copy
// with NormalizePath first. Nothing here throws: failure is the result.
#pragma once

#include "platform/base/windef.h"
#include "platform/files/File.h"
#include "platform/files/Time.h"
#include "platform/text/CString.h"

// Path text
BOOL NormalizePath(CString& path);
CString JoinPath(CString folder, CString name);
BOOL GetFileNamePart(CString path, CString* name);
BOOL GetFileExtPart(CString path, CString* ext);
BOOL GetDirectoryPart(CString path, CString* folder);
CString GetFileExtString(CString path);
BOOL GetLongPath(CString path, CString* out);
CString GetLongPathString(CString path);

// Module paths; NULL or "" is the program itself.
BOOL GetModuleFilePath(const char* module, CString* out);
BOOL GetModuleDirectory(const char* module, CString* out);
CString GetModuleFilePathString(CString module);
CString GetModuleDirectoryString(CString module);

// File status
BOOL FileExists(CString path);
BOOL GetFileStatusEx(const char* path, CFileStatus* status);
BOOL IsDirectory(CString path);
ULONGLONG GetFileSize64(CString path);
BOOL GetFileTimes(CString path, CTime* created, CTime* modified, CTime* accessed);
BOOL DeleteFileEx(CString path);

// Whole files. ReadWholeFile gives a new BYTE[length + 100] block that the caller
// releases with delete[]. WriteWholeFile writes a new file beside the old one and
// renames it into place, so a failure leaves the old file as it was.
BYTE* ReadWholeFile(CString path, DWORD* size);
DWORD ReadFilePart(CString path, void* buffer, DWORD offset, DWORD count);
CString ReadTextFile(CString path);
BOOL WriteWholeFile(CString path, const void* data, DWORD size);
BOOL AppendToFile(CString path, const void* data, DWORD size);
BOOL WriteTextFile(CString path, const char* text);
int ConvertToCrLf(const char* text, CString& out);
