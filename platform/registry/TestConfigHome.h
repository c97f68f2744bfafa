// For tests: points $XDG_CONFIG_HOME at a fresh temporary folder for the life of
// the object, so that the registry file is the test's own, and removes it after.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Construction makes and exports the folder; destruction unsets the variable, then deletes the
// tree. When the folder cannot be made, the stored path stays empty and the variable is left
// alone, so check Ok() before using the paths. The environment belongs to the whole process, so
// two live objects would compete for it.
class TestConfigHome {
public:
    TestConfigHome() {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/kasumino-config-XXXXXX";
        if (mkdtemp(pattern)) m_path = pattern;
        if (!m_path.empty()) setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
    }
    ~TestConfigHome() {
        unsetenv("XDG_CONFIG_HOME");
        if (!m_path.empty()) RemoveTree(m_path);
    }
    TestConfigHome(const TestConfigHome&) = delete;
    TestConfigHome& operator=(const TestConfigHome&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string Folder() const { return m_path + "/kasumino"; }
    std::string File() const { return m_path + "/kasumino/registry"; }

    static void RemoveTree(const std::string& path) {
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                std::string child = path + "/" + name;
                struct stat st;
                // lstat does not follow links, so a link to a folder is unlinked and its target
                // kept.
                if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    RemoveTree(child);
                else
                    unlink(child.c_str());
            }
            closedir(d);
        }
        rmdir(path.c_str());
    }

private:
    std::string m_path;
};
