/*
 * Runs the registry calls against a real store in a configuration folder supplied by
 * TestConfigHome, and checks both the returned codes and the files left on disk. The fixture's
 * helpers wrap the long calls, so most tests read as a series of sets and gets. Later tests go
 * round the calls: they switch the environment, fork other processes, or put broken files where
 * the store expects its own, then check what the next call makes of it. Out values are often
 * preset to a mark, so that a call which fails and still writes is noticed.
 */
#include "platform/registry/RegApi.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/RegFile.h"
#include "platform/registry/RegStore.h"
#include "platform/registry/TestConfigHome.h"

namespace {

// Skips names that begin with a dot, which drops "." and ".." along with hidden files. A folder
// that does not exist gives an empty list, the same as an empty folder.
std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Binary mode keeps the bytes exact for comparison with what was written. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RegApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_config.Ok());
        m_home = m_config.Path();
        m_folder = m_config.Folder();
        m_file = m_config.File();
    }

    // Opens the key with full rights, making it if needed; the caller closes the handle. A failure
    // is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and
    // the handle is then null.
    HKEY Create(const char* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, const_cast<char*>(""), 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, disposition))
            << path;
        return key;
    }
    static LONG SetDword(HKEY key, const char* name, DWORD v) {
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    }
    // On failure *v keeps what the caller put there, which several tests rely on. The type is not
    // checked.
    static LONG GetDword(HKEY key, const char* name, DWORD* v) {
        DWORD size = 4;
        return RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(v), &size);
    }
    static std::vector<std::string> SubKeys(HKEY key) {
        std::vector<std::string> names;
        // Room for the longest name, REG_MAX_KEY_NAME (255), and its terminator.
        char name[256];
        // Any error ends the loop, so a handle that cannot be enumerated looks like a key without
        // sub-keys.
        for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
        return names;
    }

    // Lives as long as the fixture, which gtest makes anew for each test, so no test sees the keys
    // of another.
    TestConfigHome m_config;
    std::string m_home, m_folder, m_file;
};

TEST_F(RegApiTest, KeysAreMadeWithTheirParentsAndFoundWithoutRegardToCase) {
    DWORD disposition = 0;
    HKEY key = Create("Software\\NOVA-FERN\\Kasumino", &disposition);
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    RegCloseKey(key);
    key = Create("SOFTWARE\\nova-fern\\KASUMINO", &disposition);
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    RegCloseKey(key);

    HKEY soft = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, KEY_READ, &soft));
    // The name keeps the case it was made with.
    EXPECT_EQ(std::vector<std::string>{"NOVA-FERN"}, SubKeys(soft));
    RegCloseKey(soft);

    // Starts as a non-null mark so that the check below proves a failed open clears the handle.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &missing));
    EXPECT_EQ(nullptr, missing);
    // A leading backslash, like the doubled one in the next check, would make an empty name, and
    // that is an error in the path and not a missing key.
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyExA(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &missing));
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\\\NOVA-FERN", 0, KEY_READ, &missing));
    // An empty sub-key is a new handle to the same key.
    HKEY self = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &self));
    EXPECT_EQ(std::vector<std::string>{"Software"}, SubKeys(self));
    RegCloseKey(self);
}

// Names must be split and compared by whole characters. The path below is seven bytes but two
// names: 95 5C 8E A6, a separating 5C, then 83 61.
TEST_F(RegApiTest, ATrailByteThatLooksLikeABackslashIsPartOfTheName) {
    // 表示 (0x95 0x5C 0x8E 0xA6) holds a 0x5C trail byte.
    HKEY key = Create("\x95\x5C\x8E\xA6\\\x83\x61");
    RegCloseKey(key);
    HKEY root = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &root));
    // Splitting at the first 5C would have left a key named by the single byte 95 here.
    EXPECT_EQ(std::vector<std::string>{"\x95\x5C\x8E\xA6"}, SubKeys(root));
    RegCloseKey(root);
    // ャ (0x83 0x61) is not ア (0x83 0x41), though the trail bytes differ only in case.
    HKEY other = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "\x95\x5C\x8E\xA6\\\x83\x41", 0, KEY_READ, &other));
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "\x95\x5C\x8E\xA6\\\x83\x61", 0, KEY_READ, &other));
    RegCloseKey(other);
}

TEST_F(RegApiTest, ValuesKeepTheirTypeAndBytes) {
    HKEY key = Create("Software\\X");
    const BYTE text[] = "abc";
    const BYTE blob[] = {0, 1, 2, 0xFF, 0x5C};
    // The size of 4 counts the terminator, which is stored like any other byte.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Name", 0, REG_SZ, text, 4));
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "Count", 0x12345678));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Empty", 0, REG_BINARY, nullptr, 0));
    // A null name sets the default value. The size of 2 stores "ab" with no terminator, and none
    // is added when it is read back.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, nullptr, 0, REG_SZ, text, 2));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(key, "Bad", 0, REG_BINARY, nullptr, 3));
    RegCloseKey(key);

    HKEY read = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "software\\x", 0, KEY_READ, &read));
    // What each value should read back as. "NAME" and "count" differ in case from the names they
    // were set under, and 0x12345678 comes back low byte first as 78 56 34 12.
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"NAME", REG_SZ, std::string("abc", 4)},
        {"count", REG_DWORD, std::string("\x78\x56\x34\x12", 4)},
        {"Blob", REG_BINARY, std::string(reinterpret_cast<const char*>(blob), sizeof blob)},
        {"Empty", REG_BINARY, std::string()},
        {"", REG_SZ, "ab"},
    };
    for (const Case& c : cases) {
        // 99 is none of the defined types, so a type that was not written would show.
        DWORD type = 99, size = 0;
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(read, c.name, nullptr, &type, nullptr, &size)) << c.name;
        EXPECT_EQ(c.type, type) << c.name;
        EXPECT_EQ(c.bytes.size(), size) << c.name;
        // Three bytes more than needed, filled with 0xEE. The call gets the full capacity in size
        // and must bring it back to the value's length, and the first byte past the value must
        // still be 0xEE.
        std::vector<BYTE> buf(size + 3, 0xEE);
        size = static_cast<DWORD>(buf.size());
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(read, c.name, nullptr, nullptr, buf.data(), &size));
        EXPECT_EQ(c.bytes, std::string(buf.begin(), buf.begin() + size)) << c.name;
        EXPECT_EQ(0xEE, buf[size]) << c.name;
    }

    // Too small a buffer: the size needed, and the buffer untouched.
    DWORD small = 0xAAAAAAAA, size = 2, type = 0;
    // The value has 5 bytes and the buffer is said to hold 2. The type is still reported although
    // no data is copied.
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(read, "Blob", nullptr, &type, reinterpret_cast<BYTE*>(&small), &size));
    EXPECT_EQ(sizeof blob, size);
    EXPECT_EQ(REG_BINARY, type);
    EXPECT_EQ(0xAAAAAAAAu, small);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(read, "Missing", &small));
    // A buffer without a size is refused, since there would be no telling how much fits.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueExA(read, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&small), nullptr));
    // A read handle cannot write.
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetDword(read, "Count", 1));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueA(read, "Count"));
    RegCloseKey(read);

    // Deleting a value needs KEY_SET_VALUE, which the read handle lacked.
    key = Create("Software\\X");
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, "COUNT"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(key, "Count"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(key, "Count", &small));
    RegCloseKey(key);
}

TEST_F(RegApiTest, KeysWithSubKeysAndEmptyPathsAreNotDeleted) {
    RegCloseKey(Create("Software\\A\\B"));
    RegCloseKey(Create("Software\\A\\C"));
    HKEY soft = Create("Software");
    // Opened before the deletion, to see what becomes of a handle whose key goes away.
    HKEY b = Create("Software\\A\\B");
    // A still holds B and C.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(soft, "A"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyA(soft, ""));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyA(HKEY_CURRENT_USER, nullptr));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(soft, "A\\Z"));
    // Found through another spelling, and b, opened under "Software\\A\\B", must be marked all the
    // same.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(soft, "a\\b"));
    // The handle to the deleted key says so.
    DWORD v = 0;
    EXPECT_EQ(ERROR_KEY_DELETED, GetDword(b, "x", &v));
    EXPECT_EQ(ERROR_KEY_DELETED, SetDword(b, "x", 1));
    // The handle still has to be closed after its key is gone. The first close removes the table
    // entry, so the second finds nothing.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(b));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(b));

    HKEY a = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(soft, "A", 0, KEY_READ, &a));
    EXPECT_EQ(std::vector<std::string>{"C"}, SubKeys(a));
    // Exactly enough for "C" and its terminator, so the size of 1 passed below is one byte short.
    char name[2];
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyA(a, 0, name, sizeof name - 1));
    // Only C is left, so index 1 is already past the end.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumKeyA(a, 1, name, sizeof name));
    RegCloseKey(a);
    RegCloseKey(soft);
}

TEST_F(RegApiTest, OtherRootsReadAsNotFoundAndRefuseWrites) {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS}) {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(root, "Software", 0, KEY_READ, &key));
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(root, "", 0, KEY_READ, &key));
        EXPECT_EQ(ERROR_ACCESS_DENIED,
                  RegCreateKeyExA(root, "Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        EXPECT_EQ(ERROR_ACCESS_DENIED, SetDword(root, "v", 1));
        // A mark that the failed read must leave alone.
        DWORD v = 7;
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(root, "v", &v));
        EXPECT_EQ(7u, v);
    }
    // The refused calls must not have written any store file.
    EXPECT_TRUE(ListFolder(m_folder).empty());
    EXPECT_EQ(ERROR_INVALID_HANDLE, SetDword(reinterpret_cast<HKEY>(0x1234), "v", 1));
}

TEST_F(RegApiTest, TheStoreFollowsTheConfigFolderAtEveryCall) {
    ASSERT_EQ(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "Where", 1));
    EXPECT_NE(std::string::npos, ReadFile(m_file).find("\"Where\""));

    char pattern[] = "/tmp/kasumino-other-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    std::string other = pattern;
    setenv("XDG_CONFIG_HOME", other.c_str(), 1);
    DWORD v = 0;
    // The new folder has no store file yet, and that reads as an empty registry and not as an
    // error.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(HKEY_CURRENT_USER, "Where", &v));
    ASSERT_EQ(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "Where", 2));
    setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
    // The value is 1 again, not 2: the two folders hold separate stores, and nothing from the
    // second was kept in memory.
    EXPECT_EQ(ERROR_SUCCESS, GetDword(HKEY_CURRENT_USER, "Where", &v));
    EXPECT_EQ(1u, v);
    TestConfigHome::RemoveTree(other);

    // A relative setting is not a configuration folder; the home one is used.
    const char* home = std::getenv("HOME");
    // Copied because the pointer from getenv may stop being valid once setenv changes the
    // variable.
    std::string savedHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    setenv("HOME", m_home.c_str(), 1);
    EXPECT_EQ(m_home + "/.config/kasumino/registry", regstore::StorePath());
    // HOME belongs to the whole test process, so it is put back, or removed again if it was not
    // set at all.
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(RegApiTest, AChangeMadeByAnotherProcessIsSeen) {
    ASSERT_EQ(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "Shared", 1));
    DWORD v = 0;
    // Reading before the fork matters: a tree kept from this read would still say 1 at the end.
    ASSERT_EQ(ERROR_SUCCESS, GetDword(HKEY_CURRENT_USER, "Shared", &v));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running destructors or the rest of the tests, so the child does
    // not take down the fixture the parent still uses. The exit code carries the result, as a
    // failed check in the child would not reach the parent.
    if (child == 0) _exit(SetDword(HKEY_CURRENT_USER, "Shared", 2) == ERROR_SUCCESS ? 0 : 1);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ERROR_SUCCESS, GetDword(HKEY_CURRENT_USER, "Shared", &v));
    EXPECT_EQ(2u, v);
}

TEST_F(RegApiTest, TwoProcessesWritingAtOnceLoseNothing) {
    const int kWrites = 40;
    pid_t children[2];
    // The second child starts without waiting for the first, so their updates overlap.
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                // The names differ between the processes, P0_0 to P0_39 and P1_0 to P1_39. If one
                // process wrote back a tree it had read before the other's change, a name would be
                // missing below.
                std::string name = "P" + std::to_string(c) + "_" + std::to_string(i);
                HKEY key = nullptr;
                // The key is created on every round, so making the key is part of the race as
                // well.
                if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key, nullptr) != ERROR_SUCCESS ||
                    SetDword(key, name.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS)
                    ++failures;
                RegCloseKey(key);
            }
            _exit(failures ? 1 : 0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_READ, &key));
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kWrites; ++i) {
            std::string name = "P" + std::to_string(c) + "_" + std::to_string(i);
            // Outside the 0 to 39 that were written, so a value that was not read cannot pass for
            // one.
            DWORD v = 0xFFFF;
            EXPECT_EQ(ERROR_SUCCESS, GetDword(key, name.c_str(), &v)) << name;
            EXPECT_EQ(static_cast<DWORD>(i), v) << name;
        }
    }
    RegCloseKey(key);
    // No temporary file is left behind.
    for (const std::string& name : ListFolder(m_folder))
        EXPECT_TRUE(name == "registry" || name == "registry.lock") << name;
}

TEST_F(RegApiTest, ADamagedFileIsKeptAsideAndReadAsEmpty) {
    ASSERT_EQ(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "Before", 1));
    const std::string garbage = "KASUMINO-REGISTRY 1\nkey\nval \"Before\" 4 0100";  // cut short
    { std::ofstream(m_file, std::ios::binary | std::ios::trunc) << garbage; }

    DWORD v = 9;
    // This read alone must move the damaged file aside; no write happens before the folder is
    // listed.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(HKEY_CURRENT_USER, "Before", &v));
    EXPECT_EQ(9u, v);
    // Only the start of the name is checked, since what follows it varies.
    std::vector<std::string> aside;
    for (const std::string& name : ListFolder(m_folder))
        if (name.rfind("registry.damaged-", 0) == 0) aside.push_back(name);
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(garbage, ReadFile(m_folder + "/" + aside[0]));

    // Damaged again, perhaps within the same second: a second copy, the first kept.
    ASSERT_EQ(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "After", 2));
    { std::ofstream(m_file, std::ios::binary | std::ios::trunc) << "rubbish"; }
    // The write meets the damaged file first, so it has to set that aside before storing its own
    // value.
    ASSERT_EQ(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "Third", 3));
    int damaged = 0;
    for (const std::string& name : ListFolder(m_folder)) damaged += name.rfind("registry.damaged-", 0) == 0;
    EXPECT_EQ(2, damaged);
    // "After" was only in the file that was overwritten with rubbish, so it is gone.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(HKEY_CURRENT_USER, "After", &v));
    EXPECT_EQ(ERROR_SUCCESS, GetDword(HKEY_CURRENT_USER, "Third", &v));
    EXPECT_EQ(3u, v);
    EXPECT_EQ(garbage, ReadFile(m_folder + "/" + aside[0]));
}

// A file cut short keeps every value that was written whole before the cut;
// the damaged copy is kept aside and the intact part goes on.
TEST_F(RegApiTest, ATruncatedFileKeepsTheValuesBeforeTheDamage) {
    HKEY key = Create("Software\\Kasumi");
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "First", 1));
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "Second", 2));
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "Third", 3));
    RegCloseKey(key);
    const std::string whole = ReadFile(m_file);
    const size_t third = whole.find("val \"Third\"");
    ASSERT_NE(std::string::npos, third);
    // The searched text is 11 characters long, so 14 keeps three more of the line and loses the
    // rest.
    const std::string cut = whole.substr(0, third + 14);  // inside the third value's line
    { std::ofstream(m_file, std::ios::binary | std::ios::trunc) << cut; }

    key = nullptr;
    // This open is the first call to meet the cut file, and the key must be found in its intact
    // part.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kasumi", 0, KEY_READ, &key));
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, "First", &v));
    EXPECT_EQ(1u, v);
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, "Second", &v));
    EXPECT_EQ(2u, v);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(key, "Third", &v));
    RegCloseKey(key);
    std::vector<std::string> aside;
    for (const std::string& name : ListFolder(m_folder))
        if (name.rfind("registry.damaged-", 0) == 0) aside.push_back(name);
    ASSERT_EQ(1u, aside.size());
    // The copy is the file as it was cut, including the partial line that was not read as a value.
    EXPECT_EQ(cut, ReadFile(m_folder + "/" + aside[0]));
    // The intact part is the file now: a later change keeps it.
    key = Create("Software\\Kasumi");
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "Fourth", 4));
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, "First", &v));
    EXPECT_EQ(1u, v);
    RegCloseKey(key);
    // Parsing the file directly shows that what was written back is well formed, which the calls
    // alone would not prove, as they also accept a damaged file.
    regstore::Key back;
    EXPECT_TRUE(regstore::Parse(ReadFile(m_file), back));
}

TEST_F(RegApiTest, ATemporaryFileLeftByACrashDoesNotStopWrites) {
    ASSERT_EQ(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "First", 1));
    { std::ofstream(m_file + ".tmp") << "half a file"; }
    ASSERT_EQ(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "Second", 2));
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, GetDword(HKEY_CURRENT_USER, "First", &v));
    EXPECT_EQ(ERROR_SUCCESS, GetDword(HKEY_CURRENT_USER, "Second", &v));
    struct stat st;
    // stat must fail: the stale temporary file was used up by the write and not left beside the
    // store.
    EXPECT_NE(0, stat((m_file + ".tmp").c_str(), &st));
}

TEST_F(RegApiTest, AFileThatCannotBeReadIsNeverReplaced) {
    // No registry call may come before this, because mkdir fails if the folder is already there.
    ASSERT_EQ(0, mkdir(m_folder.c_str(), 0700));
    // A directory in the file's place makes reading fail with EISDIR, whatever rights the test
    // runs with.
    ASSERT_EQ(0, mkdir(m_file.c_str(), 0700));  // in the file's place
    DWORD v = 5;
    // A read that fails this way is answered as if the value were not there; only writes report an
    // error.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(HKEY_CURRENT_USER, "Any", &v));
    // The first failed write says so once, with the file and the reason.
    testing::internal::CaptureStderr();
    EXPECT_NE(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "Any", 1));
    EXPECT_NE(ERROR_SUCCESS, SetDword(HKEY_CURRENT_USER, "Other", 2));
    const std::string said = testing::internal::GetCapturedStderr();
    // One line break for two failed writes means the message was printed once.
    EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    EXPECT_NE(std::string::npos, said.find(m_file)) << said;
    EXPECT_NE(std::string::npos, said.find(std::strerror(EISDIR))) << said;
    struct stat st;
    // The directory must still be there after both writes, neither replaced nor renamed.
    ASSERT_EQ(0, stat(m_file.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
