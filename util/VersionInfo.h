// The version block of a file and the numbers of its "FileVersion" text.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

// A new block the caller releases with ReleaseVersionInfo; NULL when the file has
// none. Only the program's own file has one.
void* LoadVersionInfo(CString path);
void ReleaseVersionInfo(void* block);
// One string of the block under its first translation, or under that language
// with code page 04E4; value unchanged on FALSE.
BOOL QueryVersionString(void* block, CString name, CString* value);
// The four numbers of "FileVersion"; outputs unchanged on FALSE.
BOOL GetFileVersionNumbers(CString path, int* first, int* second, int* third, int* fourth);
// The numbers of a version text: runs of digits, separated by anything else;
// missing numbers are 0.
void ParseVersionNumbers(CString text, int numbers[4]);
