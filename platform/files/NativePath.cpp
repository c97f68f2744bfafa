#include "platform/files/NativePath.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Cp932.h"

namespace files {

BOOL ToNativePath(const char* path, std::string& native) {
    native.clear();
    if (!path || !*path) return FALSE;
    // Convert first: in UTF-8 a 0x5C byte is always the backslash itself.
    std::string utf8;
    if (!cp932::ToUtf8(path, std::strlen(path), utf8)) return FALSE;
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    native.swap(utf8);
    return TRUE;
}

BOOL FromNativePath(const std::string& native, CString& path) {
    path.Empty();
    std::string bytes;
    if (!cp932::FromUtf8(native, bytes)) return FALSE;
    // No CP932 trail byte is 0x2F, so every slash here is a separator.
    std::replace(bytes.begin(), bytes.end(), '/', '\\');
    path = CString(std::move(bytes));
    return TRUE;
}

}  // namespace files
