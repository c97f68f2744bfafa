// Which Windows the program runs on, and the security its files are created with.
// On this platform the answer is "any other platform": code 0, "Unknown OS", and
// files get the default permissions under the umask.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 1
#define VER_SUITE_PERSONAL 0x0200

// What the version query reports.
struct WindowsVersionRecord {
    DWORD platformId = 0xFFFFFFFFu;  // VER_PLATFORM_*; anything else is another platform
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    CString servicePack;
    WORD suiteMask = 0;
    BYTE productType = 0;
};

// The code and name of a reported version.
int ClassifyWindowsVersion(const WindowsVersionRecord& version, CString* name);

// 0 when the version cannot be asked (name unchanged).
int GetWindowsVersionName(CString* name);
int GetWindowsVersionCode();

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
};

// Lives on the stack of the function that creates a file. attributes is what the
// creating call takes: NULL for default security.
struct CEveryoneSecurity {
    SECURITY_ATTRIBUTES* attributes = nullptr;
    SECURITY_ATTRIBUTES security = {};

    void GetEveryoneSecurityAttributes(const char* account);
};
