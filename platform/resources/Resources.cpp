/*
 * Answers resource look-ups from tables that callers register, held in one mutex-guarded store.
 * FindResource turns its name and type into an id and a type name and hands them to
 * FindResourceEntry; the handle it returns is the table entry itself, which LoadResource and
 * SizeofResource read directly. Both LoadString forms go through FindResourceString.
 */
#include "platform/resources/Resources.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/text/CString.h"
#include "platform/text/Cp932.h"

namespace {

struct Tables {
    std::mutex lock;
    // Only the pointer and count are kept, so a registered table must outlive its registration and
    // every pointer handed out from it.
    std::vector<std::pair<const ResStringEntry*, size_t>> strings;
    std::vector<std::pair<const ResDataEntry*, size_t>> data;
};

Tables& GetTables() {
    // Built on the first call, so a table can register during static initialisation, whatever
    // order the source files are initialised in.
    static Tables tables;
    return tables;
}

// Any non-null value serves: there is one module.
HINSTANCE ProgramModule() {
    static char tag;
    return reinterpret_cast<HINSTANCE>(&tag);
}

bool SameType(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// A type or name given as MAKEINTRESOURCE(id), "#id", or (types) a name.
bool NumericName(LPCSTR name, UINT* id) {
    if (IS_INTRESOURCE(name)) {
        *id = UINT(reinterpret_cast<ULONG_PTR>(name));
        return true;
    }
    // strtoul alone would accept a sign or leading blanks, so a digit must follow the '#'. "#7"
    // gives 7; "#-1" stops here, and "#7x" fails below because parsing ends before the NUL.
    if (name[0] != '#' || name[1] < '0' || name[1] > '9') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(name + 1, &end, 10);
    if (*end != '\0' || v > 0xFFFF) return false;
    *id = UINT(v);
    return true;
}

const char* TypeName(LPCSTR type) {
    UINT id = 0;
    if (!IS_INTRESOURCE(type)) return type;
    NumericName(type, &id);
    switch (id) {
    case 1: return "CURSOR";
    case 2: return "BITMAP";
    case 3: return "ICON";
    // Other numeric types, such as RT_STRING (6), have no table name, and FindResource then
    // reports nothing found.
    default: return nullptr;
    }
}

}  // namespace

void RegisterResourceStrings(const ResStringEntry* table, size_t count) {
    if (!table || !count) return;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> hold(t.lock);
    t.strings.emplace_back(table, count);
}

void RegisterResourceData(const ResDataEntry* table, size_t count) {
    if (!table || !count) return;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> hold(t.lock);
    t.data.emplace_back(table, count);
}

void ResetResourceTablesForTest() {
    Tables& t = GetTables();
    std::lock_guard<std::mutex> hold(t.lock);
    t.strings.clear();
    t.data.clear();
}

HINSTANCE AfxGetResourceHandle() { return ProgramModule(); }
HINSTANCE AfxGetInstanceHandle() { return ProgramModule(); }

const ResDataEntry* FindResourceEntry(const char* type, UINT id) {
    if (!type) return nullptr;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> hold(t.lock);
    // A later table wins, so a test or a patch table can stand over the assets.
    for (auto table = t.data.rbegin(); table != t.data.rend(); ++table)
        for (size_t i = 0; i < table->second; ++i) {
            const ResDataEntry& e = table->first[i];
            // Entries without a type are passed over, since strcmp cannot take null.
            if (e.id == id && e.type && SameType(e.type, type)) return &e;
        }
    return nullptr;
}

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    if (module && module != ProgramModule()) return nullptr;
    if (!name || !type) return nullptr;
    UINT id = 0;
    if (!NumericName(name, &id)) return nullptr;
    const char* typeName = TypeName(type);
    return typeName ? FindResourceEntry(typeName, id) : nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    // The cast only fits the handle type: these are the table's own const bytes and must not be
    // written.
    return resource ? const_cast<unsigned char*>(resource->data) : nullptr;
}

LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE, HRSRC resource) { return resource ? DWORD(resource->size) : 0; }

BOOL FreeResource(HGLOBAL) { return FALSE; }

const char* FindResourceString(UINT id) {
    Tables& t = GetTables();
    std::lock_guard<std::mutex> hold(t.lock);
    for (auto table = t.strings.rbegin(); table != t.strings.rend(); ++table)
        for (size_t i = 0; i < table->second; ++i)
            if (table->first[i].id == id && table->first[i].text) return table->first[i].text;
    return nullptr;
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const char* text = FindResourceString(id);
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    const char* end = text + std::strlen(text);
    const char* p = text;
    // Whole characters are taken while they leave room for the NUL. With three two-byte characters
    // and size 6, the third would need 6 bytes where 5 are free, so 4 are copied.
    while (p < end) {
        size_t n = cp932::CharLen(p, end);
        if (p + n - text > size - 1) break;
        p += n;
    }
    int copied = int(p - text);
    std::memcpy(buffer, text, size_t(copied));
    buffer[copied] = '\0';
    return copied;
}

BOOL CString::LoadString(UINT id) {
    const char* text = FindResourceString(id);
    // An unknown id leaves the old text in place; an empty entry is found and empties the string.
    if (!text) return FALSE;
    *this = text;
    return TRUE;
}
