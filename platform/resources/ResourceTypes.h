// Records of the executable's resource table. The tables themselves are made at
// build time (res/, the asset generator) and handed to this layer at start-up with
// RegisterResourceStrings / RegisterResourceData; this layer only looks things up.
#pragma once

#include <cstddef>

#include "platform/base/windef.h"

// One string of the string table, in code page 932.
struct ResStringEntry {
    UINT id;
    const char* text;
};

// One resource of a type ("IMG", "BITMAP" as a packed DIB, "ICON" and "CURSOR" as
// .ico/.cur file bytes) and a numeric id. Types are separate name spaces.
struct ResDataEntry {
    const char* type;
    UINT id;
    const unsigned char* data;
    size_t size;
};

// Both may be called several times (each table is added); the tables must outlive
// every look-up (static data).
void RegisterResourceStrings(const ResStringEntry* table, size_t count);
void RegisterResourceData(const ResDataEntry* table, size_t count);
