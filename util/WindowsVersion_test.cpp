/*
 * Runs the classifier over a table of version records, then checks what the real query gives on
 * this platform. The table is needed because that query always yields the same record, which
 * reaches only the default branch. Code and full name are compared exactly, including trailing and
 * doubled spaces.
 */
#include "util/WindowsVersion.h"

#include <gtest/gtest.h>

TEST(WindowsVersion, ClassifiesEveryRowOfTheTable) {
    // Short names keep each table row on one line.
    const DWORD W = VER_PLATFORM_WIN32_WINDOWS, N = VER_PLATFORM_WIN32_NT;
    // Rows list product before suite. Products 2 and 3 both stand for "not a workstation", and
    // suite matters only for the 5.1 workstation rows, where it separates Home Edition from
    // Professional.
    struct Case {
        DWORD platform, major, minor, build;
        const char* sp;
        BYTE product;
        WORD suite;
        int code;
        const char* name;
    } cases[] = {
        {VER_PLATFORM_WIN32s, 3, 11, 0, "", 0, 0, 1, "Windows3.11(Win32s)"},
        {W, 4, 0, 0x04000000 | 950, "", 0, 0, 10, "Windows95"},  // high half holds the version
        {W, 4, 0, 1111, " B ", 0, 0, 11, "Windows95 OSR2 [B]"},
        {W, 4, 0, 1150, "", 0, 0, 10, "Windows95"},
        {W, 4, 0, 1212, "", 0, 0, 11, "Windows95 OSR2.1"},
        {W, 4, 0, 1213, "", 0, 0, 11, "Windows95 OSR2.1"},
        {W, 4, 0, 1214, "", 0, 0, 11, "Windows95 OSR2.5"},
        {W, 4, 10, 1998, "", 0, 0, 12, "Windows98"},
        {W, 4, 10, 2222, " A ", 0, 0, 12, "Windows98 Second Edition [A]"},
        {W, 4, 90, 3000, "", 0, 0, 13, "WindowsMe"},
        {W, 4, 50, 0, "", 0, 0, 0, ""},
        {N, 3, 51, 1057, "", 0, 0, 20, "WindowsNT3.51 "},
        {N, 4, 0, 1381, "Service Pack 6a", VER_NT_WORKSTATION, 0, 21, "WindowsNT4.0 WorkStation [Service Pack 6a]"},
        {N, 4, 0, 1381, "Service Pack 3", VER_NT_WORKSTATION, 0, 21, "WindowsNT4.0  [Service Pack 3]"},
        {N, 5, 0, 2195, "", VER_NT_WORKSTATION, 0, 24, "Windows2000 Professional"},
        {N, 5, 0, 2195, "", 3, 0, 24, "Windows2000 Server"},
        {N, 5, 1, 2600, "Service Pack 2", VER_NT_WORKSTATION, VER_SUITE_PERSONAL, 25,
         "WindowsXP Home Edition [Service Pack 2]"},
        {N, 5, 1, 2600, "", VER_NT_WORKSTATION, 0, 25, "WindowsXP Professional"},
        {N, 5, 1, 2600, "", 2, 0, 27, "Windows.NET"},
        {N, 5, 2, 3790, "", 3, 0, 26, "WindowsServer2003"},
        {N, 6, 0, 6000, "", VER_NT_WORKSTATION, 0, 28, "WindowsVista"},
        {N, 6, 1, 7601, "Service Pack 1", VER_NT_WORKSTATION, 0, 28, "WindowsVista [Service Pack 1]"},  // Windows 7
        {N, 6, 2, 9200, "", VER_NT_WORKSTATION, 0, 28, "WindowsVista"},
        {N, 5, 3, 0, "", 3, 0, 22, "WindowsNT5.3 Server"},
        {N, 10, 0, 19045, "", VER_NT_WORKSTATION, 0, 0, "WindowsNT10.0 WorkStation"},
        {7, 1, 0, 0, "", 0, 0, 0, "Unknown OS"},
    };
    for (const Case& c : cases) {
        WindowsVersionRecord v;
        v.platformId = c.platform;
        v.major = c.major;
        v.minor = c.minor;
        v.build = c.build;
        v.servicePack = c.sp;
        v.productType = c.product;
        v.suiteMask = c.suite;
        // The old text must be replaced in every row, even by the empty name that 4.50 on the W
        // platform produces. A classifier that skipped the assignment for unknown versions would
        // leave "stale" behind.
        CString name("stale");
        EXPECT_EQ(ClassifyWindowsVersion(v, &name), c.code) << c.name;
        // For NT 4.0 with "Service Pack 3" the expected name has two spaces before the bracket:
        // one ends the version text, the other comes from the "%s [%s]" format.
        EXPECT_EQ(name, c.name);
    }
}

TEST(WindowsVersion, ThisPlatformIsNoWindowsAndGetsDefaultSecurity) {
    CString name;
    EXPECT_EQ(GetWindowsVersionName(&name), 0);
    EXPECT_EQ(name, "Unknown OS");
    EXPECT_EQ(GetWindowsVersionCode(), 0);

    CEveryoneSecurity security;
    // Starts from a non-null pointer, since the member is null by default and the check below
    // would otherwise pass without the call doing anything.
    security.attributes = &security.security;
    security.GetEveryoneSecurityAttributes("Everyone");
    EXPECT_EQ(security.attributes, nullptr);
}
