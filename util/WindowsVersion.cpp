/*
 * Maps a version record to a numeric code and a display name. GetWindowsVersionCode goes through
 * GetWindowsVersionName, which fills a record and hands it to ClassifyWindowsVersion; that
 * function depends on nothing but the record, so it can be run with versions this platform never
 * reports. The security part is separate and only selects the default attributes.
 */
#include "util/WindowsVersion.h"

namespace {

// This platform is none of the Windows families.
BOOL QueryVersion(WindowsVersionRecord* version) {
    *version = WindowsVersionRecord();
    // The default record's platformId matches no VER_PLATFORM_ value, so classification ends in
    // the default branch with code 0.
    return TRUE;
}

// Any product type other than VER_NT_WORKSTATION counts as a server, including the default 0.
const char* ProductKind(const WindowsVersionRecord& v) {
    return v.productType == VER_NT_WORKSTATION ? "WorkStation" : "Server";
}

}  // namespace

int ClassifyWindowsVersion(const WindowsVersionRecord& v, CString* name) {
    CString text;
    int code = 0;
    switch (v.platformId) {
    case VER_PLATFORM_WIN32s:
        code = 1;
        text.Format("Windows%u.%u(Win32s)", v.major, v.minor);
        break;
    case VER_PLATFORM_WIN32_WINDOWS: {
        DWORD build = v.build & 0xFFFF;  // the high half repeats major and minor
        if (v.minor == 0) {
            // Only the listed builds below 1214 are OSR2 releases; one in between, such as 1150,
            // stays plain Windows95 with code 10.
            if (build == 1111) {
                code = 11;
                text = "Windows95 OSR2";
            } else if (build == 1212 || build == 1213) {
                code = 11;
                text = "Windows95 OSR2.1";
            } else if (build >= 1214) {
                code = 11;
                text = "Windows95 OSR2.5";
            } else {
                code = 10;
                text = "Windows95";
            }
        } else if (v.minor == 10) {
            code = 12;
            text = build < 2222 ? "Windows98" : "Windows98 Second Edition";
        } else if (v.minor == 90) {
            code = 13;
            text = "WindowsMe";
        }
        // A minor version other than 0, 10 or 90 gets here with code 0 and an empty name.
        break;
    }
    case VER_PLATFORM_WIN32_NT:
        if (v.major == 5 && v.minor == 0) {
            code = 24;
            text = v.productType == VER_NT_WORKSTATION ? "Windows2000 Professional" : "Windows2000 Server";
        } else if (v.major == 5 && v.minor == 1) {
            if (v.productType == VER_NT_WORKSTATION) {
                code = 25;
                text = (v.suiteMask & VER_SUITE_PERSONAL) ? "WindowsXP Home Edition" : "WindowsXP Professional";
            } else {
                code = 27;
                text = "Windows.NET";
            }
        } else if (v.major == 5 && v.minor == 2) {
            code = 26;
            text = "WindowsServer2003";
        } else if (v.major == 6) {
            // Minor is not looked at, so 6.0, 6.1 and 6.2 share this code and name.
            code = 28;
            text = "WindowsVista";
        } else {
            // The trailing space separates the product kind and remains when none is added, as in
            // "WindowsNT3.51 ".
            text.Format("WindowsNT%u.%u ", v.major, v.minor);
            if (v.major <= 3) {
                code = 20;
            } else if (v.major == 4) {
                code = 21;
                // The kind is added only if the service pack text contains a digit from 6 to 9:
                // "Service Pack 6a" qualifies, "Service Pack 3" does not.
                if (v.servicePack.FindOneOf("6789") >= 0) text += ProductKind(v);
            } else {
                code = v.major == 5 ? 22 : 0;  // 5.3 and up, or 7 and up
                text += ProductKind(v);
            }
        }
        break;
    default:
        text = "Unknown OS";
        break;
    }
    // Trimmed in a copy because the record is const; " B " becomes "[B]", and a text of blanks
    // adds no brackets.
    CString servicePack = v.servicePack;
    servicePack.Trim();
    if (name) {
        if (servicePack.IsEmpty()) {
            *name = text;
        } else {
            name->Format("%s [%s]", text.GetString(), servicePack.GetString());
        }
    }
    return code;
}

int GetWindowsVersionName(CString* name) {
    WindowsVersionRecord version;
    if (!QueryVersion(&version)) return 0;
    return ClassifyWindowsVersion(version, name);
}

int GetWindowsVersionCode() {
    CString name;
    return GetWindowsVersionName(&name);
}

// Clears attributes even if the caller had pointed it at security, and does not read the account
// name.
void CEveryoneSecurity::GetEveryoneSecurityAttributes(const char*) {
    // An access list for an account exists only on the NT family (codes 20 and
    // up), which this platform never is: files get the default security, here the
    // default permissions under the umask.
    attributes = nullptr;
}
