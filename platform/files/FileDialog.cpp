#include "platform/files/FileDialog.h"

#include <mutex>

namespace files {
namespace {

std::mutex g_lock;
FileDialogFunction g_dialog;

}  // namespace

void SetFileDialogFunction(FileDialogFunction dialog) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_dialog = std::move(dialog);
}

BOOL ShowFileDialog(const FileDialogRequest& request, std::vector<CString>& chosen) {
    chosen.clear();
    FileDialogFunction dialog;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        dialog = g_dialog;
    }
    // Called outside the lock: the dialog blocks until the user has chosen.
    if (!dialog) return FALSE;
    return dialog(request, chosen) ? TRUE : FALSE;
}

}  // namespace files
