/*
 * Serves registry calls from a key tree that regstore loads and saves, while this process keeps
 * only a table of open handles. A call turns its handle into a root and a path, checks the rights
 * it needs, then walks that path in a freshly loaded tree. Reads use the tree from Load; changes
 * run in a callback given to regstore::Update, which walks the path again in the tree it is handed
 * and reports through *changed whether it altered anything. One mutex guards the handle table and
 * stays held through each call that uses it. Only the current user's root reaches the store.
 */
#include "platform/registry/RegApi.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/registry/RegStore.h"

using regstore::Key;

namespace {

constexpr ULONG_PTR kFirstRoot = 0x80000000u;
constexpr ULONG_PTR kLastRoot = 0x80000005u;
constexpr ULONG_PTR kCurrentUser = 0x80000001u;

// What a handle names: a root and the path of stored names below it. The tree is
// looked up afresh at every call, since another copy of the program may have
// changed the file since the key was opened.
struct OpenKey {
    ULONG_PTR root = 0;
    // Names from the root down, in the spelling the store held when the handle was made; empty for
    // the root itself.
    std::vector<std::string> path;
    // The rights asked for at opening, taken as they come and not compared with those of the
    // parent handle.
    REGSAM access = 0;
    // Set by RegDeleteKeyA. The entry stays in the table so that later calls give
    // ERROR_KEY_DELETED and RegCloseKey still succeeds once; making the key again does not revive
    // the handle.
    bool deleted = false;
};

std::recursive_mutex g_mutex;
std::map<ULONG_PTR, OpenKey> g_handles;
// The ids run 0x1000, 0x1004 and so on. Closing a handle does not give its id back, so a stale
// handle reads as invalid and not as some other key.
ULONG_PTR g_nextHandle = 0x1000;

ULONG_PTR Id(HKEY h) { return reinterpret_cast<ULONG_PTR>(h); }

// Copies the entry out, so callers work on their own OpenKey. Predefined roots have no entry and
// get full access here; whether a root holds anything is for the caller to check. The caller holds
// g_mutex.
LONG Resolve(HKEY hKey, OpenKey& out) {
    ULONG_PTR id = Id(hKey);
    if (id >= kFirstRoot && id <= kLastRoot) {
        out = OpenKey();
        out.root = id;
        out.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    auto it = g_handles.find(id);
    if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
    if (it->second.deleted) return ERROR_KEY_DELETED;
    out = it->second;
    return ERROR_SUCCESS;
}

// Every bit of right must be present: KEY_READ (0x20019) contains KEY_QUERY_VALUE (0x1) but not
// KEY_SET_VALUE (0x2).
bool Allowed(const OpenKey& key, REGSAM right) { return (key.access & right) == right; }

// Follows the first count names and gives null as soon as one is missing. A count of 0 gives root
// itself, and one less than the path's length gives the parent.
const Key* Walk(const Key& root, const std::vector<std::string>& path, size_t count) {
    const Key* node = &root;
    for (size_t i = 0; i < count && node; ++i) node = node->FindChild(path[i]);
    return node;
}
// The const can be cast off because root came in mutable and the node found lies in that same
// tree.
Key* Walk(Key& root, const std::vector<std::string>& path, size_t count) {
    return const_cast<Key*>(Walk(static_cast<const Key&>(root), path, count));
}

HKEY NewHandle(OpenKey key) {
    ULONG_PTR id = g_nextHandle;
    g_nextHandle += 4;
    g_handles[id] = std::move(key);
    return reinterpret_cast<HKEY>(id);
}

// A handle of the key below base at the stored names, with access.
HKEY NewHandleBelow(const OpenKey& base, std::vector<std::string> names, REGSAM access) {
    // The copy brings the root and the path so far; the rights are replaced below. Its deleted
    // flag is false, since Resolve refuses deleted keys.
    OpenKey key = base;
    for (std::string& n : names) key.path.push_back(std::move(n));
    key.access = access;
    return NewHandle(std::move(key));
}

// The key a handle stands for and the names of a sub-key path below it.
LONG ResolveWithSubKey(HKEY hKey, LPCSTR subKey, OpenKey& base, std::vector<std::string>& names) {
    LONG r = Resolve(hKey, base);
    if (r != ERROR_SUCCESS) return r;
    if (!regstore::SplitKeyPath(subKey, names)) return ERROR_BAD_PATHNAME;
    return ERROR_SUCCESS;
}

// The stored spelling of each name of a path that exists.
std::vector<std::string> StoredNames(const Key& base, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    const Key* node = &base;
    for (const std::string& n : names) {
        node = node->FindChild(n);
        // Opening "software" where "Software" is stored keeps "Software" in the handle. A name not
        // found is kept as given, and the loop ends before the null node is used.
        out.push_back(node ? node->name : n);
        if (!node) break;
    }
    return out;
}

// A path counts as starting with itself, so deleting A\B marks handles to A\B as well as any below
// it.
bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    if (path.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (!regstore::SameName(path[i], prefix[i])) return false;
    return true;
}

}  // namespace

LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey base;
    std::vector<std::string> names;
    LONG r = ResolveWithSubKey(hKey, subKey, base, names);
    if (r != ERROR_SUCCESS) return r;
    // This holds for an empty sub-key too: the other roots cannot be opened even as themselves.
    if (base.root != kCurrentUser) return ERROR_FILE_NOT_FOUND;

    auto tree = regstore::Load();
    const Key* from = Walk(*tree, base.path, base.path.size());
    // The deleted flag covers only deletions made through this process; a key removed by another
    // one shows up here.
    if (!from) return ERROR_KEY_DELETED;
    if (!Walk(*from, names, names.size())) return ERROR_FILE_NOT_FOUND;
    *result = NewHandleBelow(base, StoredNames(*from, names), access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, const void*, PHKEY result,
                     LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey base;
    std::vector<std::string> names;
    LONG r = ResolveWithSubKey(hKey, subKey, base, names);
    if (r != ERROR_SUCCESS) return r;
    if (base.root != kCurrentUser) return ERROR_ACCESS_DENIED;

    bool created = false;
    std::vector<std::string> stored;
    auto tree = regstore::Load();
    const Key* from = Walk(*tree, base.path, base.path.size());
    if (!from) return ERROR_KEY_DELETED;
    // A key that exists is opened without KEY_CREATE_SUB_KEY and without going through Update.
    if (Walk(*from, names, names.size())) {
        stored = StoredNames(*from, names);
    } else {
        if (!Allowed(base, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        r = regstore::Update([&](Key& root, bool* changed) {
            // The tree handed to the callback may differ from the one loaded above, so the base is
            // looked up again.
            Key* node = Walk(root, base.path, base.path.size());
            if (!node) return ERROR_KEY_DELETED;
            stored.clear();
            for (const std::string& n : names) {
                bool made = false;
                // AddChild gives the existing child or a new one, and made tells which. If another
                // process has made the whole path in the meantime, created stays false and the key
                // is reported as opened.
                node = &node->AddChild(n, &made);
                created = created || made;
                stored.push_back(node->name);
            }
            *changed = created;
            return ERROR_SUCCESS;
        });
        if (r != ERROR_SUCCESS) return r;
    }
    *result = NewHandleBelow(base, std::move(stored), access);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
    ULONG_PTR id = Id(hKey);
    // Closing a predefined root succeeds any number of times and changes nothing.
    if (id >= kFirstRoot && id <= kLastRoot) return ERROR_SUCCESS;
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    return g_handles.erase(id) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueExA(HKEY hKey, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey key;
    LONG r = Resolve(hKey, key);
    if (r != ERROR_SUCCESS) return r;
    if (!Allowed(key, KEY_SET_VALUE) || key.root != kCurrentUser) return ERROR_ACCESS_DENIED;
    // Null data is accepted only with size 0, which stores an empty value.
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    std::string valueName = name ? name : "";
    std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    return regstore::Update([&](Key& root, bool* changed) {
        Key* node = Walk(root, key.path, key.path.size());
        if (!node) return ERROR_KEY_DELETED;
        const regstore::Value* old = node->FindValue(valueName);
        // Setting what is already there leaves *changed alone, so it does not count as a change.
        if (old && old->type == type && old->data == bytes) return ERROR_SUCCESS;
        node->SetValue(valueName, type, bytes);
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey key;
    LONG r = Resolve(hKey, key);
    if (r != ERROR_SUCCESS) return r;
    if (!Allowed(key, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (key.root != kCurrentUser) return ERROR_FILE_NOT_FOUND;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    auto tree = regstore::Load();
    const Key* node = Walk(*tree, key.path, key.path.size());
    if (!node) return ERROR_KEY_DELETED;
    const regstore::Value* v = node->FindValue(name ? name : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    // The type is given before the length is checked, so a caller with too small a buffer still
    // learns it.
    if (type) *type = v->type;
    DWORD length = static_cast<DWORD>(v->data.size());
    if (data) {
        if (*size < length) {
            *size = length;
            return ERROR_MORE_DATA;
        }
        if (length) std::memcpy(data, v->data.data(), length);
    }
    if (size) *size = length;
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR name) {
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey key;
    LONG r = Resolve(hKey, key);
    if (r != ERROR_SUCCESS) return r;
    if (!Allowed(key, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (key.root != kCurrentUser) return ERROR_FILE_NOT_FOUND;
    std::string valueName = name ? name : "";
    auto tree = regstore::Load();
    const Key* node = Walk(*tree, key.path, key.path.size());
    if (!node) return ERROR_KEY_DELETED;
    // A missing value is reported from the loaded tree without starting an update; the callback
    // checks again because the value may have gone since.
    if (!node->FindValue(valueName)) return ERROR_FILE_NOT_FOUND;
    return regstore::Update([&](Key& root, bool* changed) {
        Key* n = Walk(root, key.path, key.path.size());
        if (!n) return ERROR_KEY_DELETED;
        if (!n->RemoveValue(valueName)) return ERROR_FILE_NOT_FOUND;
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR subKey) {
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey base;
    std::vector<std::string> names;
    LONG r = ResolveWithSubKey(hKey, subKey, base, names);
    if (r != ERROR_SUCCESS) return r;
    // An empty path would name the key itself, or a whole root.
    if (names.empty()) return ERROR_INVALID_PARAMETER;
    if (base.root != kCurrentUser) return ERROR_FILE_NOT_FOUND;
    std::vector<std::string> target = base.path;
    target.insert(target.end(), names.begin(), names.end());
    r = regstore::Update([&](Key& root, bool* changed) {
        // A missing base is a deleted key, while a missing name below it is only not found.
        if (!Walk(root, base.path, base.path.size())) return ERROR_KEY_DELETED;
        // names is not empty, so target has at least one name and the count cannot wrap below
        // zero.
        Key* parent = Walk(root, target, target.size() - 1);
        Key* node = parent ? parent->FindChild(target.back()) : nullptr;
        if (!node) return ERROR_FILE_NOT_FOUND;
        // Only sub-keys block the deletion; the key's own values go with it.
        if (!node->children.empty()) return ERROR_ACCESS_DENIED;
        parent->RemoveChild(target.back());
        *changed = true;
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS) return r;
    // Handles are marked only once the update has succeeded. StartsWith ignores case, which
    // matters because target may hold the caller's spelling and not the stored one.
    for (auto& entry : g_handles)
        if (entry.second.root == base.root && StartsWith(entry.second.path, target)) entry.second.deleted = true;
    return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY hKey, DWORD index, LPSTR name, DWORD nameSize) {
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey key;
    LONG r = Resolve(hKey, key);
    if (r != ERROR_SUCCESS) return r;
    if (!Allowed(key, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    if (key.root != kCurrentUser) return ERROR_NO_MORE_ITEMS;
    auto tree = regstore::Load();
    const Key* node = Walk(*tree, key.path, key.path.size());
    if (!node) return ERROR_KEY_DELETED;
    // The end of the list is reported before name is looked at, so a null name past the last index
    // gives ERROR_NO_MORE_ITEMS.
    if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
    if (!name) return ERROR_INVALID_PARAMETER;
    const std::string& child = node->children[index].name;
    // The terminator needs room too: a child named "C" takes 2 bytes.
    if (child.size() + 1 > nameSize) return ERROR_MORE_DATA;
    std::memcpy(name, child.c_str(), child.size() + 1);
    return ERROR_SUCCESS;
}
