// Opening a web address in the desktop's browser. Only an absolute http or https
// address with a host is opened, and it is handed on as one argument (the desktop
// opener runs its helper with an argument vector, never through a shell).
#pragma once

#include <functional>
#include <string>

#include "platform/base/windef.h"
#include "platform/ui/Messages.h"

namespace ui {

bool IsWebAddress(const char* address);
// false when the address is refused or the desktop cannot open it.
bool OpenWebAddress(const char* address);

// For tests: receives every address that would be opened, instead of the desktop
// (an empty function restores the desktop opener).
using WebOpener = std::function<bool(const std::string& address)>;
void SetWebOpenerForTest(WebOpener opener);

}  // namespace ui

// The shell's "open" of a web address; every other verb, file or parameter is
// refused. Greater than 32 on success, as the shell answers.
HINSTANCE ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
