#include "platform/registry/RegStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

namespace regstore {

namespace {

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtim{};
    timespec ctim{};

    explicit Stamp(const struct stat& st = {})
        : dev(st.st_dev), ino(st.st_ino), size(st.st_size), mtim(st.st_mtim), ctim(st.st_ctim) {}
    bool operator==(const Stamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtim.tv_sec == o.mtim.tv_sec &&
               mtim.tv_nsec == o.mtim.tv_nsec && ctim.tv_sec == o.ctim.tv_sec && ctim.tv_nsec == o.ctim.tv_nsec;
    }
};

// The last file read or written, so that the game's many small reads parse it once.
struct Cache {
    std::string path;
    Stamp stamp;
    std::shared_ptr<const Key> tree;
    bool damaged = false;  // tree is empty in place of a file that did not parse
};

std::mutex g_mutex;
Cache g_cache;

std::shared_ptr<const Key> EmptyTree() {
    static const std::shared_ptr<const Key> empty = std::make_shared<Key>();
    return empty;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

LONG ErrorFromErrno(int e) {
    switch (e) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_OUTOFMEMORY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    default:
        return ERROR_WRITE_FAULT;
    }
}

// mkdir -p; new folders are private to the user, as configuration folders are.
bool MakeFolders(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

class FileLock {
public:
    explicit FileLock(const std::string& path) {
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) return;
        while (flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                int e = errno;
                close(m_fd);
                m_fd = -1;
                errno = e;
                return;
            }
        }
    }
    ~FileLock() {
        if (m_fd >= 0) close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

enum class ReadResult { Absent, Read, Failed };

ReadResult ReadText(const std::string& path, std::string& text, Stamp& stamp) {
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Absent : ReadResult::Failed;
    struct stat st;
    int statted = fstat(fd, &st);
    if (statted != 0 || !S_ISREG(st.st_mode)) {
        int e = statted != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        close(fd);
        errno = e;
        return ReadResult::Failed;
    }
    stamp = Stamp(st);
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            int e = errno;
            close(fd);
            errno = e;
            return ReadResult::Failed;
        }
    }
    close(fd);
    return ReadResult::Read;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without RENAME_NOREPLACE.
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0;
    if (errno == EEXIST) return false;
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

// Renames a damaged file out of the way, under a name that says when; never over
// an earlier damaged copy. Called with the file lock held.
bool KeepAside(const std::string& path) {
    time_t now = ::time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    std::string base = path + ".damaged-" + stamp;
    for (int i = 1; i <= 1000; ++i) {
        std::string target = i == 1 ? base : base + "-" + std::to_string(i);
        if (RenameNoReplace(path, target)) {
            std::fprintf(stderr, "kasumino: the settings file %s was damaged; it is kept as %s\n", path.c_str(),
                         target.c_str());
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Called with the file lock held, so the temporary name is ours alone; one left
// by a copy of the program that died while writing is removed first.
LONG ReplaceFile(const std::string& path, const std::string& text) {
    std::string folder = FolderOf(path);
    std::string temp = path + ".tmp";
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return ErrorFromErrno(errno);  // errno stays for the caller
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = e;
        return ErrorFromErrno(e);
    }
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return ERROR_SUCCESS;
}

// The first write to a file that fails is said once, with its reason; the caller
// keeps the change in memory, and later writes try again without a word. Called
// with g_mutex held.
LONG WriteFailed(const std::string& path, int e) {
    static std::set<std::string> told;
    if (told.insert(path).second)
        std::fprintf(stderr, "kasumino: the settings cannot be saved to %s (%s); changes last until the program ends\n",
                     path.c_str(), std::strerror(e));
    return ErrorFromErrno(e);
}

// A file that did not parse, looked at again under the lock: what it still holds
// whole is kept, the damaged file is put aside and the intact part written in its
// place. result is the tree to go on with; damaged when the file stays as it was.
void Recover(const std::string& path, const std::string& text, Key& result, bool& damaged) {
    ParseIntact(text, result);
    damaged = !KeepAside(path);
    if (!damaged && ReplaceFile(path, Serialize(result)) != ERROR_SUCCESS) WriteFailed(path, errno);
}

}  // namespace

std::string StorePath() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        std::string home = HomeFolder();
        if (home.empty()) return std::string();
        base = home + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/kasumino/registry";
}

std::shared_ptr<const Key> Load() {
    std::lock_guard<std::mutex> guard(g_mutex);
    std::string path = StorePath();
    if (path.empty()) return EmptyTree();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return EmptyTree();
    if (g_cache.tree && g_cache.path == path && g_cache.stamp == Stamp(st)) return g_cache.tree;

    std::string text;
    Stamp stamp;
    if (ReadText(path, text, stamp) != ReadResult::Read) return EmptyTree();
    auto tree = std::make_shared<Key>();
    if (Parse(text, *tree)) {
        g_cache = Cache{path, stamp, tree};
        return tree;
    }
    // Damaged: look again under the lock, so that a good file another copy of the
    // program has just written is never the one put aside.
    FileLock lock(path + ".lock");
    if (lock.Held() && ReadText(path, text, stamp) == ReadResult::Read) {
        if (Parse(text, *tree)) {
            g_cache = Cache{path, stamp, tree};
            return tree;
        }
        bool damaged = false;
        Recover(path, text, *tree, damaged);
        if (damaged) {
            // It stays where it is (a folder we cannot write): what it holds whole
            // is read without parsing it again at every read.
            g_cache = Cache{path, stamp, tree, true};
        } else if (stat(path.c_str(), &st) == 0) {
            g_cache = Cache{path, Stamp(st), tree};
        }
        return tree;
    }
    return EmptyTree();
}

LONG Update(const std::function<LONG(Key& root, bool* changed)>& change) {
    std::lock_guard<std::mutex> guard(g_mutex);
    std::string path = StorePath();
    if (path.empty()) return ERROR_ACCESS_DENIED;
    if (!MakeFolders(FolderOf(path))) return WriteFailed(FolderOf(path), errno);
    FileLock lock(path + ".lock");
    if (!lock.Held()) return WriteFailed(path + ".lock", errno);

    std::string text;
    Stamp stamp;
    Key tree;
    switch (ReadText(path, text, stamp)) {
    case ReadResult::Absent:
        break;
    case ReadResult::Failed:
        // Writing now would replace settings we could not read.
        return WriteFailed(path, errno);
    case ReadResult::Read:
        if (g_cache.tree && !g_cache.damaged && g_cache.path == path && g_cache.stamp == stamp) {
            tree = *g_cache.tree;
        } else if (!Parse(text, tree)) {
            // Go on with what the damaged file still holds whole.
            ParseIntact(text, tree);
            if (!KeepAside(path)) return WriteFailed(path, errno);
        }
        break;
    }

    bool changed = false;
    LONG result = change(tree, &changed);
    if (result != ERROR_SUCCESS || !changed) return result;
    result = ReplaceFile(path, Serialize(tree));
    if (result != ERROR_SUCCESS) return WriteFailed(path, errno);
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        g_cache = Cache{path, Stamp(st), std::make_shared<Key>(std::move(tree))};
    else
        g_cache = Cache();
    return ERROR_SUCCESS;
}

}  // namespace regstore
