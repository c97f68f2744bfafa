// Windows-form paths (code page 932, backslash separators) meet the file system
// here and nowhere else.
#pragma once

#include <string>

#include "platform/text/CString.h"

namespace files {

// "\home\me\x" -> "/home/me/x" in UTF-8. A backslash that is the second byte of a
// two-byte character stays part of that character. FALSE for text with no UTF-8
// form or an empty path.
BOOL ToNativePath(const char* path, std::string& native);
// The other way: "/home/me/x" -> "\home\me\x". FALSE for a name with no CP932 form.
BOOL FromNativePath(const std::string& native, CString& path);

}  // namespace files
