// The program itself, started as a player starts it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program copied into a fresh folder, without any display in its
// environment; returns its exit status. Its stderr goes to errors when given.
int RunWithoutDisplay(const fs::path& folder, const std::vector<std::string>& args, const fs::path* errors = nullptr) {
    // The child's working directory is not changed, so the tests expect the program to find and
    // fill the Data folder beside its own executable.
    fs::path exe = folder / "kasumino";
    fs::copy_file(KASUMINO_EXE, exe, fs::copy_options::overwrite_existing);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // The display variables are dropped so that a test run from a desktop behaves like one
        // without. XDG_CONFIG_HOME is replaced below, which keeps the user's real settings out of
        // the run.
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            v.rfind("XDG_CONFIG_HOME=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    std::vector<char*> envp, argv{const_cast<char*>(exe.c_str())};
    // envp points into the strings of env, so env must not grow or change from here until the
    // spawn.
    for (std::string& v : env) envp.push_back(&v[0]);
    envp.push_back(nullptr);
    // argv needs writable characters and args is const, hence the copies, which must also outlive
    // the spawn.
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errors) posix_spawn_file_actions_addopen(&actions, 2, errors->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal gives 128 plus its number, as shells do: signal 11 becomes 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(Program, CacheBuildNeedsNoDisplay) {
    // The process id keeps test runs at the same time apart; a leftover folder is removed first,
    // so files found later come from this run.
    fs::path folder = fs::temp_directory_path() / ("kasumino-program-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Data");  // shipped with the sounds
    EXPECT_EQ(RunWithoutDisplay(folder, {"/regist"}), 0);
    EXPECT_TRUE(fs::exists(folder / "Data" / "000000CC.dat"));  // the tinted card sheet
    EXPECT_TRUE(fs::exists(folder / "Data" / "00000124.dat"));
    fs::remove_all(folder);
}

TEST(Program, WithoutADisplaySaysSoInOneLine) {
    fs::path folder = fs::temp_directory_path() / ("kasumino-nodisplay-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path errors = folder / "stderr";
    EXPECT_EQ(RunWithoutDisplay(folder, {}, &errors), 1);
    std::ifstream in(errors);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole of stderr is compared, so a further warning from a library would fail the test
    // too.
    EXPECT_EQ(text, "kasumino: no display (X11 or Wayland) to open the window on\n");
    fs::remove_all(folder);
}
