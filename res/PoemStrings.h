// String resources of the poems: 1000 + (n - 1) the lower verse of poem n as the
// field card shows it, and from 2000 + 4 (n - 1) the poet with reading, the source,
// the poem with readings and a modern rendering.
#pragma once

#include <cstddef>

#include "platform/resources/ResourceTypes.h"

extern const ResStringEntry PoemStrings[];
extern const size_t PoemStringCount;

// Hands the table to the resource layer.
void RegisterPoemStrings();
