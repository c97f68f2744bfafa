/*
 * Checks path conversion, file access, wildcard search, system folders, the version block, the
 * dialog seam and time values. Tests that touch the disk run on the TestFolder fixture: each gets
 * a fresh folder, fills it with Put, hands the code Windows-form paths built by Win, and verifies
 * the outcome natively through native_. Plain literals with Japanese text hold CP932 bytes and u8
 * literals hold UTF-8, so the prefix shows which side of the conversion a value belongs to. The
 * umask, environment, current folder and installed dialog belong to the whole process, so tests
 * that change them restore or reset them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files/File.h"
#include "platform/files/FileDialog.h"
#include "platform/files/NativePath.h"
#include "platform/files/System.h"
#include "platform/files/TestFolder.h"
#include "platform/files/Time.h"
#include "platform/files/VersionBlock.h"

namespace fs = std::filesystem;

using FilesTest = TestFolder;

// Each case runs both ways, so a conversion that loses information fails even when the forward
// result looks right. The third case is the critical one: replacing 0x5C byte by byte before
// decoding would cut both Japanese characters in half.
TEST(NativePath, ConvertsSeparatorsAndTextAtTheEdge) {
    struct Case {
        const char* windows;
        const char* native;
    } cases[] = {
        {"\\home\\me\\x", "/home/me/x"},
        {"Data\\Sound01.mp3", "Data/Sound01.mp3"},
        // 表 and ソ end in byte 0x5C: still part of the character, not a separator.
        {"\\a\\表\\ソ.dat", u8"/a/表/ソ.dat"},
    };
    for (const Case& c : cases) {
        std::string native;
        ASSERT_TRUE(files::ToNativePath(c.windows, native)) << c.windows;
        EXPECT_EQ(native, c.native);
        CString back;
        ASSERT_TRUE(files::FromNativePath(c.native, back));
        EXPECT_EQ(back, c.windows);
    }
    // An empty and a null path are refused alike, before any conversion starts.
    std::string native;
    EXPECT_FALSE(files::ToNativePath("", native));
    EXPECT_FALSE(files::ToNativePath(nullptr, native));
    EXPECT_FALSE(files::ToNativePath("\\a\\\x81", native));  // lone lead byte: no UTF-8 form
    // The starting text proves that a failed conversion clears its output: FromNativePath empties
    // path before it tries to convert, so "keep" must be gone after the two failures.
    CString path("keep");
    EXPECT_FALSE(files::FromNativePath("/tmp/\xff", path));   // not UTF-8
    EXPECT_FALSE(files::FromNativePath(u8"/tmp/\U0001F600", path));  // no CP932 form
    EXPECT_TRUE(path.IsEmpty());
}

// One CFile object is reopened several times here, so the test also relies on Close leaving it
// ready for the next Open.
TEST_F(FilesTest, FileReadsWritesSeeksAndRefusesFolders) {
    CFile f;
    ASSERT_TRUE(f.Open(Win("a.bin"), CFile::modeWrite | CFile::modeCreate));
    ASSERT_TRUE(f.Write("hello world", 11));
    ASSERT_TRUE(f.Close());

    ASSERT_TRUE(f.Open(Win("a.bin"), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary));
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6);
    // Zero-filled because Read adds no terminator; the five bytes read are then followed by zeros
    // and can be compared as a string.
    char buffer[32] = {};
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 5u);  // short at the end of the file
    EXPECT_STREQ(buffer, "world");
    // At the end of the file Read returns 0 without counting as a failure; callers tell the end
    // from an error through Failed.
    EXPECT_EQ(f.Read(buffer, 4), 0u);
    EXPECT_FALSE(f.Failed());
    f.Close();

    // modeNoTruncate keeps the content; the end is where appending starts.
    ASSERT_TRUE(f.Open(Win("a.bin"), CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate));
    // The old content is 11 bytes long, so the end is offset 11 and the "!" written there becomes
    // the twelfth byte.
    EXPECT_EQ(f.SeekToEnd(), 11);
    ASSERT_TRUE(f.Write("!", 1));
    f.Close();
    EXPECT_EQ(Get("a.bin"), "hello world!");

    // A folder must be refused for reading as well as for creating, and the last check makes sure
    // that the attempt with modeCreate did not replace it.
    fs::create_directory(native_ + "/sub");
    EXPECT_FALSE(f.Open(Win("sub"), CFile::modeRead));
    EXPECT_FALSE(f.Open(Win("sub"), CFile::modeWrite | CFile::modeCreate));
    EXPECT_FALSE(f.Open(Win("missing"), CFile::modeRead));
    EXPECT_TRUE(fs::is_directory(native_ + "/sub"));
}

// The umask is fixed at 022 so that the expected mode does not depend on the shell that started
// the tests: 0666 without the bits 022 is 0644.
TEST_F(FilesTest, NewFilesFollowTheUmaskAndTempFilesKeepTheOldMode) {
    mode_t old = umask(022);
    CFile f;
    ASSERT_TRUE(f.Open(Win("new.dat"), CFile::modeWrite | CFile::modeCreate));
    f.Close();
    struct stat st;
    ASSERT_EQ(stat((native_ + "/new.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // 0600 differs from the 0644 that the umask gives a new file, so the later check can only pass
    // if the temporary took its mode from the existing file.
    chmod((native_ + "/new.dat").c_str(), 0600);
    CString temp;
    ASSERT_TRUE(f.OpenTempBeside(Win("new.dat"), &temp));
    f.Close();
    std::string tempNative;
    ASSERT_TRUE(files::ToNativePath(temp, tempNative));
    // The temporary has to be in the same folder as the file it stands beside, not in the general
    // temp folder.
    EXPECT_EQ(fs::path(tempNative).parent_path(), fs::path(native_));
    ASSERT_EQ(stat(tempNative.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    umask(old);
}

// Temporaries of writers that are gone are removed; a live writer's stay, and so
// does every name that is not ours.
TEST_F(FilesTest, StaleTemporariesOfEndedWritersAreRemoved) {
    // Yields a process number that no longer runs. The child leaves through _exit so that it does
    // not run the test program's exit handlers, and waitpid reaps it, because an unreaped child
    // would still hold its number.
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    // The first number in a temporary's name is the process number of its writer; the tests below
    // vary it to get a dead and a live writer.
    const std::string me = std::to_string(getpid()), dead = std::to_string(gone);
    const std::string stale = ".kasumino-" + dead + "-3-123456.tmp";
    // Two names belong to running processes, two miss the pattern by a suffix or by the leading
    // dot, and one is an ordinary data file. Each has to survive.
    const std::string kept[] = {
        ".kasumino-" + me + "-0-000001.tmp",  // this process is writing it
        ".kasumino-1-0-000001.tmp",           // init runs
        ".kasumino-" + dead + "-3-123456.tmp.keep",
        "kasumino-" + dead + "-3-123456.tmp",
        "Score.dat",
    };
    Put(stale.c_str(), "half");
    for (const std::string& name : kept) Put(name.c_str(), "x");
    fs::create_directory(native_ + "/.kasumino-" + dead + "-4-000002.tmp");  // a folder is never ours
    // Only the one stale file counts: the folder carrying a dead writer's number is neither
    // removed nor included in the result.
    EXPECT_EQ(CFile::RemoveStaleTemps(dir_), 1);
    EXPECT_FALSE(fs::exists(native_ + "/" + stale));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(native_ + "/" + name)) << name;
    EXPECT_TRUE(fs::is_directory(native_ + "/.kasumino-" + dead + "-4-000002.tmp"));
    // A folder that does not exist gives 0, the same as one with nothing to remove.
    EXPECT_EQ(CFile::RemoveStaleTemps(Win("missing")), 0);
}

TEST_F(FilesTest, RemoveDeletesFilesButNeverFolders) {
    Put("x.dat", "x");
    fs::create_directory(native_ + "/empty");
    EXPECT_TRUE(CFile::Remove(Win("x.dat")));
    EXPECT_FALSE(fs::exists(native_ + "/x.dat"));
    // The file is already gone, so a second removal reports failure rather than success.
    EXPECT_FALSE(CFile::Remove(Win("x.dat")));
    // The folder is empty on purpose: a removal that also accepts empty folders would succeed
    // here.
    EXPECT_FALSE(CFile::Remove(Win("empty")));
    EXPECT_TRUE(fs::is_directory(native_ + "/empty"));
}

// Covers names in Japanese, folders, missing entries, relative names and names too long for the
// record. The stored full name is in Windows form, so it is compared with Win and not with the
// native path.
TEST_F(FilesTest, StatusOfFilesAndFolders) {
    Put("五.dat", "12345");
    fs::create_directory(native_ + "/sub");
    CFileStatus s;
    ASSERT_TRUE(CFile::GetStatus(Win("五.dat"), s));
    EXPECT_EQ(s.m_size, 5u);
    EXPECT_EQ(s.m_attribute & FILE_ATTRIBUTE_DIRECTORY, 0);
    EXPECT_STREQ(s.m_szFullName, Win("五.dat"));
    EXPECT_GT(s.m_mtime.GetTime(), 0);
    ASSERT_TRUE(CFile::GetStatus(Win("sub"), s));
    EXPECT_NE(s.m_attribute & FILE_ATTRIBUTE_DIRECTORY, 0);
    EXPECT_FALSE(CFile::GetStatus(Win("none"), s));

    EXPECT_EQ(files::GetAttributes(Win("sub")) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    // INVALID_FILE_ATTRIBUTES has to be tested for before any single bit is looked at, since it is
    // a marker for a missing entry and not a set of attributes.
    EXPECT_EQ(files::GetAttributes(Win("none")), INVALID_FILE_ATTRIBUTES);

    // A relative name is completed with the current folder.
    CString cwd;
    ASSERT_TRUE(files::GetCurrentFolder(&cwd));
    // With a null buffer getcwd allocates the result itself, which is why it is released with free
    // below.
    char* oldCwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(native_.c_str()), 0);
    EXPECT_TRUE(CFile::GetStatus("五.dat", s));
    EXPECT_STREQ(s.m_szFullName, Win("五.dat"));
    // Goes back before TearDown deletes the test folder, so that the process is not left standing
    // in a removed folder.
    ASSERT_EQ(chdir(oldCwd), 0);
    free(oldCwd);

    // The full name must fit the 260-byte record.
    std::string longName(250, 'n');
    // The name alone is short enough for the file system to create, but the 25 bytes of the
    // folder, a separator and 250 bytes of name make 276, more than the record holds.
    Put(longName.c_str(), "");
    EXPECT_FALSE(CFile::GetStatus(Win(longName.c_str()), s));
}

TEST(FileFinder, MatchesNamesWithWildcards) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything", true},      {"*.mp3", "Sound01.mp3", true}, {"*.mp3", "Sound01.MP3", false},
        {"Sound??.mp3", "Sound01.mp3", true}, {"Sound?.mp3", "Sound01.mp3", false},
        {"a*b*c", "axxbyyc", true},   {"a*b*c", "axxbyy", false},     {"?", "表", true},
        {"??", "表", false},          {"表*", "表示.txt", true},       {"x", "x", true},
        {"", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(files::MatchName(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// A folder whose name matches is listed along with the files, so callers who want files only must
// look at the attributes.
TEST_F(FilesTest, FinderListsMatchingEntries) {
    Put("a.mp3", "");
    Put("b.mp3", "");
    Put("c.wav", "");
    fs::create_directory(native_ + "/d.mp3");
    files::FileFinder finder;
    std::vector<std::string> names;
    for (BOOL ok = finder.FindFirst(Win("*.mp3")); ok; ok = finder.FindNext()) names.push_back(finder.GetName().str());
    // The order in which a folder gives its entries is not fixed, so the names are sorted before
    // the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.mp3", "b.mp3", "d.mp3"}));

    // A pattern without wildcards acts as a lookup of one name: FindFirst succeeds and FindNext
    // then has nothing more.
    ASSERT_TRUE(finder.FindFirst(Win("d.mp3")));
    EXPECT_EQ(finder.GetName(), "d.mp3");
    EXPECT_NE(finder.GetAttributes() & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_FALSE(finder.FindNext());

    EXPECT_FALSE(finder.FindFirst(Win("A.MP3")));  // letter case matters here
    EXPECT_FALSE(finder.FindFirst(Win("")));       // a folder name ending in a backslash
    ASSERT_TRUE(finder.FindFirst(Win("..")));
    EXPECT_EQ(finder.GetName(), "..");
}

TEST(System, ModuleFileIsTheRunningExecutable) {
    CString path;
    ASSERT_TRUE(files::GetModuleFileName(&path));
    std::string native;
    ASSERT_TRUE(files::ToNativePath(path, native));
    // Comparing with the canonical link target shows that the trip to CP932 and back still names
    // the same file.
    EXPECT_EQ(fs::canonical("/proc/self/exe"), fs::path(native));
    // An absolute native path starts with a slash, so its Windows form starts with a single
    // backslash and has no drive letter; no slash may remain anywhere.
    EXPECT_EQ(path[0], '\\');
    EXPECT_LT(path.Find('/'), 0);
}

// The lookup tries the exact name first and only then searches without regard to case. The inner
// scope has both spellings defined at once, so it shows that the exact one wins over the other.
TEST(System, EnvironmentIgnoresLetterCaseAndPrefersAnExactName) {
    ScopedEnv a("KASUMINO_TEST_VAR", "upper");
    CString v;
    ASSERT_TRUE(files::GetEnvironmentValue("kasumino_test_var", &v));
    EXPECT_EQ(v, "upper");
    {
        ScopedEnv b("Kasumino_Test_Var", "mixed");
        ASSERT_TRUE(files::GetEnvironmentValue("Kasumino_Test_Var", &v));
        EXPECT_EQ(v, "mixed");
    }
    EXPECT_FALSE(files::GetEnvironmentValue("KASUMINO_NO_SUCH_VAR", &v));
    // An empty name is never a variable, so it is refused and not searched for.
    EXPECT_FALSE(files::GetEnvironmentValue("", &v));

    // Values are converted as text and not as paths, so the two leading backslashes have to come
    // through unchanged.
    ScopedEnv j("KASUMINO_TEST_JA", u8"\\\\表示");
    ASSERT_TRUE(files::GetEnvironmentValue("KASUMINO_TEST_JA", &v));
    EXPECT_EQ(v, "\\\\表示");  // CP932 bytes
    ScopedEnv e("KASUMINO_TEST_EMOJI", u8"\U0001F600");
    EXPECT_FALSE(files::GetEnvironmentValue("KASUMINO_TEST_EMOJI", &v));
}

// Undefined names stay in the text with their percent signs. In "50%%KASUMINO_A%" the first two
// signs enclose an empty name, so the first is copied and the second is tried again as an opening
// sign, giving "50%alpha". A lone sign, as in "a%b", is plain text.
TEST(System, ExpandsDefinedVariablesOnly) {
    ScopedEnv a("KASUMINO_A", "alpha");
    ScopedEnv b("KASUMINO_B", "beta");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"%KASUMINO_A%\\x", "alpha\\x"},
        {"%kasumino_a%-%KASUMINO_B%", "alpha-beta"},
        {"%NOPE_KASUMINO%\\x", "%NOPE_KASUMINO%\\x"},
        {"50%%KASUMINO_A%", "50%alpha"},  // the second sign opens the name
        {"a%b", "a%b"},
        {"表%KASUMINO_B%", "表beta"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CString out;
        ASSERT_TRUE(files::ExpandEnvironment(c.in, &out)) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    ScopedEnv e("KASUMINO_TEST_EMOJI", u8"\U0001F600");
    // The result is assigned only after the whole text has been expanded, so a value that cannot
    // be converted leaves the caller's string as it was.
    CString out("keep");
    EXPECT_FALSE(files::ExpandEnvironment("%KASUMINO_TEST_EMOJI%", &out));
    EXPECT_EQ(out, "keep");
}

TEST_F(FilesTest, TempDesktopUserAndCurrentFolders) {
    CString path;
    {
        // The added slash must be trimmed, as dir_ has none at its end.
        ScopedEnv t("TMPDIR", (native_ + "/").c_str());
        ASSERT_TRUE(files::GetTempFolder(&path));
        EXPECT_EQ(path, dir_);
    }
    {
        // A null value removes the variable for this scope, which brings the fallback into play.
        ScopedEnv t("TMPDIR", nullptr);
        ASSERT_TRUE(files::GetTempFolder(&path));
        EXPECT_EQ(path, "\\tmp");
    }
    {
        // Both variables point into the test folder, so the user's real settings cannot influence
        // the result. The cfg folder does not exist yet, so the first answer is the default
        // Desktop folder under HOME.
        ScopedEnv home("HOME", native_.c_str());
        ScopedEnv config("XDG_CONFIG_HOME", (native_ + "/cfg").c_str());
        ASSERT_TRUE(files::GetDesktopFolder(&path));
        EXPECT_EQ(path, Win("Desktop"));
        fs::create_directory(native_ + "/cfg");
        // The comment line and the documents entry have to be skipped, "$HOME" replaced by the
        // home folder, and the UTF-8 name converted to CP932.
        Put("cfg/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/" +
                                      std::string(u8"デスクトップ") + "\"\n");
        ASSERT_TRUE(files::GetDesktopFolder(&path));
        EXPECT_EQ(path, Win("デスクトップ"));
        // An absolute entry is used without the home folder, and its closing slash is dropped.
        Put("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk/\"\n");
        ASSERT_TRUE(files::GetDesktopFolder(&path));
        EXPECT_EQ(path, "\\srv\\desk");
    }
    ASSERT_TRUE(files::GetUserName(&path));
    EXPECT_FALSE(path.IsEmpty());
    ASSERT_TRUE(files::GetCurrentFolder(&path));
    std::string native;
    ASSERT_TRUE(files::ToNativePath(path, native));
    EXPECT_EQ(fs::path(native), fs::current_path());
}

// The block is served for the running executable alone; another file gets size 0 even if its name
// ends in .exe and it exists.
TEST_F(FilesTest, OnlyTheProgramFileHasAVersionBlock) {
    CString self;
    ASSERT_TRUE(files::GetModuleFileName(&self));
    DWORD size = files::GetVersionBlockSize(self);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(files::GetVersionBlock(self, size, block.data()));
    // A buffer one byte too small is refused rather than filled in part.
    EXPECT_FALSE(files::GetVersionBlock(self, size - 1, block.data()));
    const void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(files::QueryVersionValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(length, 4u);
    // The key is written in lower case to show that names in the block match without regard to
    // letter case.
    ASSERT_TRUE(files::QueryVersionValue(block.data(), "\\stringfileinfo\\041103a4\\FileVersion", &value, &length));
    // The expected text is built from the build's own version numbers, so the test needs no change
    // when the version does.
    char expected[64];
    snprintf(expected, sizeof expected, "%d, %d, %d, %d", KASUMINO_VERSION_MAJOR, KASUMINO_VERSION_MINOR,
             KASUMINO_VERSION_PATCH, KASUMINO_VERSION_TWEAK);
    EXPECT_STREQ(static_cast<const char*>(value), expected);
    EXPECT_FALSE(files::QueryVersionValue(block.data(), "\\StringFileInfo\\041103A4\\Comments", &value, &length));

    Put("other.exe", "MZ");
    EXPECT_EQ(files::GetVersionBlockSize(Win("other.exe")), 0u);
    EXPECT_FALSE(files::GetVersionBlock(Win("other.exe"), size, block.data()));
    EXPECT_EQ(files::GetVersionBlockSize(Win("none")), 0u);
}

// Starts from a well-formed block and damages one spot at a time, so each refusal can be put down
// to that spot.
TEST(VersionBlock, MalformedBlocksAreRefused) {
    std::vector<BYTE> good = files::BuildVersionBlock({{"\\A", std::string("x\0", 2)}, {"\\B", "yy"}});
    const void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(files::QueryVersionValue(good.data(), "\\B", &value, &length));
    EXPECT_EQ(length, 2u);
    // The value is read by its reported length and not up to a zero byte, as "yy" was stored with
    // a length of 2.
    EXPECT_EQ(std::string(static_cast<const char*>(value), length), "yy");

    std::vector<BYTE> bad = good;
    bad[8 + 2] = 0xFF;  // first value claims more bytes than the block holds
    EXPECT_FALSE(files::QueryVersionValue(bad.data(), "\\B", &value, &length));
    bad = good;
    bad[0] = 'X';
    EXPECT_FALSE(files::QueryVersionValue(bad.data(), "\\A", &value, &length));
    EXPECT_FALSE(files::QueryVersionValue(nullptr, "\\A", &value, &length));
}

// The list starts with an old entry, so the test shows that cancelling empties it; a caller never
// mistakes earlier choices for new ones.
TEST(FileDialog, CancelledWithoutADialogAndPassedThroughWithOne) {
    files::SetFileDialogFunction(nullptr);
    files::FileDialogRequest request;
    request.title = "選択";
    std::vector<CString> chosen{"stale"};
    EXPECT_FALSE(files::ShowFileDialog(request, chosen));
    EXPECT_TRUE(chosen.empty());

    files::SetFileDialogFunction([](const files::FileDialogRequest& r, std::vector<CString>& out) {
        out.push_back(r.title + "\\a");
        return TRUE;
    });
    ASSERT_TRUE(files::ShowFileDialog(request, chosen));
    EXPECT_EQ(chosen, std::vector<CString>{"選択\\a"});
    // Removes the dialog again, since it would otherwise stay installed for tests that run later
    // in this process.
    files::SetFileDialogFunction(nullptr);
}

// Fixing the zone to UTC makes the expected second count valid on each machine; tzset is called
// because localtime_r need not read TZ again by itself.
TEST(Time, LocalFieldsFormatAndOrder) {
    ScopedEnv tz("TZ", "UTC");
    tzset();
    CTime t(2026, 12, 19, 6, 5, 4);
    // 20806 full days since 1970 make 1797638400 seconds, and 06:05:04 adds 21904.
    EXPECT_EQ(t.GetTime(), 1797660304);
    EXPECT_EQ(t.GetYear(), 2026);
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 19);
    EXPECT_EQ(t.GetHour(), 6);
    EXPECT_EQ(t.GetMinute(), 5);
    EXPECT_EQ(t.GetSecond(), 4);
    EXPECT_EQ(t.GetDayOfWeek(), 7);  // a Saturday
    EXPECT_EQ(t.Format("%Y年%m月%d日 %H:%M"), "2026年12月19日 06:05");
    EXPECT_LT(CTime(100), t);
    EXPECT_EQ(t - CTime(1797660300), 4);
    // Month 13 runs over into January 2027 and day 40 from there into 9 February, so the year is
    // 2027.
    EXPECT_EQ(CTime(2026, 13, 40, 0, 0, 0).GetYear(), 2027);  // mktime normalises, as the runtime does
}
