#include "util/ProgramFolders.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/files/TestFolder.h"
#include "util/FileUtil.h"

namespace {

namespace fs = std::filesystem;

// check() as this user, or when that is root (who writes into read-only
// folders too) in a child process that has given up root.
bool AsUnprivilegedUser(const std::function<bool()>& check) {
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && check() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ProgramFoldersTest : public TestFolder {
protected:
    void SetUp() override {
        TestFolder::SetUp();
        MakeFolder("home");
        home_.emplace("HOME", Native("home").c_str());
        data_.emplace("XDG_DATA_HOME", Native("xdg\\data").c_str());
        cache_.emplace("XDG_CACHE_HOME", Native("xdg\\cache").c_str());
    }
    void TearDown() override {
        cache_.reset();
        data_.reset();
        home_.reset();
        TestFolder::TearDown();
    }
    // usr\bin for the program, usr\share\kasumino\Data as the install lays them out.
    void MakeInstalledCopy() const {
        MakeFolder("usr\\bin");
        MakeFolder("usr\\share\\kasumino\\Data");
    }
    // The executable's folder as DecideProgramFolders is given it.
    ProgramFolders Decide(const char* exeFolder) { return DecideProgramFolders(Win(exeFolder), "../share/kasumino"); }

    std::optional<ScopedEnv> home_, data_, cache_;
};

TEST_F(ProgramFoldersTest, TheBuildFolderKeepsEverythingBesideTheProgram) {
    MakeFolder("build\\Data");
    // Even with an installed share folder next to it: Data beside the program wins.
    MakeFolder("share\\kasumino\\Data");
    ProgramFolders f = Decide("build");
    EXPECT_FALSE(f.installed);
    EXPECT_EQ(f.program, Win("build"));
    EXPECT_EQ(f.writable, Win("build"));
    EXPECT_EQ(f.cache, Win("build"));
    EXPECT_FALSE(fs::exists(Native("xdg")));  // nothing made elsewhere
}

TEST_F(ProgramFoldersTest, AnInstalledCopyReadsFromShareAndWritesUnderXdg) {
    MakeInstalledCopy();
    ProgramFolders f = Decide("usr\\bin");
    EXPECT_TRUE(f.installed);
    EXPECT_EQ(f.program, Win("usr\\share\\kasumino"));
    // Never into the share folder, even for a user who may write there.
    EXPECT_EQ(f.writable, Win("xdg\\data\\kasumino"));
    EXPECT_EQ(f.cache, Win("xdg\\cache\\kasumino"));
    EXPECT_TRUE(fs::is_directory(Native("xdg\\data\\kasumino")));
    EXPECT_TRUE(fs::is_directory(Native("xdg\\cache\\kasumino\\Data")));
    struct stat st;
    ASSERT_EQ(stat(Native("xdg\\data\\kasumino").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);  // made private to the user
}

TEST_F(ProgramFoldersTest, XdgFoldersFallBackToTheHomeFolder) {
    MakeInstalledCopy();
    const char* const values[] = {nullptr, "", "relative/data"};  // a relative value is ignored
    for (const char* value : values) {
        ScopedEnv data("XDG_DATA_HOME", value), cache("XDG_CACHE_HOME", value);
        ProgramFolders f = Decide("usr\\bin");
        EXPECT_EQ(f.writable, Win("home\\.local\\share\\kasumino")) << (value ? value : "unset");
        EXPECT_EQ(f.cache, Win("home\\.cache\\kasumino")) << (value ? value : "unset");
        EXPECT_TRUE(fs::is_directory(Native("home\\.cache\\kasumino\\Data")));
    }
}

TEST_F(ProgramFoldersTest, AFolderThatCannotBeMadeIsLeftEmpty) {
    MakeInstalledCopy();
    Put("blocked", "a file where a folder should be");
    ScopedEnv data("XDG_DATA_HOME", Native("blocked").c_str());
    ProgramFolders f = Decide("usr\\bin");
    EXPECT_TRUE(f.writable.IsEmpty());
    EXPECT_EQ(f.cache, Win("xdg\\cache\\kasumino"));
    EXPECT_TRUE(WritableFilePath(f, "Score.dat").IsEmpty());
    EXPECT_TRUE(FindWrittenFile(f, "Score.dat").IsEmpty());
    EXPECT_EQ(Get("blocked"), "a file where a folder should be");
}

TEST_F(ProgramFoldersTest, AReadOnlyCopyWritesUnderXdg) {
    // A copy of the build's folder with its Data read-only, or the folder itself.
    for (const char* locked : {"copy\\Data", "copy"}) {
        fs::remove_all(Native("xdg"));
        MakeFolder("copy\\Data");
        MakeFolder("xdg");
        // Everything else open to all, so that only the lock keeps anyone out.
        chmod(Native("copy").c_str(), 0777);
        chmod(Native("copy\\Data").c_str(), 0777);
        chmod(Native(locked).c_str(), 0555);
        chmod(Native("xdg").c_str(), 0777);
        chmod(native_.c_str(), 0755);
        EXPECT_TRUE(AsUnprivilegedUser([&] {
            ProgramFolders f = Decide("copy");
            return !f.installed && f.program == Win("copy") && f.writable == Win("xdg\\data\\kasumino") &&
                   f.cache == Win("xdg\\cache\\kasumino");
        })) << locked;
        chmod(Native(locked).c_str(), 0755);
    }
}

TEST_F(ProgramFoldersTest, AnUnknownProgramFolderGivesNoFolders) {
    ProgramFolders f = DecideProgramFolders(CString(), "../share/kasumino");
    EXPECT_TRUE(f.program.IsEmpty());
    EXPECT_TRUE(f.writable.IsEmpty());
    EXPECT_TRUE(f.cache.IsEmpty());
    EXPECT_FALSE(fs::exists(Native("xdg")));
}

TEST_F(ProgramFoldersTest, WrittenFilesAreReadFromTheWritableFolderFirst) {
    MakeInstalledCopy();
    ProgramFolders f = Decide("usr\\bin");
    const CString written = Win("xdg\\data\\kasumino\\Score.dat");
    EXPECT_EQ(WritableFilePath(f, "Score.dat"), written);
    EXPECT_EQ(FindWrittenFile(f, "Score.dat"), written);  // neither there: where it will be
    Put("usr\\share\\kasumino\\Score.dat", "shipped");
    EXPECT_EQ(FindWrittenFile(f, "Score.dat"), Win("usr\\share\\kasumino\\Score.dat"));
    Put("xdg\\data\\kasumino\\Score.dat", "mine");
    EXPECT_EQ(FindWrittenFile(f, "Score.dat"), written);
}

TEST(ProgramFolders, ThisRunsFoldersAreTheTestsOwnFolder) {
    // The tests run from the build tree, where nothing moves.
    const CString exe = GetModuleDirectoryString("");
    EXPECT_EQ(GetProgramFolder(), exe);
    EXPECT_EQ(GetWritableFolder(), exe);
    EXPECT_EQ(GetCacheFolder(), exe);
    EXPECT_FALSE(TheProgramFolders().installed);
}

}  // namespace
