// The Windows scalar types and small records that the game code is written in.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed at 32 bits, since unsigned long is 64 bits wide on 64-bit Linux and would change record
// layouts and wraparound.
typedef uint32_t DWORD;
typedef uint32_t UINT;
// Signed and exactly 32 bits, so a result code with its top bit set, such as 0x80004005, turns
// negative.
typedef int32_t LONG;
typedef int32_t INT;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef char CHAR;
typedef char TCHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
// As wide as a pointer, so a pointer can travel through a message parameter uncut.
typedef intptr_t LPARAM;
typedef uintptr_t WPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;

// 0x00BBGGRR, as GDI has it.
typedef DWORD COLORREF;
// Each part is cut to 8 bits first: RGB(1, 2, 3) is 0x00030201, and 256 becomes 0 without spilling
// into the next part.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))
// The top byte is set, which RGB never does, so no colour made by it equals this value.
#define CLR_INVALID ((COLORREF)0xFFFFFFFF)

#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
// The low word comes first: MAKELONG(1, 2) is 0x00020001. The high word is widened as unsigned
// before the shift, so its top bit does not overflow an int.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
// The cast drops anything above 32 bits, so a 64-bit parameter gives its bits 16 to 31.
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((w) >> 8) & 0xFF))

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};

typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;

// Opaque handles. HANDLE must hold any of them (a bitmap or a global block).
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
// Never completed here; it only gives the handle a pointer type of its own, which still converts
// to HANDLE.
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;

// Win32 error codes, as the calls that stand in for Win32 return them.
#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0L
// The guard looks at ERROR_SUCCESS alone, so if that is already defined this whole list is
// skipped.
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_BADKEY 1010L
#define ERROR_KEY_DELETED 1018L
#endif
