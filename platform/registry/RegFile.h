// The registry tree in memory and its file form.
//
// File form, version 1 (text, one record a line, '\n' endings):
//   KASUMINO-REGISTRY 1
//   key "Software" "NOVA-FERN"          the key's path from the root, one name each
//   val "bMusic" 4 01000000             name, type in decimal, data in hex ("-": none)
//   end
// A val line belongs to the key line above it; "key" alone is the root. Names are
// quoted bytes: printable ASCII stands for itself except '"' and '%', every other
// byte is %XX, so any code page 932 name comes back byte for byte.
#pragma once

#include <string>
#include <vector>

#include "platform/base/windef.h"

namespace regstore {

constexpr size_t kMaxKeyName = 255;

struct Value {
    std::string name;
    DWORD type = 0;
    std::string data;
};

struct Key {
    std::string name;
    std::vector<Key> children;  // in the order of FoldName of their names
    std::vector<Value> values;  // in the order they were first set

    Key* FindChild(const std::string& childName);
    const Key* FindChild(const std::string& childName) const;
    // The existing child of that name, or a new one in its sorted place.
    Key& AddChild(const std::string& childName, bool* created = nullptr);
    bool RemoveChild(const std::string& childName);

    Value* FindValue(const std::string& valueName);
    const Value* FindValue(const std::string& valueName) const;
    void SetValue(const std::string& valueName, DWORD type, std::string data);
    bool RemoveValue(const std::string& valueName);
};

// The comparison form of a name: single-byte letters in upper case, two-byte
// characters unchanged (their trail bytes may look like letters).
std::string FoldName(const std::string& name);
inline bool SameName(const std::string& a, const std::string& b) { return FoldName(a) == FoldName(b); }

// Splits a sub-key path at its backslashes, stepping over two-byte characters.
// Refused: a leading backslash, an empty name inside the path, a name longer than
// kMaxKeyName bytes. One trailing backslash is allowed. NULL and "" give none.
bool SplitKeyPath(const char* path, std::vector<std::string>& names);

std::string Serialize(const Key& root);
// FALSE for anything that is not a whole, well-formed file of a known version.
bool Parse(const std::string& text, Key& root);
// What a damaged file still holds: every record before the first one that is not
// whole and well formed (none when the header is not ours). TRUE when the file
// was whole, as Parse.
bool ParseIntact(const std::string& text, Key& root);

}  // namespace regstore
