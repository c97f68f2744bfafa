#include "util/ProgramFolders.h"

#include <string>

#include "platform/files/System.h"
#include "util/FileUtil.h"

#ifndef KASUMINO_SHARE_FROM_BIN
#define KASUMINO_SHARE_FROM_BIN "../share/kasumino"
#endif

namespace {

// folder with a relative path in "/" form applied to it ("..", "." and names).
CString Resolve(CString folder, const std::string& relative) {
    size_t at = 0;
    while (at <= relative.size()) {
        size_t end = relative.find('/', at);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(at, end - at);
        if (part == "..") {
            CString parent;
            GetDirectoryPart(folder, &parent);
            folder = parent;
        } else if (!part.empty() && part != ".") {
            folder = JoinPath(folder, CString(part.c_str()));
        }
        at = end + 1;
    }
    return folder;
}

CString OwnFolder(BOOL (*base)(CString*)) {
    CString folder;
    if (!base(&folder) || folder.IsEmpty()) return CString();
    return JoinPath(folder, "kasumino");
}

CString InFolder(const CString& folder, const CString& name) {
    if (folder.IsEmpty() || name.IsEmpty()) return CString();
    return JoinPath(folder, name);
}

}  // namespace

ProgramFolders DecideProgramFolders(const CString& exeFolder, const char* shareFromBin) {
    ProgramFolders f;
    if (exeFolder.IsEmpty()) return f;
    // Data beside the executable is the build's layout (or a copy of it); only
    // without it is the install's share folder looked for.
    const CString share = Resolve(exeFolder, shareFromBin ? shareFromBin : "");
    f.installed = !IsDirectory(JoinPath(exeFolder, "Data")) && share != exeFolder && IsDirectory(JoinPath(share, "Data"));
    f.program = f.installed ? share : exeFolder;
    // An installed copy never writes into its share folder, even for a user who
    // could (root); a copy of the build's folder writes in place when it may.
    const CString data = JoinPath(f.program, "Data");
    if (!f.installed && files::CanWriteInFolder(f.program) &&
        (!IsDirectory(data) || files::CanWriteInFolder(data))) {
        f.writable = f.cache = f.program;
        return f;
    }
    f.writable = OwnFolder(files::GetDataHomeFolder);
    f.cache = OwnFolder(files::GetCacheHomeFolder);
    if (!f.writable.IsEmpty() && !files::MakeFolders(f.writable)) f.writable.Empty();
    if (!f.cache.IsEmpty() && !files::MakeFolders(JoinPath(f.cache, "Data"))) f.cache.Empty();
    return f;
}

const ProgramFolders& TheProgramFolders() {
    static const ProgramFolders folders = DecideProgramFolders(GetModuleDirectoryString(""), KASUMINO_SHARE_FROM_BIN);
    return folders;
}

CString GetProgramFolder() { return TheProgramFolders().program; }
CString GetWritableFolder() { return TheProgramFolders().writable; }
CString GetCacheFolder() { return TheProgramFolders().cache; }

CString WritableFilePath(const CString& name) { return WritableFilePath(TheProgramFolders(), name); }

CString FindWrittenFile(const CString& name) { return FindWrittenFile(TheProgramFolders(), name); }

CString WritableFilePath(const ProgramFolders& folders, const CString& name) { return InFolder(folders.writable, name); }

CString FindWrittenFile(const ProgramFolders& folders, const CString& name) {
    const CString written = WritableFilePath(folders, name);
    if (!written.IsEmpty() && FileExists(written)) return written;
    const CString shipped = InFolder(folders.program, name);
    if (!shipped.IsEmpty() && FileExists(shipped)) return shipped;
    return written;
}
