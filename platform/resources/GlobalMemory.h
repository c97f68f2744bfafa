// Global memory blocks, as packed DIBs are handed around in. A handle is the
// block's address; GlobalSize tells a live block from any other handle (0), so
// that a bitmap handle can be told apart from a block.
#pragma once

#include <cstddef>

#include "platform/base/windef.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// May move the block: the old handle is then no longer valid.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags);
size_t GlobalSize(HGLOBAL block);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// NULL on success, the handle when it was not a block.
HGLOBAL GlobalFree(HGLOBAL block);
