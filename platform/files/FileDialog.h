// The common file dialog, behind a seam: the window layer installs the dialog that
// asks the user; until then (and in tests without one) every dialog is cancelled.
#pragma once

#include <functional>
#include <vector>

#include "platform/text/CString.h"

struct HWND__;
typedef HWND__* HWND;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

namespace files {

struct FileDialogRequest {
    HWND owner = nullptr;
    BOOL open = TRUE;           // open dialog, else save dialog
    CString title;              // empty: the dialog's own title
    CString initialFolder;      // empty: the dialog's choice
    CString fileName;           // the name offered at the start
    CString defaultExtension;   // without the dot; empty: none
    CString filter;             // "Text (*.txt)|*.txt|All Files (*.*)|*.*||"
    DWORD flags = 0;            // OFN_*
};

// TRUE when the user confirmed; chosen receives the full paths in the order the
// dialog gives them (several only with OFN_ALLOWMULTISELECT).
using FileDialogFunction = std::function<BOOL(const FileDialogRequest& request, std::vector<CString>& chosen)>;

// Installs the dialog (an empty function removes it). Any thread.
void SetFileDialogFunction(FileDialogFunction dialog);
// Runs the installed dialog on the calling thread; FALSE without one.
BOOL ShowFileDialog(const FileDialogRequest& request, std::vector<CString>& chosen);

}  // namespace files
