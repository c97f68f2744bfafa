// The ANSI registry calls the game uses, on our own store. HKEY_CURRENT_USER is one
// file, $XDG_CONFIG_HOME/kasumino/registry; the other predefined roots exist as
// handles but hold nothing (opening below them reads as not found, writing is
// denied). Names are code page 932 bytes, compared without regard to the case of
// single-byte letters and kept as written. Every call returns a Win32 error code.
#pragma once

#include "platform/base/windef.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))
#define HKEY_PERFORMANCE_DATA (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000004u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000005u)))

// Access rights.
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

// A key name holds at most this many bytes; a sub-key path may pass through
// several of them separated by backslashes.
#define REG_MAX_KEY_NAME 255

// subKey NULL or "" opens a new handle to hKey itself.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Creates the key and every missing key above it. securityAttributes is ignored.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                     REGSAM access, const void* securityAttributes, PHKEY result,
                     LPDWORD disposition);
LONG RegCloseKey(HKEY hKey);
// name NULL or "" is the key's default value.
LONG RegSetValueExA(HKEY hKey, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
// data NULL asks for the size alone; a buffer too small gives ERROR_MORE_DATA, the
// size needed in *size, and leaves the buffer untouched.
LONG RegQueryValueExA(HKEY hKey, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);
LONG RegDeleteValueA(HKEY hKey, LPCSTR name);
// Refuses a key that has sub-keys (ERROR_ACCESS_DENIED) and an empty sub-key path.
LONG RegDeleteKeyA(HKEY hKey, LPCSTR subKey);
// Sub-keys by index, in the order of their names without regard to case.
LONG RegEnumKeyA(HKEY hKey, DWORD index, LPSTR name, DWORD nameSize);
