// The HKEY_CURRENT_USER file: where it is, reading it through a cache, and changing
// it so that two running copies of the program never lose each other's writes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/registry/RegFile.h"

namespace regstore {

// $XDG_CONFIG_HOME/kasumino/registry, or ~/.config/kasumino/registry when the
// variable is unset, empty or not absolute; looked up at every call. Empty when
// there is no home folder either.
std::string StorePath();

// The tree as the file holds it now. A missing or unreadable file reads as empty;
// a damaged one is renamed aside (registry.damaged-<time>) and reads as empty.
std::shared_ptr<const Key> Load();

// Under the file lock: reads the file afresh, lets change work on a copy of the
// tree and, when change returns ERROR_SUCCESS having set *changed, writes the copy
// to a new file that is renamed over the old one. Returns change's result, or the
// error that kept the file from being read or written (the file is then as it was).
LONG Update(const std::function<LONG(Key& root, bool* changed)>& change);

}  // namespace regstore
