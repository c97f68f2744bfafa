/*
 * Answers the file layer's dialog requests with a QFileDialog. The installed function moves each
 * request to the UI thread through Invoke; there the code page 932 strings and the Windows folder
 * become Qt strings, the dialog runs modally, and the chosen paths are turned back into Windows
 * paths. The caller's list is extended only after a run that succeeded, so a cancelled or failed
 * one leaves it as it was.
 */
#include "platform/ui/FileDialog.h"

#include <QFileDialog>

#include "platform/files/FileDialog.h"
#include "platform/files/NativePath.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace ui {
namespace {

QString ToQt(const CString& text) {
    std::u16string w;
    if (!cp932::ToUtf16(text.GetString(), static_cast<size_t>(text.GetLength()), w)) return QString();
    return QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size()));
}

// An empty result stands for "no folder": RunOnUiThread then sets no directory and leaves the
// starting place to Qt.
QString NativeFolder(const CString& folder) {
    std::string native;
    if (folder.IsEmpty() || !files::ToNativePath(folder, native)) return QString();
    return QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size()));
}

BOOL RunOnUiThread(const files::FileDialogRequest& r, std::vector<CString>& chosen) {
    CWnd* owner = r.owner ? CWnd::FromHandle(r.owner) : nullptr;
    QFileDialog dialog(owner ? owner->GetWidget() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop
    dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (r.open)
        dialog.setFileMode((r.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                          : QFileDialog::ExistingFile);
    // Qt asks before overwriting unless told not to, while Windows asks only when the flag is set,
    // so the option is the inverse of the flag.
    if (!r.open && !(r.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.title.IsEmpty()) dialog.setWindowTitle(ToQt(r.title));
    QString folder = NativeFolder(r.initialFolder);
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    if (!r.defaultExtension.IsEmpty()) dialog.setDefaultSuffix(ToQt(r.defaultExtension));
    QStringList filters = FileDialogFilters(r.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!r.fileName.IsEmpty()) dialog.selectFile(ToQt(r.fileName));
    if (dialog.exec() != QDialog::Accepted) return FALSE;
    // One path that cannot be converted refuses the whole selection. Paths pushed before it stay
    // in chosen, which is why the installed function passes a local list.
    for (const QString& path : dialog.selectedFiles()) {
        CString windowsPath;
        // A name with no code page 932 form cannot be handed to the game.
        if (!files::FromNativePath(path.toUtf8().toStdString(), windowsPath)) return FALSE;
        chosen.push_back(windowsPath);
    }
    return chosen.empty() ? FALSE : TRUE;
}

}  // namespace

// "Pictures|*.bmp;*.gif||" splits at the bars into "Pictures", "*.bmp;*.gif" and "", and the one
// full pair becomes "Pictures (*.bmp *.gif)". Text after the last bar is dropped.
QStringList FileDialogFilters(const CString& filter) {
    QStringList out;
    std::vector<CString> parts;
    CString rest = filter;
    for (;;) {
        int bar = rest.Find('|');
        if (bar < 0) break;
        parts.push_back(rest.Left(bar));
        rest = rest.Mid(bar + 1);
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty()) break;  // "||" ends the list
        QString name = ToQt(parts[i]);
        QString patterns = ToQt(parts[i + 1]).split(';', Qt::SkipEmptyParts).join(' ');
        patterns.replace("*.*", "*");
        // Qt reads the patterns from the last parentheses of the name.
        int open = name.lastIndexOf('(');
        // "dat Files (*.dat)" is cut to "dat Files" so that the patterns do not appear twice. A
        // name that is nothing but parentheses is kept whole.
        if (open > 0 && name.endsWith(')')) name = name.left(open).trimmed();
        out << QString("%1 (%2)").arg(name, patterns);
    }
    return out;
}

void InstallFileDialog() {
    files::SetFileDialogFunction([](const files::FileDialogRequest& r, std::vector<CString>& chosen) -> BOOL {
        BOOL result = FALSE;
        std::vector<CString> got;
        // The lambda may use these locals by reference: when Invoke gives up, the call has not
        // started and will not run later.
        if (!Invoke([&] { result = RunOnUiThread(r, got); })) return FALSE;
        if (result) chosen.insert(chosen.end(), got.begin(), got.end());
        return result;
    });
}

}  // namespace ui
