// Fuzz entry for the settings file reader (clang -fsanitize=fuzzer): the whole
// reader and the one that keeps what a damaged file still holds. What either
// reads must write back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry/RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    regstore::Key whole, intact;
    const bool parsed = regstore::Parse(text, whole);
    const bool wholeIntact = regstore::ParseIntact(text, intact);
    if (parsed != wholeIntact) std::abort();
    for (const regstore::Key* root : {&whole, &intact}) {
        if (!parsed && root == &whole) continue;
        const std::string written = regstore::Serialize(*root);
        regstore::Key again;
        if (!regstore::Parse(written, again) || regstore::Serialize(again) != written) std::abort();
    }
    if (parsed && regstore::Serialize(whole) != regstore::Serialize(intact)) std::abort();
    return 0;
}
