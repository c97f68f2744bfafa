// Look-ups in the executable's resource table (registered at start-up, see
// ResourceTypes.h): resources by type and numeric id, strings by id.
#pragma once

#include "platform/base/windef.h"
#include "platform/resources/ResourceTypes.h"

// A numeric id passed where a name is expected, as the resource calls take it.
#define MAKEINTRESOURCE(i) ((LPCSTR)(ULONG_PTR)(WORD)(i))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

// Standard types map onto the table's type names ("BITMAP", "ICON", "CURSOR").
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_STRING MAKEINTRESOURCE(6)

typedef const ResDataEntry* HRSRC;

// The program's own module: the only one there is. NULL is taken for it too.
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();

// name and type: a MAKEINTRESOURCE id, a "#123" text, or (type only) a type
// name such as "IMG". Names other than numeric ids are not found.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
// The resource's bytes stay where the table holds them; nothing to free.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL loaded);

// Direct look-up by type name and id; NULL when absent.
const ResDataEntry* FindResourceEntry(const char* type, UINT id);

// The string table. NULL when absent.
const char* FindResourceString(UINT id);
// Copies at most size - 1 bytes and a NUL (never splitting a two-byte
// character); the number of bytes copied, 0 when absent.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);

// Tests register their own tables; this forgets every table registered so far.
void ResetResourceTablesForTest();
