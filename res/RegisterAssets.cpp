/*
 * Fetches the static picture table with its count and registers both.
 */
#include "res/Assets.h"

void RegisterAssetResources() {
    size_t count = 0;
    const ResDataEntry* table = AssetResourceTable(count);
    RegisterResourceData(table, count);
}
