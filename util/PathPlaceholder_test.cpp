/*
 * Tests the placeholder rules at two levels. The first test drives ReplacePathPlaceholder with
 * fixed resolvers, so its joins do not depend on real folders. The fixture tests then point the
 * environment into the fixture's own folder and run the folder functions and
 * ExpandPathPlaceholders against it. The variables are set through scoped objects before the first
 * call that reads them.
 */
#include "util/PathPlaceholder.h"

#include "util/FileUtil.h"
#include "platform/files/TestFolder.h"

namespace {

// Resolvers for the replacement rules, independent of the machine's folders.
BOOL PlainFolder(CString* p) {
    *p = "C:\\Temp";
    return TRUE;
}
BOOL SlashFolder(CString* p) {
    *p = "C:\\Temp\\";
    return TRUE;
}
BOOL KanjiFolder(CString* p) {
    *p = "C:\\表";  // ends in byte 0x5C, which is not a backslash
    return TRUE;
}
// The folder contains %X% itself, so a search that began again at the start of the path would
// never end.
BOOL SelfFolder(CString* p) {
    *p = "D:\\%X%";
    return TRUE;
}
BOOL NoFolder(CString* p) {
    p->Empty();
    return FALSE;
}

}  // namespace

TEST(ReplacePathPlaceholder, JoinsWithExactlyOneBackslash) {
    struct Case {
        const char* path;
        PathResolver resolve;
        BOOL result;
        const char* out;
    } cases[] = {
        {"%X%\\x.dat", PlainFolder, TRUE, "C:\\Temp\\x.dat"},
        {"%X%\\x.dat", SlashFolder, TRUE, "C:\\Temp\\x.dat"},
        {"%X%x.dat", PlainFolder, TRUE, "C:\\Temp\\x.dat"},
        {"%X%x.dat", SlashFolder, TRUE, "C:\\Temp\\x.dat"},
        {"%X%\\x.dat", KanjiFolder, TRUE, "C:\\表\\x.dat"},
        {"%X%x.dat", KanjiFolder, TRUE, "C:\\表\\x.dat"},
        {"%X%\\a;%X%\\b", PlainFolder, TRUE, "C:\\Temp\\a;C:\\Temp\\b"},
        {"%X%\\a", SelfFolder, TRUE, "D:\\%X%\\a"},  // a folder holding the name ends the loop
        {" \"%X%\\\\a\" ", PlainFolder, TRUE, "C:\\Temp\\a"},
        {"%Y%\\a", PlainFolder, TRUE, "%Y%\\a"},  // not present: nothing to do
        {"%X%\\a", NoFolder, FALSE, "%X%\\a"},
    };
    for (const Case& c : cases) {
        CString path(c.path);
        EXPECT_EQ(ReplacePathPlaceholder(path, "%X%", c.resolve), c.result) << c.path;
        // Checked after failures too: NoFolder must leave the placeholder in place.
        EXPECT_EQ(path, c.out) << c.path;
    }
}

class PathPlaceholderTest : public TestFolder {};

TEST_F(PathPlaceholderTest, TableAndEnvironmentExpandPaths) {
    ScopedEnv tmp("TMPDIR", (native_ + "/").c_str());  // comes with a trailing slash
    // TEMP differs from TMPDIR so that the results show which step answered: the table uses
    // TMPDIR, the environment step TEMP.
    ScopedEnv temp("TEMP", "/var/kasumino-temp");
    // HOME and XDG_CONFIG_HOME lead into the test's folder, so the Desktop made below is found
    // rather than the machine's own.
    ScopedEnv home("HOME", native_.c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (native_ + "/cfg").c_str());
    MakeFolder("Desktop");

    CString folder;
    ASSERT_TRUE(GetTempFolder(&folder));
    EXPECT_EQ(folder, dir_);
    ASSERT_TRUE(GetDesktopFolder(&folder));
    EXPECT_EQ(folder, Win("Desktop"));
    EXPECT_TRUE(GetUserDesktopFolder(&folder));
    EXPECT_TRUE(GetAllUsersDesktopFolder(&folder));
    EXPECT_EQ(folder, Win("Desktop"));
    EXPECT_FALSE(GetWindowsFolder(&folder));
    EXPECT_FALSE(GetSystemFolder(&folder));
    // The successful calls above left the desktop in folder; a failing one must clear it.
    EXPECT_TRUE(folder.IsEmpty());
    EXPECT_FALSE(GetSpecialFolderPath(0x0024, &folder));

    struct Case {
        CString in;
        CString out;
    } cases[] = {
        {"%TEMP%\\x.dat", Win("x.dat")},
        {"%UserTemp%x.dat", Win("x.dat")},
        {"%temp%\\x.dat", "/var/kasumino-temp\\x.dat"},  // not in the table: the variable TEMP
        {"%DESKTOP%\\a;%DESKTOP%\\b", Win("Desktop\\a") + ";" + Win("Desktop\\b")},
        {"%AllUserDesktop%\\a", Win("Desktop\\a")},
        {"%SystemRoot%\\a", "%SystemRoot%\\a"},  // no System folder here
        {"%KASUMINO_NOWHERE%\\a", "%KASUMINO_NOWHERE%\\a"},
        {" C:\\\\plain ", "C:\\plain"},
    };
    for (const Case& c : cases) {
        // The old text shows that the second output is overwritten in every case.
        CString expanded("stale");
        EXPECT_EQ(ExpandPathPlaceholders(c.in, &expanded), c.out) << c.in.GetString();
        EXPECT_EQ(expanded, c.out);
    }
    // A bare placeholder gains the joining backslash, and a null second output is allowed.
    EXPECT_EQ(ExpandPathPlaceholders("%TEMP%", nullptr), dir_ + "\\");

    // An expansion that would not fit the 260-byte buffer leaves the path.
    std::string longValue(300, 'v');
    ScopedEnv big("KASUMINO_BIG", longValue.c_str());
    EXPECT_EQ(ExpandPathPlaceholders("%KASUMINO_BIG%\\a", nullptr), "%KASUMINO_BIG%\\a");
}

TEST_F(PathPlaceholderTest, MissingTempFolderHasNoFallbackHere) {
    ScopedEnv tmp("TMPDIR", (native_ + "/gone").c_str());
    // Starts filled so that the check below proves the failure empties it.
    CString folder("stale");
    EXPECT_FALSE(GetTempFolder(&folder));
    EXPECT_TRUE(folder.IsEmpty());
    EXPECT_EQ(ExpandPathPlaceholders("%TEMP%\\x", nullptr), "%TEMP%\\x");
}
