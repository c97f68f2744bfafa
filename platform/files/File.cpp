/*
 * Carries the Windows-style file calls out with POSIX descriptors and status calls. Paths first go
 * through files::ToNativePath, and the names handed back to callers go through
 * files::FromNativePath. A CFile owns at most one descriptor, with m_fd at -1 while it is closed,
 * and the methods that work on an open file test that first. To replace a file whole, a caller
 * uses OpenTempBeside, Write, Flush, Close and then Rename; RemoveStaleTemps clears what a killed
 * writer left behind. FileFinder gathers its matches in FindFirst and then hands them out one at a
 * time.
 */
#include "platform/files/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files/NativePath.h"
#include "platform/files/System.h"
#include "platform/text/Cp932.h"

namespace {

// Only st_mode is read, which FillStatus relies on. Read-only means that the owner's write bit is
// off: a file with mode 0444 gives 0x20 | 0x01 = 0x21.
DWORD AttributesOf(const struct stat& st) {
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

// A signal can interrupt open before it finishes, so EINTR starts it again. O_CLOEXEC keeps the
// descriptor out of programs started with exec; mode matters only when flags create the file.
int OpenRetry(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Folder and last component of a native path.
void SplitNative(const std::string& native, std::string& folder, std::string& name) {
    // "a/b" gives "a" and "b", "/b" gives "/" and "b", and a bare "b" gives "." and "b". A
    // trailing slash leaves the name empty, which the callers refuse.
    size_t slash = native.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = native;
    } else {
        folder = slash == 0 ? "/" : native.substr(0, slash);
        name = native.substr(slash + 1);
    }
}

}  // namespace

// The result of Close is lost here, so a writer that must know of a late error calls Close itself.
CFile::~CFile() { Close(); }

BOOL CFile::Open(const char* path, UINT flags) {
    Close();
    m_failed = false;
    std::string native;
    if (!files::ToNativePath(path, native)) return FALSE;
    int oflags = O_RDONLY;
    // The low two bits choose the access. For example, modeCreate | modeWrite (0x1001) becomes
    // O_WRONLY | O_CREAT | O_TRUNC.
    if ((flags & 3) == modeWrite) oflags = O_WRONLY;
    if ((flags & 3) == modeReadWrite) oflags = O_RDWR;
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate)) oflags |= O_TRUNC;
    }
    // A folder opens for reading on Linux; it is refused below as on Windows.
    struct stat st;
    int fd = OpenRetry(native.c_str(), oflags, 0666);
    if (fd < 0) return FALSE;
    // The check uses the descriptor, not the path, so it judges the very file that was opened even
    // if the name has changed hands since.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FALSE;
    }
    m_fd = fd;
    return TRUE;
}

BOOL CFile::OpenTempBeside(const char* path, CString* tempPath) {
    Close();
    m_failed = false;
    if (tempPath) tempPath->Empty();
    std::string native;
    if (!files::ToNativePath(path, native)) return FALSE;
    std::string folder, name;
    SplitNative(native, folder, name);
    if (name.empty()) return FALSE;
    struct stat old;
    // Taken before the new file exists, because its permission bits are copied to the temporary
    // with fchmod, which the umask does not affect. Without an old regular file the temporary
    // keeps its default permissions.
    bool hadOld = ::stat(native.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Shared by all threads of the process, so two writers in the same folder get different names.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // A short name of its own, so that a name near the length limit still
        // has room for its temporary twin.
        char temp[64];
        std::snprintf(temp, sizeof temp, "/.kasumino-%ld-%u-%06ld.tmp", static_cast<long>(getpid()), counter++,
                      static_cast<long>(ts.tv_nsec % 1000000));
        std::string tempNative = (folder == "/" ? std::string() : folder) + temp;
        // O_EXCL makes creation fail if the name is taken, so an existing file is never opened or
        // emptied; EEXIST then moves on to the next counter value.
        int fd = OpenRetry(tempNative.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return FALSE;
        }
        CString windowsForm;
        if (!files::FromNativePath(tempNative, windowsForm)) {
            ::close(fd);
            ::unlink(tempNative.c_str());
            return FALSE;
        }
        // A file rewritten whole keeps the permissions it had.
        if (hadOld) ::fchmod(fd, old.st_mode & 0777);
        m_fd = fd;
        if (tempPath) *tempPath = windowsForm;
        return TRUE;
    }
    return FALSE;
}

int CFile::RemoveStaleTemps(const char* folder) {
    std::string native;
    if (!folder || !files::ToNativePath(folder, native)) return 0;
    DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (struct dirent* e = ::readdir(dir)) {
        // ".kasumino-PID-COUNTER-NANOS.tmp", as OpenTempBeside names them.
        long pid = 0;
        unsigned counter = 0;
        long nanos = 0;
        int end = 0;
        // %n is not counted in sscanf's result, hence 3. If ".tmp" does not match, end stays 0 and
        // d_name[0] is not the terminator, so the name is skipped; text after ".tmp" is caught by
        // the same test.
        if (std::sscanf(e->d_name, ".kasumino-%ld-%u-%ld.tmp%n", &pid, &counter, &nanos, &end) != 3 ||
            e->d_name[end] != 0 || pid <= 0)
            continue;
        // A writer that still runs (or a process we may not signal) keeps its file.
        if (pid == static_cast<long>(getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::string path = native + "/" + e->d_name;
        struct stat st;
        // lstat does not follow links, so a link or folder that bears such a name is left alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (m_fd < 0 || (!buffer && count)) {
        m_failed = true;
        return 0;
    }
    char* p = static_cast<char*>(buffer);
    UINT done = 0;
    // read may return less than was asked for, so the loop goes on until count is reached or a
    // read of 0 marks the end of the file. What was read before an error is still counted in the
    // result.
    while (done < count) {
        ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_failed = true;
            break;
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

BOOL CFile::Write(const void* data, UINT count) {
    if (m_fd < 0 || (!data && count)) return FALSE;
    const char* p = static_cast<const char*>(data);
    UINT done = 0;
    // write may take only part of the data, so the rest is offered again. After a failure, part of
    // the data may already be in the file.
    while (done < count) {
        ssize_t n = ::write(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_failed = true;
            return FALSE;
        }
        done += static_cast<UINT>(n);
    }
    return TRUE;
}

LONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    // A closed file or an unknown origin gives -1 without setting m_failed; only a failed lseek
    // sets it.
    if (m_fd < 0 || from > end) return -1;
    int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
    off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (r < 0) {
        m_failed = true;
        return -1;
    }
    return static_cast<LONGLONG>(r);
}

ULONGLONG CFile::GetLength() {
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        m_failed = true;
        return 0;
    }
    return static_cast<ULONGLONG>(st.st_size);
}

BOOL CFile::Flush() {
    if (m_fd < 0) return FALSE;
    return ::fsync(m_fd) == 0 ? TRUE : FALSE;
}

BOOL CFile::Close() {
    if (m_fd < 0) return TRUE;
    int r = ::close(m_fd);
    // Cleared even when close reports an error: Linux has released the number by then, and a
    // second close could hit a file opened meanwhile by another thread.
    m_fd = -1;
    return r == 0 ? TRUE : FALSE;
}

namespace {

void FillStatus(const struct statx& sx, CFileStatus& status) {
    struct stat st = {};
    st.st_mode = sx.stx_mode;
    status.m_attribute = static_cast<BYTE>(AttributesOf(st));
    status.m_size = sx.stx_size;
    status.m_mtime = CTime(static_cast<time_t>(sx.stx_mtime.tv_sec));
    status.m_atime = CTime(static_cast<time_t>(sx.stx_atime.tv_sec));
    // The mask tells whether the file system supplied a birth time; otherwise the time of the last
    // inode change stands in.
    status.m_ctime = CTime(static_cast<time_t>((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec));
}

}  // namespace

BOOL CFile::GetStatus(CFileStatus& status) const {
    struct statx sx;
    if (m_fd < 0 || ::statx(m_fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return FALSE;
    FillStatus(sx, status);
    status.m_szFullName[0] = '\0';
    return TRUE;
}

BOOL CFile::GetStatus(const char* path, CFileStatus& status) {
    std::string native;
    if (!files::ToNativePath(path, native)) return FALSE;
    struct statx sx;
    if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return FALSE;
    CString full(path);
    if (full[0] != '\\') {
        CString cwd;
        if (!files::GetCurrentFolder(&cwd)) return FALSE;
        // The separator is added only if the folder does not already end in one: "\save" and
        // "a.dat" give "\save\a.dat", while "\" and "a.dat" give "\a.dat".
        full = cwd + (cwd.GetLength() > 0 && cwd[cwd.GetLength() - 1] == '\\' ? "" : "\\") + full;
    }
    // At most 259 bytes fit, since the terminator needs the last of the 260. The test comes before
    // FillStatus, so a refused name leaves status untouched.
    if (full.GetLength() >= MAX_PATH) return FALSE;
    FillStatus(sx, status);
    std::memcpy(status.m_szFullName, full.GetString(), static_cast<size_t>(full.GetLength()) + 1);
    return TRUE;
}

BOOL CFile::Remove(const char* path) {
    std::string native;
    if (!files::ToNativePath(path, native)) return FALSE;
    struct stat st;
    // lstat judges the link itself, so a link to a folder counts as removable, and unlink takes
    // away the link and not its target.
    if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
    return ::unlink(native.c_str()) == 0 ? TRUE : FALSE;
}

BOOL CFile::Rename(const char* from, const char* to) {
    std::string a, b;
    if (!files::ToNativePath(from, a) || !files::ToNativePath(to, b)) return FALSE;
    // An existing file at the target is replaced in one step, so readers see either the old or the
    // new content. Both names must lie on the same file system.
    return ::rename(a.c_str(), b.c_str()) == 0 ? TRUE : FALSE;
}

namespace files {

DWORD GetAttributes(const char* path) {
    std::string native;
    struct stat st;
    if (!ToNativePath(path, native) || ::stat(native.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(st);
}

// Greedy match that backs up only to the last '*'. With "a*bc" and "abbc", the star first takes
// nothing; "b" matches, "c" fails against the second "b", so the star takes one character more and
// "bc" then matches the rest.
bool MatchName(const char* pattern, const char* name) {
    const char* p = pattern;
    const char* n = name;
    const char* star = nullptr;  // position behind the last '*'
    const char* resume = nullptr;
    while (*n) {
        size_t nl = cp932::CharLen(n);
        if (*p == '*') {
            star = ++p;
            resume = n;
            continue;
        }
        // At the pattern's end pl is 0, so leftover name text cannot match and falls through to
        // the star. A '?' moves the pattern by its own length but the name by a whole character,
        // one byte or two.
        size_t pl = *p ? cp932::CharLen(p) : 0;
        if (*p == '?' || (pl == nl && pl > 0 && std::memcmp(p, n, nl) == 0)) {
            p += pl;
            n += nl;
            continue;
        }
        if (!star) return false;
        p = star;
        resume += cp932::CharLen(resume);
        n = resume;
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

BOOL FileFinder::FindFirst(const char* path) {
    m_entries.clear();
    m_next = 0;
    m_name.Empty();
    m_attributes = 0;
    std::string native;
    if (!ToNativePath(path, native)) return FALSE;
    std::string folder, pattern;
    SplitNative(native, folder, pattern);
    if (pattern.empty()) return FALSE;
    if (pattern.find_first_of("*?") == std::string::npos) {
        // One name: its own entry, without reading the whole folder.
        struct stat st;
        CString name;
        if (::stat(native.c_str(), &st) != 0 || !FromNativePath(pattern, name)) return FALSE;
        m_entries.push_back({name, AttributesOf(st)});
    } else {
        CString patternText;
        if (!FromNativePath(pattern, patternText)) return FALSE;
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return FALSE;
        while (struct dirent* e = ::readdir(dir)) {
            CString name;
            if (!FromNativePath(e->d_name, name) || !MatchName(patternText, name)) continue;
            struct stat st;
            std::string full = (folder == "/" ? std::string() : folder) + "/" + e->d_name;
            // An entry that vanished since readdir, or a link whose target is missing, is left
            // out.
            if (::stat(full.c_str(), &st) != 0) continue;
            m_entries.push_back({name, AttributesOf(st)});
        }
        ::closedir(dir);
    }
    // Loads the first match, or returns FALSE when there was none. The list is complete by now, so
    // later changes in the folder do not disturb the search.
    return FindNext();
}

BOOL FileFinder::FindNext() {
    // At the end the name and attributes of the last entry stay in place.
    if (m_next >= m_entries.size()) return FALSE;
    m_name = m_entries[m_next].name;
    m_attributes = m_entries[m_next].attributes;
    ++m_next;
    return TRUE;
}

}  // namespace files
