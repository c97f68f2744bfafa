// Version blocks. The program's own file carries one compiled into it (its
// "FileVersion" from the build's project version); no other file has one.
// A block is a flat list of values, each named by its full query path, such as
// "\VarFileInfo\Translation" or "\StringFileInfo\041103A4\FileVersion".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/windef.h"

namespace files {

struct VersionValue {
    std::string name;   // query path, matched without regard to ASCII case
    std::string bytes;  // strings carry their terminating NUL
};

std::vector<BYTE> BuildVersionBlock(const std::vector<VersionValue>& values);

// The translation entry (language, code page) as the block stores it.
std::string TranslationBytes(WORD language, WORD codePage);

// 0 for a file without a version block.
DWORD GetVersionBlockSize(const char* path);
// Copies the block into the caller's buffer of size bytes; FALSE when the file
// has none or it does not fit.
BOOL GetVersionBlock(const char* path, DWORD size, void* block);
// The value at a query path inside a block; FALSE when the block is malformed or
// holds no such value.
BOOL QueryVersionValue(const void* block, const char* name, const void** value, UINT* length);

}  // namespace files
