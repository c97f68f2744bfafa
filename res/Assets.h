// The game's generated pictures, bitmaps, icons and cursors.
#pragma once

#include <cstddef>

#include "platform/resources/ResourceTypes.h"

// Hands the picture table to the resource layer; called once at start-up.
void RegisterAssetResources();

// The table itself (static data), in generation order.
const ResDataEntry* AssetResourceTable(size_t& count);
