/*
 * Answers questions about the process and its user from /proc, the environment and the password
 * database, and makes or checks folders. Work inside is done on native UTF-8 text; results pass
 * through FromNativePath or cp932::FromUtf8 on the way out, and incoming paths through
 * ToNativePath. The folder queries share FromNativeFolder, which trims and converts, and those
 * that depend on the home folder get it from HomeFolder. Functions that return a path first reject
 * a null output and then empty it, so a failure does not leave an old path behind.
 */
#include "platform/files/System.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/NativePath.h"
#include "platform/text/Cp932.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace files {
namespace {

// Folds only A to Z by adding 32, so 'A' (65) becomes 'a' (97), and the locale has no influence.
// Bytes of multi-byte UTF-8 characters must match exactly. Both arguments must have at least n
// readable bytes.
bool EqualNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Raw UTF-8 value of a variable named in UTF-8.
bool FindEnvironment(const std::string& name, std::string& value) {
    // Entries have the form name=value, so a name containing "=" could not be told apart from the
    // start of a value.
    if (name.empty() || name.find('=') != std::string::npos) return false;
    const char* exact = std::getenv(name.c_str());
    if (exact) {
        value = exact;
        return true;
    }
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        // The lengths are compared first: this keeps EqualNoCase inside both strings and stops
        // "PATH" from matching a longer name that begins the same way. If several spellings match,
        // the first in the environment is taken.
        if (eq && static_cast<size_t>(eq - *e) == name.size() && EqualNoCase(*e, name.c_str(), name.size())) {
            value = eq + 1;
            return true;
        }
    }
    return false;
}

// HOME comes first, so a user or a test can redirect it; the password entry of the effective user
// serves when it is unset or empty.
bool HomeFolder(std::string& home) {
    const char* h = std::getenv("HOME");
    if (h && *h) {
        home = h;
        return true;
    }
    struct passwd pw, *result = nullptr;
    std::vector<char> buffer(16384);
    // getpwuid_r also returns 0 when there is no entry, so result must be checked too. The strings
    // in pw point into buffer and have to be copied before it goes out of scope.
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && pw.pw_dir && *pw.pw_dir) {
        home = pw.pw_dir;
        return true;
    }
    return false;
}

// Drops closing slashes, so "/srv/desk/" becomes "\srv\desk", but keeps the single slash of the
// root. The caller must have checked path for null.
BOOL FromNativeFolder(std::string native, CString* path) {
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return FromNativePath(native, *path) && !path->IsEmpty();
}

// An XDG base folder: the variable when it names an absolute path (relative ones
// are to be ignored), else the fallback under the home folder.
BOOL XdgFolder(const char* variable, const char* underHome, CString* path) {
    if (!path) return FALSE;
    path->Empty();
    const char* xdg = std::getenv(variable);
    // Testing the first character also rules out an empty value.
    if (xdg && *xdg == '/') return FromNativeFolder(xdg, path);
    std::string home;
    if (!HomeFolder(home)) return FALSE;
    // underHome has to begin with a slash, because the two parts are simply joined: "/home/me" and
    // "/.cache".
    return FromNativeFolder(home + underHome, path);
}

}  // namespace

BOOL GetModuleFileName(CString* path) {
    if (!path) return FALSE;
    path->Empty();
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink neither terminates the text nor reports truncation, so a completely filled buffer
    // is treated as a cut path.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return FALSE;
    CString result;
    if (!FromNativePath(std::string(buffer, static_cast<size_t>(n)), result)) return FALSE;
    // Leaves one byte for the terminating zero of a buffer of MAX_PATH bytes.
    if (result.GetLength() >= MAX_PATH) return FALSE;
    *path = result;
    return TRUE;
}

// The name goes from CP932 to UTF-8 for the search and the value comes back the other way. On
// failure value keeps its old content, unlike the paths of the folder functions.
BOOL GetEnvironmentValue(const char* name, CString* value) {
    if (!name || !value) return FALSE;
    std::string utf8Name, raw, bytes;
    if (!cp932::ToUtf8(name, std::strlen(name), utf8Name)) return FALSE;
    if (!FindEnvironment(utf8Name, raw) || !cp932::FromUtf8(raw, bytes)) return FALSE;
    *value = CString(std::move(bytes));
    return TRUE;
}

// Copies the text piece by piece, replacing each defined name. With A set to "alpha", "50%%A%"
// first yields "50", then an empty name that adds "%", then "alpha". Values are not expanded
// again, and expanded is written only on success.
BOOL ExpandEnvironment(const char* text, CString* expanded) {
    if (!text || !expanded) return FALSE;
    CString in(text), out;
    const int length = in.GetLength();
    int at = 0;
    while (at < length) {
        // A byte search is enough, as "%" is 0x25 and no CP932 trail byte is that low.
        int open = in.Find('%', at);
        if (open < 0) break;
        out += in.Mid(at, open - at);
        int close = in.Find('%', open + 1);
        if (close < 0) {
            // No closing sign is left, so the rest, including this sign, is copied after the loop.
            at = open;
            break;
        }
        CString name = in.Mid(open + 1, close - open - 1);
        std::string utf8Name, raw, bytes;
        if (!name.IsEmpty() && cp932::ToUtf8(name.str(), utf8Name) && FindEnvironment(utf8Name, raw)) {
            if (!cp932::FromUtf8(raw, bytes)) return FALSE;
            out += CString(std::move(bytes));
            at = close + 1;
        } else {
            // Not a variable: keep "%name" and let the closing sign open the next one.
            out += in.Mid(open, close - open);
            // close lies beyond open, so the loop moves forward even for an empty name.
            at = close;
        }
    }
    out += in.Mid(at);
    *expanded = out;
    return TRUE;
}

BOOL GetUserName(CString* name) {
    if (!name) return FALSE;
    name->Empty();
    std::string raw;
    struct passwd pw, *result = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && pw.pw_name) {
        raw = pw.pw_name;
    } else if (const char* user = std::getenv("USER")) {
        raw = user;
    }
    std::string bytes;
    // The limit applies to the converted CP932 bytes, not to the UTF-8 form.
    if (raw.empty() || !cp932::FromUtf8(raw, bytes) || bytes.size() > 256) return FALSE;
    *name = CString(std::move(bytes));
    return TRUE;
}

BOOL GetCurrentFolder(CString* path) {
    if (!path) return FALSE;
    path->Empty();
    std::vector<char> buffer(4096);
    // Fails when the path and its terminating zero do not fit the buffer.
    if (!::getcwd(buffer.data(), buffer.size())) return FALSE;
    return FromNativePath(buffer.data(), *path);
}

// Starts with Desktop under the home folder and lets the settings file override it. A missing file
// simply gives no lines, and if several lines are usable the last one wins.
BOOL GetDesktopFolder(CString* path) {
    if (!path) return FALSE;
    path->Empty();
    std::string home;
    if (!HomeFolder(home)) return FALSE;
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    config = (xdg && *xdg == '/') ? std::string(xdg) : home + "/.config";
    std::string desktop = home + "/Desktop";
    // user-dirs.dirs lines read XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute path.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DESKTOP_DIR=\"";
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        size_t first = start + key.size();
        size_t last = line.find('"', first);
        if (last == std::string::npos) continue;
        std::string value = line.substr(first, last - first);
        // The character after "$HOME" is checked so that a longer variable name is not taken for
        // it. "$HOME/Docs" keeps "/Docs", which is appended to the home folder; other relative
        // values are ignored.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            desktop = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            desktop = value;
        }
    }
    return FromNativeFolder(desktop, path);
}

BOOL GetTempFolder(CString* path) {
    if (!path) return FALSE;
    path->Empty();
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return FromNativeFolder(tmp && *tmp ? std::string(tmp) : std::string("/tmp"), path);
}

BOOL GetDataHomeFolder(CString* path) { return XdgFolder("XDG_DATA_HOME", "/.local/share", path); }

BOOL GetCacheHomeFolder(CString* path) { return XdgFolder("XDG_CACHE_HOME", "/.cache", path); }

BOOL MakeFolders(const char* path) {
    std::string native;
    if (!path || !ToNativePath(path, native) || native.empty()) return FALSE;
    struct stat st;
    // An existing folder keeps its mode; an existing file of that name is a failure.
    if (::stat(native.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? TRUE : FALSE;
    // Each missing folder from the top down; one made meanwhile by another copy is fine.
    for (size_t at = native.find('/', 1);; at = native.find('/', at + 1)) {
        // For "/a/b" the parts are "/a" and then "/a/b"; the search starts at 1 to pass over the
        // leading slash.
        const std::string part = at == std::string::npos ? native : native.substr(0, at);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return FALSE;
        if (at == std::string::npos) break;
    }
    // EEXIST is also reported for a plain file, so the final state decides the result.
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL CanWriteInFolder(const char* path) {
    std::string native;
    if (!path || !ToNativePath(path, native) || native.empty()) return FALSE;
    struct stat st;
    if (::stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FALSE;
    // Adding an entry to a folder takes both write and search permission.
    return ::access(native.c_str(), W_OK | X_OK) == 0;
}

}  // namespace files
