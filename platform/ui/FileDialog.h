// Qt's file dialog behind the file layer's dialog seam (platform/files/FileDialog.h).
#pragma once

#include <QStringList>

#include "platform/text/CString.h"

namespace ui {

// Installs the dialog. It always runs on the UI thread: a caller on another thread
// waits for it, and gives up when the program's stop is requested first.
void InstallFileDialog();

// The class library's filter ("Text (*.txt)|*.txt|All Files (*.*)|*.*||") as Qt
// name filters; "*.*" means every file, as it does on Windows.
QStringList FileDialogFilters(const CString& filter);

}  // namespace ui
