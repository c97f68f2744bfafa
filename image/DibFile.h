// Conversions between bitmap handles, packed DIBs in global memory and BMP
// file images, and regions made from a bitmap's pixels.
#pragma once

#include "image/Dib.h"

// A packed DIB in fixed global memory from a bitmap handle (*bits receives the
// pixels' address), or a copy of a global block. NULL on failure.
HGLOBAL DibFromHandle(HANDLE h, void** bits);
// A device-dependent bitmap from a packed DIB in global memory.
HBITMAP BitmapFromDib(HGLOBAL dib);
// A new heap buffer (delete[]) with the BMP file image of a packed DIB in global
// memory or of a bitmap handle; *size its length.
BYTE* CreateBmpImage(HANDLE h, int* size);
BOOL SaveBmpFile(LPCTSTR path, HANDLE h);
BOOL WriteBmpFile(CString path, const void* header, DWORD headerSize, const void* dib, DWORD dibSize);
// A new heap buffer (delete[]) of na + nb bytes; *total = na + nb even when the
// allocation fails.
void* ConcatBuffers(const void* a, DWORD na, const void* b, DWORD nb, int* total);
void SafeDeleteObject(HGDIOBJ object);
// The region of every pixel that differs from key; the caller owns it.
HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key);
