/*
 * Hands out heap blocks whose address is the handle, and records each one's size in a table shared
 * by all the calls under one mutex. Looking a handle up in that table is what separates a live
 * block from any other value, so allocating, moving and freeing must keep it in step with the
 * heap.
 */
#include "platform/resources/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Blocks {
    std::mutex lock;
    std::unordered_map<void*, size_t> sizes;
};

Blocks& GetBlocks() {
    static Blocks* blocks = new Blocks;  // lives past static destruction
    return *blocks;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    // A recorded size of 0 would look like an unknown handle to GlobalSize and GlobalLock.
    if (bytes == 0) bytes = 1;
    void* p = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
    if (!p) return nullptr;
    Blocks& b = GetBlocks();
    std::lock_guard<std::mutex> hold(b.lock);
    b.sizes[p] = bytes;
    return p;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags) {
    Blocks& b = GetBlocks();
    std::lock_guard<std::mutex> hold(b.lock);
    auto it = b.sizes.find(block);
    if (it == b.sizes.end()) return nullptr;
    if (bytes == 0) bytes = 1;
    size_t old = it->second;
    void* p = std::realloc(block, bytes);
    // A failed realloc leaves the old block valid, and its entry is still in place.
    if (!p) return nullptr;
    if ((flags & GMEM_ZEROINIT) && bytes > old) std::memset(static_cast<char*>(p) + old, 0, bytes - old);
    // Erase first: realloc may return the same address, and erasing afterwards would drop the new
    // entry.
    b.sizes.erase(it);
    b.sizes[p] = bytes;
    return p;
}

size_t GlobalSize(HGLOBAL block) {
    if (!block) return 0;
    Blocks& b = GetBlocks();
    std::lock_guard<std::mutex> hold(b.lock);
    auto it = b.sizes.find(block);
    return it == b.sizes.end() ? 0 : it->second;
}

LPVOID GlobalLock(HGLOBAL block) { return GlobalSize(block) ? block : nullptr; }

BOOL GlobalUnlock(HGLOBAL) { return FALSE; }

HGLOBAL GlobalFree(HGLOBAL block) {
    if (!block) return nullptr;
    Blocks& b = GetBlocks();
    std::lock_guard<std::mutex> hold(b.lock);
    auto it = b.sizes.find(block);
    if (it == b.sizes.end()) return block;
    // The entry goes before the memory does, as the heap may hand the address out again at once.
    b.sizes.erase(it);
    std::free(block);
    return nullptr;
}
