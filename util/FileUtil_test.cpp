/*
 * Runs the path and file helpers against literal tables and against real files in a test folder.
 * Put and MakeFolder prepare the folder, Win gives the Windows-form path passed to a helper, and
 * Native and Get look at the outcome through other means. Output strings often start as "stale" to
 * prove that they are overwritten or cleared. Literals such as 表 and ソ must reach the tests as
 * code page 932 bytes, because their second byte 0x5C is what several path cases are about.
 */
#include "util/FileUtil.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/files/File.h"
#include "platform/files/TestFolder.h"

namespace fs = std::filesystem;

namespace {

struct TextCase {
    const char* in;
    const char* out;
};

// Failure messages show bytes, since the difference between two code page 932 strings may be
// unreadable as text.
std::string Hex(const CString& s) {
    std::string r;
    char b[4];
    for (int i = 0; i < s.GetLength(); ++i) {
        // Without the cast a byte such as 0x95 would be sign-extended where char is signed, and
        // print as FFFFFF95.
        snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(s[i]));
        r += b;
    }
    return r;
}

}  // namespace

TEST(NormalizePath, CleansBlanksQuotesPrefixesAndBackslashRuns) {
    const TextCase cases[] = {
        {"  C:\\Game\\\\Data\\\\\\x.dat \t\r\n", "C:\\Game\\Data\\x.dat"},
        {"\"C:\\Program Files\\a.dat\"", "C:\\Program Files\\a.dat"},
        {"\\\\?\\C:\\Game\\a.dat", "C:\\Game\\a.dat"},
        {"\\\\?\\\\x", "\\x"},            // the prefix goes whatever follows
        {"a\\\"\\b", "a\\\\b"},            // backslash, quote, backslash: two remain
        {" \" C:\\a \" ", "C:\\a"},        // trimmed again after the quotes went
        // 表 ends in 0x5C: the character and the backslash after it both stay.
        {"C:\\表\\x", "C:\\表\\x"},
        {"C:\\表\\\\x", "C:\\表\\x"},
        {"ソ\"x", "ソx"},                  // the quote after ソ (83 5C) is still a quote
        {"abc\x95", "abc\x95"},            // a lead byte at the very end stands alone
        {"abc\x95\"", "abc\x95\""},        // ...but takes the byte after it when there is one
        {"", ""},
        {"   ", ""},
    };
    for (const TextCase& c : cases) {
        CString path(c.in);
        ASSERT_TRUE(NormalizePath(path)) << c.in;
        EXPECT_EQ(path, c.out) << Hex(CString(c.in)) << "-> " << Hex(path);
    }
}

TEST(NormalizePath, NetworkPathsPassOnlyWhenTheyExist) {
    // The host does not exist, so the attribute lookup fails and the cleaning loop is not reached.
    CString missing("  \\\\no-such-host-kasumino\\share\\x  ");
    EXPECT_FALSE(NormalizePath(missing));
    EXPECT_EQ(missing, "\\\\no-such-host-kasumino\\share\\x");  // trimmed, nothing more
    // On Linux "//tmp//" is the folder /tmp, so this one exists.
    CString present(" \\\\tmp\\\\ ");
    ASSERT_TRUE(NormalizePath(present));
    // The leading pair is kept and the trailing pair becomes one backslash.
    EXPECT_EQ(present, "\\\\tmp\\");
    // JoinPath turns the failed check into an empty string.
    EXPECT_EQ(JoinPath("\\\\no-such-host-kasumino\\share", "new.dat"), "");
}

TEST(PathParts, JoinNameExtensionAndFolder) {
    EXPECT_EQ(JoinPath("C:\\Game\\", "\\Data\\Sound18.wav"), "C:\\Game\\Data\\Sound18.wav");
    EXPECT_EQ(JoinPath("", "x"), "\\x");
    EXPECT_EQ(JoinPath("\\home\\me", "Data\\表.dat"), "\\home\\me\\Data\\表.dat");

    // A row gives the result and the text for name, extension and folder. The three are
    // independent: "C:\dir\" has a folder but no name, while "file.txt" has a name but no folder.
    struct Case {
        const char* path;
        BOOL nameOk;
        const char* name;
        BOOL extOk;
        const char* ext;
        BOOL dirOk;
        const char* dir;
    } cases[] = {
        {"C:\\Game\\Sound01.MP3", TRUE, "Sound01.MP3", TRUE, ".MP3", TRUE, "C:\\Game"},
        {"C:\\a.b\\file", TRUE, "file", FALSE, "", TRUE, "C:\\a.b"},
        {"C:\\dir\\name.", TRUE, "name.", TRUE, ".", TRUE, "C:\\dir"},
        {"C:\\file", TRUE, "file", FALSE, "", TRUE, "C:"},
        {"file.txt", TRUE, "file.txt", TRUE, ".txt", FALSE, ""},
        {"\\x", TRUE, "x", FALSE, "", FALSE, ""},
        {"C:\\dir\\", FALSE, "", FALSE, "", TRUE, "C:\\dir"},
        {"", FALSE, "", FALSE, "", FALSE, ""},
        {" \"C:\\\\d\\\\a.dat\" ", TRUE, "a.dat", TRUE, ".dat", TRUE, "C:\\d"},
        {"C:\\表\\ソ.dat", TRUE, "ソ.dat", TRUE, ".dat", TRUE, "C:\\表"},
    };
    for (const Case& c : cases) {
        CString name("stale"), ext("stale"), dir("stale");
        EXPECT_EQ(GetFileNamePart(c.path, &name), c.nameOk) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(GetFileExtPart(c.path, &ext), c.extOk) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
        EXPECT_EQ(GetFileExtString(c.path), c.ext) << c.path;
        EXPECT_EQ(GetDirectoryPart(c.path, &dir), c.dirOk) << c.path;
        EXPECT_EQ(dir, c.dir) << c.path;
    }
}

class FileUtilTest : public TestFolder {};

TEST_F(FileUtilTest, LongPathChecksEveryComponentFromTheRoot) {
    MakeFolder("表示\\sub");
    Put("表示\\sub\\Score.dat", "x");
    CString out;
    // The input carries blanks and doubled backslashes, and the second byte of 表 must not split
    // the path.
    ASSERT_TRUE(GetLongPath(" " + dir_ + "\\\\表示\\sub\\\\Score.dat ", &out));
    EXPECT_EQ(out, Win("表示\\sub\\Score.dat"));
    ASSERT_TRUE(GetLongPath(Win("表示\\sub\\"), &out));  // one trailing backslash goes
    EXPECT_EQ(out, Win("表示\\sub"));
    // The walk reaches an empty working path here, so the root supplies only the leading
    // backslash.
    EXPECT_EQ(GetLongPathString("\\tmp"), "\\tmp");

    // The failing paths differ in their reason. "\" loses its trailing backslash and leaves
    // nothing to look up, just like "".
    struct Case {
        CString path;
    } failing[] = {
        {Win("表示\\missing.dat")},
        {Win("表示\\SUB\\Score.dat")},  // letter case matters on Linux
        {Win("表示\\..")},               // only dot entries answer
        {"\\"},
        {""},
    };
    for (const Case& c : failing) {
        out = "stale";
        EXPECT_FALSE(GetLongPath(c.path, &out)) << c.path.GetString();
        EXPECT_TRUE(out.IsEmpty());
    }
}

TEST_F(FileUtilTest, LongPathsBeyondTheBufferFail) {
    // A real file whose Windows-form path is 260 bytes or more.
    std::string deep = "d" + std::string(120, 'a');
    // Two components of about 120 bytes stay below the file name limit but together bring the path
    // near MAX_PATH: 121 + 1 + 120 + 6 = 248, and the test folder adds the rest.
    std::string deeper = deep + "\\" + std::string(120, 'b');
    MakeFolder(deeper.c_str());
    std::string file = deeper + "\\x.dat";
    Put(file.c_str(), "x");
    CString path = Win(file.c_str());
    // Guards the setup: with a very short test folder the path would fit and the test would prove
    // nothing.
    ASSERT_GE(path.GetLength(), MAX_PATH);
    ASSERT_TRUE(fs::exists(Native(file.c_str())));
    CString out("stale");
    EXPECT_FALSE(GetLongPath(path, &out));
    EXPECT_TRUE(out.IsEmpty());
    // Reading and writing the file are not limited.
    EXPECT_EQ(GetFileSize64(path), 1u);
    EXPECT_TRUE(WriteWholeFile(path, "yz", 2));
    EXPECT_EQ(ReadTextFile(path), "yz");
}

TEST(ModulePaths, TheProgramFolderIsTheExecutablesRealFolder) {
    // /proc/self/exe links to the running test binary, and canonical resolves the link, so the
    // expected value does not come from the code under test.
    fs::path exe = fs::canonical("/proc/self/exe");
    CString expected;
    ASSERT_TRUE(files::FromNativePath(exe.string(), expected));
    CString path;
    ASSERT_TRUE(GetModuleFilePath(nullptr, &path));
    EXPECT_EQ(path, expected);
    EXPECT_EQ(GetModuleFilePathString(""), expected);

    CString folder;
    ASSERT_TRUE(files::FromNativePath(exe.parent_path().string(), folder));
    EXPECT_EQ(GetModuleDirectoryString(""), folder);
    ASSERT_TRUE(GetModuleDirectory("", &path));
    EXPECT_EQ(path, folder);

    // Data paths are joined to it and reach the real files.
    CString joined = JoinPath(GetModuleDirectoryString(""), exe.filename().string().c_str());
    char magic[4] = {};
    ASSERT_EQ(ReadFilePart(joined, magic, 0, 4), 4u);
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7F escape.
    EXPECT_EQ(std::memcmp(magic, "\x7F" "ELF", 4), 0);

    EXPECT_FALSE(GetModuleFilePath("libc.so.6", &path));
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(GetModuleDirectoryString("other"), "");
}

TEST_F(FileUtilTest, StatusSizeTimesAndFolders) {
    Put("a.dat", "12345");
    MakeFolder("sub");
    EXPECT_TRUE(FileExists(Win("a.dat")));
    EXPECT_TRUE(FileExists(Win("sub")));
    EXPECT_FALSE(FileExists(Win("b.dat")));
    EXPECT_FALSE(FileExists(""));
    // FileExists takes the path as given; IsDirectory cleans it first.
    EXPECT_FALSE(FileExists(" " + Win("a.dat") + " "));
    // The quotes go, the doubled backslash becomes one, and the folder is still found with that
    // one at the end.
    EXPECT_TRUE(IsDirectory(" \"" + Win("sub") + "\\\\\" "));
    EXPECT_FALSE(IsDirectory(Win("a.dat")));
    EXPECT_FALSE(IsDirectory(Win("none")));

    EXPECT_EQ(GetFileSize64(Win("a.dat")), 5u);
    // A size of 0 is also the answer for a folder or a missing file, so it says nothing about
    // existence.
    EXPECT_EQ(GetFileSize64(Win("sub")), 0u);
    EXPECT_EQ(GetFileSize64(Win("none")), 0u);

    CFileStatus status;
    ASSERT_TRUE(GetFileStatusEx(Win("a.dat"), &status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_FALSE(GetFileStatusEx(Win("none"), &status));
    EXPECT_FALSE(GetFileStatusEx(nullptr, &status));

    CTime created, modified, accessed;
    ASSERT_TRUE(GetFileTimes(Win("a.dat"), &created, &modified, &accessed));
    struct stat st;
    ASSERT_EQ(stat(Native("a.dat").c_str(), &st), 0);
    EXPECT_EQ(modified.GetTime(), st.st_mtime);
    EXPECT_EQ(accessed.GetTime(), st.st_atime);
    // struct stat has no creation time to compare with, so only a set value is checked.
    EXPECT_GT(created.GetTime(), 0);
    EXPECT_FALSE(GetFileTimes(Win("none"), &created, &modified, &accessed));
}

TEST_F(FileUtilTest, StatusOfANameTooLongForTheRecordComesFromTheFallback) {
    // 240 bytes make a valid file name on their own, but the path passes MAX_PATH once the folder
    // is in front.
    std::string name(240, 'n');
    Put(name.c_str(), "abc");
    CString path = Win(name.c_str());
    ASSERT_GE(path.GetLength(), MAX_PATH);
    CFileStatus status;
    ASSERT_TRUE(GetFileStatusEx(path, &status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_EQ(std::strlen(status.m_szFullName), static_cast<size_t>(MAX_PATH - 1));
    EXPECT_EQ(std::strncmp(status.m_szFullName, path, MAX_PATH - 1), 0);
    CTime modified;
    EXPECT_TRUE(GetFileTimes(path, nullptr, &modified, nullptr));
    EXPECT_GT(modified.GetTime(), 0);
}

TEST_F(FileUtilTest, DeleteRemovesFilesOnly) {
    Put("a.dat", "x");
    MakeFolder("sub");
    EXPECT_TRUE(DeleteFileEx(" " + Win("a.dat")));
    EXPECT_FALSE(fs::exists(Native("a.dat")));
    EXPECT_FALSE(DeleteFileEx(Win("a.dat")));
    EXPECT_FALSE(DeleteFileEx(Win("sub")));
    EXPECT_FALSE(DeleteFileEx(Win("sub\\")));
    EXPECT_TRUE(fs::is_directory(Native("sub")));
}

TEST_F(FileUtilTest, ReadWholeFileGivesTheBytesAndSpareRoom) {
    Put("empty.dat", "");
    // The explicit length keeps the embedded NUL, at which a plain literal would end.
    Put("五.dat", std::string("a\0b", 3));
    DWORD size = 99;
    BYTE* block = ReadWholeFile(Win("empty.dat"), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 0u);
    block[99] = 1;  // the spare 100 bytes are there (ASan checks)
    delete[] block;

    block = ReadWholeFile("\"" + Win("五.dat") + "\"", &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(block, "a\0b", 3), 0);
    block[3 + 99] = 0;
    delete[] block;
    block = ReadWholeFile(Win("五.dat"), nullptr);
    EXPECT_NE(block, nullptr);
    delete[] block;

    // The value 99 shows that size is reset even when the open fails.
    size = 99;
    EXPECT_EQ(ReadWholeFile(Win("none"), &size), nullptr);
    EXPECT_EQ(size, 0u);
    MakeFolder("sub");
    EXPECT_EQ(ReadWholeFile(Win("sub"), &size), nullptr);
}

TEST_F(FileUtilTest, ReadFilePartNeedsTheFileToReachPastTheOffset) {
    Put("ten.dat", "0123456789");
    struct Case {
        // Offset 6 with 100 bytes asked stops at the end after 4, and offset 10 lies just past the
        // ten bytes. Offset 0xFFFFFFFF would wrap to 0 if offset + 1 were counted in 32 bits.
        DWORD offset, count, expected;
        const char* bytes;
    } cases[] = {
        {0, 4, 4, "0123"}, {6, 100, 4, "6789"}, {9, 1, 1, "9"}, {10, 1, 0, ""}, {0xFFFFFFFFu, 1, 0, ""}, {3, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // Zeroed, so that the bytes read end in a NUL for the string comparison and a failed read
        // leaves "".
        char buffer[16] = {};
        EXPECT_EQ(ReadFilePart(Win("ten.dat"), buffer, c.offset, c.count), c.expected) << c.offset;
        EXPECT_STREQ(buffer, c.bytes);
    }
    char buffer[4];
    EXPECT_EQ(ReadFilePart(Win("none"), buffer, 0, 4), 0u);
    EXPECT_EQ(ReadFilePart(Win("ten.dat"), nullptr, 0, 4), 0u);
}

TEST_F(FileUtilTest, WriteWholeFileReplacesTheFileInOneStep) {
    ASSERT_TRUE(WriteWholeFile(Win("Score.dat"), "first", 5));
    EXPECT_EQ(Get("Score.dat"), "first");
    ASSERT_TRUE(WriteWholeFile(" " + Win("Score.dat"), "2nd", 3));
    EXPECT_EQ(Get("Score.dat"), "2nd");
    ASSERT_TRUE(WriteWholeFile(Win("Score.dat"), nullptr, 0));
    EXPECT_EQ(Get("Score.dat"), "");
    EXPECT_TRUE(fs::exists(Native("Score.dat")));
    EXPECT_EQ(EntryCount(), 1u);  // no temporary file stays behind

    // Failures leave what was there and nothing else.
    MakeFolder("Harai.dat");
    // A folder holds the target name, so the new file cannot be put in place.
    EXPECT_FALSE(WriteWholeFile(Win("Harai.dat"), "x", 1));
    EXPECT_TRUE(fs::is_directory(Native("Harai.dat")));
    EXPECT_FALSE(WriteWholeFile(Win("no\\such\\folder.dat"), "x", 1));
    EXPECT_FALSE(WriteWholeFile(Win("Score.dat"), nullptr, 4));
    // These are Score.dat and the folder Harai.dat, with no temporary file left from the failed
    // calls.
    EXPECT_EQ(EntryCount(), 2u);

    // A name at the length limit of the file system can still be rewritten.
    std::string longest(255, 'n');
    // A temporary name made by lengthening this one would be too long for the file system, so the
    // temporary file needs a name of its own.
    ASSERT_TRUE(WriteWholeFile(Win(longest.c_str()), "a", 1));
    ASSERT_TRUE(WriteWholeFile(Win(longest.c_str()), "b", 1));
    EXPECT_EQ(Get(longest.c_str()), "b");
    ASSERT_TRUE(DeleteFileEx(Win(longest.c_str())));

    // A folder that cannot be written keeps the old file whole.
    ASSERT_TRUE(WriteWholeFile(Win("Harai.dat\\h.dat"), "old", 3));
    // Without write permission no temporary file can be created beside h.dat, so the write fails
    // before the old file is touched.
    chmod(Native("Harai.dat").c_str(), 0555);
    if (access(Native("Harai.dat").c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_FALSE(WriteWholeFile(Win("Harai.dat\\h.dat"), "new", 3));
        EXPECT_EQ(Get("Harai.dat\\h.dat"), "old");
    }
    chmod(Native("Harai.dat").c_str(), 0755);
}

TEST_F(FileUtilTest, WrittenFilesGetTheDefaultPermissions) {
    // 0666 with the bits of 027 removed is 0640, the mode a plain new file gets. A temporary file
    // left with private permissions would fail here.
    mode_t old = umask(027);
    ASSERT_TRUE(WriteWholeFile(Win("a.dat"), "x", 1));
    ASSERT_TRUE(AppendToFile(Win("b.dat"), "x", 1));
    struct stat st;
    ASSERT_EQ(stat(Native("a.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(stat(Native("b.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The umask belongs to the whole process, so later tests would otherwise inherit it.
    umask(old);
}

TEST_F(FileUtilTest, AppendCreatesOrExtends) {
    ASSERT_TRUE(AppendToFile(Win("c.dat"), "head", 4));
    ASSERT_TRUE(AppendToFile(Win("c.dat"), "+tail", 5));
    ASSERT_TRUE(AppendToFile(Win("c.dat"), nullptr, 0));
    EXPECT_EQ(Get("c.dat"), "head+tail");
    MakeFolder("sub");
    EXPECT_FALSE(AppendToFile(Win("sub"), "x", 1));
    EXPECT_FALSE(AppendToFile(Win("c.dat"), nullptr, 1));
}

TEST_F(FileUtilTest, TextFilesUseCrLfOnDiskAndLfInMemory) {
    // CR LF and LF are mixed to show that a line end already complete gains no second CR.
    ASSERT_TRUE(WriteTextFile(Win("t.txt"), "one\r\ntwo\nソ表\n"));
    EXPECT_EQ(Get("t.txt"), "one\r\ntwo\r\nソ表\r\n");
    EXPECT_EQ(ReadTextFile(Win("t.txt")), "one\ntwo\nソ表\n");
    EXPECT_FALSE(WriteTextFile(Win("n.txt"), nullptr));
    EXPECT_FALSE(fs::exists(Native("n.txt")));

    Put("nul.txt", std::string("ab\r\0cd", 6));
    EXPECT_EQ(ReadTextFile(Win("nul.txt")), "ab");  // a NUL ends the text
    // A lead byte at the very end has no partner, so the loop must take it as one byte and not
    // read past the file.
    Put("lead.txt", "x\r\x95");
    EXPECT_EQ(ReadTextFile(Win("lead.txt")), "x\x95");
    Put("NoWelcome.ini", "NoWelcome");
    EXPECT_EQ(ReadTextFile(Win("NoWelcome.ini")), "NoWelcome");
    EXPECT_EQ(ReadTextFile(Win("none")), "");
}

TEST(ConvertToCrLf, DropsCarriageReturnsAndDoublesLineFeeds) {
    // "\r\r\n\n" loses both CRs, then each LF gains one: four bytes in, four bytes out.
    const TextCase cases[] = {
        {"a\nb", "a\r\nb"}, {"a\r\nb\r\n", "a\r\nb\r\n"}, {"\r\r\n\n", "\r\n\r\n"}, {"no breaks", "no breaks"},
        {"", ""},           {"表\n", "表\r\n"},
    };
    for (const TextCase& c : cases) {
        CString out("stale");
        EXPECT_EQ(ConvertToCrLf(c.in, out), static_cast<int>(std::strlen(c.out)));
        EXPECT_EQ(out, c.out);
    }
    CString out("stale");
    EXPECT_EQ(ConvertToCrLf(nullptr, out), 0);
    EXPECT_TRUE(out.IsEmpty());
}
