// Opening a web address with the desktop's own browser (the shell's "open").
// Tests put a seam in its place, so that none of them starts a browser.
#pragma once

#include <functional>
#include <string>

#include "platform/base/windef.h"
#include "platform/ui/Messages.h"

namespace ui {

// An absolute http or https address with a host, in plain ASCII without blanks.
bool IsWebAddress(const std::string& address);
// Only such addresses are handed on, as one argument (the desktop runs its
// helper with an argument vector, never through a shell); FALSE for any other,
// or when the desktop could not open it.
bool OpenWebAddress(const std::string& address);
// Replaces the desktop while set; nullptr restores it.
void SetWebAddressOpener(std::function<bool(const std::string&)> opener);

}  // namespace ui

// The shell's "open" of a web address; every other verb, file or parameter is
// refused. Greater than 32 on success, as the shell answers.
HINSTANCE ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
