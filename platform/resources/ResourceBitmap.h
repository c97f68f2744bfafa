// BITMAP resources (packed DIBs, uncompressed or RLE8) as DIB sections of the
// raster layer.
#pragma once

#include <cstddef>

#include "platform/gdi/Gdi.h"
#include "platform/resources/Resources.h"

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_CREATEDIBSECTION 0x2000

// A DIB section holding the picture of a packed DIB of size bytes (bitsOffset
// as for ParsePackedDib). The section's colour table holds the entries present
// in the block; missing ones are black. NULL when the block does not check out.
HBITMAP CreateDibSectionFromPackedDib(const BYTE* dib, size_t size, size_t bitsOffset = 0);

// IMAGE_BITMAP from the resource table (always a DIB section here). Files are
// not read through this call (LR_LOADFROMFILE gives NULL): the image engine
// reads them through the file layer and uses CreateDibSectionFromPackedDib.
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
