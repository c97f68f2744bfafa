// Where the program's files are. The read-only ones (the Data sounds, the Uta
// voices) are in the program folder: the executable's own folder, or for an
// installed copy the share folder that the install put beside its bin folder.
// The files the game writes (Score.dat, Harai.dat, startup.ini, the image cache
// Data\%08X.dat) stay in the program folder when this process may write there;
// an installed or read-only copy keeps them, with the same names, under the
// user's XDG data folder and the cache under the XDG cache folder, each in a
// "kasumino" folder of its own.
#pragma once

#include "platform/text/CString.h"

struct ProgramFolders {
    CString program;   // the read-only files
    CString writable;  // Score.dat, Harai.dat, startup.ini
    CString cache;     // holds Data\%08X.dat
    bool installed = false;
};

// The decision for an executable in exeFolder; shareFromBin is the installed
// data folder relative to the executable's folder ("../share/kasumino"). The
// XDG folders it picks are made when missing. A folder that cannot be known is
// empty, and nothing is read from or written to it.
ProgramFolders DecideProgramFolders(const CString& exeFolder, const char* shareFromBin);

// Decided once for the run, at the first call; the application asks at start.
const ProgramFolders& TheProgramFolders();
CString GetProgramFolder();
CString GetWritableFolder();
CString GetCacheFolder();

// Where a file the game writes goes: name in the writable folder (empty when
// that is unknown).
CString WritableFilePath(const CString& name);
// Where to read it from: the writable folder's copy when there is one, else the
// program folder's.
CString FindWrittenFile(const CString& name);
// The same for folders decided elsewhere.
CString WritableFilePath(const ProgramFolders& folders, const CString& name);
CString FindWrittenFile(const ProgramFolders& folders, const CString& name);
