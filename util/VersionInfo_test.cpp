/*
 * Checks version lookup at three levels: the running program's own block, files without a block,
 * and blocks built in memory from key and value pairs. The built blocks reach key choices that the
 * program's own block cannot show, while the digit parser is tested on plain text. Outputs start
 * with marker values, so a test can tell an untouched output from a written one.
 */
#include "util/VersionInfo.h"

#include <vector>

#include "platform/files/VersionBlock.h"
#include "util/FileUtil.h"
#include "platform/files/TestFolder.h"

namespace {

// Adds the terminator to the stored bytes, so the value's length counts it; QueryString must drop
// it again for the comparisons to hold.
std::string Text(const char* s) { return std::string(s) + '\0'; }

}  // namespace

TEST(VersionInfo, TheProgramStatesTheProjectVersion) {
    CString self = GetModuleFilePathString("");
    void* block = LoadVersionInfo(self);
    ASSERT_NE(block, nullptr);
    CString text;
    ASSERT_TRUE(QueryVersionString(block, "FileVersion", &text));
    CString expected;
    expected.Format("%d, %d, %d, %d", KASUMINO_VERSION_MAJOR, KASUMINO_VERSION_MINOR, KASUMINO_VERSION_PATCH,
                    KASUMINO_VERSION_TWEAK);
    EXPECT_EQ(text, expected);
    // A failed lookup tries both the translation's key and the 04E4 key, and neither may touch the
    // output.
    text = "unchanged";
    EXPECT_FALSE(QueryVersionString(block, "NoSuchString", &text));
    EXPECT_EQ(text, "unchanged");
    ReleaseVersionInfo(block);

    int n[4] = {-1, -1, -1, -1};
    // The blanks and quotes around the path have to be removed before the file can be found.
    // Starting from -1 shows that each number was written, even one that is 0.
    ASSERT_TRUE(GetFileVersionNumbers(" \"" + self + "\" ", &n[0], &n[1], &n[2], &n[3]));
    EXPECT_EQ(n[0], KASUMINO_VERSION_MAJOR);
    EXPECT_EQ(n[1], KASUMINO_VERSION_MINOR);
    EXPECT_EQ(n[2], KASUMINO_VERSION_PATCH);
    EXPECT_EQ(n[3], KASUMINO_VERSION_TWEAK);
}

class VersionInfoFiles : public TestFolder {};

// An existing file without a version block and a missing file give the same null result, so
// callers cannot tell the two apart.
TEST_F(VersionInfoFiles, OtherFilesHaveNoVersion) {
    Put("other.exe", "MZ...");
    EXPECT_EQ(LoadVersionInfo(Win("other.exe")), nullptr);
    EXPECT_EQ(LoadVersionInfo(Win("missing.exe")), nullptr);
    int n[4] = {7, 7, 7, 7};
    EXPECT_FALSE(GetFileVersionNumbers(Win("other.exe"), &n[0], &n[1], &n[2], &n[3]));
    EXPECT_EQ(n[0], 7);
    EXPECT_EQ(n[3], 7);
    CString value("unchanged");
    EXPECT_FALSE(QueryVersionString(nullptr, "FileVersion", &value));
    EXPECT_EQ(value, "unchanged");
}

// In the second row the key built from 040904B0 misses and the retry with 040904E4 finds the text.
// In the third only the first four translation bytes count, so both tries use language 0409 and
// the 0411 string stays unread.
TEST(VersionInfo, StringsAreFoundUnderTheTranslationOrCodePage04E4) {
    struct Case {
        std::vector<files::VersionValue> values;
        BOOL found;
        const char* text;
    } cases[] = {
        {{{"\\VarFileInfo\\Translation", files::TranslationBytes(0x0411, 0x03A4)},
          {"\\StringFileInfo\\041103A4\\FileVersion", Text("10, 0, 0, 1")}},
         TRUE, "10, 0, 0, 1"},
        // The translation names Unicode, the strings sit under 04E4.
        {{{"\\VarFileInfo\\Translation", files::TranslationBytes(0x0409, 0x04B0)},
          {"\\StringFileInfo\\040904E4\\FileVersion", Text("2, 5")}},
         TRUE, "2, 5"},
        // The first translation entry counts; another language's table is not read.
        {{{"\\VarFileInfo\\Translation", files::TranslationBytes(0x0409, 0x04B0) + files::TranslationBytes(0x0411, 0x03A4)},
          {"\\StringFileInfo\\041103A4\\FileVersion", Text("3")}},
         FALSE, ""},
        {{{"\\StringFileInfo\\041103A4\\FileVersion", Text("3")}}, FALSE, ""},  // no translation
        {{{"\\VarFileInfo\\Translation", "\x11\x04"}, {"\\StringFileInfo\\041103A4\\FileVersion", Text("3")}},
         FALSE, ""},  // a translation entry cut short
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        std::vector<BYTE> block = files::BuildVersionBlock(cases[i].values);
        CString value("unchanged");
        EXPECT_EQ(QueryVersionString(block.data(), "FileVersion", &value), cases[i].found) << i;
        // The text of a row is compared only when the lookup succeeds; otherwise the marker must
        // survive.
        EXPECT_EQ(value, cases[i].found ? cases[i].text : "unchanged") << i;
    }
}

TEST(VersionInfo, NumbersAreRunsOfDigits) {
    struct Case {
        const char* text;
        int n[4];
    } cases[] = {
        {"10, 0, 0, 1", {10, 0, 0, 1}},
        {" 3.2", {3, 2, 0, 0}},
        {"no digits", {0, 0, 0, 0}},
        {"1 2 3 4 5", {1, 2, 3, 4}},
        {"v1.2", {0, 1, 2, 0}},  // a leading non-digit leaves the first number 0
        {"99999999999.1", {2147483647, 1, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The parser must overwrite all four markers, also for empty text.
        int n[4] = {-1, -1, -1, -1};
        ParseVersionNumbers(c.text, n);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(n[i], c.n[i]) << c.text << " #" << i;
    }
}
