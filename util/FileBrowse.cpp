/*
 * Turns a starting path into a request for the platform's file dialog and hands back what the user
 * chose. BrowseForFile derives extension and filter from the path, RunFileDialogString joins the
 * choices into one string, and RunFileDialog splits folder from name and shows the dialog. Each
 * calls the next, and the same CString carries the starting path in and the result out.
 */
#include "util/FileBrowse.h"

#include <vector>

#include "util/FileUtil.h"
#include "util/PathPlaceholder.h"

BOOL RunFileDialog(HWND owner, const char* title, CString* path, CStringArray* results, const char* defaultExtension,
                   const char* filter, DWORD flags, BOOL open) {
    CString scratch;
    if (!path) path = &scratch;
    files::FileDialogRequest request;
    if (!path->IsEmpty()) {
        // Expansion comes before the split because a placeholder may stand for folders.
        // "C:\Data\score.dat" then gives folder "C:\Data" and name "score.dat".
        ExpandPathPlaceholders(*path, path);
        int slash = path->ReverseFind('\\');
        if (slash >= 0) {
            request.initialFolder = path->Left(slash);
            *path = path->Mid(slash + 1);
        }
    }
    // Opening starts with no name offered; the folder taken above still applies.
    if (open) path->Empty();
    request.owner = owner;
    request.open = open;
    request.title = title;
    request.fileName = *path;
    request.defaultExtension = defaultExtension;
    request.filter = filter;
    request.flags = flags | OFN_ENABLESIZING | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

    std::vector<CString> chosen;
    if (!files::ShowFileDialog(request, chosen)) return FALSE;
    if (flags & OFN_ALLOWMULTISELECT) {
        path->Empty();
        if (results) {
            for (const CString& p : chosen) results->Add(p);
        }
    } else if (results) {
        // A confirmed dialog with an empty list still adds one entry, an empty string.
        results->Add(chosen.empty() ? CString() : chosen.front());
    }
    return TRUE;
}

BOOL RunFileDialogString(HWND owner, const char* title, CString* path, const char* defaultExtension,
                         const char* filter, DWORD flags, BOOL open) {
    CStringArray results;
    if (!RunFileDialog(owner, title, path, &results, defaultExtension, filter, flags, open)) return FALSE;
    if (!path) return TRUE;
    path->Empty();
    for (INT_PTR i = 0; i < results.GetSize(); ++i) {
        if (i > 0) *path += ";;";
        *path += results[i];
    }
    return TRUE;
}

BOOL BrowseForFile(HWND owner, const char* title, CString* path, BOOL open) {
    CString filter = "All Files (*.*)|*.*||";
    CString extension;
    if (path && !path->IsEmpty()) {
        ExpandPathPlaceholders(*path, path);
        // The extension of the file name only: a dot in a folder name is not one.
        CString ext;
        // "name." yields "." here and so an empty extension, which leaves only the all-files
        // filter.
        if (GetFileExtPart(*path, &ext)) extension = ext.Mid(1);
        if (!extension.IsEmpty()) {
            filter.Format("%s Files (*.%s)|*.%s|All Files (*.*)|*.*||", extension.GetString(), extension.GetString(),
                          extension.GetString());
        }
    }
    return RunFileDialogString(owner, title, path, extension.IsEmpty() ? nullptr : extension.GetString(), filter, 0,
                               open);
}
