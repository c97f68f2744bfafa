/*
 * Turns a tree of named keys and values into line-based text and back, and finds, adds and removes
 * entries without regard to ASCII letter case. Serialize walks the tree depth first, and
 * SerializeKey writes a key's whole path and then its values. Parse and ParseIntact both run
 * ReadRecords, which cuts the text into lines, checks them with LineReader and builds the tree
 * through AddChild and SetValue; they differ in what they leave in root after a bad record.
 * Lookups compare FoldName forms, so an entry keeps the spelling it was first given. Nothing here
 * takes a lock, so callers must guard a tree that threads share.
 */
#include "platform/registry/RegFile.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/text/Cp932.h"

namespace regstore {

namespace {

const char kHeader[] = "KASUMINO-REGISTRY 1";

bool FoldedLess(const std::string& a, const std::string& b) { return FoldName(a) < FoldName(b); }

// A name that can stand in the tree: no NUL, and for keys no backslash character.
bool IsKeyName(const std::string& name) {
    // The limit counts bytes, so a name made of two-byte characters holds at most 127 of them.
    if (name.empty() || name.size() > kMaxKeyName) return false;
    const char* p = name.data();
    const char* end = p + name.size();
    while (p < end) {
        if (*p == '\0' || *p == '\\') return false;
        // Stepping by whole characters keeps a trail byte of 0x5C from being taken for a
        // backslash: 0x95 0x5C passes.
        p += cp932::CharLen(p, end);
    }
    return true;
}

const char kHex[] = "0123456789ABCDEF";

void AppendQuoted(std::string& out, const std::string& name) {
    out += '"';
    // The byte must be unsigned: 0x95 then gives the digits 9 and 5, where a negative char would
    // index before kHex. A newline becomes %0A, so a name cannot break its record in two.
    for (unsigned char c : name) {
        if (c >= 0x20 && c <= 0x7E && c != '"' && c != '%') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += '"';
}

void AppendHex(std::string& out, const std::string& data) {
    // The dash keeps the field from being blank, which LineReader::Hex refuses.
    if (data.empty()) {
        out += '-';
        return;
    }
    for (unsigned char c : data) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
}

// path points at names inside the tree, so the tree must not change during the walk. The root's
// own name is not written.
void SerializeKey(const Key& key, std::vector<const std::string*>& path, std::string& out) {
    out += "key";
    for (const std::string* name : path) {
        out += ' ';
        AppendQuoted(out, *name);
    }
    out += '\n';
    for (const Value& v : key.values) {
        out += "val ";
        AppendQuoted(out, v.name);
        out += ' ';
        out += std::to_string(v.type);
        out += ' ';
        AppendHex(out, v.data);
        out += '\n';
    }
    for (const Key& child : key.children) {
        path.push_back(&child.name);
        SerializeKey(child, path, out);
        path.pop_back();
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads one line's fields; every reader fails on anything unexpected.
class LineReader {
public:
    // Only pointers are kept, so the line must outlive its reader.
    LineReader(const char* p, const char* end) : m_p(p), m_end(end) {}

    bool AtEnd() const { return m_p == m_end; }
    bool Space() {
        if (m_p == m_end || *m_p != ' ') return false;
        ++m_p;
        return true;
    }
    bool Quoted(std::string& out) {
        out.clear();
        if (m_p == m_end || *m_p != '"') return false;
        ++m_p;
        while (m_p < m_end && *m_p != '"') {
            if (*m_p == '%') {
                // An escape takes three bytes, so this check must come before the two digits are
                // read.
                if (m_end - m_p < 3) return false;
                int hi = HexDigit(m_p[1]);
                int lo = HexDigit(m_p[2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                m_p += 3;
            } else {
                out += *m_p++;
            }
        }
        if (m_p == m_end) return false;
        ++m_p;
        // The decoded name is searched, because a NUL written as %00 does not show in the raw
        // line.
        return out.find('\0') == std::string::npos;
    }
    bool Number(DWORD& out) {
        unsigned long long v = 0;
        const char* start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            v = v * 10 + static_cast<unsigned>(*m_p - '0');
            // Checking after each digit keeps v from overflowing: 4294967296 reaches 429496729
            // after nine digits and is refused at the tenth.
            if (v > 0xFFFFFFFFull) return false;
            ++m_p;
        }
        out = static_cast<DWORD>(v);
        // At least one digit is needed, and the length limit stops long runs of leading zeros.
        return m_p != start && m_p - start <= 10;
    }
    bool Hex(std::string& out) {
        out.clear();
        if (m_p < m_end && *m_p == '-') {
            ++m_p;
            return true;
        }
        const char* start = m_p;
        // Only whole pairs are taken. For "000" one byte is read and the third digit stays, so the
        // caller's AtEnd check refuses the line.
        while (m_end - m_p >= 2 && HexDigit(m_p[0]) >= 0 && HexDigit(m_p[1]) >= 0) {
            out += static_cast<char>(HexDigit(m_p[0]) * 16 + HexDigit(m_p[1]));
            m_p += 2;
        }
        return m_p != start;
    }

private:
    const char* m_p;
    const char* m_end;
};

}  // namespace

// Letters are changed in place, one byte for one byte, so the length and the character boundaries
// stay as they were.
std::string FoldName(const std::string& name) {
    std::string out(name);
    const char* base = out.data();
    const char* end = base + out.size();
    const char* p = base;
    while (p < end) {
        size_t n = cp932::CharLen(p, end);
        if (n == 1 && *p >= 'a' && *p <= 'z') out[static_cast<size_t>(p - base)] = static_cast<char>(*p - 'a' + 'A');
        p += n;
    }
    return out;
}

// The result points into children, so adding or removing a child of this key can leave it
// dangling.
Key* Key::FindChild(const std::string& childName) {
    std::string folded = FoldName(childName);
    for (Key& k : children)
        if (FoldName(k.name) == folded) return &k;
    return nullptr;
}

const Key* Key::FindChild(const std::string& childName) const {
    return const_cast<Key*>(this)->FindChild(childName);
}

Key& Key::AddChild(const std::string& childName, bool* created) {
    if (Key* existing = FindChild(childName)) {
        if (created) *created = false;
        return *existing;
    }
    // The search relies on children already being in folded order, so a child's name must not be
    // changed in place to one that sorts elsewhere.
    auto at = std::upper_bound(children.begin(), children.end(), childName,
                               [](const std::string& n, const Key& k) { return FoldedLess(n, k.name); });
    at = children.insert(at, Key());
    at->name = childName;
    if (created) *created = true;
    return *at;
}

// The child's whole subtree goes with it.
bool Key::RemoveChild(const std::string& childName) {
    std::string folded = FoldName(childName);
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (FoldName(it->name) == folded) {
            children.erase(it);
            return true;
        }
    }
    return false;
}

Value* Key::FindValue(const std::string& valueName) {
    std::string folded = FoldName(valueName);
    for (Value& v : values)
        if (FoldName(v.name) == folded) return &v;
    return nullptr;
}

const Value* Key::FindValue(const std::string& valueName) const {
    return const_cast<Key*>(this)->FindValue(valueName);
}

void Key::SetValue(const std::string& valueName, DWORD type, std::string data) {
    Value* v = FindValue(valueName);
    if (!v) {
        // Growing the vector may move its elements, so Value pointers taken earlier may no longer
        // hold. An existing value keeps its place and spelling.
        values.emplace_back();
        v = &values.back();
        v->name = valueName;
    }
    v->type = type;
    v->data = std::move(data);
}

bool Key::RemoveValue(const std::string& valueName) {
    std::string folded = FoldName(valueName);
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (FoldName(it->name) == folded) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

// After a refusal names may still hold the pieces found so far, so callers must look at the result
// first.
bool SplitKeyPath(const char* path, std::vector<std::string>& names) {
    names.clear();
    if (!path || !*path) return true;
    if (*path == '\\') return false;
    const char* end = path + std::strlen(path);
    const char* start = path;
    const char* p = path;
    while (p < end) {
        if (*p == '\\') {
            names.emplace_back(start, p);
            start = p + 1;
            ++p;
        } else {
            p += cp932::CharLen(p, end);
        }
    }
    // After a trailing backslash start equals end, so "Yomi\" gives one name. In "a\\b" the empty
    // middle piece is stored above and refused by the loop below.
    if (start < end) names.emplace_back(start, end);
    for (const std::string& n : names)
        if (!IsKeyName(n)) return false;
    return true;
}

std::string Serialize(const Key& root) {
    std::string out(kHeader);
    out += '\n';
    std::vector<const std::string*> path;
    SerializeKey(root, path, out);
    // The closing line lets a reader tell a whole file from one cut off between two records.
    out += "end\n";
    return out;
}

namespace {

// Reads the records of a file into root, up to the first that is not whole and
// well formed; true when there was none and the file ended at its end line. A
// record is taken whole or not at all.
bool ReadRecords(const std::string& text, Key& root) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool sawHeader = false;
    bool sawEnd = false;
    Key* current = nullptr;  // valid until the next key line adds to the tree
    std::set<std::string> declared;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!eol) return false;  // a cut-off last line
        std::string line(p, eol);
        p = eol + 1;
        if (sawEnd) return false;
        if (!sawHeader) {
            if (line != kHeader) return false;
            sawHeader = true;
            continue;
        }
        if (line == "end") {
            sawEnd = true;
            continue;
        }
        if (line.compare(0, 3, "key") == 0) {
            LineReader k(line.data() + 3, line.data() + line.size());
            std::vector<std::string> names;
            std::string name, folded;
            while (!k.AtEnd()) {
                // All names are checked before the tree is touched, so a line that fails at its
                // second name does not leave the first one behind.
                if (!k.Space() || !k.Quoted(name) || !IsKeyName(name)) return false;
                names.push_back(name);
                folded += '\\';
                folded += FoldName(name);
            }
            // declared holds only paths that had their own key line. A parent that AddChild made
            // on the way to its child may thus still get its line later, while a second line for
            // the same path is refused.
            if (!declared.insert(folded).second) return false;
            Key* node = &root;
            for (const std::string& n : names) node = &node->AddChild(n);
            current = node;
        } else if (line.compare(0, 4, "val ") == 0) {
            LineReader v(line.data() + 4, line.data() + line.size());
            std::string name, data;
            DWORD type = 0;
            if (!current || !v.Quoted(name) || !v.Space() || !v.Number(type) || !v.Space() || !v.Hex(data) ||
                !v.AtEnd())
                return false;
            // SetValue would overwrite silently, so a repeated name, in either case, is caught
            // here.
            if (current->FindValue(name)) return false;
            current->SetValue(name, type, std::move(data));
        } else {
            return false;
        }
    }
    return sawHeader && sawEnd;
}

}  // namespace

bool Parse(const std::string& text, Key& root) {
    root = Key();
    if (ReadRecords(text, root)) return true;
    // ReadRecords may have filled part of the tree before it failed; a caller of Parse gets an
    // empty one instead.
    root = Key();
    return false;
}

bool ParseIntact(const std::string& text, Key& root) {
    root = Key();
    return ReadRecords(text, root);
}

}  // namespace regstore
