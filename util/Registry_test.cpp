/*
 * Checks CRegistry in two groups: path parsing and resolving, which open no key, and operations on
 * a store that a TestConfigHome provides for each test. The store tests write through one form and
 * read back through another, or go to the registry API directly where a result must not depend on
 * CRegistry. Inside a test the order matters, because later expectations build on values and keys
 * left by earlier lines. Many outputs are preset to a marker value first, so that an untouched
 * output can be told from a written one.
 */
#include "util/Registry.h"

#include "platform/registry/TestConfigHome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The object key of most tests. Relative paths land below Software\NOVA-FERN\Kasumino, three
// levels that do not exist until a test creates them.
const char kGame[] = "HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Kasumino";

// Exposes the object's fields.
class OpenRegistry : public CRegistry {
public:
    using CRegistry::CRegistry;
    BOOL Valid() const { return m_bValid; }
    HKEY Root() const { return m_hRoot; }
    CString SubKey() const { return m_strSubKey; }
};

// Googletest builds a new fixture for each test, so each has its own m_config. Expectations that a
// key or the store file is absent rely on this.
class RegistryTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a working
    // configuration home.
    void SetUp() override { ASSERT_TRUE(m_config.Ok()); }
    // Tells whether anything has created the store file, which is stricter than asking for a
    // single key.
    bool StoreFileExists() const {
        struct stat st;
        return stat(m_config.File().c_str(), &st) == 0;
    }
    // Opening, unlike creating, adds no key, so the question does not change the answer of a later
    // one. An open that fails for some other reason also counts as absent.
    static bool KeyExists(const char* subKey) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // Stores types and sizes that the typed writers do not produce, such as a six-byte number. The
    // assertions leave this helper and not the calling test, so a failed setup shows up again in
    // the expectations that follow.
    static void SetRaw(const char* subKey, const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size));
        RegCloseKey(key);
    }

    TestConfigHome m_config;
};

TEST(RegistryPathTest, KeyPathsParseToARootAndASubKey) {
    // The HKEY_CURRENT_USER_X\Y row shows the root matched as a prefix: after its 17 characters
    // the underscore is dropped as the separator, leaving X\Y. Without the underscore the X is
    // dropped instead, leaving \Y. HKEY_USER fails because it is one letter short of HKEY_USERS.
    struct Case {
        const char* path;
        bool valid;
        HKEY root;
        const char* normalized;
        const char* subKey;
    } cases[] = {
        {kGame, true, HKEY_CURRENT_USER, kGame, "Software\\NOVA-FERN\\Kasumino"},
        {" \\hkey_local_machine\\Software\\X\\\\ ", true, HKEY_LOCAL_MACHINE, "hkey_local_machine\\Software\\X",
         "Software\\X"},
        {"HKEY_USERS", true, HKEY_USERS, "HKEY_USERS", ""},
        {"HKEY_CLASSES_ROOT\\.txt", true, HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT\\.txt", ".txt"},
        {"HKEY_CURRENT_USER_X\\Y", true, HKEY_CURRENT_USER, "HKEY_CURRENT_USER_X\\Y", "X\\Y"},
        {"HKEY_CURRENT_USERX\\Y", true, HKEY_CURRENT_USER, "HKEY_CURRENT_USERX\\Y", "\\Y"},
        // 表 ends in a 0x5C byte that is no separator and stays.
        {"HKEY_CURRENT_USER\\\x95\x5C", true, HKEY_CURRENT_USER, "HKEY_CURRENT_USER\\\x95\x5C", "\x95\x5C"},
        {"Software\\X", false, nullptr, "", ""},
        {"HKEY_CURRENT_CONFIG\\X", false, nullptr, "", ""},
        {"HKCU\\X", false, nullptr, "", ""},
        {"HKEY_USER", false, nullptr, "", ""},
        {"", false, nullptr, "", ""},
        {" \\\\ ", false, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        OpenRegistry r(c.path);
        EXPECT_EQ(c.valid, static_cast<bool>(r.Valid())) << c.path;
        EXPECT_EQ(c.root, r.Root()) << c.path;
        // Invalid rows expect an empty path here, not the text that was passed in.
        EXPECT_EQ(CString(c.normalized), r.GetPath()) << c.path;
        EXPECT_EQ(CString(c.subKey), r.SubKey()) << c.path;
    }

    // A valid object whose path is then set without a root name becomes invalid.
    OpenRegistry r(kGame);
    r.SetPath("Software\\X");
    EXPECT_FALSE(r.Valid());
    // A root left over from kGame would let later calls reach the old key.
    EXPECT_EQ(nullptr, r.Root());

    // The blank trim runs once, before the backslashes go.
    CString text = " \\ a\\ ";
    EXPECT_EQ(CString(" a"), r.NormalizeKeyPath(text));
}

TEST(RegistryPathTest, RelativePathsResolveBelowTheObjectsKey) {
    OpenRegistry game(kGame);
    // Each of these normalizes to nothing and so means the object's own key.
    for (const char* own : {"", "\\", " ", "\\\\"}) {
        HKEY root = nullptr;
        // The old content shows that the result is assigned and not appended.
        CString subKey = "junk";
        ASSERT_TRUE(game.ResolvePath(own, &root, &subKey)) << own;
        EXPECT_EQ(HKEY_CURRENT_USER, root);
        EXPECT_EQ(CString("Software\\NOVA-FERN\\Kasumino"), subKey) << own;
    }
    // Outer backslashes go before the join, so both spellings give a single separator.
    for (const char* yomi : {"Yomi", "\\Yomi\\"}) {
        HKEY root = nullptr;
        CString subKey;
        ASSERT_TRUE(game.ResolvePath(yomi, &root, &subKey));
        EXPECT_EQ(CString("Software\\NOVA-FERN\\Kasumino\\Yomi"), subKey) << yomi;
    }
    // The object's own sub-key is empty here; a join that always added a backslash would give
    // \Yomi.
    OpenRegistry users("HKEY_USERS");
    HKEY root = nullptr;
    CString subKey;
    ASSERT_TRUE(users.ResolvePath("Yomi", &root, &subKey));
    EXPECT_EQ(HKEY_USERS, root);
    EXPECT_EQ(CString("Yomi"), subKey);

    // Even "" has nothing to resolve against. root and subKey still hold the results from above,
    // so just the return value is checked.
    OpenRegistry invalid("Software\\X");
    EXPECT_FALSE(invalid.ResolvePath("", &root, &subKey));
}

TEST(RegistryPathTest, FindLastCharStepsOverTwoByteCharacters) {
    const char* text = "a\\b\\c";
    // The backslashes stand at offsets 1 and 3, and the later one is wanted.
    EXPECT_EQ(text + 3, FindLastChar(text, '\\'));
    // The two bytes form one character whose second byte equals a backslash, so there is no match.
    EXPECT_EQ(nullptr, FindLastChar("\x95\x5C", '\\'));
    const char* mixed = "a\\\x95\x5C";
    // A search byte by byte would stop at offset 3, inside the two-byte character; the real
    // separator is at offset 1.
    EXPECT_EQ(mixed + 1, FindLastChar(mixed, '\\'));
    EXPECT_EQ(nullptr, FindLastChar("abc", '\\'));
    EXPECT_EQ(nullptr, FindLastChar(nullptr, '\\'));
    // The last byte opens a two-byte character that the NUL cuts short. Stepping two bytes there
    // would run past the end of the text.
    const char* leadAtEnd = "\\x\x95";
    EXPECT_EQ(leadAtEnd, FindLastChar(leadAtEnd, '\\'));
}

TEST_F(RegistryTest, RelativeWritesMakeTheirKeysAndReadsMakeNothing) {
    CRegistry reg(kGame);
    int value = 7;
    // This read has to come before the first write, while neither the key nor the store exists.
    EXPECT_FALSE(reg.ReadInt("Yomi", "YomiMode", &value));
    EXPECT_EQ(7, value);
    EXPECT_FALSE(KeyExists("Software"));
    EXPECT_FALSE(StoreFileExists());

    // One write creates all four missing levels, from Software down to Yomi.
    EXPECT_TRUE(reg.WriteInt("Yomi", "YomiMode", 3));
    EXPECT_TRUE(KeyExists("Software\\NOVA-FERN\\Kasumino\\Yomi"));
    // Key and value names match without regard to case, and the outer backslashes are ignored.
    EXPECT_TRUE(reg.ReadInt("\\yomi\\", "yomimode", &value));
    EXPECT_EQ(3, value);
    EXPECT_TRUE(reg.ReadInt(HKEY_CURRENT_USER, "Software\\NOVA-FERN\\Kasumino\\Yomi", "YomiMode", &value));
    EXPECT_TRUE(reg.CreateKey("Empty"));
    EXPECT_TRUE(KeyExists("Software\\NOVA-FERN\\Kasumino\\Empty"));
    EXPECT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, "Software\\Other"));
    EXPECT_TRUE(KeyExists("Software\\Other"));
}

TEST_F(RegistryTest, AnInvalidObjectLeavesTheRegistryAlone) {
    CRegistry reg("HKCU\\Software\\X");
    int i = 1;
    CString text = "kept";
    CBinary data(reinterpret_cast<const BYTE*>("ab"), 2);
    // The constructor with bytes leaves the buffer locked, and ReadBinary refuses a locked buffer.
    // Unlocking makes the bad path the only reason for the failure below.
    data.Unlock();
    EXPECT_FALSE(reg.WriteInt("", "v", 1));
    EXPECT_FALSE(reg.WriteString("", "v", "x"));
    EXPECT_FALSE(reg.CreateKey("Y"));
    EXPECT_FALSE(reg.ReadInt("", "v", &i));
    EXPECT_FALSE(reg.ReadString("", "v", &text));
    EXPECT_FALSE(reg.ReadBinary("", "v", data));
    EXPECT_FALSE(reg.DeleteValue("", "v"));
    EXPECT_FALSE(reg.Exists("", ""));
    EXPECT_FALSE(reg.DeleteKey("Y"));
    EXPECT_EQ(1, i);
    EXPECT_EQ(CString("kept"), text);  // the path did not resolve
    // A missing value would have emptied the buffer; an unresolved path returns before that.
    EXPECT_EQ(2, data.GetLength());
    EXPECT_FALSE(StoreFileExists());
}

TEST_F(RegistryTest, StringsAreStoredWithTheirNul) {
    CRegistry reg(kGame);
    ASSERT_TRUE(reg.WriteString("", "Empty", ""));
    ASSERT_TRUE(reg.WriteString("", "Path", "C:\\\x95\x5C.dat"));
    DWORD type = 0;
    EXPECT_TRUE(reg.GetValueType("", "Empty", &type));
    EXPECT_EQ(REG_SZ, type);
    BYTE raw[4];
    DWORD size = sizeof raw;
    ASSERT_TRUE(reg.ReadBinary("", "Empty", raw, &size));
    // size went in as 4, the room in raw, and came back as 1: the NUL alone.
    EXPECT_EQ(1u, size);

    CString text = "before";
    EXPECT_TRUE(reg.ReadString("", "Empty", &text));
    EXPECT_EQ(CString(""), text);
    EXPECT_TRUE(reg.ReadString("", "Path", &text));
    EXPECT_EQ(CString("C:\\\x95\x5C.dat"), text);

    // A missing value: the relative and root forms give an empty string, the
    // open-key form leaves the text as it was.
    text = "before";
    EXPECT_FALSE(reg.ReadString("", "Missing", &text));
    EXPECT_EQ(CString(""), text);
    text = "before";
    EXPECT_FALSE(reg.ReadString(HKEY_CURRENT_USER, "Software\\None", "Missing", &text));
    EXPECT_EQ(CString(""), text);
    text = "before";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\NOVA-FERN\\Kasumino", 0, KEY_READ, &key));
    EXPECT_FALSE(reg.ReadString(key, "Missing", &text));
    EXPECT_EQ(CString("before"), text);
    RegCloseKey(key);

    // The type is not looked at: a DWORD 49 reads as the text "1".
    ASSERT_TRUE(reg.WriteDword("", "Number", 49));
    // The DWORD is stored as the bytes 49 0 0 0; 49 is the character 1, and the next byte ends the
    // text.
    EXPECT_TRUE(reg.ReadString("", "Number", &text));
    EXPECT_EQ(CString("1"), text);
    // Bytes after a NUL are not part of the text.
    SetRaw("Software\\NOVA-FERN\\Kasumino", "Nul", REG_BINARY, "ab\0cd", 5);
    EXPECT_TRUE(reg.ReadString("", "Nul", &text));
    EXPECT_EQ(CString("ab"), text);
}

TEST_F(RegistryTest, NumbersReadOnlyWhatFitsAndKeepTheOutputOnFailure) {
    CRegistry reg(kGame);
    const char* sub = "Software\\NOVA-FERN\\Kasumino";
    // Two bytes more than an int holds, so the integer reads below must fail instead of cutting
    // the value short.
    SetRaw(sub, "Six", REG_BINARY, "\1\2\3\4\5\6", 6);
    SetRaw(sub, "Two", REG_BINARY, "\x34\x12", 2);

    int i = 0x7F7F7F7F;
    EXPECT_FALSE(reg.ReadInt("", "Six", &i));
    EXPECT_EQ(0x7F7F7F7F, i);
    EXPECT_TRUE(reg.ReadInt("", "Two", &i));
    // The bytes 34 12 are little-endian and replace the low half; the upper half keeps the 7F7F it
    // had before the call.
    EXPECT_EQ(0x7F7F1234, i);

    BOOL b = 3;
    ASSERT_TRUE(reg.WriteBool("", "bMusic", 5));
    EXPECT_TRUE(reg.ReadBool("", "bMusic", &b));
    // The stored number comes back as it is and is not reduced to TRUE, so callers should test for
    // nonzero.
    EXPECT_EQ(5, b);
    b = 3;
    EXPECT_FALSE(reg.ReadBool("", "bSpeek", &b));
    EXPECT_EQ(3, b);

    ASSERT_TRUE(reg.WriteWord("", "Word", 65535));
    DWORD d = 0;
    EXPECT_TRUE(reg.ReadDword("", "Word", &d));
    // The largest WORD comes back as 65535 and not sign-extended to 0xFFFFFFFF.
    EXPECT_EQ(65535u, d);
    ASSERT_TRUE(reg.WriteDword("", "Both", 0x12345678));
    WORD w = 1;
    EXPECT_TRUE(reg.ReadWord("", "Both", &w));
    // A WORD read takes the low 16 bits of 0x12345678 and still succeeds; the upper half is
    // dropped without an error.
    EXPECT_EQ(0x5678, w);
    w = 1;
    EXPECT_FALSE(reg.ReadWord("", "Six", &w));
    EXPECT_EQ(1, w);

    d = 9;
    EXPECT_FALSE(reg.ReadDword(HKEY_CURRENT_USER, "Software\\None", "TestFrom", &d));
    // A null output is reported as a failure and not written through.
    EXPECT_FALSE(reg.ReadDword("", "TestFrom", nullptr));
    EXPECT_EQ(9u, d);
    EXPECT_TRUE(reg.DeleteDword("", "Both"));
    EXPECT_FALSE(reg.ReadDword("", "Both", &d));
    // The value was written as a WORD; the typed deletions go by name alone.
    EXPECT_TRUE(reg.DeleteInt(HKEY_CURRENT_USER, sub, "Word"));
    EXPECT_FALSE(reg.Exists("", "Word"));
}

TEST_F(RegistryTest, BinaryValuesInBytesAndInBuffers) {
    CRegistry reg("HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Network");
    // The relative and the root form each have to refuse the null pointer before they open, and so
    // create, the key.
    EXPECT_FALSE(reg.WriteBinary("", "Null", nullptr, 4));
    EXPECT_FALSE(reg.WriteBinary(HKEY_CURRENT_USER, "Software\\NOVA-FERN\\Network", "Null", nullptr, 4));
    EXPECT_FALSE(KeyExists("Software"));  // nothing written, not even the key
    // Contains a zero and a backslash byte, which text handling could cut off or treat as a
    // separator.
    const BYTE record[] = {1, 0, 0xFF, 0x5C, 7};
    ASSERT_TRUE(reg.WriteBinary("", "Empty", record, 0));
    DWORD type = 0;
    EXPECT_TRUE(reg.GetValueType("", "Empty", &type));
    EXPECT_EQ(REG_BINARY, type);

    CBinary data;
    ASSERT_TRUE(reg.WriteBinary("", "GenpeiGassen2", CBinary(record, 5)));
    EXPECT_TRUE(reg.ReadBinary("", "GenpeiGassen2", data));
    ASSERT_EQ(5, data.GetLength());
    EXPECT_EQ(0, data.Compare(record, 5));
    // The buffer must come back unlocked, or the next read into it would be refused.
    EXPECT_FALSE(data.IsLocked());

    EXPECT_TRUE(reg.ReadBinary("", "Empty", data));
    // Success with length 0, where the buffer held five bytes before. The missing value below
    // gives the same length but FALSE.
    EXPECT_EQ(0, data.GetLength());

    data.SetData(record, 5);
    EXPECT_FALSE(reg.ReadBinary("", "Missing", data));
    EXPECT_EQ(0, data.GetLength());
    // Filled again so that the emptying is seen for a missing key as well as for a missing value.
    data.SetData(record, 5);
    EXPECT_FALSE(reg.ReadBinary(HKEY_CURRENT_USER, "Software\\None", "Missing", data));
    EXPECT_EQ(0, data.GetLength());

    // A locked buffer cannot take the value's size: refused before it is read.
    const BYTE other[] = {9, 9, 9, 9, 9};
    // Locked by its constructor. The nines differ from the stored record, so a partial overwrite
    // would show in the comparison.
    CBinary locked(other, 5);
    EXPECT_FALSE(reg.ReadBinary("", "GenpeiGassen2", locked));
    EXPECT_EQ(0, locked.Compare(other, 5));

    BYTE small[2];
    DWORD size = sizeof small;
    // Five stored bytes do not fit into two.
    EXPECT_FALSE(reg.ReadBinary("", "GenpeiGassen2", small, &size));
    BYTE big[8] = {};
    // size is both input and output, so the capacity has to be set again after the earlier call.
    size = sizeof big;
    EXPECT_TRUE(reg.ReadBinary("", "GenpeiGassen2", big, &size));
    EXPECT_EQ(5u, size);
    EXPECT_EQ(0x5C, big[3]);
    // RegQueryValueEx itself accepts a null buffer as a question for the size; ReadBinary does
    // not.
    EXPECT_FALSE(reg.ReadBinary("", "GenpeiGassen2", nullptr, &size));

    EXPECT_TRUE(reg.DeleteBinary("", "GenpeiGassen2"));
    EXPECT_FALSE(reg.Exists("", "GenpeiGassen2"));
}

TEST_F(RegistryTest, ExistsAsksForTheKeyOrTheDefaultValue) {
    CRegistry reg(kGame);
    // A key without any value, not even a default one, which is what separates the forms of Exists
    // below.
    ASSERT_TRUE(reg.CreateKey("Bare"));
    const char* bare = "Software\\NOVA-FERN\\Kasumino\\Bare";
    EXPECT_TRUE(reg.Exists("Bare", ""));
    EXPECT_TRUE(reg.Exists(HKEY_CURRENT_USER, bare, ""));
    EXPECT_FALSE(reg.Exists("Nothing", ""));
    EXPECT_FALSE(reg.Exists(HKEY_CURRENT_USER, "Software\\Nothing", ""));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, bare, 0, KEY_READ, &key));
    // The key is there, but the open-key form looks for its default value, and none is set yet.
    EXPECT_FALSE(reg.Exists(key, ""));
    RegCloseKey(key);
    // An empty name writes the default value, which turns the answer of the open-key form around.
    ASSERT_TRUE(reg.WriteString("Bare", "", "default"));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, bare, 0, KEY_READ, &key));
    EXPECT_TRUE(reg.Exists(key, ""));
    RegCloseKey(key);
    // A non-empty name asks for the value, so an existing key is not enough.
    EXPECT_FALSE(reg.Exists("Bare", "Other"));
}

TEST_F(RegistryTest, DeletingAValueUnderAMissingKey) {
    CRegistry reg(kGame);
    // The root form opens an existing key or fails, and leaves no trace.
    EXPECT_FALSE(reg.DeleteValue(HKEY_CURRENT_USER, "Software\\Gone", "v"));
    EXPECT_FALSE(KeyExists("Software\\Gone"));
    // The relative form opens as a write does: the key is made, the deletion fails.
    EXPECT_FALSE(reg.DeleteValue("Gone", "v"));
    EXPECT_TRUE(KeyExists("Software\\NOVA-FERN\\Kasumino\\Gone"));
    ASSERT_TRUE(reg.WriteInt("Gone", "v", 1));
    // Finds v under the name V, and removes it although it is an integer.
    EXPECT_TRUE(reg.DeleteString("Gone", "V"));
    EXPECT_FALSE(reg.Exists("Gone", "v"));
}

TEST_F(RegistryTest, KeyTreesGoWholeButNeverARootOrAKeptKey) {
    CRegistry top("HKEY_CURRENT_USER");
    // Builds two branches, one of them two levels deep, with a sibling Y that has to survive the
    // deletion of X.
    ASSERT_TRUE(top.WriteInt("Software\\X\\A\\Deep", "v", 1));
    ASSERT_TRUE(top.WriteInt("Software\\X\\B", "v", 2));
    ASSERT_TRUE(top.WriteInt("Software\\X", "v", 3));
    ASSERT_TRUE(top.WriteInt("Software\\Y", "v", 4));

    // The first three spell one protected key in different letter case. The last three normalize
    // to nothing, which on this object is the root itself.
    for (const char* kept : {"software", "SOFTWARE", "Software", "", "\\", " \\ "}) EXPECT_FALSE(top.DeleteKey(kept)) << kept;
    for (const char* root : {"", "\\", "  ", "\\\\"}) {
        EXPECT_FALSE(top.DeleteKey(HKEY_CURRENT_USER, root)) << root;
        // Tried apart from DeleteKey, since a direct caller of the recursive deletion has to meet
        // the same refusal.
        EXPECT_FALSE(top.DeleteKeyTree(HKEY_CURRENT_USER, root)) << root;
    }
    EXPECT_FALSE(top.DeleteKeyTree(HKEY_CURRENT_USER, nullptr));
    // The deepest key is checked because a refusal that came after the recursion had begun would
    // already have removed it.
    EXPECT_TRUE(KeyExists("Software\\X\\A\\Deep"));
    EXPECT_TRUE(KeyExists("Software\\Y"));

    // The Windows call RegDeleteKey fails on a key that still has sub-keys, so the branches have
    // to go before X.
    EXPECT_TRUE(top.DeleteKey("Software\\X"));
    EXPECT_FALSE(KeyExists("Software\\X"));
    EXPECT_TRUE(KeyExists("Software\\Y"));
    EXPECT_FALSE(top.DeleteKey("Software\\X"));

    // A path that names a value deletes that value.
    EXPECT_TRUE(top.DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Y\\v"));
    EXPECT_TRUE(KeyExists("Software\\Y"));
    EXPECT_FALSE(top.Exists("Software\\Y", "v"));
    // The path now names neither a key nor a value, so there is nothing left to delete.
    EXPECT_FALSE(top.DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Y\\v"));

    // The root form on an object's own key.
    EXPECT_TRUE(top.DeleteKey(HKEY_CURRENT_USER, "Software\\Y"));
    EXPECT_FALSE(KeyExists("Software\\Y"));
}

// A derived class that overrides one open-key entry changes every path through it,
// except the relative string read, which calls the open-key read directly.
class CountingRegistry : public CRegistry {
public:
    using CRegistry::CRegistry;
    using CRegistry::ReadInt;
    using CRegistry::ReadString;
    // The using declarations above keep the root and relative overloads visible, which this
    // override would otherwise hide. The qualified call below reaches the base version; an
    // unqualified one would call this override again without end.
    BOOL ReadInt(HKEY key, CString name, int* value) override {
        ++intReads;
        return CRegistry::ReadInt(key, name, value);
    }
    BOOL ReadString(HKEY key, CString name, CString* text) override {
        ++stringReads;
        return CRegistry::ReadString(key, name, text);
    }
    int intReads = 0;
    int stringReads = 0;
};

TEST_F(RegistryTest, FormsReachOneAnotherThroughTheVirtualTable) {
    CountingRegistry reg(kGame);
    ASSERT_TRUE(reg.WriteInt("", "n", 1));
    ASSERT_TRUE(reg.WriteString("", "s", "x"));
    int n = 0;
    BOOL b = 0;
    WORD w = 0;
    CString s;
    reg.ReadInt("", "n", &n);
    reg.ReadBool("", "n", &b);
    reg.ReadWord(HKEY_CURRENT_USER, "Software\\NOVA-FERN\\Kasumino", "n", &w);
    // One from each call above: the relative int, the relative BOOL and the WORD by root and
    // sub-key. The writes add nothing.
    EXPECT_EQ(3, reg.intReads);
    reg.ReadString("", "s", &s);
    // The relative string read skips the override, so code that changes ReadString in a derived
    // class does not affect it.
    EXPECT_EQ(0, reg.stringReads);
    reg.ReadString(HKEY_CURRENT_USER, "Software\\NOVA-FERN\\Kasumino", "s", &s);
    EXPECT_EQ(1, reg.stringReads);
    EXPECT_EQ(CString("x"), s);
}

TEST_F(RegistryTest, ProtectedStringsAreKeptScrambled) {
    CRegistry reg(kGame);
    CString stored, plain;
    ASSERT_TRUE(reg.ScrambleText("", &stored));
    EXPECT_EQ(2, stored.GetLength());
    EXPECT_EQ(stored[0], stored[1]);  // both stand for the digit 0
    EXPECT_TRUE(reg.UnscrambleText(stored, &plain));
    EXPECT_EQ(CString(""), plain);
    // One byte cannot hold both check digits.
    EXPECT_FALSE(reg.UnscrambleText(stored.Left(1), &plain));
    ASSERT_TRUE(reg.ScrambleText("Open Sesame!", &stored));
    // Twelve characters and the two check digits.
    EXPECT_EQ(14, stored.GetLength());
    EXPECT_TRUE(reg.UnscrambleText(stored, &plain));
    EXPECT_EQ(CString("Open Sesame!"), plain);
    // A changed byte breaks the check number.
    CString broken = stored;
    // Offsets 0 and 1 hold the check digits, so offset 5 is the fourth character of the text.
    broken.SetAt(5, stored[6]);
    EXPECT_FALSE(reg.UnscrambleText(broken, &plain));
    EXPECT_FALSE(reg.ScrambleText("\x82\xA0", &stored));  // only printable ASCII

    // The first check creates the value as the scrambled empty text.
    EXPECT_TRUE(reg.CheckProtectedString("", "Key", ""));
    EXPECT_TRUE(reg.Exists("", "Key"));
    // The old text does not match, so nothing is written, and the change from "" on the next line
    // still works.
    EXPECT_FALSE(reg.ChangeProtectedString("", "Key", "wrong", "pw"));
    EXPECT_TRUE(reg.ChangeProtectedString("", "Key", "", "Secret"));
    CString raw;
    ASSERT_TRUE(reg.ReadString("", "Key", &raw));
    // Reading the value as an ordinary string gives the scrambled form, in which the plain text
    // does not appear.
    EXPECT_EQ(-1, raw.Find("Secret"));
    EXPECT_TRUE(reg.CheckProtectedString("", "Key", "SECRET"));
    // Letter case is ignored, but a text one letter short does not match.
    EXPECT_FALSE(reg.CheckProtectedString("", "Key", "Secre"));
    EXPECT_FALSE(reg.DeleteProtectedString("", "Key", "other"));
    EXPECT_TRUE(reg.Exists("", "Key"));

    // Set back to empty through the open-key form, it can still be checked and changed.
    HKEY key = nullptr;
    // The open-key form reads and writes through the caller's handle, so it needs both rights.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\NOVA-FERN\\Kasumino", 0,
                                           KEY_ALL_ACCESS, &key));
    EXPECT_TRUE(reg.ChangeProtectedString(key, "Key", "secret", ""));
    // The empty text is stored as its two check digits, so the value still exists and can be
    // compared.
    EXPECT_TRUE(reg.CheckProtectedString(key, "Key", ""));
    EXPECT_TRUE(reg.ChangeProtectedString(key, "Key", "", "again"));
    RegCloseKey(key);
    EXPECT_TRUE(reg.DeleteProtectedString(HKEY_CURRENT_USER, "Software\\NOVA-FERN\\Kasumino", "Key", "AGAIN"));
    EXPECT_FALSE(reg.Exists("", "Key"));
}

}  // namespace
