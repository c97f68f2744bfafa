// Opening a web address with the desktop's own browser (the shell's "open").
// Tests put a seam in its place, so that none of them starts a browser.
#pragma once

#include <functional>
#include <string>

namespace ui {

// Only http and https addresses are handed on; FALSE for any other, or when the
// desktop could not open it.
bool OpenWebAddress(const std::string& address);
// Replaces the desktop while set; nullptr restores it.
void SetWebAddressOpener(std::function<bool(const std::string&)> opener);

}  // namespace ui
