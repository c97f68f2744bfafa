// Records of the executable's resource table. The table itself is generated at
// build time (res/) and linked into the program; this layer only looks things up.
#pragma once

#include <cstddef>

#include "platform/base/windef.h"

// One string of the string table, in code page 932.
struct ResStringEntry {
    UINT id;
    const char* text;
};
